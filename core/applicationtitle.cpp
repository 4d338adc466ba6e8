#include "core/applicationtitle.h"

namespace {
QString &title()
{
    static QString value = ProductName;
    return value;
}
} // namespace

QString ApplicationTitle()
{
    return title();
}

void SetApplicationTitleText(const QString &text)
{
    title() = text;
}
