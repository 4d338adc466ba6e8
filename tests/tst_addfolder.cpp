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
#include <QClipboard>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileSystemModel>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include <algorithm>
#include <functional>

#include "catalogpictures.h"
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

// The same for a box that blocks no window: the visible message box.
void WhenBoxShown(std::function<void(QDialog *)> answer, int attemptsLeft = 500)
{
    QTimer::singleShot(10, qApp, [answer, attemptsLeft] {
        for (QWidget *window : QApplication::topLevelWidgets()) {
            auto *box = qobject_cast<QDialog *>(window);
            if (box && box->isVisible() && box->objectName() == QLatin1String("MessageDialog")) {
                answer(box);
                return;
            }
        }
        if (attemptsLeft > 0)
            WhenBoxShown(answer, attemptsLeft - 1);
        else
            QTest::qFail("no message box came up", __FILE__, __LINE__);
    });
}

// The picker's pieces, found by their names.
QTreeView *Folders(QDialog *picker)
{
    return picker->findChild<QTreeView *>(QStringLiteral("Folders"));
}

QFileSystemModel *FolderModel(QDialog *picker)
{
    QTreeView *tree = Folders(picker);
    return tree ? qobject_cast<QFileSystemModel *>(tree->model()) : nullptr;
}

// Moves the picker's selection to `path`, as a click on it in the tree does.
// False when the tree does not offer that entry.
bool Select(QDialog *picker, const QString &path)
{
    QFileSystemModel *model = FolderModel(picker);
    if (!model)
        return false;
    const QModelIndex index = model->index(path);
    Folders(picker)->setCurrentIndex(index);
    return index.isValid();
}

// What the picker looked like when it came up.
struct Seen
{
    bool shown = false;
    QString directory;
    bool promptVisible = false;
    bool modal = false;
    QWidget *parent = nullptr;
    bool offersFiles = true;
    bool readOnly = false;
    bool confirmable = false;
};

Seen Look(QDialog *picker)
{
    Seen seen;
    seen.shown = picker->objectName() == QLatin1String("BrowseForFolder");
    if (const QFileSystemModel *model = FolderModel(picker)) {
        seen.directory = model->filePath(Folders(picker)->currentIndex());
        seen.offersFiles = model->filter().testFlag(QDir::Files);
        seen.readOnly = model->isReadOnly();
    }
    for (const QLabel *label : picker->findChildren<QLabel *>())
        if (label->text() == Prompt && label->isVisible())
            seen.promptVisible = true;
    seen.modal = picker->isModal();
    seen.parent = picker->parentWidget();
    auto *buttons = picker->findChild<QDialogButtonBox *>();
    seen.confirmable = buttons && buttons->button(QDialogButtonBox::Ok)->isEnabled();
    return seen;
}

// Presses the picker's confirming button, as the user would; when it is
// disabled, confirms the dialog as Enter would.
void Confirm(QDialog *picker)
{
    auto *buttons = picker->findChild<QDialogButtonBox *>();
    QAbstractButton *confirm = buttons ? buttons->button(QDialogButtonBox::Ok) : nullptr;
    if (confirm && confirm->isEnabled())
        confirm->click();
    else
        picker->accept();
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
    void aFolderGoneMeanwhileCannotBeConfirmed();
    void browsingWritesOnlyTheTwoValues();

    void messageBox_data();
    void messageBox();
    void boxHoldsItsCaption_data();
    void boxHoldsItsCaption();
    void messageBoxBelongsToTheMainWindow();
    void boxStaysOnTheScreen();
    void boxCopiesItsText();
    void busyBox_data();
    void busyBox();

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
    WhenShown<QDialog>([&](QDialog *picker) {
        seen = Look(picker);
        Select(picker, work);
        Confirm(picker);
    });

    const QString chosen = m_dialogs.browseForFolder(m_owner.get(), Prompt, start);

    QVERIFY(seen.shown);
    QCOMPARE(seen.directory, start);
    QVERIFY(seen.promptVisible);
    QVERIFY(seen.modal);
    QCOMPARE(seen.parent, m_owner.get());
    QVERIFY(!seen.offersFiles);
    QVERIFY(seen.readOnly);
    QVERIFY(seen.confirmable);
    QCOMPARE(chosen, work);
}

void TestAddFolder::rootKeepsItsSeparator()
{
    WhenShown<QDialog>([](QDialog *picker) {
        Select(picker, QStringLiteral("/"));
        Confirm(picker);
    });
    QCOMPARE(AddFolder::BrowseForFolder(m_owner.get(), Prompt, m_dir->path()), QStringLiteral("/"));
}

void TestAddFolder::cancelGivesEmptyText()
{
    bool shown = false;
    WhenShown<QDialog>([&](QDialog *picker) {
        shown = true;
        Select(picker, m_dir->path());
        picker->reject();
    });
    const QString chosen = AddFolder::BrowseForFolder(m_owner.get(), Prompt, m_dir->path());
    QVERIFY(shown);
    QVERIFY(chosen.isEmpty());
}

void TestAddFolder::missingInitialFolderOpensAtTheDefault()
{
    const QString missing = m_dir->path() + QStringLiteral("/gone");
    Seen seen;
    WhenShown<QDialog>([&](QDialog *picker) {
        seen = Look(picker);
        picker->reject();
    });
    QVERIFY(AddFolder::BrowseForFolder(m_owner.get(), Prompt, missing).isEmpty());
    QVERIFY(seen.shown);
    QVERIFY(seen.directory != missing);
    QVERIFY(QFileInfo(seen.directory).isDir());
    QVERIFY(seen.confirmable);
}

void TestAddFolder::aFileCannotBeConfirmed()
{
    const QString start = m_dir->path() + QStringLiteral("/Start");
    QFile file(start + QStringLiteral("/notes.txt"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();

    QStringList listed;
    bool stillOpen = false;
    WhenShown<QDialog>([&](QDialog *picker) {
        // No QVERIFY in here: an early return would leave the dialog open.
        // Opened as the user opens it; its entries come once they are read.
        if (QFileSystemModel *model = FolderModel(picker)) {
            const QModelIndex folder = model->index(start);
            Folders(picker)->expand(folder);
            const bool read = QTest::qWaitFor([&] { return model->rowCount(folder) > 0; });
            Q_UNUSED(read); // an empty list fails the comparison below
            for (int row = 0; row < model->rowCount(folder); ++row)
                listed << model->index(row, 0, folder).data().toString();
        }
        // Even a file put in front of it by its path is not taken.
        Select(picker, file.fileName());
        Confirm(picker);
        stillOpen = picker->isVisible();
        picker->reject();
    });
    QVERIFY(AddFolder::BrowseForFolder(m_owner.get(), Prompt, start).isEmpty());
    QCOMPARE(listed, QStringList{QStringLiteral("Work")});
    QVERIFY(stillOpen);
}

void TestAddFolder::aFolderGoneMeanwhileCannotBeConfirmed()
{
    const QString work = m_dir->path() + QStringLiteral("/Start/Work");
    bool stillOpen = false;
    WhenShown<QDialog>([&](QDialog *picker) {
        Select(picker, work);
        QDir(work).removeRecursively();
        Confirm(picker);
        stillOpen = picker->isVisible();
        picker->reject();
    });
    QVERIFY(AddFolder::BrowseForFolder(m_owner.get(), Prompt, work).isEmpty());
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
    WhenShown<QDialog>([&](QDialog *picker) {
        picked = true;
        Select(picker, work);
        Confirm(picker);
    });
    browse->click();
    QVERIFY(picked);
    bool cancelled = false;
    WhenShown<QDialog>([&](QDialog *picker) {
        cancelled = true;
        Select(picker, m_dir->path());
        picker->reject();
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
    QTest::addColumn<bool>("shownWarning");

    const QString report =
        ErrorReportText(QStringLiteral("<b>not</b> markup"), HandlerLocation(QStringLiteral("Form_Load")), 142);
    QString reportShown = report;
    reportShown.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QTest::newRow("error report") << report << QStringLiteral("Application Error") << int(Dialogs::Icon::Warning)
                                  << reportShown << QStringLiteral("Application Error") << true;
    QTest::newRow("untitled, two lines") << QStringLiteral("first\r\nsecond") << QString() << int(Dialogs::Icon::None)
                                         << QStringLiteral("first\nsecond") << ApplicationTitle() << false;
    QString helpShown = HelpNoticeText();
    helpShown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QTest::newRow("help notice") << HelpNoticeText() << QString() << int(Dialogs::Icon::None) << helpShown
                                 << ApplicationTitle() << false;
}

void TestAddFolder::messageBox()
{
    QFETCH(QString, text);
    QFETCH(QString, caption);
    QFETCH(int, icon);
    QFETCH(QString, shownText);
    QFETCH(QString, shownCaption);
    QFETCH(bool, shownWarning);

    bool shown = false;
    QString seenText;
    QString seenCaption;
    bool seenWarning = false;
    bool warningIsTheStyles = false;
    Qt::TextFormat seenFormat = Qt::AutoText;
    QList<QAbstractButton *> seenButtons;
    bool seenOk = false;
    bool okHasIcon = true;
    bool linesFit = false;
    WhenShown<QDialog>([&](QDialog *box) {
        auto *buttons = box->findChild<QDialogButtonBox *>();
        QAbstractButton *ok = buttons ? buttons->button(QDialogButtonBox::Ok) : nullptr;
        okHasIcon = ok && !ok->icon().isNull();
        const auto *label = box->findChild<QLabel *>(QStringLiteral("Text"));
        if (label) {
            const QFontMetrics metrics(label->font());
            linesFit = true;
            for (const QString &line : label->text().split(QLatin1Char('\n')))
                linesFit = linesFit && metrics.horizontalAdvance(line) <= label->width();
            seenText = label->text();
            seenFormat = label->textFormat();
        }
        if (const auto *iconLabel = box->findChild<QLabel *>(QStringLiteral("Icon"))) {
            seenWarning = iconLabel->isVisible() && !iconLabel->pixmap().isNull();
            const QIcon warning = box->style()->standardIcon(QStyle::SP_MessageBoxWarning, nullptr, box);
            warningIsTheStyles =
                iconLabel->pixmap().toImage()
                == warning.pixmap(iconLabel->pixmap().deviceIndependentSize().toSize(), box->devicePixelRatio())
                       .toImage();
        }
        shown = box->objectName() == QLatin1String("MessageDialog");
        seenCaption = box->windowTitle();
        seenButtons = buttons ? buttons->buttons() : QList<QAbstractButton *>();
        seenOk = ok && seenButtons.value(0) == ok;
        ok ? ok->click() : box->reject();
    });

    m_dialogs.message(text, caption, Dialogs::Icon(icon));

    QVERIFY(shown);
    QCOMPARE(seenText, shownText);
    QCOMPARE(seenCaption, shownCaption);
    QCOMPARE(seenWarning, shownWarning);
    if (shownWarning)
        QVERIFY(warningIsTheStyles);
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
    WhenShown<QDialog>([&](QDialog *box) {
        shown = box->objectName() == QLatin1String("MessageDialog");
        seenCaption = box->windowTitle();
        width = box->width();
        flags = box->windowFlags();
        font = box->font();
        box->accept();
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
    WhenShown<QDialog>([&](QDialog *box) {
        parent = box->parentWidget();
        box->accept();
    });
    m_dialogs.message(QStringLiteral("Done."));
    QCOMPARE(parent, m_owner.get());
    m_dialogs.setMainWindow(nullptr);
}

// Text too wide for the screen wraps, and a word too long to wrap still
// leaves the box on the screen.
void TestAddFolder::boxStaysOnTheScreen()
{
    const QString text = QStringLiteral("Could not open %1. %2")
                             .arg(QString(300, QLatin1Char('x')), QStringLiteral("A long sentence. ").repeated(40));
    int width = -1;
    int screenWidth = 0;
    WhenShown<QDialog>([&](QDialog *box) {
        width = box->width();
        screenWidth = box->screen()->availableGeometry().width();
        box->accept();
    });
    m_dialogs.message(text, QString(), Dialogs::Icon::Warning);
    QVERIFY(width > 0);
    QVERIFY2(width <= screenWidth, qPrintable(QStringLiteral("%1 wide on a screen of %2").arg(width).arg(screenWidth)));
}

// Ctrl+C puts the caption, the text and the button on the clipboard, for a
// report to be pasted into a mail.
void TestAddFolder::boxCopiesItsText()
{
    QGuiApplication::clipboard()->clear();
    WhenShown<QDialog>([&](QDialog *box) {
        QTest::keySequence(box, QKeySequence(QKeySequence::Copy));
        box->accept();
    });
    m_dialogs.message(QStringLiteral("Folder not found.\r\nTry again."), QStringLiteral("Not Found"));
    const QString rule = QStringLiteral("---------------------------\n");
    QCOMPARE(QGuiApplication::clipboard()->text(), rule + QStringLiteral("Not Found\n") + rule
                                                       + QStringLiteral("Folder not found.\nTry again.\n") + rule
                                                       + QStringLiteral("OK\n") + rule);
}

void TestAddFolder::busyBox_data()
{
    QTest::addColumn<QStringList>("pressed"); // object names of the buttons, in order; "close": the title bar's
    QTest::addColumn<int>("answer");
    QTest::addColumn<int>("switches");
    using A = Dialogs::BusyAnswer;
    QTest::newRow("Retry") << QStringList{QStringLiteral("Retry")} << int(A::Retry) << 0;
    QTest::newRow("Cancel") << QStringList{QStringLiteral("Cancel")} << int(A::Cancel) << 0;
    QTest::newRow("closed") << QStringList{QStringLiteral("close")} << int(A::Cancel) << 0;
    QTest::newRow("Switch To, then Retry")
        << QStringList{QStringLiteral("SwitchTo"), QStringLiteral("Retry")} << int(A::Retry) << 1;
    QTest::newRow("Switch To twice, then Cancel")
        << QStringList{QStringLiteral("SwitchTo"), QStringLiteral("SwitchTo"), QStringLiteral("Cancel")}
        << int(A::Cancel) << 2;
}

// The box asked while another program stays busy: the program's words, the
// warning icon, its three buttons; Switch To does its work and leaves the box
// up, Retry and Cancel end it, and so does closing it (Cancel).
void TestAddFolder::busyBox()
{
    QFETCH(QStringList, pressed);
    QFETCH(int, answer);
    QFETCH(int, switches);
    m_dialogs.setMainWindow(m_owner.get());
    const QString text = QStringLiteral("Another program is busy.");

    int switched = 0;
    QStringList seenButtons;
    QString seenText;
    QString seenCaption;
    QWidget *parent = nullptr;
    bool warning = false;
    bool upAfterSwitching = true;
    bool blocksNoWindow = true;
    std::function<void(QDialog *)> press = [&](QDialog *box) {
        // The main window stays open to the user: it can still be closed.
        blocksNoWindow = blocksNoWindow && !QApplication::activeModalWidget() && m_owner->isEnabled();
        if (seenButtons.isEmpty()) {
            for (const QAbstractButton *button : box->findChild<QDialogButtonBox *>()->buttons())
                seenButtons << button->objectName() + QLatin1Char('=') + button->text();
            seenText = box->findChild<QLabel *>(QStringLiteral("Text"))->text();
            seenCaption = box->windowTitle();
            parent = box->parentWidget();
            const auto *icon = box->findChild<QLabel *>(QStringLiteral("Icon"));
            warning = icon && icon->isVisible() && !icon->pixmap().isNull();
        }
        const QString name = pressed.takeFirst();
        if (name == QLatin1String("close")) {
            box->close();
            return;
        }
        box->findChild<QPushButton *>(name)->click();
        if (name == QLatin1String("SwitchTo")) {
            upAfterSwitching = upAfterSwitching && box->isVisible();
            WhenBoxShown(press);
        }
    };
    WhenBoxShown(press);

    const Dialogs::BusyAnswer given = m_dialogs.askWhenBusy(text, [&switched] { ++switched; });

    QCOMPARE(int(given), answer);
    QCOMPARE(switched, switches);
    QVERIFY(upAfterSwitching);
    QVERIFY(blocksNoWindow);
    QVERIFY(pressed.isEmpty());
    std::sort(seenButtons.begin(), seenButtons.end());
    QCOMPARE(seenButtons, (QStringList{QStringLiteral("Cancel=Cancel"), QStringLiteral("Retry=Retry"),
                                       QStringLiteral("SwitchTo=Switch To")}));
    QCOMPARE(seenText, text);
    QCOMPARE(seenCaption, ApplicationTitle());
    QCOMPARE(parent, m_owner.get());
    QVERIFY(warning);
    m_dialogs.setMainWindow(nullptr);
}

QTEST_MAIN(TestAddFolder)
#include "tst_addfolder.moc"
