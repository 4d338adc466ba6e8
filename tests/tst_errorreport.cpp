/*
 * Tests how an error is reported and how a handler goes on after a failed step. reportText checks
 * the exact text ErrorReportText builds from a description, a procedure and a line, and reportBox
 * checks that Report shows one warning box captioned "Application Error". The other cases drive
 * HandlerSteps, with FakeDialogs recording every box. run reports a throwing step and returns
 * false, and the next step still runs; test reports a throwing condition and returns true, so the
 * code it guards still runs.
 */
#include "core/errorreport.h"
#include "core/failure.h"

#include "fakedialogs.h"

#include <QTest>

#include <stdexcept>

class TestErrorReport : public QObject
{
    Q_OBJECT

private slots:
    void reportText_data();
    void reportText();
    void reportBox();
    void failingStepGoesOnWithTheNext();
    void failingTestRunsWhatItGuards();
    void failureInALoopGoesOnWithTheNextPass();
    void otherExceptionsAreReportedToo();
};

void TestErrorReport::reportText_data()
{
    // In each row the expected text is: description, "\r\n", the located procedure with " at line
    // " and the line, "\r\r", then the support sentence.
    QTest::addColumn<QString>("description");
    QTest::addColumn<QString>("procedure");
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("expected");

    const QString tail =
        QStringLiteral("Please email screenshot of this message to ") + QStringLiteral(TAMBERLYN_SUPPORT_EMAIL);
    QTest::newRow("desktop missing")
        << QStringLiteral("Invalid argument") << QStringLiteral("Form_Load") << 142
        << QStringLiteral("Invalid argument\r\nin Brisenwold2021/08/31.Form1.Form_Load at line 142\r\r") + tail;
    // Even an empty description keeps the "\r\n" separator, so the text starts with it.
    QTest::newRow("empty description") << QString() << QStringLiteral("PushButton1_Click") << 114
                                       << QStringLiteral(
                                              "\r\nin Brisenwold2021/08/31.Form1.PushButton1_Click at line 114\r\r")
                                              + tail;
    QTest::newRow("help") << QStringLiteral("Out of memory.") << QStringLiteral("PushButton2_Click") << 100
                          << QStringLiteral(
                                 "Out of memory.\r\nin Brisenwold2021/08/31.Form1.PushButton2_Click at line 100\r\r")
                                 + tail;
    // Newlines inside the description stay as "\n" and are not turned into "\r\n".
    QTest::newRow("browse, multi-line description")
        << QStringLiteral("a\nb") << QStringLiteral("PushButton7_Click") << 104
        << QStringLiteral("a\nb\r\nin Brisenwold2021/08/31.Form1.PushButton7_Click at line 104\r\r") + tail;
}

void TestErrorReport::reportText()
{
    QFETCH(QString, description);
    QFETCH(QString, procedure);
    QFETCH(int, line);
    QFETCH(QString, expected);
    QCOMPARE(ErrorReportText(description, HandlerLocation(procedure), line), expected);
}

void TestErrorReport::reportBox()
{
    FakeDialogs dialogs;
    Report(dialogs, HandlerLocation(QStringLiteral("Form_Load")), 100, QStringLiteral("x"));
    QCOMPARE(dialogs.messages.size(), 1);
    QCOMPARE(dialogs.messages[0].caption, QStringLiteral("Application Error"));
    QCOMPARE(dialogs.messages[0].icon, Dialogs::Icon::Warning);
}

void TestErrorReport::failingStepGoesOnWithTheNext()
{
    FakeDialogs dialogs;
    HandlerSteps steps(dialogs, QStringLiteral("Form_Load"));
    QStringList ran;
    QVERIFY(steps.run(100, [&] { ran << "100"; }));
    // A step that throws Failure returns false, and its report begins with the Failure's
    // description and names the step's own line, here 104.
    QVERIFY(!steps.run(104, [&] { throw Failure(QStringLiteral("first")); }));
    QVERIFY(steps.run(106, [&] { ran << "106"; }));
    QVERIFY(!steps.run(142, [&] { throw Failure(QStringLiteral("second")); }));
    // Only the steps that did not throw added to ran, so 104 and 142 are missing, yet 106 ran
    // after 104 failed.
    QCOMPARE(ran, (QStringList{"100", "106"}));
    QCOMPARE(dialogs.messages.size(), 2);
    QVERIFY(dialogs.messages[0].text.startsWith(QStringLiteral("first\r\n")));
    QVERIFY(dialogs.messages[0].text.contains(QStringLiteral("Form_Load at line 104\r\r")));
    QVERIFY(dialogs.messages[1].text.startsWith(QStringLiteral("second\r\n")));
    QVERIFY(dialogs.messages[1].text.contains(QStringLiteral("Form_Load at line 142\r\r")));
}

void TestErrorReport::failingTestRunsWhatItGuards()
{
    FakeDialogs dialogs;
    HandlerSteps steps(dialogs, QStringLiteral("Form_Load"));
    // A condition that throws is reported and then counts as true. A plain false or true passes
    // through with no report, which is why only one box appears.
    QVERIFY(steps.test(106, []() -> bool { throw Failure(QStringLiteral("cannot tell")); }));
    QVERIFY(!steps.test(106, [] { return false; }));
    QVERIFY(steps.test(106, [] { return true; }));
    QCOMPARE(dialogs.messages.size(), 1);
    QVERIFY(dialogs.messages[0].text.contains(QStringLiteral("at line 106")));
}

void TestErrorReport::failureInALoopGoesOnWithTheNextPass()
{
    FakeDialogs dialogs;
    HandlerSteps steps(dialogs, QStringLiteral("Form_Load"));
    QStringList added;
    for (int i = 1; i <= 4; ++i) {
        // Every pass uses the same line, 134. Pass 2 throws and is reported once, and passes 3 and
        // 4 still run, so added is 1, 3, 4.
        steps.run(134, [&] {
            if (i == 2)
                throw Failure(QStringLiteral("entry %1").arg(i));
            added << QString::number(i);
        });
    }
    QCOMPARE(added, (QStringList{"1", "3", "4"}));
    QCOMPARE(dialogs.messages.size(), 1);
    QVERIFY(dialogs.messages[0].text.startsWith(QStringLiteral("entry 2\r\n")));
}

void TestErrorReport::otherExceptionsAreReportedToo()
{
    FakeDialogs dialogs;
    HandlerSteps steps(dialogs, QStringLiteral("PushButton1_Click"));
    // A std::exception that is not a Failure is reported with its what() text as the description.
    steps.run(120, [] { throw std::runtime_error("plain failure"); });
    // std::bad_alloc is reported as "Out of memory." rather than by its implementation-defined
    // what() text.
    steps.run(122, [] { throw std::bad_alloc(); });
    QCOMPARE(dialogs.messages.size(), 2);
    QVERIFY(dialogs.messages[0].text.startsWith(QStringLiteral("plain failure\r\n")));
    QVERIFY(dialogs.messages[1].text.startsWith(QStringLiteral("Out of memory.\r\n")));
}

QTEST_GUILESS_MAIN(TestErrorReport)
#include "tst_errorreport.moc"
