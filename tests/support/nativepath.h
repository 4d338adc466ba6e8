#pragma once

#include <QDir>
#include <QString>

// A path that a test writes with "/", as the platform shows it: with "\" on
// Windows, unchanged elsewhere.
inline QString Native(const QString &path)
{
    return QDir::toNativeSeparators(path);
}
