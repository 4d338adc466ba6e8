#pragma once

#include <QString>

class QWidget;

// The folder picker behind the "..." button.
namespace AddFolder {

// Shows a modal folder picker over `owner` with `prompt` above the folders,
// opened at `initialFolder` when that folder exists (otherwise at the
// picker's own default). Only an existing folder can be confirmed. Returns
// its path without a trailing separator ("/" keeps its own), or the empty
// text when the user cancels.
QString BrowseForFolder(QWidget *owner, const QString &prompt, const QString &initialFolder);

} // namespace AddFolder
