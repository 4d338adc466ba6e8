#include "ui/folderpicker.h"

#include "ui/addfolder.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

namespace AddFolder {

namespace {

// Opens the picker at the starting folder, when there is one to open.
void SelectInitialFolder(QFileDialog &dialog)
{
    const QString folder = BrowseInitialFolder();
    if (!folder.isEmpty() && QFileInfo(folder).isDir())
        dialog.setDirectory(folder);
}

} // namespace

QString PickFolder(QWidget *owner, const QString &prompt)
{
    QFileDialog dialog(owner);
    dialog.setObjectName(QStringLiteral("BrowseForFolder"));
    // Qt's own picker everywhere, so the prompt is shown the same on every desktop.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    // Picking a folder never creates, renames or deletes one.
    dialog.setOption(QFileDialog::ReadOnly);
    dialog.setLabelText(QFileDialog::LookIn, prompt);
    SelectInitialFolder(dialog);

    if (dialog.exec() != QDialog::Accepted)
        return {};
    const QString chosen = dialog.selectedFiles().value(0);
    if (chosen.isEmpty())
        return {};
    // cleanPath drops a trailing separator but keeps the root "/".
    return QDir::cleanPath(chosen);
}

} // namespace AddFolder
