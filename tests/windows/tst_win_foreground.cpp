// Who comes to the front: the program's own boxes after PowerPoint has taken
// the foreground, and PowerPoint's box when the user chooses Switch To. Runs
// on the Windows platform, so that windows have real handles.

#include "app/windowactivation.h"
#include "host/powerpoint_win.h"

#include <QTest>
#include <QWidget>
#include <QtGui/private/qguiapplication_p.h>

#include <qt_windows.h>

#include <atomic>
#include <thread>

class TestWinForeground : public QObject
{
    Q_OBJECT

private slots:
    void ourWindowsComeToTheFront();
    void switchToBringsPowerPointsBoxForward();
};

// A box of ours comes to the front and takes the focus even after
// PowerPoint has taken the foreground. Wine does not keep the foreground
// rule, so what is checked is that Qt was told to.
void TestWinForeground::ourWindowsComeToTheFront()
{
    using QNativeInterface::Private::QWindowsApplication;
    auto *windows = qGuiApp->nativeInterface<QWindowsApplication>();
    QVERIFY(windows);
    windows->setWindowActivationBehavior(QWindowsApplication::DefaultActivateWindow);
    LetWindowsComeToTheFront();
    QCOMPARE(windows->windowActivationBehavior(), QWindowsApplication::AlwaysActivateWindow);
}

// Switch To in the busy box: given the thread that turned our call away, the
// window that thread shows in front (a dialog box over its main window) is
// brought to the front, as OLE's busy box does it.
void TestWinForeground::switchToBringsPowerPointsBoxForward()
{
    QWidget ours;
    ours.show();
    QVERIFY(QTest::qWaitForWindowExposed(&ours));

    std::atomic<DWORD> threadId{0};
    std::atomic<HWND> box{nullptr};
    std::thread other([&] {
        const HWND main = CreateWindowExW(0, L"STATIC", L"PowerPoint", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 400,
                                          300, nullptr, nullptr, nullptr, nullptr);
        const HWND dialog = CreateWindowExW(0, L"STATIC", L"A question", WS_POPUP | WS_CAPTION | WS_VISIBLE, 50, 50,
                                            200, 100, main, nullptr, nullptr, nullptr);
        EnableWindow(main, FALSE);
        SetActiveWindow(dialog);
        box = dialog;
        threadId = GetCurrentThreadId();
        MSG message;
        while (GetMessageW(&message, nullptr, 0, 0) > 0)
            DispatchMessageW(&message);
        DestroyWindow(dialog);
        DestroyWindow(main);
    });
    // The other thread ends with the test, however the test ends.
    struct Ending
    {
        std::thread &thread;
        std::atomic<DWORD> &id;
        ~Ending()
        {
            while (!id || !PostThreadMessageW(id, WM_QUIT, 0, 0))
                Sleep(10);
            thread.join();
        }
    } ending{other, threadId};
    QTRY_VERIFY(threadId != 0);
    ours.activateWindow();
    QTRY_COMPARE(GetForegroundWindow(), reinterpret_cast<HWND>(ours.winId()));

    PowerPointWindows windows;
    QVERIFY(windows.bringForward(threadId));
    // The window system takes the change in its own time.
    QTRY_COMPARE(GetForegroundWindow(), box.load());
    QVERIFY(!windows.bringForward(0));
}

QTEST_MAIN(TestWinForeground)
#include "tst_win_foreground.moc"
