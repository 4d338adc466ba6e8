// Start-up and close of the main window.

#include "ui/form1.h"

#include "app/appearance.h"
#include "app/applicationtitle.h"
#include "app/errorreport.h"
#include "app/imagereading.h"
#include "app/handcursor.h"
#include "app/programfolder.h"
#include "app/settingsstore.h"
#include "host/isinstalled.h"
#include "templates/mainhelpers.h"

#include <QHeaderView>
#include <QIcon>
#include <QFile>
#include <QPixmap>
#include <QLineEdit>
#include <QTreeWidget>

namespace {

QIcon ApplicationIcon()
{
    QIcon icon;
    // Not QIcon::addFile: it probes every image plug-in installed.
    for (int size : {32, 48, 128, 256}) {
        QFile file(QStringLiteral(":/icons/tamberlyn-%1.png").arg(size));
        if (file.open(QIODevice::ReadOnly))
            icon.addPixmap(QPixmap::fromImage(ReadImageAs(file.readAll(), "png")));
    }
    return icon;
}

} // namespace

// Each statement is one numbered step; a failing step is reported under its
// line number and start-up goes on with the next one.
void Form1::Form_Load()
{
    HandlerSteps steps(m_dialogs, QStringLiteral("Form_Load"));

    // The skin comes first of all, before the caption and the catalog.
    steps.run(100, [this] { ApplySkin(this, SkinFramework1); });
    steps.run(104, [this] { setWindowTitle(ProductName); });
    steps.run(104, [this] { setWindowIcon(ApplicationIcon()); });
    steps.run(104, [] { SetApplicationTitle(); });
    // The hand is loaded but not shown: the pointer rules switch the mode.
    if (steps.test(106, [] { return Main::FileExists(ProgramFolderFile(HandCursorFileName)); }))
        steps.run(108, [this] { setMouseIcon(LoadCursorFile(ProgramFolderFile(HandCursorFileName))); });

    steps.run(128, [this] { ListView1->setHeaderLabels({QStringLiteral("Presentations")}); });
    // 7000 twips is not a whole number of pixels; the nearest one is taken.
    steps.run(130, [this] { ListView1->setColumnWidth(0, qRound(7000 / 15.0)); });
    int entryCount = 0;
    steps.run(132, [&] { entryCount = ImageList1.size(); });
    for (int entry = 1; entry <= entryCount; ++entry) // 136: on with the next entry
        steps.run(134, [&] { AddCatalogItem(entry); });
    if (steps.test(138, [this] { return ListView1->topLevelItemCount() >= 1; }))
        steps.run(140, [this] { ShowPreview(1); });

    // The default is computed first, on every start, whether or not a value
    // is stored; when it cannot be had, the box keeps its empty text.
    steps.run(142, [this] {
        const QString desktop = Main::DesktopFolder();
        Text1->setText(SettingsStore::GetSetting(SettingsStore::OutputFolderKey, desktop));
    });

    steps.run(144, [this] {
        if (!IsInstalled::RequirePowerPoint(m_presentationProgram, m_dialogs))
            EndProgram();
    });
}

void Form1::Form_QueryUnload(bool &Cancel, int UnloadMode)
{
    // Closing never asks anything and is never refused.
    Q_UNUSED(UnloadMode);
    Cancel = false;
}

void Form1::Form_Unload(bool &Cancel)
{
    Q_UNUSED(Cancel);
    // Nothing is written at close: both settings were stored when they changed.
    EndProgram();
}
