#pragma once

#include <QString>

class QWidget;

namespace AddFolder {

// The platform's own modal folder picker (folderpicker_unix.cpp,
// folderpicker_win.cpp), opened at `initialFolder` when that folder exists.
// Returns the chosen folder without a trailing separator (a root keeps its
// own), or the empty text when cancelled.
QString PickFolder(QWidget *owner, const QString &prompt, const QString &initialFolder);

} // namespace AddFolder
