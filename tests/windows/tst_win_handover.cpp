// The hand-over to a PowerPoint that does not answer at once, on Windows
// under Wine, with the stand-in registered as PowerPoint's out-of-process
// server: one that registers its class object late, one that is not ready
// when first asked, one that is busy, and one whose Open hangs. In every case
// the run ends in "Done." within its bounds and the window stays live.

#include "realprogram.h"
#include "recordingwindows.h"
#include "standins.h"
#include "ui/help.h"

#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>

#include <memory>

using namespace std::chrono_literals;

namespace {

const QString ProgramFolder = QStringLiteral(TAMBERLYN_BUILD_DIR);
// PowerPoint is started with no parameter string at all.
const QString ShellLaunch = QStringLiteral("launch show=3 folder=C:\\ parameters=");
const QString Location = QStringLiteral("in Brisenwold2021/08/31.Form1.PushButton1_Click at line %1\r\r");

// The calls of a run that went through, after the shell launch.
QStringList HandedOver(const QString &written)
{
    return {QStringLiteral("create"), QStringLiteral("Presentations"),
            QStringLiteral("Open ") + written + QStringLiteral(" arguments=1"),
            QStringLiteral("Visible -1 type=%1").arg(VT_BOOL), QStringLiteral("release")};
}

// The calls from the shell launch on, without the lines that `skip` names.
QStringList FromTheLaunch(const QStringList &calls, const QStringList &skip = {})
{
    QStringList result;
    bool launched = false;
    for (const QString &call : calls) {
        launched = launched || call == ShellLaunch;
        if (launched && !skip.contains(call))
            result << call;
    }
    return result.mid(1);
}

// Whether `text` is the report of line `line` with `description`, or with a
// description that begins so.
bool IsReport(const QString &text, int line, const QString &description, bool whole = true)
{
    const QString first = text.section(QStringLiteral("\r\n"), 0, 0);
    return (whole ? first == description : first.startsWith(description)) && text.contains(Location.arg(line));
}

// Counts the paint events that a widget receives.
class PaintCounter : public QObject
{
public:
    int paints = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

} // namespace

class TestWinHandOver : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void releasedBeforeDone();
    void serverRegistersLate();
    void notReadyIsAskedAgain();
    void notReadyForTooLong();
    void busyServer();
    void turnedAwayWhileStarting();
    void hungCreationIsGivenUp();
    void hungOpenIsGivenUpWhileTheWindowGoesOn();
    void hungOpenWithTheProgramsOwnBound();

private:
    // The program started as main() starts it, then a press of Start for the
    // fifth template; its file is m_written.
    void start(RealProgram &program);
    void pressStart(RealProgram &program);
    // Waits until the stand-in has answered a hung Open and let go.
    void waitForTheHungServer();

    QString m_log;
    QString m_output;
    QString m_written;
    std::unique_ptr<QTemporaryDir> m_work;
};

void TestWinHandOver::init()
{
    m_work = std::make_unique<QTemporaryDir>();
    QVERIFY(m_work->isValid());
    m_log = QDir::toNativeSeparators(m_work->filePath(QStringLiteral("calls.txt")));
    m_output = QDir::toNativeSeparators(m_work->path()) + QLatin1Char('\\');
    m_written = m_output + QStringLiteral("Blue Swoosh.potx");
    StandIns::ClearSettings();
    QVERIFY(StandIns::SetLog(m_log));
    StandIns::Unregister();
    QVERIFY(StandIns::Register(QStringLiteral(TAMBERLYN_STANDIN_EXE)));
}

void TestWinHandOver::cleanup()
{
    StandIns::Unregister();
    StandIns::ClearSettings();
}

void TestWinHandOver::start(RealProgram &program)
{
    program.lifecycle.Form_Load();
    QVERIFY(!program.form.ended());
    QCOMPARE(program.dialogs.texts(), QStringList());
    program.form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&program.form));
    // The presence check's server has let go and ended.
    QTRY_COMPARE_WITH_TIMEOUT(StandIns::ProgramCalls(m_log),
                              (QStringList{QStringLiteral("create"), QStringLiteral("release")}), 30000);
}

void TestWinHandOver::pressStart(RealProgram &program)
{
    program.create(5, m_output);
    // The stand-in started by the shell records itself once it runs, which
    // on a busy machine may be after the run.
    QTRY_VERIFY_WITH_TIMEOUT(StandIns::ProgramCalls(m_log).contains(ShellLaunch), 30000);
}

void TestWinHandOver::waitForTheHungServer()
{
    QTRY_VERIFY_WITH_TIMEOUT(StandIns::Calls(m_log).endsWith(QStringLiteral("release")), 90000);
    QVERIFY(StandIns::Calls(m_log).contains(QStringLiteral("Open answered")));
}

// The described order across the two processes: the shell launch, the
// creation, Open with the path, Visible, the release, and only then "Done.".
void TestWinHandOver::releasedBeforeDone()
{
    auto windows = std::make_shared<RecordingWindows>();
    // What PowerPoint had been asked by then, after the start-up check.
    windows->atAllowing = [this] {
        QStringList calls = StandIns::ProgramCalls(m_log);
        calls.removeAll(ShellLaunch);
        return calls.mid(2).join(QLatin1Char('|'));
    };
    RealProgram program(ProgramFolder, PowerPointCalls::Bounds(), windows);
    start(program);
    QStringList atDone;
    program.dialogs.onMessage = [&] { atDone = StandIns::ProgramCalls(m_log); };
    pressStart(program);

    QCOMPARE(program.dialogs.texts(), QStringList{QStringLiteral("Done.")});
    const QStringList calls = StandIns::ProgramCalls(m_log);
    QCOMPARE(calls.mid(0, 3), (QStringList{QStringLiteral("create"), QStringLiteral("release"), ShellLaunch}));
    QCOMPARE(FromTheLaunch(calls), HandedOver(m_written));
    // Everything but the launch's own record was in before "Done.".
    atDone.removeAll(ShellLaunch);
    QCOMPARE(atDone, calls.mid(0, 2) + HandedOver(m_written));
    // PowerPoint was let take the foreground once, after Open and before
    // it was made visible, so that its window comes to the front.
    QCOMPARE(windows->allowed(),
             QStringList{QStringLiteral("allowed ") + HandedOver(m_written).mid(0, 3).join(QLatin1Char('|'))});
    QVERIFY(windows->broughtForward().empty());
    QVERIFY(!program.presentationProgram->callsUnderWay());
}

// A server that registers its class object only seconds after it starts:
// the creation waits for it while the window goes on (Help answers).
void TestWinHandOver::serverRegistersLate()
{
    RealProgram program(ProgramFolder);
    QVERIFY(StandIns::SetNumber(QStringLiteral("RegisterDelay"), 6000));
    start(program);

    QTimer help;
    QObject::connect(&help, &QTimer::timeout, &program.form, [&] {
        help.stop();
        QTest::mouseClick(program.control<QPushButton>("PushButton2"), Qt::LeftButton);
    });
    help.start(2000);
    QElapsedTimer clock;
    clock.start();
    pressStart(program);

    QVERIFY2(clock.elapsed() >= 5000, qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(program.dialogs.texts(), (QStringList{HelpNoticeText(), QStringLiteral("Done.")}));
    QCOMPARE(FromTheLaunch(StandIns::ProgramCalls(m_log)), HandedOver(m_written));
}

// Creating the object fails as a server that is still starting does: it is
// asked again until it is ready.
void TestWinHandOver::notReadyIsAskedAgain()
{
    RealProgram program(ProgramFolder);
    start(program);
    QVERIFY(StandIns::SetNumber(QStringLiteral("NotReady"), 3000));
    pressStart(program);

    QCOMPARE(program.dialogs.texts(), QStringList{QStringLiteral("Done.")});
    const QStringList calls = StandIns::ProgramCalls(m_log);
    QVERIFY2(calls.count(QStringLiteral("not ready")) >= 2, qPrintable(calls.join(QLatin1Char('|'))));
    QCOMPARE(FromTheLaunch(calls, {QStringLiteral("not ready")}), HandedOver(m_written));
}

// Not ready for longer than the bound: reported at 118 with the server's
// failure, then the steps after it as ever.
void TestWinHandOver::notReadyForTooLong()
{
    PowerPointCalls::Bounds bounds;
    bounds.notReady = 3000ms;
    RealProgram program(ProgramFolder, bounds);
    start(program);
    QVERIFY(StandIns::SetNumber(QStringLiteral("NotReady"), 600000));
    QElapsedTimer clock;
    clock.start();
    pressStart(program);

    const QStringList texts = program.dialogs.texts();
    QCOMPARE(texts.size(), 4);
    QVERIFY2(IsReport(texts[0], 118, QStringLiteral("PowerPoint.Application could not be created within 3 seconds: "),
                      false),
             qPrintable(texts[0]));
    QVERIFY2(texts[0].contains(QStringLiteral("(0x80080005)")), qPrintable(texts[0]));
    // Failing so to the end is what a PowerPoint running with other rights
    // than ours looks like.
    QVERIFY2(texts[0].startsWith(QStringLiteral("PowerPoint.Application could not be created within 3 seconds: "))
                 && texts[0]
                        .section(QStringLiteral("\r\n"), 0, 0)
                        .endsWith(QStringLiteral(
                            "(0x80080005). PowerPoint may be running as administrator: both programs must run the same "
                            "way, both as administrator or neither.")),
             qPrintable(texts[0]));
    QVERIFY(IsReport(texts[1], 120, QStringLiteral("The presentation program is not available.")));
    QVERIFY(IsReport(texts[2], 122, QStringLiteral("The presentation program is not available.")));
    QCOMPARE(texts[3], QStringLiteral("Done."));
    // The bound, the server's start and one last try, with room to spare.
    QVERIFY2(clock.elapsed() < 15000, qPrintable(QString::number(clock.elapsed())));
    QVERIFY(!StandIns::ProgramCalls(m_log).contains(QStringLiteral("Presentations")));
}

// A server that turns every call away as "retry later" for a few seconds,
// as PowerPoint does while it starts: the run goes through. Wine does not
// pass that answer on to the caller (it logs it as not implemented and makes
// the call at once), so here the program's own retrying is not reached; the
// rules it follows are tried in tst_powerpointcalls and, on the automation
// thread's own message filter, in tst_win_automationthread.
void TestWinHandOver::busyServer()
{
    RealProgram program(ProgramFolder);
    start(program);
    QVERIFY(StandIns::SetNumber(QStringLiteral("Busy"), 3000));
    pressStart(program);

    QCOMPARE(program.dialogs.texts(), QStringList{QStringLiteral("Done.")});
    const QStringList calls = StandIns::ProgramCalls(m_log);
    QVERIFY2(calls.contains(QStringLiteral("retry later")), qPrintable(calls.join(QLatin1Char('|'))));
    QCOMPARE(FromTheLaunch(calls, {QStringLiteral("retry later")}), HandedOver(m_written));
}

// A server that turns calls away outright while it starts: creating the
// object fails with "call rejected", which right after the launch means "not
// ready yet", and is asked again until the server takes it.
void TestWinHandOver::turnedAwayWhileStarting()
{
    RealProgram program(ProgramFolder);
    start(program);
    QVERIFY(StandIns::SetNumber(QStringLiteral("Reject"), 3000));
    pressStart(program);

    QCOMPARE(program.dialogs.texts(), QStringList{QStringLiteral("Done.")});
    const QStringList calls = StandIns::ProgramCalls(m_log);
    QVERIFY2(calls.count(QStringLiteral("rejected")) >= 2, qPrintable(calls.join(QLatin1Char('|'))));
    QCOMPARE(FromTheLaunch(calls, {QStringLiteral("rejected")}), HandedOver(m_written));
}

// Creating the object hangs: given up after the bound and reported at 118;
// with no object, 120 and 122 are reported as ever, and "Done." follows.
// When the server answers at last, the object it made is let go.
void TestWinHandOver::hungCreationIsGivenUp()
{
    PowerPointCalls::Bounds bounds;
    bounds.answer = 4000ms;
    RealProgram program(ProgramFolder, bounds);
    start(program);
    QVERIFY(StandIns::SetNumber(QStringLiteral("HangCreate"), 12000));
    QElapsedTimer clock;
    clock.start();
    pressStart(program);

    const QStringList texts = program.dialogs.texts();
    QCOMPARE(texts.size(), 4);
    QVERIFY2(IsReport(texts[0], 118, QStringLiteral("PowerPoint did not answer within 4 seconds.")),
             qPrintable(texts[0]));
    QVERIFY(IsReport(texts[1], 120, QStringLiteral("The presentation program is not available.")));
    QVERIFY(IsReport(texts[2], 122, QStringLiteral("The presentation program is not available.")));
    QCOMPARE(texts[3], QStringLiteral("Done."));
    // The stand-in's start (1.5 s) and the bound, long before it answers.
    QVERIFY2(clock.elapsed() < 9000, qPrintable(QString::number(clock.elapsed())));

    QTRY_VERIFY_WITH_TIMEOUT(StandIns::Calls(m_log).endsWith(QStringLiteral("release")), 60000);
    QCOMPARE(FromTheLaunch(StandIns::ProgramCalls(m_log)),
             (QStringList{QStringLiteral("creating"), QStringLiteral("create"), QStringLiteral("release")}));
}

// Open hangs: it is given up after the bound and reported at 120, Visible is
// not made on a PowerPoint that still has not answered (122), and the run
// ends in "Done.". Meanwhile the window paints, Help answers and a second
// Start does nothing.
// Once PowerPoint answers, the object is let go.
void TestWinHandOver::hungOpenIsGivenUpWhileTheWindowGoesOn()
{
    PowerPointCalls::Bounds bounds;
    bounds.answer = 4000ms;
    RealProgram program(ProgramFolder, bounds);
    start(program);
    QVERIFY(StandIns::SetNumber(QStringLiteral("HangOpen"), 15000));

    PaintCounter painted;
    program.form.installEventFilter(&painted);
    int paintsAtOpen = -1;
    QElapsedTimer sinceOpen;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, &program.form, [&] {
        if (!StandIns::Calls(m_log).contains(QStringLiteral("Open ") + m_written + QStringLiteral(" arguments=1")))
            return;
        watch.stop();
        sinceOpen.start();
        paintsAtOpen = painted.paints;
        program.form.update();
        QTest::mouseClick(program.control<QPushButton>("PushButton2"), Qt::LeftButton);
        QTest::mouseClick(program.control<QPushButton>("PushButton1"), Qt::LeftButton);
    });
    watch.start(50);
    qint64 reportedAfter = -1;
    int paintsAtReport = -1;
    bool underWayAtReport = false;
    program.dialogs.onMessage = [&] {
        if (program.dialogs.messages.size() == 2) {
            reportedAfter = sinceOpen.elapsed();
            paintsAtReport = painted.paints;
            underWayAtReport = program.presentationProgram->callsUnderWay();
        }
    };
    pressStart(program);

    const QStringList texts = program.dialogs.texts();
    QCOMPARE(texts.size(), 4);
    QCOMPARE(texts[0], HelpNoticeText());
    QVERIFY2(IsReport(texts[1], 120, QStringLiteral("PowerPoint did not answer within 4 seconds.")),
             qPrintable(texts[1]));
    QVERIFY2(IsReport(texts[2], 122,
                      QStringLiteral("PowerPoint has not answered an earlier call yet, so this one was not made.")),
             qPrintable(texts[2]));
    QCOMPARE(texts[3], QStringLiteral("Done."));
    // Given up at the bound, long before PowerPoint answers; the window was
    // painted while Open was out.
    QVERIFY2(reportedAfter >= 3000 && reportedAfter < 7000, qPrintable(QString::number(reportedAfter)));
    QVERIFY(paintsAtOpen >= 0);
    QVERIFY2(paintsAtReport > paintsAtOpen, qPrintable(QStringLiteral("%1 %2").arg(paintsAtOpen).arg(paintsAtReport)));
    // One shell launch only: the second Start did nothing.
    QCOMPARE(StandIns::ProgramCalls(m_log).count(ShellLaunch), 1);
    QVERIFY(!StandIns::Calls(m_log).contains(QStringLiteral("Open answered")));
    // The Open given up is still under way: closing the window now ends the
    // process from Form_Unload. Once PowerPoint has answered, nothing is.
    QVERIFY(underWayAtReport);
    QVERIFY(program.presentationProgram->callsUnderWay());

    waitForTheHungServer();
    QTRY_VERIFY_WITH_TIMEOUT(!program.presentationProgram->callsUnderWay(), 10000);
    const QStringList calls = StandIns::ProgramCalls(m_log);
    QCOMPARE(FromTheLaunch(calls), (QStringList{QStringLiteral("create"), QStringLiteral("Presentations"),
                                                QStringLiteral("Open ") + m_written + QStringLiteral(" arguments=1"),
                                                QStringLiteral("Open answered"), QStringLiteral("release")}));
}

// The same with PowerPoint as main() makes it: given up after a minute.
void TestWinHandOver::hungOpenWithTheProgramsOwnBound()
{
    RealProgram program(ProgramFolder);
    start(program);
    QVERIFY(StandIns::SetNumber(QStringLiteral("HangOpen"), 70000));

    QElapsedTimer sinceOpen;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, &program.form, [&] {
        if (StandIns::Calls(m_log).contains(QStringLiteral("Open ") + m_written + QStringLiteral(" arguments=1"))) {
            watch.stop();
            sinceOpen.start();
        }
    });
    watch.start(50);
    qint64 reportedAfter = -1;
    program.dialogs.onMessage = [&] {
        if (program.dialogs.messages.size() == 1)
            reportedAfter = sinceOpen.elapsed();
    };
    pressStart(program);

    const QStringList texts = program.dialogs.texts();
    QCOMPARE(texts.size(), 3);
    QVERIFY2(IsReport(texts[0], 120, QStringLiteral("PowerPoint did not answer within 60 seconds.")),
             qPrintable(texts[0]));
    QCOMPARE(texts[2], QStringLiteral("Done."));
    QVERIFY2(reportedAfter >= 59000 && reportedAfter < 63000, qPrintable(QString::number(reportedAfter)));
    waitForTheHungServer();
}

QTEST_MAIN(TestWinHandOver)
#include "tst_win_handover.moc"
