// The file and path helpers of the module Main.

#include "core/failure.h"
#include "core/platform.h"
#include "templates/mainhelpers.h"

#include "fakeplatform.h"
#include "guards.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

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
    void platformDesktop_data();
    void platformDesktop();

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
    QVERIFY(QFile::link(root.filePath(QStringLiteral("Folder with space")),
                        root.filePath(QStringLiteral("link to folder"))));
    QVERIFY(QFile::link(root.filePath(QStringLiteral("nothing")), root.filePath(QStringLiteral("dangling"))));
}

void TestMainHelpers::fileAndFolder_data()
{
    QTest::addColumn<QString>("relative"); // to the test folder; "=" marks an absolute path
    QTest::addColumn<bool>("fileExists");
    QTest::addColumn<bool>("isFolder");

    QTest::newRow("empty text") << QStringLiteral("=") << false << false;
    QTest::newRow("existing file") << QStringLiteral("file.txt") << true << false;
    QTest::newRow("file with a trailing separator") << QStringLiteral("file.txt/") << false << false;
    QTest::newRow("missing file") << QStringLiteral("missing.txt") << false << false;
    QTest::newRow("folder") << QStringLiteral("Folder with space") << true << true;
    QTest::newRow("folder with a trailing separator") << QStringLiteral("Folder with space/") << true << true;
    QTest::newRow("link to a folder") << QStringLiteral("link to folder") << true << true;
    QTest::newRow("dangling link") << QStringLiteral("dangling") << false << false;
    QTest::newRow("inside a missing folder") << QStringLiteral("missing/file.txt") << false << false;
    QTest::newRow("root") << QStringLiteral("=/") << true << true;
    QTest::newRow("name too long") << QString(5000, QLatin1Char('a')) << false << false;
    QTest::newRow("relative text") << QStringLiteral("=no-such-relative-name") << false << false;
}

void TestMainHelpers::fileAndFolder()
{
    QFETCH(QString, relative);
    QFETCH(bool, fileExists);
    QFETCH(bool, isFolder);

    const QString path = relative.startsWith(QLatin1Char('=')) ? relative.mid(1)
                                                              : m_dir.path() + QLatin1Char('/') + relative;
    QCOMPARE(Main::FileExists(path), fileExists);
    QCOMPARE(Main::IsFolder(path), isFolder);
}

void TestMainHelpers::desktopFolder_data()
{
    QTest::addColumn<QString>("desktop");
    QTest::addColumn<QString>("expected");
    QTest::newRow("plain") << QStringLiteral("/home/user/Desktop") << QStringLiteral("/home/user/Desktop/");
    QTest::newRow("spaces") << QStringLiteral("/home/a b/Schreibtisch") << QStringLiteral("/home/a b/Schreibtisch/");
    // The separator is added whatever the path ends with.
    QTest::newRow("root") << QStringLiteral("/") << QStringLiteral("//");
}

void TestMainHelpers::desktopFolder()
{
    QFETCH(QString, desktop);
    QFETCH(QString, expected);
    FakeSpecialFolders folders;
    folders.folders.insert(SpecialFolders::Desktop, desktop);
    QCOMPARE(Main::GetSpecialFolder(folders, Main::DesktopFolderId), desktop);
    QCOMPARE(Main::DesktopFolder(folders), expected);
}

void TestMainHelpers::desktopNotNamed()
{
    const FakeSpecialFolders folders;
    QVERIFY_THROWS_EXCEPTION(Failure, Main::DesktopFolder(folders));
    // The platform's own answer names a folder.
    QVERIFY(!Main::GetSpecialFolder(*PlatformSpecialFolders(), Main::DesktopFolderId).isEmpty());
}

// The platform's own desktop, in a home folder of the test's making: the
// desktop folder when it exists, else the home folder, always with one
// separator after it.
void TestMainHelpers::platformDesktop_data()
{
    QTest::addColumn<QStringList>("folders");  // made under the home folder
    QTest::addColumn<QString>("userDirs");     // the XDG_DESKTOP_DIR line's value; empty: no user-dirs file
    QTest::addColumn<QString>("expected");     // under the home folder; "-" when there is no desktop at all

    QTest::newRow("desktop present") << QStringList{QStringLiteral("Desktop")} << QString()
                                     << QStringLiteral("Desktop");
    QTest::newRow("desktop absent: the home folder") << QStringList() << QString() << QString();
    QTest::newRow("desktop is a file: the home folder") << QStringList{QStringLiteral("=Desktop")} << QString()
                                                        << QString();
    QTest::newRow("named desktop present")
        << QStringList{QStringLiteral("Schreibtisch")} << QStringLiteral("$HOME/Schreibtisch")
        << QStringLiteral("Schreibtisch");
    QTest::newRow("named desktop absent: the home folder")
        << QStringList{QStringLiteral("Desktop")} << QStringLiteral("$HOME/Schreibtisch") << QString();
    QTest::newRow("home only: the desktop switched off")
        << QStringList{QStringLiteral("Desktop")} << QStringLiteral("$HOME/") << QString();
    QTest::newRow("no home folder either") << QStringList{QStringLiteral("-")} << QString()
                                           << QStringLiteral("-");
}

void TestMainHelpers::platformDesktop()
{
    QFETCH(QStringList, folders);
    QFETCH(QString, userDirs);
    QFETCH(QString, expected);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString config = dir.filePath(QStringLiteral("config"));
    QString home = dir.filePath(QStringLiteral("home"));
    QVERIFY(QDir().mkpath(home));
    QVERIFY(QDir().mkpath(config));
    for (const QString &folder : folders) {
        if (folder == QLatin1String("-")) {
            home = dir.filePath(QStringLiteral("gone"));
        } else if (folder.startsWith(QLatin1Char('='))) {
            QFile file(home + QLatin1Char('/') + folder.mid(1));
            QVERIFY(file.open(QIODevice::WriteOnly));
        } else {
            QVERIFY(QDir(home).mkpath(folder));
        }
    }
    if (!userDirs.isEmpty()) {
        QFile file(config + QStringLiteral("/user-dirs.dirs"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("XDG_DESKTOP_DIR=\"" + userDirs.toUtf8() + "\"\n");
    }
    const EnvironmentVariableGuard homeGuard("HOME", QFile::encodeName(home));
    const EnvironmentVariableGuard configGuard("XDG_CONFIG_HOME", QFile::encodeName(config));

    const std::unique_ptr<SpecialFolders> platform = PlatformSpecialFolders();
    if (expected == QLatin1String("-")) {
        QCOMPARE(Main::GetSpecialFolder(*platform, Main::DesktopFolderId), QString());
        QVERIFY_THROWS_EXCEPTION(Failure, Main::DesktopFolder(*platform));
        return;
    }
    const QString desktop = expected.isEmpty() ? home : home + QLatin1Char('/') + expected;
    QCOMPARE(Main::GetSpecialFolder(*platform, Main::DesktopFolderId), desktop);
    QCOMPARE(Main::DesktopFolder(*platform), desktop + QLatin1Char('/'));
}

QTEST_GUILESS_MAIN(TestMainHelpers)
#include "tst_mainhelpers.moc"
