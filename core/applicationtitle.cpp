/*
 * Keeps the process-wide title in one function-local static that starts as the product name.
 * ApplicationTitleFor shortens a name by dropping whole words from its end, and
 * SetApplicationTitle stores the result only after that returns.
 */
#include "core/applicationtitle.h"

#include "core/failure.h"

namespace {
QString &title()
{
    // Built on the first call, not at start-up.
    static QString value = ProductName;
    return value;
}
} // namespace

QString ApplicationTitle()
{
    return title();
}

QString ApplicationTitleFor(const QString &productName)
{
    QString shortened = productName;
    // Each pass drops the last space and everything after it: a 45-character name ending in a
    // space and a 6-letter word loses 7 characters, leaving 38.
    while (shortened.size() > ApplicationTitleMaxLength) {
        const qsizetype lastSpace = shortened.lastIndexOf(QLatin1Char(' '));
        if (lastSpace < 0) {
            throw Failure(QStringLiteral("The application title \"%1\" is longer than %2 characters "
                                         "and has no space to cut it at.")
                              .arg(shortened)
                              .arg(ApplicationTitleMaxLength));
        }
        shortened.truncate(lastSpace);
    }
    return shortened;
}

void SetApplicationTitle(const QString &productName)
{
    title() = ApplicationTitleFor(productName);
}
