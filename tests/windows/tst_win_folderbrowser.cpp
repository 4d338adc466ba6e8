// The shell's folder browser behind "...", on the Windows platform on a
// virtual display. A driver thread waits for the dialog, reads what it shows
// (prompt, selected folder, the owner disabled while it is open) and answers
// it through its own controls, as a user's clicks would.

#include "core/failure.h"
#include "ui/addfolder.h"

#include <QDir>
#include <QTest>
#include <QWidget>

#include <qt_windows.h>

#include <commctrl.h>

#include <chrono>
#include <functional>
#include <thread>

namespace {

const QString Prompt = QStringLiteral("Please select folder:");
const QString Root = QStringLiteral("C:\\tamberlyn-browse");

struct Finding
{
    DWORD thread = 0;
    HWND dialog = nullptr;
};

BOOL CALLBACK FindDialog(HWND window, LPARAM parameter)
{
    wchar_t className[64] = {};
    GetClassNameW(window, className, 64);
    if (wcscmp(className, L"#32770") == 0 && IsWindowVisible(window)) {
        reinterpret_cast<Finding *>(parameter)->dialog = window;
        return FALSE;
    }
    return TRUE;
}

QString WindowText(HWND window)
{
    wchar_t text[512] = {};
    GetWindowTextW(window, text, 512);
    return QString::fromWCharArray(text);
}

BOOL CALLBACK CollectTexts(HWND window, LPARAM parameter)
{
    reinterpret_cast<QStringList *>(parameter)->append(WindowText(window));
    return TRUE;
}

QString ItemText(HWND tree, HTREEITEM item)
{
    wchar_t text[MAX_PATH] = {};
    TVITEMW data = {};
    data.mask = TVIF_TEXT;
    data.hItem = item;
    data.pszText = text;
    data.cchTextMax = MAX_PATH;
    SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&data));
    return QString::fromWCharArray(text);
}

// Polls `condition` until it holds or `seconds` have passed; says whether it
// held. Bounds are wide: the first dialog of a fresh Wine server, beside other
// suites on a busy machine, has taken more than ten seconds.
bool WaitFor(const std::function<bool()> &condition, int seconds = 30)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
}

HTREEITEM NextItem(HWND tree, WPARAM relation, HTREEITEM item)
{
    return reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_GETNEXTITEM, relation, reinterpret_cast<LPARAM>(item)));
}

// Selects `item` in the tree, as a click would, and waits until it is the
// selection.
bool SelectItem(HWND tree, HTREEITEM item)
{
    SendMessageW(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(item));
    return WaitFor([tree, item] { return NextItem(tree, TVGN_CARET, nullptr) == item; });
}

// What the dialog showed when the driver found it.
struct Seen
{
    bool found = false;
    bool ownerDisabled = false;
    QStringList texts;
    QString selected;
};

// Waits for the dialog on `guiThread` and for its tree to select the item
// that `opened` accepts (any, when not given), looks at it, then lets `answer`
// act on it. Runs on a thread of its own while the GUI thread is inside the
// dialog's modal loop.
class Driver
{
public:
    Driver(DWORD guiThread, HWND owner, std::function<void(HWND dialog, HWND tree)> answer,
           std::function<bool(const QString &selected)> opened = {})
        : m_thread([this, guiThread, owner, answer, opened] {
              Finding finding{guiThread, nullptr};
              HWND tree = nullptr;
              const bool up = WaitFor([&] {
                  finding.dialog = nullptr;
                  EnumThreadWindows(guiThread, FindDialog, reinterpret_cast<LPARAM>(&finding));
                  tree = finding.dialog ? FindWindowExW(finding.dialog, nullptr, L"SysTreeView32", nullptr) : nullptr;
                  return tree != nullptr;
              });
              if (!up)
                  return;
              const auto selectedText = [tree] { return ItemText(tree, NextItem(tree, TVGN_CARET, nullptr)); };
              // The tree fills in after the dialog shows; on a busy machine
              // its selection comes well after it. Past the bound, what it
              // shows then is recorded, for the test to report.
              WaitFor([&] {
                  const QString selected = selectedText();
                  return !selected.isEmpty() && (!opened || opened(selected));
              });
              seen.found = true;
              seen.ownerDisabled = owner && !IsWindowEnabled(owner);
              EnumChildWindows(finding.dialog, CollectTexts, reinterpret_cast<LPARAM>(&seen.texts));
              seen.selected = selectedText();
              answer(finding.dialog, tree);
          })
    {}
    ~Driver() { wait(); }

    // Joins the thread; `seen` is complete after it.
    void wait()
    {
        if (m_thread.joinable())
            m_thread.join();
    }

    Seen seen;

private:
    std::thread m_thread;
};

void PressOk(HWND dialog, HWND)
{
    PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
}

void PressCancel(HWND dialog, HWND)
{
    PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
}

void CloseByCaption(HWND dialog, HWND)
{
    PostMessageW(dialog, WM_SYSCOMMAND, SC_CLOSE, 0);
}

// Selects the sibling folder named `name` of the selected one, then OK.
std::function<void(HWND, HWND)> PickSibling(const QString &name)
{
    return [name](HWND dialog, HWND tree) {
        const auto next = [tree](WPARAM relation, HTREEITEM item) { return NextItem(tree, relation, item); };
        const HTREEITEM parent = next(TVGN_PARENT, next(TVGN_CARET, nullptr));
        SendMessageW(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(parent));
        HTREEITEM child = next(TVGN_CHILD, parent);
        while (child && ItemText(tree, child) != name)
            child = next(TVGN_NEXT, child);
        if (child)
            SelectItem(tree, child);
        PressOk(dialog, tree);
    };
}

} // namespace

class TestWinFolderBrowser : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void answers_data();
    void answers();
    void missingInitialFolderOpensAtTheDefault();
    void folderLongerThanMaxPath();

private:
    QWidget m_owner;
};

void TestWinFolderBrowser::initTestCase()
{
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("windows"));
    QDir(Root).removeRecursively();
    QVERIFY(QDir().mkpath(Root + QStringLiteral("\\Work")));
    QVERIFY(QDir().mkpath(Root + QStringLiteral("\\Reports 2024")));
    m_owner.resize(400, 300);
    m_owner.show();
    QVERIFY(QTest::qWaitForWindowExposed(&m_owner, 60000));
}

void TestWinFolderBrowser::cleanupTestCase()
{
    QDir(Root).removeRecursively();
}

void TestWinFolderBrowser::answers_data()
{
    QTest::addColumn<QString>("initial");
    QTest::addColumn<QString>("selectedItem"); // the tree item selected when it comes up
    QTest::addColumn<int>("action");           // 0 OK, 1 Cancel, 2 caption's close, 3 pick "Reports 2024"
    QTest::addColumn<QString>("expected");

    const QString work = Root + QStringLiteral("\\Work");
    QTest::newRow("OK at the initial folder") << work << QStringLiteral("Work") << 0 << work;
    QTest::newRow("cancel") << work << QStringLiteral("Work") << 1 << QString();
    QTest::newRow("closed by the caption button") << work << QStringLiteral("Work") << 2 << QString();
    QTest::newRow("another folder picked in the tree")
        << work << QStringLiteral("Work") << 3 << Root + QStringLiteral("\\Reports 2024");
    QTest::newRow("drive root keeps its backslash")
        << QStringLiteral("C:\\") << QString() << 0 << QStringLiteral("C:\\");
}

void TestWinFolderBrowser::answers()
{
    QFETCH(QString, initial);
    QFETCH(QString, selectedItem);
    QFETCH(int, action);
    QFETCH(QString, expected);

    const std::function<void(HWND, HWND)> answer[] = {PressOk, PressCancel, CloseByCaption,
                                                      PickSibling(QStringLiteral("Reports 2024"))};
    Driver driver(
        GetCurrentThreadId(), reinterpret_cast<HWND>(m_owner.winId()), answer[action],
        [selectedItem](const QString &selected) { return selectedItem.isEmpty() || selected == selectedItem; });
    const QString chosen = AddFolder::BrowseForFolder(&m_owner, Prompt, initial);
    driver.wait();
    const Seen &seen = driver.seen;
    QVERIFY(seen.found);
    QVERIFY2(seen.texts.contains(Prompt), qPrintable(seen.texts.join(QLatin1Char('|'))));
    QVERIFY(seen.ownerDisabled);
    if (!selectedItem.isEmpty())
        QCOMPARE(seen.selected, selectedItem);
    QCOMPARE(chosen, expected);
    QVERIFY(IsWindowEnabled(reinterpret_cast<HWND>(m_owner.winId())));
}

void TestWinFolderBrowser::missingInitialFolderOpensAtTheDefault()
{
    const QString missing = Root + QStringLiteral("\\gone");
    Driver driver(GetCurrentThreadId(), reinterpret_cast<HWND>(m_owner.winId()), PressOk);
    const QString chosen = AddFolder::BrowseForFolder(&m_owner, Prompt, missing);
    driver.wait();
    const Seen &seen = driver.seen;
    QVERIFY(seen.found);
    QVERIFY(seen.selected != QStringLiteral("gone"));
    QVERIFY(chosen != missing);
}

// Walks down the tree from the selected item through the child folders named
// in `path` below it, then presses OK.
std::function<void(HWND, HWND)> PickDown(const QStringList &path)
{
    return [path](HWND dialog, HWND tree) {
        const auto next = [tree](WPARAM relation, HTREEITEM item) { return NextItem(tree, relation, item); };
        HTREEITEM item = next(TVGN_CARET, nullptr);
        for (qsizetype level = path.indexOf(ItemText(tree, item)) + 1; item && level > 0 && level < path.size();
             ++level) {
            SendMessageW(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(item));
            HTREEITEM child = next(TVGN_CHILD, item);
            while (child && ItemText(tree, child) != path[level])
                child = next(TVGN_NEXT, child);
            item = child;
            if (item)
                SelectItem(tree, item);
        }
        PressOk(dialog, tree);
    };
}

// A folder whose path is longer than MAX_PATH: the dialog opens at it, or at
// the nearest folder above it that the shell can name; picked in the tree,
// OK gives its whole path, or, where the shell itself cannot hand over so
// long a path, a report that says so: never the empty text of a cancel.
void TestWinFolderBrowser::folderLongerThanMaxPath()
{
    QString folder = Root;
    for (int level = 0; folder.size() <= MAX_PATH + 20; ++level) {
        folder += QStringLiteral("\\Quarterly presentations, level %1, kept here").arg(level);
        const std::wstring extended = (QStringLiteral("\\\\?\\") + folder).toStdWString();
        QVERIFY2(CreateDirectoryW(extended.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS,
                 qPrintable(folder));
    }
    const QStringList segments = folder.split(QLatin1Char('\\'));

    // It opens somewhere on the way down to the folder.
    Driver driver(GetCurrentThreadId(), reinterpret_cast<HWND>(m_owner.winId()), PickDown(segments),
                  [segments](const QString &selected) {
                      return segments.indexOf(selected) >= segments.indexOf(QStringLiteral("tamberlyn-browse"));
                  });
    QString chosen;
    QString report;
    try {
        chosen = AddFolder::BrowseForFolder(&m_owner, Prompt, folder);
    } catch (const Failure &failure) {
        report = failure.description();
    }
    driver.wait();
    QVERIFY(driver.seen.found);
    const qsizetype opened = segments.indexOf(driver.seen.selected);
    QVERIFY2(opened >= segments.indexOf(QStringLiteral("tamberlyn-browse")), qPrintable(driver.seen.selected));
    qInfo("%d characters; opened at %s; %s", int(folder.size()), qPrintable(segments.mid(0, opened + 1).join('\\')),
          qPrintable(report.isEmpty() ? chosen : report));
    if (report.isEmpty()) {
        QCOMPARE(chosen, folder);
    } else {
        QVERIFY(chosen.isEmpty());
        QVERIFY2(report.contains(QStringLiteral("cannot give the path")) && report.contains(segments.last()),
                 qPrintable(report));
    }
}

QTEST_MAIN(TestWinFolderBrowser)
#include "tst_win_folderbrowser.moc"
