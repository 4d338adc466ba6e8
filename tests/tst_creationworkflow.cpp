/*
 * Drives CreateSamplePresentation end to end against fakes. The program folder is temporary and
 * holds a templates.dat that ArchiveWriter builds from five named entries, and a Work folder
 * receives the output. FakeDialogs records every message and FakePresentationProgram records every
 * call. Each test adjusts Inputs (folder text, catalog count, 1-based selected position), calls
 * run(), then checks the written .potx file, the program calls and the messages. init() rebuilds
 * everything before each test, so a changed archive or input never reaches the next one.
 */
#include "core/applicationtitle.h"
#include "core/environment.h"
#include "core/programfolder.h"
#include "host/isinstalled.h"
#include "templates/creationworkflow.h"

#include "archivewriter.h"
#include "fakedialogs.h"
#include "fakeplatform.h"
#include "fakepresentationprogram.h"
#include "filebytes.h"
#include "nativepath.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Catalog names in position order: position n maps to Names[n - 1] and to the archive entry built
// by entryBytes(n).
const QStringList Names{QStringLiteral("Blue and Purple Rays"), QStringLiteral("Blue Light and Shadow"),
                        QStringLiteral("Blue Polka Dot"), QStringLiteral("Blue Streaks"),
                        QStringLiteral("Blue Swoosh")};

// Stands in for the window's inputs. selectedName uses value(), so position 0 or any out-of-range
// position gives an empty name rather than an out-of-bounds read.
struct Inputs : CreationInputs
{
    QString folder;
    int count = Names.size();
    int position = 1;
    QString outputFolderText() const override { return folder; }
    int catalogItemCount() const override { return count; }
    int selectedPosition() const override { return position; }
    QString selectedName() const override { return Names.value(position - 1); }
};

// Gives each entry distinct content, so a test can tell which entry was extracted; position 5
// yields the bytes of: template 5 "Blue Swoosh". The position must be 1 to 5.
QByteArray entryBytes(int position)
{
    return QStringLiteral("template %1 \"%2\"").arg(position).arg(Names[position - 1]).toUtf8();
}

// Builds the text expected in an error report for a given line of the handler named in run(); the
// two carriage returns must match as part of it.
QString reportAt(int line)
{
    return QStringLiteral("PushButton1_Click at line %1\r\r").arg(line);
}

} // namespace

class TestCreationWorkflow : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void outputPath_data();
    void outputPath();
    void writesOpensAndSaysDone_data();
    void writesOpensAndSaysDone();
    void missingArchive();
    void emptyCatalogEndsSilently();
    void missingFolder_data();
    void missingFolder();
    void invalidArchiveShowsOnlyItsOwnMessage();
    void failedExtractionEndsTheRun_data();
    void failedExtractionEndsTheRun();
    void programMissingAtCreation();
    void secondPressDuringARunIsIgnored();
    void sameTemplateTwiceLeavesOneFile();
    void presenceCheck();

private:
    void putArchive(const QByteArray &bytes);
    void run();

    // The creation's surroundings: the program folder in the test's own
    // folder; settings and special folders are not asked for.
    Environment environment() { return Environment{m_programFolder, m_dialogs, m_settings, m_specialFolders}; }

    // Replaced in init(), which removes the previous test's tree and gives each test an empty one.
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_programFolder;
    FakeSettingsLocation m_settings{QString()};
    FakeSpecialFolders m_specialFolders;
    QString m_work;
    Inputs m_inputs;
    FakeDialogs m_dialogs;
    FakePresentationProgram m_program;
    // Passed by reference to every CreateSamplePresentation call; it is set during a run and must
    // be false again afterwards.
    bool m_busy = false;
};

void TestCreationWorkflow::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    QDir root(m_dir->path());
    QVERIFY(root.mkpath(QStringLiteral("program")));
    QVERIFY(root.mkpath(QStringLiteral("Work")));
    m_programFolder = root.filePath(QStringLiteral("program"));
    m_work = root.filePath(QStringLiteral("Work"));
    QList<QByteArray> entries;
    for (int i = 1; i <= Names.size(); ++i)
        entries << entryBytes(i);
    putArchive(ArchiveWriter::build(entries));
    m_inputs = Inputs();
    m_inputs.folder = m_work + QLatin1Char('/');
    m_dialogs = FakeDialogs();
    m_program = FakePresentationProgram();
    m_busy = false;
}

void TestCreationWorkflow::putArchive(const QByteArray &bytes)
{
    // Writes the archive where the workflow looks for it. Truncating lets a shorter archive fully
    // replace the one init() built.
    QFile file(ProgramFolderFile(m_programFolder, QStringLiteral("templates.dat")));
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

void TestCreationWorkflow::run()
{
    CreateSamplePresentation(m_inputs, environment(), m_program, m_busy, QStringLiteral("PushButton1_Click"));
    // Whatever happened, the button works again.
    QVERIFY(!m_busy);
}

void TestCreationWorkflow::outputPath_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("expected");
    // Written with "/"; the platform's separator in the program and here.
    const auto row = [](const char *name, const char *folder, const char *expected) {
        QTest::newRow(name) << Native(QString::fromUtf8(folder)) << Native(QString::fromUtf8(expected));
    };
    row("with separator", "/Work/", "/Work/Blue Swoosh.potx");
    row("without separator", "/Work", "/Work/Blue Swoosh.potx");
    // A bare separator is kept as it is, with no second one added.
    row("root", "/", "/Blue Swoosh.potx");
    // A separator is added only when the text lacks one at its end; doubled separators are not
    // collapsed.
    row("two separators kept", "/Work//", "/Work//Blue Swoosh.potx");
    // Empty folder text still gets a separator before the name, which gives a path at the root.
    row("empty", "", "/Blue Swoosh.potx");
}

void TestCreationWorkflow::outputPath()
{
    QFETCH(QString, folder);
    QFETCH(QString, expected);
    QCOMPARE(OutputPath(folder, QStringLiteral("Blue Swoosh")), expected);
}

void TestCreationWorkflow::writesOpensAndSaysDone_data()
{
    QTest::addColumn<bool>("trailingSeparator");
    QTest::newRow("folder with trailing separator") << true;
    QTest::newRow("folder typed without it") << false;
}

void TestCreationWorkflow::writesOpensAndSaysDone()
{
    QFETCH(bool, trailingSeparator);
    // Both rows must produce the same written path, showing that a missing separator is added.
    m_inputs.folder = trailingSeparator ? m_work + QLatin1Char('/') : m_work;
    m_inputs.position = 5;
    run();

    const QString written = m_work + QStringLiteral("/Blue Swoosh.potx");
    QCOMPARE(readAll(written), entryBytes(5));
    // Opening comes only after the program object is obtained, and the release comes last, after
    // the window is made visible.
    QCOMPARE(m_program.calls, (QStringList{"launch", "obtain", "open " + written, "visible", "release"}));
    QCOMPARE(m_dialogs.messages.size(), 1);
    QCOMPARE(m_dialogs.messages[0].text, QStringLiteral("Done."));
    QCOMPARE(m_dialogs.messages[0].caption, ApplicationTitle());
    QCOMPARE(m_dialogs.messages[0].icon, Dialogs::Icon::None);
}

void TestCreationWorkflow::missingArchive()
{
    // Without the archive the run stops before anything is launched or written, and the message
    // names the full native path.
    QVERIFY(QFile::remove(ProgramFolderFile(m_programFolder, QStringLiteral("templates.dat"))));
    run();
    QCOMPARE(m_dialogs.texts(), QStringList{QDir::toNativeSeparators(m_programFolder) + QDir::separator()
                                            + QStringLiteral("templates.dat not found")});
    QCOMPARE(m_dialogs.messages[0].caption, ApplicationTitle());
    QVERIFY(m_program.calls.isEmpty());
    QCOMPARE(QDir(m_work).entryList(QDir::Files | QDir::Hidden), QStringList());
}

void TestCreationWorkflow::emptyCatalogEndsSilently()
{
    // With a catalog of no items the run ends with no message and no program calls.
    m_inputs.count = 0;
    m_inputs.position = 0;
    run();
    QVERIFY(m_dialogs.messages.isEmpty());
    QVERIFY(m_program.calls.isEmpty());
}

void TestCreationWorkflow::missingFolder_data()
{
    QTest::addColumn<QString>("folder");
    QTest::newRow("empty text") << QString();
    QTest::newRow("folder that does not exist") << QStringLiteral("/no/such/folder/");
    QTest::newRow("a file, not a folder") << QStringLiteral("FILE");
}

void TestCreationWorkflow::missingFolder()
{
    QFETCH(QString, folder);
    // The placeholder row is swapped for the archive's path here, because the temporary folder
    // exists only after init().
    if (folder == QLatin1String("FILE"))
        folder = ProgramFolderFile(m_programFolder, QStringLiteral("templates.dat"));
    m_inputs.folder = folder;
    run();
    QCOMPARE(m_dialogs.texts(), QStringList{QStringLiteral("Folder does not exist. Please select another folder.")});
    QVERIFY(m_program.calls.isEmpty());
    QCOMPARE(QDir(m_work).entryList(QDir::Files | QDir::Hidden), QStringList());
}

void TestCreationWorkflow::invalidArchiveShowsOnlyItsOwnMessage()
{
    QByteArray archive = ArchiveWriter::build({"abc"});
    // The extra byte makes the file size disagree with what ArchiveWriter recorded, so the whole
    // file is rejected with a single Invalid File message.
    archive.append('!'); // one byte longer than recorded
    putArchive(archive);
    run();
    QCOMPARE(m_dialogs.texts(), QStringList{QStringLiteral("This is not a valid file format.")});
    QCOMPARE(m_dialogs.messages[0].caption, QStringLiteral("Invalid File"));
    QVERIFY(m_program.calls.isEmpty());
}

void TestCreationWorkflow::failedExtractionEndsTheRun_data()
{
    QTest::addColumn<int>("position");
    QTest::addColumn<QByteArray>("archive");
    QTest::addColumn<QString>("description");
    QTest::newRow("entry beyond the archive")
        << 5 << ArchiveWriter::build({"one", "two"}) << QStringLiteral("no entry 5");
    // An empty archive column keeps the archive from init(). With position 0 the message must
    // state that no template is selected.
    QTest::newRow("nothing selected") << 0 << QByteArray() << QStringLiteral("No template is selected.");
}

void TestCreationWorkflow::failedExtractionEndsTheRun()
{
    QFETCH(int, position);
    QFETCH(QByteArray, archive);
    QFETCH(QString, description);
    if (!archive.isEmpty())
        putArchive(archive);
    m_inputs.position = position;
    run();
    QCOMPARE(m_dialogs.messages.size(), 1);
    QVERIFY2(m_dialogs.messages[0].text.contains(description), qPrintable(m_dialogs.messages[0].text));
    QVERIFY(m_dialogs.messages[0].text.contains(reportAt(114)));
    QVERIFY(m_program.calls.isEmpty());
    QCOMPARE(QDir(m_work).entryList(QDir::Files | QDir::Hidden), QStringList());
}

void TestCreationWorkflow::programMissingAtCreation()
{
    m_program.installed = false;
    run();
    QCOMPARE(m_dialogs.messages.size(), 4);
    QVERIFY(m_dialogs.messages[0].text.contains(reportAt(118)));
    QVERIFY(m_dialogs.messages[1].text.contains(reportAt(120)));
    QVERIFY(m_dialogs.messages[2].text.contains(reportAt(122)));
    for (int i = 0; i < 3; ++i)
        QCOMPARE(m_dialogs.messages[i].caption, QStringLiteral("Application Error"));
    QCOMPARE(m_dialogs.messages[3].text, QStringLiteral("Done."));
    QCOMPARE(m_program.calls, (QStringList{"launch", "obtain"}));
    QCOMPARE(readAll(m_work + QStringLiteral("/Blue and Purple Rays.potx")), entryBytes(1));
}

void TestCreationWorkflow::secondPressDuringARunIsIgnored()
{
    int nestedRuns = 0;
    // onLaunch fires inside the outer run while m_busy is set. The nested call must return without
    // doing anything and leave the flag set.
    m_program.onLaunch = [&] {
        QVERIFY(m_busy);
        ++nestedRuns;
        // Position 2 would write "Blue Light and Shadow"; that file's absence below proves the
        // nested press did nothing.
        m_inputs.position = 2; // a second press would write another template
        CreateSamplePresentation(m_inputs, environment(), m_program, m_busy, QStringLiteral("PushButton1_Click"));
        QVERIFY(m_busy);
    };
    run();
    QCOMPARE(nestedRuns, 1);
    QCOMPARE(m_dialogs.texts(), QStringList{QStringLiteral("Done.")});
    QCOMPARE(QDir(m_work).entryList(QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("Blue and Purple Rays.potx")});

    // The next press after the run starts a new one.
    m_program.onLaunch = nullptr;
    run();
    // Position 2 is still selected from the nested attempt, so this run writes a second, different
    // file.
    QCOMPARE(QDir(m_work).entryList(QDir::Files | QDir::Hidden).size(), 2);
}

void TestCreationWorkflow::sameTemplateTwiceLeavesOneFile()
{
    m_inputs.position = 3;
    run();
    // The second run over an existing file replaces it: still one file with the same bytes, and
    // two "Done." messages.
    run();
    QCOMPARE(QDir(m_work).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("Blue Polka Dot.potx")});
    QCOMPARE(readAll(m_work + QStringLiteral("/Blue Polka Dot.potx")), entryBytes(3));
    QCOMPARE(m_dialogs.texts(), (QStringList{"Done.", "Done."}));
}

void TestCreationWorkflow::presenceCheck()
{
    // When the program is found, RequirePowerPoint only asks isInstalled, never launches it, and
    // shows nothing.
    QVERIFY(IsInstalled::RequirePowerPoint(m_program, m_dialogs));
    QVERIFY(m_dialogs.messages.isEmpty());
    QCOMPARE(m_program.calls, QStringList{"isInstalled"}); // found, not started

    m_program.installed = false;
    QVERIFY(!IsInstalled::RequirePowerPoint(m_program, m_dialogs));
    QCOMPARE(m_dialogs.texts(), QStringList{QStringLiteral("PowerPoint is not installed on this computer. You need to "
                                                           "have it installed to use this software without error.")});
    QCOMPARE(m_dialogs.messages[0].caption, ApplicationTitle());
    QCOMPARE(m_dialogs.messages[0].icon, Dialogs::Icon::None);
    // The fake's call list accumulates, so the second check adds a second isInstalled entry.
    QCOMPARE(m_program.calls, (QStringList{"isInstalled", "isInstalled"}));
}

QTEST_GUILESS_MAIN(TestCreationWorkflow)
#include "tst_creationworkflow.moc"
