#include "ui/windowfont.h"

#include <QStringList>

QFont ArialBold(qreal pointSize)
{
    QFont font;
    // Liberation Sans has Arial's metrics, so the layout holds where Arial is missing.
    font.setFamilies({QStringLiteral("Arial"), QStringLiteral("Liberation Sans")});
    font.setPointSizeF(pointSize);
    font.setBold(true);
    // Vertical hinting has Qt draw through DirectWrite instead of GDI. Its
    // glyphs keep their shape at every monitor's scale, and the bold face is
    // the one drawn: GDI's grey-scale glyphs of 12 pixels and less came out in
    // the regular weight where Arial is mapped to another face (Wine), for all
    // that QFontInfo reported bold.
    font.setHintingPreference(QFont::PreferVerticalHinting);
    return font;
}
