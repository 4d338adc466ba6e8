#pragma once

#include <QString>

// The folder of the executable, without a trailing separator. The program's
// own files (templates.dat, HAND-M.CUR, x/o.cjs) are found beside it.
QString ProgramFolder();

// Points the program at another folder; for tests.
void SetProgramFolder(const QString &folder);

// A file of the program folder: ProgramFolderFile("templates.dat").
QString ProgramFolderFile(const QString &relativePath);
