#pragma once

// The Windows shell's item lists as file-system paths, for the Windows
// implementation files only.

#include <QString>

#include <qt_windows.h>
#include <shlobj.h>

// The file-system path of a shell item, however long; the empty text when the
// item has none.
QString ShellItemPath(PCIDLIST_ABSOLUTE items);

// The name the shell shows for an item (for a message).
QString ShellItemName(PCIDLIST_ABSOLUTE items);
