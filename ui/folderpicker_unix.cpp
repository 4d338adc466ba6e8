// A folder tree under the prompt, OK and Cancel: the shape of the classic
// folder browser, built from Qt's file-system model. Not QFileDialog: that one
// reads and writes its own state (history, last folder, view) in
// ~/.config/QtProject.conf whenever one is built or destroyed, with no option
// to leave it out, and the program keeps nothing but its two values.

#include "ui/folderpicker.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace AddFolder {

namespace {

class FolderBrowser : public QDialog
{
public:
    FolderBrowser(QWidget *owner, const QString &prompt, const QString &initialFolder)
        : QDialog(owner),
          m_folders(new QFileSystemModel(this)),
          m_tree(new QTreeView(this)),
          m_buttons(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this))
    {
        setObjectName(QStringLiteral("BrowseForFolder"));
        setWindowTitle(QStringLiteral("Find Directory"));
        setModal(true);

        auto *label = new QLabel(prompt, this);
        label->setObjectName(QStringLiteral("Prompt"));
        label->setWordWrap(true);
        label->setBuddy(m_tree);

        // Folders only, and picking one never creates, renames or deletes one.
        m_folders->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
        m_folders->setReadOnly(true);
        m_folders->setRootPath(QString());

        m_tree->setObjectName(QStringLiteral("Folders"));
        m_tree->setModel(m_folders);
        m_tree->setHeaderHidden(true);
        for (int column = 1; column < m_folders->columnCount(); ++column)
            m_tree->hideColumn(column);
        m_tree->setSortingEnabled(true);
        m_tree->sortByColumn(0, Qt::AscendingOrder);
        m_tree->setSelectionMode(QAbstractItemView::SingleSelection);
        m_tree->setAccessibleName(prompt);

        auto *layout = new QVBoxLayout(this);
        layout->addWidget(label);
        layout->addWidget(m_tree);
        layout->addWidget(m_buttons);

        // Plain buttons, as on the program's message boxes: no theme pictures.
        for (QAbstractButton *button : m_buttons->buttons())
            button->setIcon(QIcon());
        connect(m_buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
        connect(m_buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
        connect(m_tree->selectionModel(), &QItemSelectionModel::currentChanged, this,
                [this] { m_buttons->button(QDialogButtonBox::Ok)->setEnabled(m_tree->currentIndex().isValid()); });

        // The starting folder when it is there; otherwise the home folder, as
        // the program started from a menu would have it.
        const bool startThere = !initialFolder.isEmpty() && QFileInfo(initialFolder).isDir();
        const QString start =
            startThere ? QDir::cleanPath(QFileInfo(initialFolder).absoluteFilePath()) : QDir::homePath();
        select(start);
        // The folders above the starting one are read in the background and
        // sorted as they come, which moves its row: it is brought back into
        // view each time, until the user moves the selection.
        const auto keepStartInView = [this, start] {
            if (m_folders->filePath(m_tree->currentIndex()) == start)
                m_tree->scrollTo(m_tree->currentIndex(), QAbstractItemView::PositionAtCenter);
        };
        connect(m_folders, &QFileSystemModel::directoryLoaded, this, keepStartInView);
        connect(m_folders, &QFileSystemModel::layoutChanged, this, keepStartInView);
        m_buttons->button(QDialogButtonBox::Ok)->setEnabled(m_tree->currentIndex().isValid());
        resize(420, 460);
    }

    // The confirmed folder without a trailing separator ("/" keeps its own).
    QString chosen() const { return QDir::cleanPath(m_folders->filePath(m_tree->currentIndex())); }

    void accept() override
    {
        // The folder may have gone while the dialog was open.
        const QModelIndex current = m_tree->currentIndex();
        if (current.isValid() && QFileInfo(m_folders->filePath(current)).isDir())
            QDialog::accept();
    }

private:
    void select(const QString &folder)
    {
        const QModelIndex index = m_folders->index(folder);
        if (!index.isValid())
            return;
        for (QModelIndex parent = index.parent(); parent.isValid(); parent = parent.parent())
            m_tree->expand(parent);
        m_tree->setCurrentIndex(index);
        m_tree->scrollTo(index, QAbstractItemView::PositionAtCenter);
    }

    QFileSystemModel *const m_folders;
    QTreeView *const m_tree;
    QDialogButtonBox *const m_buttons;
};

} // namespace

QString PickFolder(QWidget *owner, const QString &prompt, const QString &initialFolder)
{
    FolderBrowser browser(owner, prompt, initialFolder);
    if (browser.exec() != QDialog::Accepted)
        return {};
    return browser.chosen();
}

} // namespace AddFolder
