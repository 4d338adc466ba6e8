// The output folder: typing it, picking it with "...", remembering it.

#include "core/applicationtitle.h"

#include "form1fixture.h"

#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace Fixture;

namespace {

// The prompt the folder picker must be opened with, as checked in cancelChangesNothing.
const QString Prompt = QStringLiteral("Please select folder:");

// The location text that At forms for the PushButton7_Click handler at a given line; tests look
// for it inside a reported message.
QString ReportAt(int line)
{
    return At(QStringLiteral("PushButton7_Click"), line);
}

} // namespace

// Each slot builds its own Store and Window. Stored values therefore last only within one slot,
// except in valuesSurviveARestart, which shares one Store across three windows.
class TestOutputFolder : public QObject
{
    Q_OBJECT

private slots:
    void everyKeystrokeIsStored();
    void clearingStoresTheEmptyText();
    void longTextIsKeptWhole();
    void cancelChangesNothing();
    void pickedFolder_data();
    void pickedFolder();
    void typingDoesNotMoveThePickersStart();
    void pickerStartsEmptyOnTheFirstClick();
    void failureReadingLastFolder();
    void failureOfThePicker();
    void failureStoringLastFolder();
    void refusedOutputFolderIsToldOnce();
    void valuesSurviveARestart();
};

void TestOutputFolder::everyKeystrokeIsStored()
{
    Store store;
    Window window(store);
    window.Form_Load();
    window.Text1()->clear();

    // Every character is ASCII, so toLatin1 gives a usable key. The space inside and the space at
    // the end show that the stored text is never trimmed.
    const QString typed = QStringLiteral("/srv/Decks 2024/ ");
    for (const QChar character : typed) {
        QTest::keyClick(window.Text1(), character.toLatin1());
        // The whole text, exactly as typed, after every keystroke.
        QCOMPARE(store.value(SettingsStore::OutputFolderKey), window.Text1()->text());
    }
    QCOMPARE(store.value(SettingsStore::OutputFolderKey), typed);
    // Typing touches only the output folder key; the last picked folder stays unset.
    QVERIFY(!store.has(SettingsStore::LastFolderKey));
    QVERIFY(window.dialogs.messages.isEmpty());
}

void TestOutputFolder::clearingStoresTheEmptyText()
{
    Store store;
    Window window(store);
    window.Form_Load();
    // With an empty store, Form_Load proposes the Desktop folder plus a separator and stores it at
    // once.
    QCOMPARE(store.value(SettingsStore::OutputFolderKey), Desktop + QDir::separator());

    window.Text1()->selectAll();
    QTest::keyClick(window.Text1(), Qt::Key_Backspace);
    QCOMPARE(window.Text1()->text(), QString());
    // has() tells a stored empty text apart from a key that was never written.
    QVERIFY(store.has(SettingsStore::OutputFolderKey));
    QCOMPARE(store.value(SettingsStore::OutputFolderKey), QString());
}

void TestOutputFolder::longTextIsKeptWhole()
{
    Store store;
    Window window(store);
    window.Form_Load();
    // 40006 characters, to show that neither the box nor the store cuts the text.
    const QString longText = QStringLiteral("/srv/") + QString(40000, QLatin1Char('a')) + QLatin1Char('/');
    window.Text1()->setText(longText);
    QCOMPARE(window.Text1()->text(), longText);
    QCOMPARE(store.value(SettingsStore::OutputFolderKey), longText);
}

void TestOutputFolder::cancelChangesNothing()
{
    Store store;
    store.set(SettingsStore::OutputFolderKey, QStringLiteral("/srv/out/"));
    store.set(SettingsStore::LastFolderKey, QStringLiteral("/srv/picked"));
    Window window(store);
    Form1 &form = *window.form;
    window.Form_Load();

    window.PushButton7()->click(); // no answer queued: the user cancels

    QCOMPARE(window.dialogs.browses.size(), 1);
    // The picker is owned by the form, and it opens at the stored last folder rather than at the
    // box's text.
    QCOMPARE(window.dialogs.browses[0].owner, &form);
    QCOMPARE(window.dialogs.browses[0].prompt, Prompt);
    QCOMPARE(window.dialogs.browses[0].initialFolder, QStringLiteral("/srv/picked"));
    QCOMPARE(window.Text1()->text(), QStringLiteral("/srv/out/"));
    QCOMPARE(store.value(SettingsStore::OutputFolderKey), QStringLiteral("/srv/out/"));
    QCOMPARE(store.value(SettingsStore::LastFolderKey), QStringLiteral("/srv/picked"));
    QVERIFY(window.dialogs.messages.isEmpty());
}

void TestOutputFolder::pickedFolder_data()
{
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("text");

    // A picked folder gets one trailing separator in the box, while the last folder is stored as
    // chosen, without it.
    QTest::newRow("folder") << Native(QStringLiteral("/srv/Work")) << Native(QStringLiteral("/srv/Work/"));
    // The root already ends in a separator, so it is not doubled.
    QTest::newRow("root keeps its single separator") << Native(QStringLiteral("/")) << Native(QStringLiteral("/"));
    QTest::newRow("spaces and accents") << Native(QStringLiteral("/home/user/Präsentationen 2024"))
                                        << Native(QStringLiteral("/home/user/Präsentationen 2024/"));
}

void TestOutputFolder::pickedFolder()
{
    QFETCH(QString, chosen);
    QFETCH(QString, text);

    Store store;
    Window window(store);
    window.Form_Load();
    window.dialogs.browseAnswers << chosen;

    window.PushButton7()->click();

    QCOMPARE(window.Text1()->text(), text);
    QCOMPARE(store.value(SettingsStore::OutputFolderKey), text);
    QCOMPARE(store.value(SettingsStore::LastFolderKey), chosen);
    QVERIFY(window.dialogs.messages.isEmpty());

    // The next click starts where this one ended.
    window.PushButton7()->click();
    // The second click has no queued answer, so it only records where it started.
    QCOMPARE(window.dialogs.browses.size(), 2);
    QCOMPARE(window.dialogs.browses[1].initialFolder, chosen);
}

void TestOutputFolder::typingDoesNotMoveThePickersStart()
{
    Store store;
    Window window(store);
    window.Form_Load();
    window.dialogs.browseAnswers << QStringLiteral("/srv/picked");
    window.PushButton7()->click();

    window.Text1()->selectAll();
    QTest::keyClicks(window.Text1(), QStringLiteral("/srv/typed/"));
    QCOMPARE(store.value(SettingsStore::OutputFolderKey), QStringLiteral("/srv/typed/"));
    // Typing changes only the output folder; the picker's start is still the last picked folder.
    QCOMPARE(store.value(SettingsStore::LastFolderKey), QStringLiteral("/srv/picked"));

    window.PushButton7()->click(); // cancelled
    QCOMPARE(window.dialogs.browses.size(), 2);
    QCOMPARE(window.dialogs.browses[1].initialFolder, QStringLiteral("/srv/picked"));
    QCOMPARE(window.Text1()->text(), QStringLiteral("/srv/typed/"));
}

void TestOutputFolder::pickerStartsEmptyOnTheFirstClick()
{
    Store store;
    Window window(store);
    window.Form_Load();
    window.PushButton7()->click();

    QCOMPARE(window.dialogs.browses.size(), 1);
    // With nothing stored, the picker starts at the empty text, and cancelling stores no last
    // folder.
    QCOMPARE(window.dialogs.browses[0].initialFolder, QString());
    QVERIFY(!store.has(SettingsStore::LastFolderKey));
}

// The read at line 100 fails: reported, and the picker opens at the folder
// picked before; the rest of the handler runs.
void TestOutputFolder::failureReadingLastFolder()
{
    Store store;
    Window window(store);
    window.Form_Load();
    window.dialogs.browseAnswers << QStringLiteral("/srv/earlier");
    window.PushButton7()->click();
    store.breakIt();
    // The store fails for the read before the picker opens and works again while the picker is
    // open, so only the read fails and the writes after it succeed.
    window.dialogs.onBrowse = [&] { store.repair(); };
    window.dialogs.browseAnswers << Native(QStringLiteral("/srv/new"));

    window.PushButton7()->click();

    QCOMPARE(window.dialogs.messages.size(), 1);
    QVERIFY2(window.dialogs.messages[0].text.contains(ReportAt(100)), qPrintable(window.dialogs.messages[0].text));
    QVERIFY(window.dialogs.messages[0].text.contains(SettingsStore::LastFolderKey));
    QCOMPARE(window.dialogs.browses.size(), 2);
    // The window's own copy from the first click stands in for the unreadable stored value.
    QCOMPARE(window.dialogs.browses[1].initialFolder, QStringLiteral("/srv/earlier"));
    QCOMPARE(window.Text1()->text(), Native(QStringLiteral("/srv/new/")));
    QCOMPARE(store.value(SettingsStore::LastFolderKey), Native(QStringLiteral("/srv/new")));
    QCOMPARE(store.value(SettingsStore::OutputFolderKey), Native(QStringLiteral("/srv/new/")));
}

// The picker itself fails at line 100: reported, nothing chosen, nothing changed.
void TestOutputFolder::failureOfThePicker()
{
    Store store;
    store.set(SettingsStore::LastFolderKey, QStringLiteral("/srv/picked"));
    Window window(store);
    window.Form_Load();
    window.dialogs.failNextBrowse = true;
    // An answer is queued so that a result would be available; the failed picker must still take
    // none.
    window.dialogs.browseAnswers << QStringLiteral("/srv/never");

    window.PushButton7()->click();

    QCOMPARE(window.dialogs.messages.size(), 1);
    QVERIFY(window.dialogs.messages[0].text.contains(ReportAt(100)));
    // Handler failures use this fixed caption, unlike the warning in
    // refusedOutputFolderIsToldOnce, which uses ApplicationTitle.
    QCOMPARE(window.dialogs.messages[0].caption, QStringLiteral("Application Error"));
    QCOMPARE(window.Text1()->text(), Desktop + QDir::separator());
    QCOMPARE(store.value(SettingsStore::LastFolderKey), QStringLiteral("/srv/picked"));
    // The window's own copy is the one read before the picker failed: with
    // the store unreadable, the next picker starts there.
    store.breakIt();
    window.PushButton7()->click();
    QCOMPARE(window.dialogs.browses.last().initialFolder, QStringLiteral("/srv/picked"));
}

// Storing at line 104 fails: reported, and the box still takes the folder.
void TestOutputFolder::failureStoringLastFolder()
{
    Store store;
    Window window(store);
    window.Form_Load();
    // The store breaks while the picker is open, so the write of the last folder after it fails.
    window.dialogs.onBrowse = [&] { store.breakIt(); };
    window.dialogs.browseAnswers << Native(QStringLiteral("/srv/new"));

    window.PushButton7()->click();

    QCOMPARE(window.Text1()->text(), Native(QStringLiteral("/srv/new/")));
    QVERIFY(!window.dialogs.messages.isEmpty());
    QVERIFY2(window.dialogs.messages[0].text.contains(ReportAt(104)), qPrintable(window.dialogs.messages[0].text));
    // The box's own change could not be stored either; that is said once, in
    // a box of its own.
    QCOMPARE(window.dialogs.messages.size(), 2);
    QVERIFY(!window.dialogs.messages[1].text.contains(QStringLiteral("Brisenwold")));

    // The window keeps the picked folder for the next picker all the same.
    window.PushButton7()->click();
    QCOMPARE(window.dialogs.browses.last().initialFolder, Native(QStringLiteral("/srv/new")));

    store.repair();
    // Once repaired, the store shows that the failed write left no value behind.
    QVERIFY(!store.has(SettingsStore::LastFolderKey));
}

void TestOutputFolder::refusedOutputFolderIsToldOnce()
{
    Store store;
    Window window(store);
    window.Form_Load();
    store.breakIt();

    // Three keystrokes with a broken store give one message, not three.
    QTest::keyClicks(window.Text1(), QStringLiteral("abc"));
    QCOMPARE(window.dialogs.messages.size(), 1);
    const FakeDialogs::Message &told = window.dialogs.messages[0];
    QVERIFY(told.text.startsWith(QStringLiteral("The output folder could not be remembered for the next start.\r\n")));
    QVERIFY(told.text.size() > 70); // the store's own description follows
    QCOMPARE(told.caption, ApplicationTitle());
    QCOMPARE(told.icon, Dialogs::Icon::Warning);
    QCOMPARE(window.Text1()->text(), Desktop + QDir::separator() + QStringLiteral("abc"));

    // Once the store works again the text is stored; a new refusal is told again.
    store.repair();
    // The first successful store after the repair takes the whole text, including the letters
    // typed while the store was broken.
    QTest::keyClick(window.Text1(), 'd');
    QCOMPARE(store.value(SettingsStore::OutputFolderKey), Desktop + QDir::separator() + QStringLiteral("abcd"));
    store.breakIt();
    QTest::keyClicks(window.Text1(), QStringLiteral("ef"));
    // The two keystrokes after breaking it again add exactly one message.
    QCOMPARE(window.dialogs.messages.size(), 2);
    store.repair();
}

void TestOutputFolder::valuesSurviveARestart()
{
    // Each block below is one start of the program over the same store.
    Store store;
    {
        Window window(store);
        window.Form_Load();
        window.dialogs.browseAnswers << Native(QStringLiteral("/srv/Reports"));
        window.PushButton7()->click();
        QCOMPARE(window.Text1()->text(), Native(QStringLiteral("/srv/Reports/")));
    }
    {
        Window window(store);
        window.Form_Load();
        QCOMPARE(window.Text1()->text(), Native(QStringLiteral("/srv/Reports/")));
        window.PushButton7()->click();
        // value(0) gives an empty entry if no picker was recorded, so a missing browse fails the
        // comparison instead of reading out of range.
        QCOMPARE(window.dialogs.browses.value(0).initialFolder, Native(QStringLiteral("/srv/Reports")));

        // A half-typed path is what the next start shows.
        window.Text1()->selectAll();
        QTest::keyClicks(window.Text1(), QStringLiteral("/srv/Rep"));
    }
    {
        Window window(store);
        window.Form_Load();
        // The half-typed text comes back as typed, while the last picked folder is left as it was.
        QCOMPARE(window.Text1()->text(), QStringLiteral("/srv/Rep"));
        QCOMPARE(store.value(SettingsStore::LastFolderKey), Native(QStringLiteral("/srv/Reports")));
        QVERIFY(window.dialogs.messages.isEmpty());
    }
}

QTEST_MAIN(TestOutputFolder)
#include "tst_outputfolder.moc"
