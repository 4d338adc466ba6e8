/*
 * Forwards the prompt and starting folder unchanged to the platform's PickFolder.
 */
#include "ui/addfolder.h"

#include "ui/folderpicker.h"

namespace AddFolder {

QString BrowseForFolder(QWidget *owner, const QString &prompt, const QString &initialFolder)
{
    return PickFolder(owner, prompt, initialFolder);
}

} // namespace AddFolder
