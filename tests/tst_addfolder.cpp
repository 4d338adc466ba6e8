// The real folder picker and message boxes, driven offscreen.

#include "app/form1_lifecycle.h"
#include "core/applicationtitle.h"
#include "core/environment.h"
#include "core/errorreport.h"
#include "core/platform.h"
#include "templates/catalog.h"
#include "ui/addfolder.h"
#include "ui/form1.h"
#include "ui/help.h"
#include "ui/qtdialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileDialog>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>

#include "fakeplatform.h"
#include "fakepresentationprogram.h"

namespace {

const QString Prompt = QStringLiteral("Please select folder:");

// Runs `answer` on the modal dialog of type T as soon as it is up. Scheduled
// before the call that opens the dialog. When no such dialog comes up within
// five seconds, the test fails there and then, and whatever modal window is
// up instead is closed, so the waiting call returns rather than holding the
// suite until its time-out.
template<typename T>
void WhenShown(std::function<void(T *)> answer, int attemptsLeft = 500)
{
    QTimer::singleShot(10, qApp, [answer, attemptsLeft] {
        auto *dialog = qobject_cast<T *>(QApplication::activeModalWidget());
        if (dialog && dialog->isVisible()) {
            answer(dialog);
        } else if (attemptsLeft > 0) {
            WhenShown<T>(answer, attemptsLeft - 1);
        } else {
            QTest::qFail(
                qPrintable(QStringLiteral("no %1 came up").arg(QLatin1String(T::staticMetaObject.className()))),
                __FILE__, __LINE__);
            if (QWidget *other = QApplication::activeModalWidget())
                other->close();
        }
    });
}

// What the picker looked like when it came up.
struct Seen
{
    bool shown = false;
    QString directory;
    QString prompt;
    bool promptVisible = false;
    bool modal = false;
    QWidget *parent = nullptr;
    QFileDialog::FileMode fileMode = QFileDialog::AnyFile;
    bool dirsOnly = false;
    bool readOnly = false;
};

Seen Look(QFileDialog *dialog)
{
    Seen seen;
    seen.shown = true;
    seen.directory = dialog->directory().absolutePath();
    seen.prompt = dialog->labelText(QFileDialog::LookIn);
    for (const QLabel *label : dialog->findChildren<QLabel *>())
        if (label->text() == Prompt && label->isVisible())
            seen.promptVisible = true;
    seen.modal = dialog->isModal();
    seen.parent = dialog->parentWidget();
    seen.fileMode = dialog->fileMode();
    seen.dirsOnly = dialog->testOption(QFileDialog::ShowDirsOnly);
    seen.readOnly = dialog->testOption(QFileDialog::ReadOnly);
    return seen;
}

// Presses the picker's confirming button, as the user would.
void Confirm(QFileDialog *dialog)
{
    auto *buttons = dialog->findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"));
    QAbstractButton *confirm = buttons ? buttons->button(QDialogButtonBox::Open) : nullptr;
    if (confirm && confirm->isEnabled())
        confirm->click();
    else
        static_cast<QDialog *>(dialog)->accept();
}

} // namespace

class TestAddFolder : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void confirmedFolder();
    void rootKeepsItsSeparator();
    void cancelGivesEmptyText();
    void missingInitialFolderOpensAtTheDefault();
    void aFileCannotBeConfirmed();
    void browsingWritesOnlyTheTwoValues();

    void messageBox_data();
    void messageBox();
    void boxHoldsItsCaption_data();
    void boxHoldsItsCaption();
    void messageBoxBelongsToTheMainWindow();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<QWidget> m_owner;
    QtDialogs m_dialogs;
};

void TestAddFolder::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(QDir(m_dir->path()).mkpath(QStringLiteral("Start/Work")));
    m_owner = std::make_unique<QWidget>();
    m_owner->resize(300, 200);
    m_owner->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_owner.get()));
}

void TestAddFolder::cleanup()
{
    m_owner.reset();
    m_dir.reset();
}

void TestAddFolder::confirmedFolder()
{
    const QString start = m_dir->path() + QStringLiteral("/Start");
    const QString work = start + QStringLiteral("/Work");
    Seen seen;
    WhenShown<QFileDialog>([&](QFileDialog *dialog) {
        seen = Look(dialog);
        dialog->setDirectory(work);
        Confirm(dialog);
    });

    const QString chosen = m_dialogs.browseForFolder(m_owner.get(), Prompt, start);

    QVERIFY(seen.shown);
    QCOMPARE(seen.directory, start);
    QCOMPARE(seen.prompt, Prompt);
    QVERIFY(seen.promptVisible);
    QVERIFY(seen.modal);
    QCOMPARE(seen.parent, m_owner.get());
    QCOMPARE(seen.fileMode, QFileDialog::Directory);
    QVERIFY(seen.dirsOnly);
    QVERIFY(seen.readOnly);
    QCOMPARE(chosen, work);
    QCOMPARE(AddFolder::BrowseInitialFolder(), start);
}

void TestAddFolder::rootKeepsItsSeparator()
{
    WhenShown<QFileDialog>([](QFileDialog *dialog) {
        dialog->setDirectory(QStringLiteral("/"));
        Confirm(dialog);
    });
    QCOMPARE(AddFolder::BrowseForFolder(m_owner.get(), Prompt, m_dir->path()), QStringLiteral("/"));
}

void TestAddFolder::cancelGivesEmptyText()
{
    bool shown = false;
    WhenShown<QFileDialog>([&](QFileDialog *dialog) {
        shown = true;
        dialog->setDirectory(m_dir->path());
        dialog->reject();
    });
    const QString chosen = AddFolder::BrowseForFolder(m_owner.get(), Prompt, m_dir->path());
    QVERIFY(shown);
    QVERIFY(chosen.isEmpty());
}

void TestAddFolder::missingInitialFolderOpensAtTheDefault()
{
    const QString missing = m_dir->path() + QStringLiteral("/gone");
    Seen seen;
    WhenShown<QFileDialog>([&](QFileDialog *dialog) {
        seen = Look(dialog);
        dialog->reject();
    });
    QVERIFY(AddFolder::BrowseForFolder(m_owner.get(), Prompt, missing).isEmpty());
    QVERIFY(seen.shown);
    QVERIFY(seen.directory != missing);
    QVERIFY(QFileInfo(seen.directory).isDir());
    QCOMPARE(AddFolder::BrowseInitialFolder(), missing);
}

void TestAddFolder::aFileCannotBeConfirmed()
{
    const QString start = m_dir->path() + QStringLiteral("/Start");
    QFile file(start + QStringLiteral("/notes.txt"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();

    bool stillOpen = false;
    WhenShown<QFileDialog>([&](QFileDialog *dialog) {
        // No QVERIFY in here: an early return would leave the dialog open.
        if (auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))) {
            name->setText(QStringLiteral("notes.txt"));
            Confirm(dialog);
            stillOpen = dialog->isVisible();
        }
        dialog->reject();
    });
    QVERIFY(AddFolder::BrowseForFolder(m_owner.get(), Prompt, start).isEmpty());
    QVERIFY(stillOpen);
}

// The whole program over the real settings store and the real picker: after
// a pick and a cancel, the configuration folder holds our one file with the
// two values, and nothing of the picker's own.
void TestAddFolder::browsingWritesOnlyTheTwoValues()
{
    // CTest gives each suite a configuration folder of its own; never empty
    // a person's.
    const QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (config.isEmpty())
        QSKIP("needs XDG_CONFIG_HOME pointing at a folder of the test's own");
    QDir(config).removeRecursively();
    QVERIFY(QDir().mkpath(config));

    const QString work = m_dir->path() + QStringLiteral("/Start/Work");
    // Named as main() names the program.
    QCoreApplication::setOrganizationName(OrganizationName);
    QCoreApplication::setApplicationName(ProductName);
    const std::unique_ptr<SettingsLocation> settings = PlatformSettingsLocation();
    FakeSpecialFolders desktop;
    desktop.folders.insert(SpecialFolders::Desktop, m_dir->path());
    FakePresentationProgram program;
    const Environment environment{m_dir->path(), m_dialogs, *settings, desktop};
    Form1 form(environment, program, Catalog(CatalogPicturesFromResources()));
    Form1Lifecycle lifecycle(form, environment, program);
    lifecycle.Form_Load();
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    auto *browse = form.findChild<QPushButton *>(QStringLiteral("PushButton7"));
    QVERIFY(browse);

    bool picked = false;
    WhenShown<QFileDialog>([&](QFileDialog *dialog) {
        picked = true;
        dialog->setDirectory(work);
        Confirm(dialog);
    });
    browse->click();
    QVERIFY(picked);
    bool cancelled = false;
    WhenShown<QFileDialog>([&](QFileDialog *dialog) {
        cancelled = true;
        dialog->setDirectory(m_dir->path());
        dialog->reject();
    });
    browse->click();
    QVERIFY(cancelled);

    QStringList files;
    QDirIterator found(config, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                       QDirIterator::Subdirectories);
    while (found.hasNext()) {
        const QFileInfo info(found.next());
        if (!info.isDir())
            files << QDir(config).relativeFilePath(info.filePath());
    }
    QCOMPARE(files, QStringList{QStringLiteral("Varnolt/Tamberlyn.conf")});
    QSettings stored(config + QStringLiteral("/Varnolt/Tamberlyn.conf"), QSettings::IniFormat);
    QStringList keys = stored.allKeys();
    keys.sort();
    QCOMPARE(keys, (QStringList{QStringLiteral("Tamberlyn/LastFolderDot"), QStringLiteral("Tamberlyn/Output Folder")}));
    QCOMPARE(stored.value(QStringLiteral("Tamberlyn/LastFolderDot")).toString(), work);
    QCOMPARE(stored.value(QStringLiteral("Tamberlyn/Output Folder")).toString(), work + QLatin1Char('/'));
}

void TestAddFolder::messageBox_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("icon");
    QTest::addColumn<QString>("shownText");
    QTest::addColumn<QString>("shownCaption");
    QTest::addColumn<int>("shownIcon");

    const QString report =
        ErrorReportText(QStringLiteral("<b>not</b> markup"), HandlerLocation(QStringLiteral("Form_Load")), 142);
    QString reportShown = report;
    reportShown.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QTest::newRow("error report") << report << QStringLiteral("Application Error") << int(Dialogs::Icon::Warning)
                                  << reportShown << QStringLiteral("Application Error") << int(QMessageBox::Warning);
    QTest::newRow("untitled, two lines") << QStringLiteral("first\r\nsecond") << QString() << int(Dialogs::Icon::None)
                                         << QStringLiteral("first\nsecond") << ApplicationTitle()
                                         << int(QMessageBox::NoIcon);
    QString helpShown = HelpNoticeText();
    helpShown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QTest::newRow("help notice") << HelpNoticeText() << QString() << int(Dialogs::Icon::None) << helpShown
                                 << ApplicationTitle() << int(QMessageBox::NoIcon);
}

void TestAddFolder::messageBox()
{
    QFETCH(QString, text);
    QFETCH(QString, caption);
    QFETCH(int, icon);
    QFETCH(QString, shownText);
    QFETCH(QString, shownCaption);
    QFETCH(int, shownIcon);

    bool shown = false;
    QString seenText;
    QString seenCaption;
    int seenIcon = -1;
    Qt::TextFormat seenFormat = Qt::AutoText;
    QList<QAbstractButton *> seenButtons;
    bool seenOk = false;
    bool okHasIcon = true;
    bool linesFit = false;
    WhenShown<QMessageBox>([&](QMessageBox *box) {
        okHasIcon = box->button(QMessageBox::Ok) && !box->button(QMessageBox::Ok)->icon().isNull();
        const auto *label = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
        if (label) {
            const QFontMetrics metrics(label->font());
            linesFit = true;
            for (const QString &line : label->text().split(QLatin1Char('\n')))
                linesFit = linesFit && metrics.horizontalAdvance(line) <= label->width();
        }
        shown = true;
        seenText = box->text();
        seenCaption = box->windowTitle();
        seenIcon = box->icon();
        seenFormat = box->textFormat();
        seenButtons = box->buttons();
        seenOk = box->standardButton(seenButtons.value(0)) == QMessageBox::Ok;
        box->button(QMessageBox::Ok) ? box->button(QMessageBox::Ok)->click() : box->reject();
    });

    m_dialogs.message(text, caption, Dialogs::Icon(icon));

    QVERIFY(shown);
    QCOMPARE(seenText, shownText);
    QCOMPARE(seenCaption, shownCaption);
    QCOMPARE(seenIcon, shownIcon);
    QCOMPARE(seenFormat, Qt::PlainText);
    QCOMPARE(seenButtons.size(), 1);
    QVERIFY(seenOk);
    QVERIFY(!okHasIcon);
    // Lines that fit on the screen stand as written, never broken in two.
    QVERIFY(linesFit);
}

void TestAddFolder::boxHoldsItsCaption_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("caption"); // empty: the application title

    QTest::newRow("Done.") << QStringLiteral("Done.") << QString();
    QTest::newRow("Invalid File") << QStringLiteral("Invalid file.") << QStringLiteral("Invalid File");
    QTest::newRow("Application Error") << QStringLiteral("x") << QStringLiteral("Application Error");
}

// However short the message, the box leaves its title bar room for the whole
// caption in a bold face beside an icon and three buttons (each taken as a
// square a line high), and offers neither minimise nor maximise.
void TestAddFolder::boxHoldsItsCaption()
{
    QFETCH(QString, text);
    QFETCH(QString, caption);

    bool shown = false;
    QString seenCaption;
    int width = 0;
    Qt::WindowFlags flags;
    QFont font;
    WhenShown<QMessageBox>([&](QMessageBox *box) {
        shown = true;
        seenCaption = box->windowTitle();
        width = box->width();
        flags = box->windowFlags();
        font = box->font();
        box->button(QMessageBox::Ok) ? box->button(QMessageBox::Ok)->click() : box->reject();
    });

    m_dialogs.message(text, caption);

    QVERIFY(shown);
    QCOMPARE(seenCaption, caption.isEmpty() ? ApplicationTitle() : caption);
    font.setBold(true);
    const QFontMetrics metrics(font);
    const int needed = metrics.horizontalAdvance(seenCaption) + 4 * metrics.height();
    QVERIFY2(width >= needed, qPrintable(QStringLiteral("%1 wide, the caption needs %2").arg(width).arg(needed)));
    QVERIFY(flags.testFlag(Qt::CustomizeWindowHint));
    QVERIFY(flags.testFlag(Qt::WindowTitleHint));
    QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
}

void TestAddFolder::messageBoxBelongsToTheMainWindow()
{
    // Another window is in front (the office, after it showed a template):
    // the box comes up with the main window, not with whatever is active.
    QWidget other;
    other.resize(200, 100);
    other.show();
    QVERIFY(QTest::qWaitForWindowExposed(&other));
    other.activateWindow();
    QTRY_VERIFY(other.isActiveWindow());
    m_dialogs.setMainWindow(m_owner.get());

    QWidget *parent = nullptr;
    WhenShown<QMessageBox>([&](QMessageBox *box) {
        parent = box->parentWidget();
        box->accept();
    });
    m_dialogs.message(QStringLiteral("Done."));
    QCOMPARE(parent, m_owner.get());
    m_dialogs.setMainWindow(nullptr);
}

QTEST_MAIN(TestAddFolder)
#include "tst_addfolder.moc"
