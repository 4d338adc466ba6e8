// The Linux platform pieces. The presentation program's calls are checked
// through a fake process starter in tst_impressprogram.

#include "core/applicationtitle.h"
#include "core/platform.h"
#include "core/settingsstore.h"

#include "fakeplatform.h"
#include "filebytes.h"
#include "guards.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

// Runs the real platform factories against a prepared environment: each test points HOME,
// XDG_CONFIG_HOME or PATH at a temporary folder through EnvironmentVariableGuard objects held for
// that test.
class TestPlatform : public QObject
{
    Q_OBJECT

private slots:
    void settingsLiveInTheUsersConfigFolder();
    void desktopIsTheXdgDesktop();
    void platformDesktop_data();
    void platformDesktop();
    void processStarterFindsAndStarts();
    void processStarterTellsItsFailuresApart_data();
    void processStarterTellsItsFailuresApart();
};

void TestPlatform::settingsLiveInTheUsersConfigFolder()
{
    QTemporaryDir config;
    // Config is redirected to a temporary folder, so the settings file is written there.
    const EnvironmentVariableGuard home("XDG_CONFIG_HOME", config.path().toUtf8());
    // Named as main() names the program.
    QCoreApplication::setOrganizationName(OrganizationName);
    QCoreApplication::setApplicationName(ProductName);
    const std::unique_ptr<SettingsLocation> settings = PlatformSettingsLocation();
    QCOMPARE(settings->status(), QString());
    // Nothing is written yet, so the read gives an empty optional.
    QVERIFY(!settings->read(SettingsStore::LastFolderKey));

    QCOMPARE(settings->write(SettingsStore::LastFolderKey, QStringLiteral("/srv/Decks")), QString());
    // The organization and application names set above become the folder and file name under
    // XDG_CONFIG_HOME.
    const QString file = config.path() + QStringLiteral("/Varnolt/Tamberlyn.conf");
    QVERIFY(QFileInfo(file).isFile());
    const QSettings stored(file, QSettings::IniFormat);
    // A single write leaves exactly one key in the file.
    QCOMPARE(stored.allKeys(), QStringList{QStringLiteral("Tamberlyn/LastFolderDot")});
    QCOMPARE(stored.value(QStringLiteral("Tamberlyn/LastFolderDot")), QVariant(QStringLiteral("/srv/Decks")));
    const std::optional<SettingsLocation::Value> read = settings->read(SettingsStore::LastFolderKey);
    QVERIFY(read);
    QCOMPARE(read->text, QStringLiteral("/srv/Decks"));
    QVERIFY(read->storedAsText);
}

void TestPlatform::desktopIsTheXdgDesktop()
{
    QTemporaryDir home;
    QVERIFY(QDir(home.path()).mkpath(QStringLiteral("Arbeitsfläche")));
    // The user-dirs file sits in XDG_CONFIG_HOME, which points at the home folder here; its $HOME
    // is expanded, and the non-ASCII name checks the encoding.
    QVERIFY(writeFile(home.filePath(QStringLiteral("user-dirs.dirs")), "XDG_DESKTOP_DIR=\"$HOME/Arbeitsfläche\"\n"));
    const EnvironmentVariableGuard homeVariable("HOME", home.path().toUtf8());
    const EnvironmentVariableGuard config("XDG_CONFIG_HOME", home.path().toUtf8());
    QCOMPARE(PlatformSpecialFolders()->path(SpecialFolders::Desktop), home.filePath(QStringLiteral("Arbeitsfläche")));
    // Only the desktop is ever asked for; other folders are not named.
    QCOMPARE(PlatformSpecialFolders()->path(5), QString());
}

void TestPlatform::processStarterFindsAndStarts()
{
    QTemporaryDir dir;
    const QString marker = dir.filePath(QStringLiteral("started"));
    const QString program = dir.filePath(QStringLiteral("recorder"));
    // The script writes its working folder and then each argument on its own line to a temporary
    // file, and moves it into place only when done, so QTRY_COMPARE never reads a half-written
    // marker.
    QVERIFY(writeFile(program, QStringLiteral("#!/bin/sh\npwd > '%1.tmp'; printf '%s\\n' \"$@\" >> '%1.tmp'; "
                                              "/bin/mv '%1.tmp' '%1'\n")
                                   .arg(marker)
                                   .toUtf8()));
    // Read and execute for the owner only.
    QVERIFY(QFile::setPermissions(program, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    // PATH holds only the temporary folder, so "recorder" is found there and "absent" nowhere.
    const EnvironmentVariableGuard path("PATH", dir.path().toUtf8());

    const std::unique_ptr<ProcessStarter> processes = PlatformProcessStarter();
    QCOMPARE(processes->findExecutable(QStringLiteral("recorder")), program);
    QCOMPARE(processes->findExecutable(QStringLiteral("absent")), QString());
    const ProcessStarter::Outcome outcome =
        processes->startDetached(program, {QStringLiteral("-o"), QStringLiteral("a b; $(x)")}, QStringLiteral("/"),
                                 ProcessStarter::Show::Maximized);
    QCOMPARE(outcome.result, ProcessStarter::Result::Started);
    // Arguments arrive one by one, as given, in the folder asked for.
    QTRY_COMPARE(readAll(marker), QByteArray("/\n-o\na b; $(x)\n"));
}

void TestPlatform::processStarterTellsItsFailuresApart_data()
{
    QTest::addColumn<QString>("kind"); // what lies where the program should be
    QTest::addColumn<int>("result");
    QTest::newRow("nothing named") << QString() << int(ProcessStarter::Result::NotFound);
    QTest::newRow("missing file") << QStringLiteral("missing") << int(ProcessStarter::Result::NotFound);
    // A file without execute permission must be told apart from a missing one: FailedToStart
    // rather than NotFound.
    QTest::newRow("not executable") << QStringLiteral("plain") << int(ProcessStarter::Result::FailedToStart);
}

void TestPlatform::processStarterTellsItsFailuresApart()
{
    QFETCH(QString, kind);
    QFETCH(int, result);
    QTemporaryDir dir;
    QString program;
    if (!kind.isEmpty())
        program = dir.filePath(kind);
    if (kind == QLatin1String("plain"))
        QVERIFY(writeFile(program, "not a program\n"));

    const ProcessStarter::Outcome outcome =
        PlatformProcessStarter()->startDetached(program, {}, QStringLiteral("/"), ProcessStarter::Show::Normal);
    QCOMPARE(int(outcome.result), result);
    // With no program named, the outcome may carry no error text.
    if (!kind.isEmpty())
        QVERIFY2(!outcome.error.isEmpty(), "a failed start says why");
}

// The desktop as the XDG rules name it, or the home folder when the account has
// none: what start-up proposes as the output folder.
void TestPlatform::platformDesktop_data()
{
    QTest::addColumn<QStringList>("folders"); // made under the home folder
    QTest::addColumn<QString>("userDirs");    // the XDG_DESKTOP_DIR line's value; empty: no user-dirs file
    QTest::addColumn<QString>("expected");    // under the home folder; "-" when there is no desktop at all

    QTest::newRow("desktop present") << QStringList{QStringLiteral("Desktop")} << QString()
                                     << QStringLiteral("Desktop");
    QTest::newRow("desktop absent: the home folder") << QStringList() << QString() << QString();
    // A leading "=" makes a plain file of that name instead of a folder.
    QTest::newRow("desktop is a file: the home folder")
        << QStringList{QStringLiteral("=Desktop")} << QString() << QString();
    QTest::newRow("named desktop present") << QStringList{QStringLiteral("Schreibtisch")}
                                           << QStringLiteral("$HOME/Schreibtisch") << QStringLiteral("Schreibtisch");
    QTest::newRow("named desktop absent: the home folder")
        << QStringList{QStringLiteral("Desktop")} << QStringLiteral("$HOME/Schreibtisch") << QString();
    // A desktop set to the home folder itself gives the home folder, even though a Desktop folder
    // exists.
    QTest::newRow("home only: the desktop switched off")
        << QStringList{QStringLiteral("Desktop")} << QStringLiteral("$HOME/") << QString();
    // "-" points HOME at a folder that is never created.
    QTest::newRow("no home folder either") << QStringList{QStringLiteral("-")} << QString() << QStringLiteral("-");
}

void TestPlatform::platformDesktop()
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
            // The home path changes to one that does not exist, and everything after this is left
            // uncreated.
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
        // Written as XDG_DESKTOP_DIR="value", with $HOME left for the code under test to expand.
        file.write("XDG_DESKTOP_DIR=\"" + userDirs.toUtf8() + "\"\n");
    }
    // encodeName gives the path in the local file-name encoding, as environment variables hold it.
    const EnvironmentVariableGuard homeGuard("HOME", QFile::encodeName(home));
    const EnvironmentVariableGuard configGuard("XDG_CONFIG_HOME", QFile::encodeName(config));

    // No folder at all is the empty text, which start-up reports
    // (tst_mainhelpers).
    const QString desktop = expected == QLatin1String("-") ? QString()
                            : expected.isEmpty()           ? home
                                                           : home + QLatin1Char('/') + expected;
    QCOMPARE(PlatformSpecialFolders()->path(SpecialFolders::Desktop), desktop);
}

QTEST_GUILESS_MAIN(TestPlatform)
#include "tst_platform.moc"
