/*
 * Joins a folder and a relative path with "/". Environment::programFile does this over its stored
 * folder.
 */
#include "core/programfolder.h"

#include "core/environment.h"

#include <QCoreApplication>

QString ProgramFolder()
{
    return QCoreApplication::applicationDirPath();
}

QString ProgramFolderFile(const QString &programFolder, const QString &relativePath)
{
    // A folder ending in a separator would give a doubled one.
    return programFolder + QLatin1Char('/') + relativePath;
}

QString Environment::programFile(const QString &relativePath) const
{
    return ProgramFolderFile(programFolder, relativePath);
}
