// Faults a user's machine can throw at the program. Each case must end with a
// clear message, leave earlier files as they were, and leave the program
// working for the next press.

#include "core/environment.h"
#include "core/failure.h"
#include "core/platform.h"
#include "core/programfolder.h"
#include "core/settingsstore.h"
#include "host/officepipe_unix.h"
#include "host/presentationprogram_unix.h"
#include "templates/creationworkflow.h"

#include "archivewriter.h"
#include "fakedialogs.h"
#include "fakeofficeautomation.h"
#include "fakeplatform.h"
#include "fakepresentationprogram.h"
#include "filebytes.h"
#include "guards.h"
#include "needsroot.h"
#include "socketfile.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

#include <unistd.h>

namespace {

// Gives the workflow fixed answers: a catalog of 18 items with position 2 selected and named by
// name, and an output folder the test sets.
struct Inputs : CreationInputs
{
    QString folder;
    QString name = QStringLiteral("Blue Swoosh");
    // Runs whenever the workflow asks for the output folder. This lets a test remove or cut the
    // archive at that moment, as the two AfterTheCheck cases do.
    std::function<void()> whileReadingFolder;
    QString outputFolderText() const override
    {
        if (whileReadingFolder)
            whileReadingFolder();
        return folder;
    }
    int catalogItemCount() const override { return 18; }
    int selectedPosition() const override { return 2; }
    QString selectedName() const override { return name; }
};

bool run(const QStringList &command)
{
    // The first element is the program and the rest are its arguments. QProcess::execute returns
    // the exit code, or a negative value when the program cannot start or crashes, so only a clean
    // exit 0 counts.
    return QProcess::execute(command.first(), command.mid(1)) == 0;
}

// A small filesystem of its own, for faults that permissions cannot make for
// root: a full disk, a read-only folder.
class TmpfsMount
{
public:
    TmpfsMount(const QString &path, const QString &size) : m_path(path)
    {
        // Mounts only when running as effective root and the folder can be made; otherwise
        // m_mounted stays false and the caller decides whether to skip.
        m_mounted = ::geteuid() == 0 && QDir().mkpath(path)
                    && run({QStringLiteral("mount"), QStringLiteral("-t"), QStringLiteral("tmpfs"),
                            QStringLiteral("-o"), QStringLiteral("size=") + size, QStringLiteral("tmpfs"), path});
    }
    ~TmpfsMount()
    {
        // A lazy unmount detaches the filesystem even if something still holds it open.
        if (m_mounted)
            run({QStringLiteral("umount"), QStringLiteral("-l"), m_path});
    }
    bool mounted() const { return m_mounted; }
    // Remounting switches the same tmpfs to read-only or back in place, keeping the files already
    // on it.
    bool makeReadOnly() { return remount(QStringLiteral("remount,ro")); }
    bool makeWritable() { return remount(QStringLiteral("remount,rw")); }

private:
    bool remount(const QString &options)
    {
        return run({QStringLiteral("mount"), QStringLiteral("-o"), options, m_path});
    }

    QString m_path;
    bool m_mounted = false;
};

// The contents of an output file that existed before the press. Tests compare it after each
// failure to show that the file was left as it was.
const QByteArray Earlier("an earlier file of that name");

} // namespace

class TestFaults : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void readOnlyOutputFolder();
    void fullOutputFilesystem();
    void archiveRemovedAfterTheCheck();
    void archiveTruncatedAfterTheCheck();
    void unreadableSettings();
    void unwritableSettings();
    void awkwardOutputFolder_data();
    void awkwardOutputFolder();

private:
    // Positions are 1-based like selectedPosition, so entry(2) is the 200000-byte m_entries[1]. An
    // out-of-range position gives an empty array.
    QString entry(int position) const { return m_entries.value(position - 1); }
    void createAndExpectFailure(const QString &description);
    void createAndExpectSuccess();

    // The creation's surroundings: the program folder in the test's own
    // folder; settings and special folders are not asked for.
    Environment environment() { return Environment{m_programFolder, m_dialogs, m_settings, m_specialFolders}; }

    // Replaced in init before each test, so every case starts with its own fresh folder and
    // archive.
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_programFolder;
    FakeSettingsLocation m_settings{QString()};
    FakeSpecialFolders m_specialFolders;
    QList<QByteArray> m_entries;
    QString m_archive;
    Inputs m_inputs;
    FakeDialogs m_dialogs;
    FakePresentationProgram m_program;
    // The busy flag passed by reference to each creation; a failed creation must leave it false so
    // the next press can start.
    bool m_busy = false;
};

void TestFaults::init()
{
    // QtTest runs init before every test slot.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    QVERIFY(QDir(m_dir->path()).mkpath(QStringLiteral("program")));
    m_programFolder = m_dir->filePath(QStringLiteral("program"));
    m_archive = ProgramFolderFile(m_programFolder, QStringLiteral("templates.dat"));
    // Two entries, of 1000 and 200000 bytes. The second is more than the 64k tmpfs used in
    // fullOutputFilesystem can hold.
    m_entries = {QByteArray(1000, 'a'), QByteArray(200000, 'b')};
    QVERIFY(writeFile(m_archive, ArchiveWriter::build(m_entries)));
    // Resets the inputs and fakes so that hooks, messages and calls from an earlier case cannot
    // leak into this one.
    m_inputs = Inputs();
    m_dialogs = FakeDialogs();
    m_program = FakePresentationProgram();
}

void TestFaults::createAndExpectFailure(const QString &description)
{
    CreateSamplePresentation(m_inputs, environment(), m_program, m_busy, QStringLiteral("PushButton1_Click"));
    QVERIFY(!m_busy);
    QCOMPARE(m_dialogs.messages.size(), 1);
    // The report's first line is the failure's own description.
    QCOMPARE(m_dialogs.messages[0].text.section(QStringLiteral("\r\n"), 0, 0), description);
    QVERIFY(m_dialogs.messages[0].text.contains(QStringLiteral("PushButton1_Click at line 114")));
    // After any failure the presentation program must not have been asked to do anything.
    QVERIFY(m_program.calls.isEmpty());
    m_dialogs.messages.clear();
}

void TestFaults::createAndExpectSuccess()
{
    CreateSamplePresentation(m_inputs, environment(), m_program, m_busy, QStringLiteral("PushButton1_Click"));
    // Success means a single "Done." box and an output file holding exactly the bytes of entry 2.
    QCOMPARE(m_dialogs.texts(), QStringList{QStringLiteral("Done.")});
    QCOMPARE(readAll(OutputPath(m_inputs.folder, m_inputs.name)), entry(2));
    m_dialogs.messages.clear();
}

void TestFaults::readOnlyOutputFolder()
{
    TAMBERLYN_REQUIRE_ROOT("needs root to mount a read-only filesystem");
    const QString folder = m_dir->filePath(QStringLiteral("readonly"));
    TmpfsMount mount(folder, QStringLiteral("1m"));
    if (!mount.mounted())
        TAMBERLYN_SKIP_UNLESS_CI("could not mount a tmpfs filesystem");
    const QString earlier = folder + QStringLiteral("/Blue Swoosh.potx");
    QVERIFY(writeFile(earlier, Earlier));
    // The earlier file is written before the remount, since no write can succeed afterwards.
    QVERIFY(mount.makeReadOnly());
    // The folder is given with a trailing slash here, while fullOutputFilesystem gives it without
    // one.
    m_inputs.folder = folder + QLatin1Char('/');

    // The filesystem refuses the file, as a file marked read-only would.
    createAndExpectFailure(QStringLiteral("Could not write %1: the file is read-only.").arg(earlier));
    QCOMPARE(readAll(earlier), Earlier);
    // Hidden files are listed too, so any temporary or partial file left beside the earlier file
    // would fail this check.
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("Blue Swoosh.potx")});

    // A writable folder follows the failure, to show the same state still creates successfully.
    m_inputs.folder = m_dir->path();
    createAndExpectSuccess();
}

void TestFaults::fullOutputFilesystem()
{
    TAMBERLYN_REQUIRE_ROOT("needs root to mount a small filesystem");
    const QString folder = m_dir->filePath(QStringLiteral("full"));
    // 64k is too small for the 200000-byte entry 2, so the write runs out of space.
    TmpfsMount mount(folder, QStringLiteral("64k"));
    if (!mount.mounted())
        TAMBERLYN_SKIP_UNLESS_CI("could not mount a tmpfs filesystem");
    const QString earlier = folder + QStringLiteral("/Blue Swoosh.potx");
    QVERIFY(writeFile(earlier, Earlier));
    m_inputs.folder = folder;

    // The expected message carries the system's own text for a full device.
    createAndExpectFailure(QStringLiteral("Could not write %1: No space left on device").arg(earlier));
    QCOMPARE(readAll(earlier), Earlier);
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("Blue Swoosh.potx")});

    m_inputs.folder = m_dir->path();
    createAndExpectSuccess();
}

void TestFaults::archiveRemovedAfterTheCheck()
{
    m_inputs.folder = m_dir->path();
    const QString earlier = OutputPath(m_inputs.folder, m_inputs.name);
    QVERIFY(writeFile(earlier, Earlier));
    // The archive disappears after any earlier check has seen it, so the failure must come from
    // actually opening it.
    m_inputs.whileReadingFolder = [&] { QFile::remove(m_archive); };

    createAndExpectFailure(
        QStringLiteral("Could not open the template archive %1: No such file or directory").arg(m_archive));
    QCOMPARE(readAll(earlier), Earlier);

    // Both the hook and the archive are restored before the recovery press.
    m_inputs.whileReadingFolder = nullptr;
    QVERIFY(writeFile(m_archive, ArchiveWriter::build(m_entries)));
    createAndExpectSuccess();
}

void TestFaults::archiveTruncatedAfterTheCheck()
{
    m_inputs.folder = m_dir->path();
    const QString earlier = OutputPath(m_inputs.folder, m_inputs.name);
    QVERIFY(writeFile(earlier, Earlier));
    // Cuts the archive to 5000 bytes, far short of the 200000-byte entry 2 that must be read from
    // it.
    m_inputs.whileReadingFolder = [&] { QVERIFY(QFile::resize(m_archive, 5000)); };

    CreateSamplePresentation(m_inputs, environment(), m_program, m_busy, QStringLiteral("PushButton1_Click"));
    // A cut archive gives this single format message rather than a report naming a handler and
    // line.
    QCOMPARE(m_dialogs.texts(), QStringList{QStringLiteral("This is not a valid file format.")});
    QVERIFY(m_program.calls.isEmpty());
    QCOMPARE(readAll(earlier), Earlier);
    m_dialogs.messages.clear();

    m_inputs.whileReadingFolder = nullptr;
    QVERIFY(writeFile(m_archive, ArchiveWriter::build(m_entries)));
    createAndExpectSuccess();
}

void TestFaults::unreadableSettings()
{
    // A settings file that cannot be read even by root: a folder in its place.
    const QString file = m_dir->filePath(QStringLiteral("config/Varnolt/Tamberlyn.conf"));
    const FakeSettingsLocation location(file);
    // mkpath makes a folder at the settings file's own path, so opening it as a file fails even
    // for root.
    QVERIFY(QDir().mkpath(file));
    try {
        SettingsStore::GetSetting(location, SettingsStore::OutputFolderKey, QStringLiteral("default"));
        QFAIL("reading a settings file that cannot be read must fail");
    } catch (const Failure &failure) {
        QVERIFY2(failure.description().contains(file), qPrintable(failure.description()));
    }
    QVERIFY(QFileInfo(file).isDir()); // nothing was replaced
}

void TestFaults::unwritableSettings()
{
    TAMBERLYN_REQUIRE_ROOT("needs root to mount a read-only filesystem");
    const QString folder = m_dir->filePath(QStringLiteral("config"));
    TmpfsMount mount(folder, QStringLiteral("1m"));
    if (!mount.mounted())
        TAMBERLYN_SKIP_UNLESS_CI("could not mount a tmpfs filesystem");
    const QString file = folder + QStringLiteral("/Varnolt/Tamberlyn.conf");
    FakeSettingsLocation location(file);
    // Saved while the mount is writable, so "/kept/" is on disk before the store becomes
    // read-only.
    SettingsStore::SaveSetting(location, SettingsStore::OutputFolderKey, QStringLiteral("/kept/"));
    QVERIFY(mount.makeReadOnly());
    try {
        SettingsStore::SaveSetting(location, SettingsStore::OutputFolderKey, QStringLiteral("/typed/"));
        QFAIL("storing into a read-only settings folder must fail");
    } catch (const Failure &failure) {
        QVERIFY2(failure.description().contains(QStringLiteral("Tamberlyn.conf")), qPrintable(failure.description()));
    }
    // The stored value is intact, and a read while the store is still
    // unwritable says so rather than answering a value that was never stored.
    QVERIFY(readAll(file).contains("/kept/"));
    QVERIFY_THROWS_EXCEPTION(Failure, SettingsStore::GetSetting(location, SettingsStore::OutputFolderKey, {}));

    // Once the folder can be written again, the store works again.
    QVERIFY(mount.makeWritable());
    SettingsStore::SaveSetting(location, SettingsStore::OutputFolderKey, QStringLiteral("/again/"));
    // The read after recovery returns the value just saved, not the stale "/kept/".
    QCOMPARE(SettingsStore::GetSetting(location, SettingsStore::OutputFolderKey, {}), QStringLiteral("/again/"));
    QVERIFY(readAll(file).contains("/again/"));
}

void TestFaults::awkwardOutputFolder_data()
{
    QTest::addColumn<QString>("folderName");
    // Each name is one kind of folder name that could split or be misread as a command-line
    // argument: spaces, a trailing space, quotes, a leading dash, non-ASCII text and shell
    // characters.
    QTest::newRow("spaces") << QStringLiteral("my  talks ");
    QTest::newRow("quotes") << QStringLiteral("it's \"final\"");
    QTest::newRow("leading dash") << QStringLiteral("-o --headless");
    QTest::newRow("non-ASCII") << QStringLiteral("Präsentationen 発表");
    // If this name ever reached a shell, touch would create a file named pwned, which the end of
    // awkwardOutputFolder looks for.
    QTest::newRow("shell characters") << QStringLiteral("$(touch pwned); `id` & | ;");
}

void TestFaults::awkwardOutputFolder()
{
    QFETCH(QString, folderName);
    const QString folder = m_dir->filePath(folderName);
    QVERIFY(QDir().mkpath(folder));

    // The real process starter, with a stand-in office that records the
    // arguments of each start, one per line, in a file of its own (starts are
    // detached, so they may finish in any order); the office's automation
    // records what it is asked to load.
    const QString bin = m_dir->filePath(QStringLiteral("bin"));
    const QString calls = m_dir->filePath(QStringLiteral("calls"));
    QVERIFY(QDir().mkpath(bin));
    QVERIFY(QDir().mkpath(calls));
    QVERIFY(writeFile(bin + QStringLiteral("/soffice"),
                      QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$@\" > '%1/'$$\n").arg(calls).toUtf8()));
    QVERIFY(QFile::setPermissions(bin + QStringLiteral("/soffice"),
                                  QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    // PATH names only bin here, so the soffice the real starter finds is the recording script.
    const EnvironmentVariableGuard path("PATH", bin.toUtf8());
    const std::unique_ptr<ProcessStarter> processes = PlatformProcessStarter();
    const std::shared_ptr<FakeOffice> office = FakeOffice::create();
    ImpressSetup setup;
    setup.pipeName = QStringLiteral("tamberlyn-test");
    setup.pipeFolder = m_dir->path();
    const SocketFile pipe(OfficePipeSocket(setup.pipeFolder, getuid(), setup.pipeName));
    QVERIFY(pipe.isValid());
    // The library path argument is ignored, and the fake office's connector is always returned, so
    // the office automation it records is the fake's.
    setup.loadAutomation = [&](const QString &) { return office->connector(); };
    const std::unique_ptr<PresentationProgram> impress = ImpressPresentationProgram(*processes, std::move(setup));
    m_inputs.folder = folder + QLatin1Char('/');
    CreateSamplePresentation(m_inputs, environment(), *impress, m_busy, QStringLiteral("PushButton1_Click"));

    const QString written = folder + QStringLiteral("/Blue Swoosh.potx");
    QCOMPARE(m_dialogs.texts(), QStringList{QStringLiteral("Done.")});
    QCOMPARE(readAll(written), entry(2));
    // The path reaches the office as one value, never as an argument.
    QCOMPARE(office->calls(), (QStringList{QStringLiteral("connect tamberlyn-test"), QStringLiteral("load ") + written,
                                           QStringLiteral("show"), QStringLiteral("release document"),
                                           QStringLiteral("release desktop")}));
    const auto recordedCalls = [&] {
        QStringList result;
        // Collects the arguments of every recorded start, one file per start.
        for (const QFileInfo &call : QDir(calls).entryInfoList(QDir::Files))
            result << QString::fromUtf8(readAll(call.filePath()));
        return result;
    };
    // Starts are detached, so the comparison is retried until the script has written its file.
    // Exactly one start is expected, and the output path is not among its arguments.
    QTRY_COMPARE(recordedCalls(), QStringList{QStringLiteral(
                                      "--nologo\n--nodefault\n--norestore\n--accept=pipe,name=tamberlyn-test;urp;\n")});
    // Both the current folder and the filesystem root are checked for a file made by the
    // shell-characters name.
    QVERIFY(!QFileInfo::exists(QDir::current().filePath(QStringLiteral("pwned"))));
    QVERIFY(!QFileInfo::exists(QStringLiteral("/pwned")));
}

QTEST_GUILESS_MAIN(TestFaults)
#include "tst_faults.moc"
