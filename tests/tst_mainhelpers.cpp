// The file and path helpers of the module Main.

#include "core/failure.h"
#include "core/platform.h"
#include "templates/mainhelpers.h"

#include "fakeplatform.h"
#include "guards.h"
#include "nativepath.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// Checks the path helpers of Main against real entries in a temporary folder and against a fake
// table of special folders. FileExists and IsFolder are compared row by row with what each path
// really is, including trailing separators, links, the root and an overlong name. DesktopFolder is
// checked to append one separator to whatever the table names, and to throw Failure when the table
// names no desktop. initTestCase must build the folder's contents first, since the fileAndFolder
// rows name them.
class TestMainHelpers : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void fileAndFolder_data();
    void fileAndFolder();
    void desktopFolder_data();
    void desktopFolder();
    void desktopNotNamed();

private:
    QTemporaryDir m_dir;
};

void TestMainHelpers::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QDir root(m_dir.path());
    QVERIFY(root.mkpath(QStringLiteral("Folder with space")));
    QFile file(root.filePath(QStringLiteral("file.txt")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("x");
    file.close();
#ifndef Q_OS_WIN // QFile::link makes a shell shortcut there, not a link
    QVERIFY(QFile::link(root.filePath(QStringLiteral("Folder with space")),
                        root.filePath(QStringLiteral("link to folder"))));
    // The link points at "nothing", which is never created, so the link itself exists but leads
    // nowhere.
    QVERIFY(QFile::link(root.filePath(QStringLiteral("nothing")), root.filePath(QStringLiteral("dangling"))));
#endif
}

void TestMainHelpers::fileAndFolder_data()
{
    QTest::addColumn<QString>("relative"); // to the test folder; "=" marks an absolute path
    QTest::addColumn<bool>("fileExists");
    QTest::addColumn<bool>("isFolder");

    // Stripping the "=" leaves an empty path, which both helpers must reject.
    QTest::newRow("empty text") << QStringLiteral("=") << false << false;
    QTest::newRow("existing file") << QStringLiteral("file.txt") << true << false;
    QTest::newRow("file with a trailing separator") << QStringLiteral("file.txt/") << false << false;
    QTest::newRow("missing file") << QStringLiteral("missing.txt") << false << false;
    QTest::newRow("folder") << QStringLiteral("Folder with space") << true << true;
    QTest::newRow("folder with a trailing separator") << QStringLiteral("Folder with space/") << true << true;
#ifndef Q_OS_WIN
    QTest::newRow("link to a folder") << QStringLiteral("link to folder") << true << true;
    QTest::newRow("dangling link") << QStringLiteral("dangling") << false << false;
#endif
    QTest::newRow("inside a missing folder") << QStringLiteral("missing/file.txt") << false << false;
    // "=/" becomes "/", the filesystem root, which is both present and a folder.
    QTest::newRow("root") << QStringLiteral("=/") << true << true;
    // This row has no "=", so the 5000 letters are joined under the test folder as one overlong
    // name.
    QTest::newRow("name too long") << QString(5000, QLatin1Char('a')) << false << false;
    // After the "=" is stripped the path is relative, so it resolves against the working
    // directory, not the test folder.
    QTest::newRow("relative text") << QStringLiteral("=no-such-relative-name") << false << false;
}

void TestMainHelpers::fileAndFolder()
{
    QFETCH(QString, relative);
    QFETCH(bool, fileExists);
    QFETCH(bool, isFolder);

    // For example, "file.txt" becomes the test folder's path plus "/file.txt", while "=/" becomes
    // "/".
    const QString path =
        relative.startsWith(QLatin1Char('=')) ? relative.mid(1) : m_dir.path() + QLatin1Char('/') + relative;
    QCOMPARE(Main::FileExists(path), fileExists);
    QCOMPARE(Main::IsFolder(path), isFolder);
}

void TestMainHelpers::desktopFolder_data()
{
    QTest::addColumn<QString>("desktop");
    QTest::addColumn<QString>("expected");
    QTest::newRow("plain") << Native(QStringLiteral("/home/user/Desktop"))
                           << Native(QStringLiteral("/home/user/Desktop/"));
    QTest::newRow("spaces") << Native(QStringLiteral("/home/a b/Schreibtisch"))
                            << Native(QStringLiteral("/home/a b/Schreibtisch/"));
    // The separator is added whatever the path ends with.
    QTest::newRow("root") << Native(QStringLiteral("/")) << Native(QStringLiteral("//"));
}

void TestMainHelpers::desktopFolder()
{
    QFETCH(QString, desktop);
    QFETCH(QString, expected);
    FakeSpecialFolders folders;
    folders.folders.insert(SpecialFolders::Desktop, desktop);
    // GetSpecialFolder returns the stored entry unchanged; only DesktopFolder adds the separator.
    QCOMPARE(Main::GetSpecialFolder(folders, SpecialFolders::Desktop), desktop);
    QCOMPARE(Main::DesktopFolder(folders), expected);
}

void TestMainHelpers::desktopNotNamed()
{
    // The fake table is empty, so there is no Desktop entry for DesktopFolder to build on.
    const FakeSpecialFolders folders;
    QVERIFY_THROWS_EXCEPTION(Failure, Main::DesktopFolder(folders));
    // The platform's own answer names a folder.
    QVERIFY(!Main::GetSpecialFolder(*PlatformSpecialFolders(), SpecialFolders::Desktop).isEmpty());
}

QTEST_GUILESS_MAIN(TestMainHelpers)
#include "tst_mainhelpers.moc"
