#include "ui/addfolder.h"

#include "ui/folderpicker.h"

namespace AddFolder {

namespace {

QString &initialFolder()
{
    static QString folder;
    return folder;
}

} // namespace

QString BrowseForFolder(QWidget *owner, const QString &prompt, const QString &initialFolderText)
{
    initialFolder() = initialFolderText;
    return PickFolder(owner, prompt, initialFolderText);
}

QString BrowseInitialFolder()
{
    return initialFolder();
}

} // namespace AddFolder
