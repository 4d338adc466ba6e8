#include "ui/windowfont.h"

#include <QStringList>

QFont ArialBold(qreal pointSize)
{
    QFont font;
    // Liberation Sans has Arial's metrics, so the layout holds where Arial is missing.
    font.setFamilies({QStringLiteral("Arial"), QStringLiteral("Liberation Sans")});
    font.setPointSizeF(pointSize);
    font.setBold(true);
    return font;
}
