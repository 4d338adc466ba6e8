#pragma once

// Whether another program holds a file so that it cannot be replaced now.
// Windows keeps a file that a program has open without sharing it from being
// replaced or deleted (PowerPoint holds a presentation open so); Linux holds
// no file that way. filehold_unix.cpp and filehold_win.cpp implement it.

#include <QString>

// Asked after replacing the existing file at `path` failed: whether another
// program holding it is why, rather than its permissions or the folder's.
// True when the file cannot be opened for writing and deleting because of
// how another program opened it, or when it can be, so that only something
// holding it stood in the way.
bool HeldByAnotherProgram(const QString &path);
