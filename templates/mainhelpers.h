#pragma once

#include <QString>

class SpecialFolders;

// Small questions to the file system: where the desktop is, whether a file or
// a folder exists. They keep no state and show nothing.
namespace Main {

// The file-system path of a special folder (only SpecialFolders::Desktop is
// used), or the empty text when the platform cannot name it.
QString GetSpecialFolder(const SpecialFolders &folders, int folderId);

// The desktop folder followed by one separator. Throws Failure when the
// desktop folder cannot be named.
QString DesktopFolder(const SpecialFolders &folders);

// True when the path names something with a time stamp; never throws.
bool FileExists(const QString &path);

// True when the path names an existing folder; never throws.
bool IsFolder(const QString &path);

} // namespace Main
