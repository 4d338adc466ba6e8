/*
 * A non-empty folder given to SetProgramFolder, kept in a function-local static, takes the place
 * of the executable's folder. ProgramFolderFile joins a relative path to the current folder with
 * '/'.
 */
#include "app/programfolder.h"

#include <QCoreApplication>
#include <QDir>

namespace {
QString &overridden()
{
    static QString folder;
    return folder;
}
} // namespace

QString ProgramFolder()
{
    if (!overridden().isEmpty())
        return overridden();
    return QCoreApplication::applicationDirPath();
}

void SetProgramFolder(const QString &folder)
{
    QString cleaned = QDir::cleanPath(folder);
    if (cleaned.size() > 1 && cleaned.endsWith(QLatin1Char('/')))
        cleaned.chop(1);
    overridden() = cleaned;
}

QString ProgramFolderFile(const QString &relativePath)
{
    return ProgramFolder() + QLatin1Char('/') + relativePath;
}
