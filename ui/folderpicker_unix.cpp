#include "ui/folderpicker.h"

#include "ui/addfolder.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace AddFolder {

namespace {

// Opens the picker at the starting folder, when there is one to open.
void SelectInitialFolder(QFileDialog &dialog)
{
    const QString folder = BrowseInitialFolder();
    if (!folder.isEmpty() && QFileInfo(folder).isDir())
        dialog.setDirectory(folder);
}

// QFileDialog keeps its own state (history, last folder, view, sidebar) with
// QSettings(QSettings::UserScope, "QtProject"): it reads it when built and
// writes ~/.config/QtProject.conf when destroyed, with no option to leave it
// out. The program writes its two values and nothing else, so while a picker
// lives the per-user folder of that format points where no folder can be
// made (under /dev/null): the state is neither read nor written, and the
// picker starts from its defaults every time.
class DialogStateNotKept
{
public:
    DialogStateNotKept() : m_userFolder(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
    {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("/dev/null/not-kept"));
    }
    ~DialogStateNotKept() { QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_userFolder); }

    DialogStateNotKept(const DialogStateNotKept &) = delete;
    DialogStateNotKept &operator=(const DialogStateNotKept &) = delete;

private:
    const QString m_userFolder;
};

} // namespace

QString PickFolder(QWidget *owner, const QString &prompt)
{
    // Outlives the dialog, which writes its state as it is destroyed.
    const DialogStateNotKept notKept;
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
