/*
 * Checks ShowHelpNotice through FakeDialogs: the notice text, the application title as caption, no
 * icon, and the same notice on each call. When showing the box throws a Failure, the failure is
 * reported in a second message, with the handler and line the report names.
 */
#include "core/applicationtitle.h"
#include "ui/help.h"

#include "fakedialogs.h"

#include "core/failure.h"

#include <QTest>

class TestHelp : public QObject
{
    Q_OBJECT

private slots:
    void showsTheNoticeUnderTheApplicationTitle();
    void everyClickShowsTheSameNotice();
    void failureIsReportedAtLine100();
};

// Lines are separated by CR LF, and the expected text must match exactly.
static const QString Notice =
    QStringLiteral("Templates are made in PowerPoint 2007.\r\n"
                   "For best compatibility result, you must have Powerpoint 2007 or later installed.");

void TestHelp::showsTheNoticeUnderTheApplicationTitle()
{
    FakeDialogs dialogs;

    ShowHelpNotice(dialogs);

    QCOMPARE(dialogs.messages.size(), 1);
    QCOMPARE(dialogs.messages[0].text, Notice);
    QCOMPARE(dialogs.messages[0].caption, ApplicationTitle());
    QCOMPARE(dialogs.messages[0].icon, Dialogs::Icon::None);
}

void TestHelp::everyClickShowsTheSameNotice()
{
    FakeDialogs dialogs;
    ShowHelpNotice(dialogs);
    ShowHelpNotice(dialogs);
    QCOMPARE(dialogs.texts(), (QStringList{Notice, Notice}));
}

void TestHelp::failureIsReportedAtLine100()
{
    FakeDialogs dialogs;
    bool failed = false;
    // Only the first message throws; the report that follows is shown, so the test sees both.
    dialogs.onMessage = [&] {
        if (!failed) {
            failed = true;
            throw Failure(QStringLiteral("The box cannot be shown."));
        }
    };

    ShowHelpNotice(dialogs);

    QCOMPARE(dialogs.messages.size(), 2);
    QCOMPARE(dialogs.messages[1].caption, QStringLiteral("Application Error"));
    QVERIFY(dialogs.messages[1].text.startsWith(
        QStringLiteral("The box cannot be shown.\r\nin Brisenwold2021/08/31.Form1.PushButton2_Click at line 100\r\r")));
}

QTEST_GUILESS_MAIN(TestHelp)
#include "tst_help.moc"
