// The Linux platform pieces. The presentation program's calls are checked
// through a fake process starter in tst_impressprogram.

#include "core/platform.h"

#include "fakeplatform.h"
#include "filebytes.h"
#include "guards.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

class TestPlatform : public QObject
{
    Q_OBJECT

private slots:
    void settingsLiveInTheUsersConfigFolder();
    void desktopIsTheXdgDesktop();
    void processStarterFindsAndStarts();
    void processStarterTellsItsFailuresApart_data();
    void processStarterTellsItsFailuresApart();
};

void TestPlatform::settingsLiveInTheUsersConfigFolder()
{
    QTemporaryDir config;
    const EnvironmentVariableGuard home("XDG_CONFIG_HOME", config.path().toUtf8());
    const std::unique_ptr<QSettings> settings = PlatformSettingsLocation()->open();
    QCOMPARE(settings->fileName(), config.path() + QStringLiteral("/Varnolt/Tamberlyn.conf"));
    QCOMPARE(settings->format(), QSettings::NativeFormat);
}

void TestPlatform::desktopIsTheXdgDesktop()
{
    QTemporaryDir home;
    QVERIFY(QDir(home.path()).mkpath(QStringLiteral("Arbeitsfläche")));
    QVERIFY(writeFile(home.filePath(QStringLiteral("user-dirs.dirs")),
                      "XDG_DESKTOP_DIR=\"$HOME/Arbeitsfläche\"\n"));
    const EnvironmentVariableGuard homeVariable("HOME", home.path().toUtf8());
    const EnvironmentVariableGuard config("XDG_CONFIG_HOME", home.path().toUtf8());
    QCOMPARE(PlatformSpecialFolders()->path(SpecialFolders::Desktop),
             home.filePath(QStringLiteral("Arbeitsfläche")));
    // Only the desktop is ever asked for; other folders are not named.
    QCOMPARE(PlatformSpecialFolders()->path(5), QString());
}

void TestPlatform::processStarterFindsAndStarts()
{
    QTemporaryDir dir;
    const QString marker = dir.filePath(QStringLiteral("started"));
    const QString program = dir.filePath(QStringLiteral("recorder"));
    QVERIFY(writeFile(program, QStringLiteral("#!/bin/sh\npwd > '%1.tmp'; printf '%s\\n' \"$@\" >> '%1.tmp'; "
                                              "/bin/mv '%1.tmp' '%1'\n")
                                   .arg(marker)
                                   .toUtf8()));
    QVERIFY(QFile::setPermissions(program, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    const EnvironmentVariableGuard path("PATH", dir.path().toUtf8());

    const std::unique_ptr<ProcessStarter> processes = PlatformProcessStarter();
    QCOMPARE(processes->findExecutable(QStringLiteral("recorder")), program);
    QCOMPARE(processes->findExecutable(QStringLiteral("absent")), QString());
    const ProcessStarter::Outcome outcome = processes->startDetached(
        program, {QStringLiteral("-o"), QStringLiteral("a b; $(x)")}, QStringLiteral("/"),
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
    if (!kind.isEmpty())
        QVERIFY2(!outcome.error.isEmpty(), "a failed start says why");
}

QTEST_GUILESS_MAIN(TestPlatform)
#include "tst_platform.moc"
