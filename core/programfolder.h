#pragma once

#include <QString>

// The folder of the running executable, without a trailing separator. The
// program's own files (templates.dat, HAND-M.CUR, x/o.cjs) lie beside it.
QString ProgramFolder();

// A file of `programFolder`: ProgramFolderFile(folder, "templates.dat").
QString ProgramFolderFile(const QString &programFolder, const QString &relativePath);
