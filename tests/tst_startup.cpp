// What start-up leaves behind: a stored output folder is not written again,
// so the settings file stays as it was; a first start, or a store holding
// anything else, still gets it written; the window's icon has every size
// once the window is on the screen; the program's own catalog, which leaves
// its pictures in the resources until shown, shows each one.

#include "core/failure.h"
#include "core/imagereading.h"

#include "filebytes.h"
#include "form1fixture.h"

#include <QDateTime>
#include <QFileInfo>
#include <QIcon>
#include <QTest>

using namespace Fixture;

namespace {

// Long before any test runs: a file written by start-up would carry today.
const QDateTime Earlier = QDateTime(QDate(2020, 1, 2), QTime(3, 4, 5), Qt::UTC);

struct FileState
{
    bool exists = false;
    QByteArray bytes;
    QDateTime modified;
    QStringList folder; // every entry beside the file, hidden ones too
};

FileState StateOf(const Store &store)
{
    const QFileInfo info(store.file());
    FileState state;
    state.exists = info.exists();
    if (state.exists)
        state.bytes = readAll(store.file());
    state.modified = info.fileTime(QFileDevice::FileModificationTime).toUTC();
    state.folder = info.dir().entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    return state;
}

void WriteSettingsFile(const Store &store, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(store.file()).path());
    QFile file(store.file());
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

void AgeSettingsFile(const Store &store)
{
    QFile file(store.file());
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.setFileTime(Earlier, QFileDevice::FileModificationTime));
}

} // namespace

class TestStartUp : public QObject
{
    Q_OBJECT

private slots:
    void storedOutputFolderIsLeftUntouched_data();
    void storedOutputFolderIsLeftUntouched();
    void outputFolderIsWritten_data();
    void outputFolderIsWritten();
    void laterChangesAreWritten();
    void windowIconHasEverySize();
    void iconDrawsAsAPlainIconWould_data();
    void iconDrawsAsAPlainIconWould();
    void programCatalogShowsEveryPreview();
};

void TestStartUp::storedOutputFolderIsLeftUntouched_data()
{
    QTest::addColumn<QString>("stored");

    QTest::newRow("the desktop, as a first start stored it") << Desktop + QDir::separator();
    QTest::newRow("another folder") << QStringLiteral("/srv/Decks 2024/");
    QTest::newRow("no trailing separator") << QStringLiteral("/home/user/Work");
    QTest::newRow("text that needs quoting") << QStringLiteral("half-typed, \"odd\" = ; text");
    QTest::newRow("empty text") << QString();
}

void TestStartUp::storedOutputFolderIsLeftUntouched()
{
    QFETCH(QString, stored);

    Store store;
    store.set(SettingsStore::OutputFolderKey, stored);
    store.set(SettingsStore::LastFolderKey, QStringLiteral("/srv/picked"));
    AgeSettingsFile(store);
    const FileState before = StateOf(store);
    QCOMPARE(before.modified, Earlier);

    Window window(store);
    window.Form_Load();

    QCOMPARE(window.Text1()->text(), stored);
    QVERIFY(window.dialogs.messages.isEmpty());
    const FileState after = StateOf(store);
    QCOMPARE(after.bytes, before.bytes);
    QCOMPARE(after.modified, Earlier);
    QCOMPARE(after.folder, before.folder);
}

void TestStartUp::outputFolderIsWritten_data()
{
    QTest::addColumn<QByteArray>("settingsFile"); // empty: no file at all
    QTest::addColumn<QString>("shown");

    QTest::newRow("first start: no settings file") << QByteArray() << Desktop + QDir::separator();
    QTest::newRow("only the picker's folder stored")
        << QByteArray("[Tamberlyn]\nLastFolderDot=/srv/picked\n") << Desktop + QDir::separator();
    // The same characters, but not stored as a text: written back as one.
    QTest::newRow("stored as bytes, not as a text")
        << QByteArray("[Tamberlyn]\nOutput%20Folder=@ByteArray(/srv/out/)\n") << QStringLiteral("/srv/out/");
}

void TestStartUp::outputFolderIsWritten()
{
    QFETCH(QByteArray, settingsFile);
    QFETCH(QString, shown);

    Store store;
    if (!settingsFile.isEmpty()) {
        WriteSettingsFile(store, settingsFile);
        AgeSettingsFile(store);
    }
    const FileState before = StateOf(store);

    Window window(store);
    window.Form_Load();

    QCOMPARE(window.Text1()->text(), shown);
    QVERIFY(window.dialogs.messages.isEmpty());
    const FileState after = StateOf(store);
    QVERIFY(after.exists);
    QVERIFY(after.bytes != before.bytes);
    QVERIFY(after.modified != Earlier);
    QVERIFY(store.has(SettingsStore::OutputFolderKey));
    QCOMPARE(store.value(SettingsStore::OutputFolderKey), shown);
    // Written as a text, so the next start leaves it alone.
    QSettings settings(store.file(), QSettings::IniFormat);
    QCOMPARE(settings.value(QStringLiteral("Tamberlyn/Output Folder")).typeId(), QMetaType::QString);
    QCOMPARE(QFileInfo(store.file()).dir().entryList(QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("Tamberlyn.conf")});
}

void TestStartUp::laterChangesAreWritten()
{
    const QString stored = QStringLiteral("/srv/Decks/");
    Store store;
    store.set(SettingsStore::OutputFolderKey, stored);
    Window window(store);
    window.Form_Load();
    QCOMPARE(window.Text1()->text(), stored);

    // Away from the stored text and back to it: both changes are written,
    // the second one too although it brings back start-up's text.
    window.Text1()->setText(QStringLiteral("/srv/other/"));
    QCOMPARE(store.value(SettingsStore::OutputFolderKey), QStringLiteral("/srv/other/"));
    AgeSettingsFile(store);
    window.Text1()->setText(stored);
    QCOMPARE(store.value(SettingsStore::OutputFolderKey), stored);
    QVERIFY(StateOf(store).modified != Earlier);
}

void TestStartUp::windowIconHasEverySize()
{
    Store store;
    Window window(store);
    window.Form_Load();
    Form1 &form = *window.form;
    // The sizes a title bar and a task bar need are there before the window
    // is shown.
    QVERIFY(form.windowIcon().availableSizes().contains(QSize(32, 32)));
    QVERIFY(form.windowIcon().availableSizes().contains(QSize(48, 48)));

    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QTRY_COMPARE(form.windowIcon().availableSizes().size(), 4);
    for (int size : {32, 48, 128, 256}) {
        QFile file(QStringLiteral(":/icons/tamberlyn-%1.png").arg(size));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QImage drawn = ReadImageAs(file.readAll(), "png");
        QCOMPARE(form.windowIcon().pixmap(QSize(size, size)).toImage().convertToFormat(drawn.format()), drawn);
    }
}

void TestStartUp::iconDrawsAsAPlainIconWould_data()
{
    QTest::addColumn<int>("side");
    QTest::addColumn<QIcon::Mode>("mode");

    for (int side : {16, 32, 40, 64, 200, 256, 300})
        QTest::addRow("%d px", side) << side << QIcon::Normal;
    QTest::newRow("disabled") << 64 << QIcon::Disabled;
    QTest::newRow("selected") << 48 << QIcon::Selected;
}

// The icon decodes on demand, yet picks, scales and tints as an icon holding
// all four images does.
void TestStartUp::iconDrawsAsAPlainIconWould()
{
    QFETCH(int, side);
    QFETCH(QIcon::Mode, mode);

    QIcon plain;
    for (int size : {32, 48, 128, 256}) {
        QFile file(QStringLiteral(":/icons/tamberlyn-%1.png").arg(size));
        QVERIFY(file.open(QIODevice::ReadOnly));
        plain.addPixmap(QPixmap::fromImage(ReadImageAs(file.readAll(), "png")));
    }
    Store store;
    Window window(store);
    window.Form_Load();
    window.form->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.form.get()));
    QTRY_COMPARE(window.form->windowIcon().availableSizes().size(), 4);

    const QImage expected = plain.pixmap(QSize(side, side), mode).toImage();
    const QImage drawn = window.form->windowIcon().pixmap(QSize(side, side), mode).toImage();
    QCOMPARE(drawn.size(), expected.size());
    QCOMPARE(drawn.convertToFormat(QImage::Format_ARGB32), expected.convertToFormat(QImage::Format_ARGB32));
}

void TestStartUp::programCatalogShowsEveryPreview()
{
    const Catalog catalog = Catalog::FromResources();
    const QList<CatalogPicture> pictures = CatalogPicturesFromResources();
    QCOMPARE(catalog.size(), 18);
    QCOMPARE(catalog.size(), pictures.size());
    for (int entry = 1; entry <= catalog.size(); ++entry) {
        QCOMPARE(catalog.Name(entry), pictures[entry - 1].Tag);
        const QImage shown = catalog.Preview(entry).toImage();
        const QImage carried = ReadImageAs(pictures[entry - 1].Picture, "jpg");
        QVERIFY(!carried.isNull());
        QCOMPARE(shown.convertToFormat(carried.format()), carried);
    }
    QVERIFY_THROWS_EXCEPTION(Failure, catalog.Preview(19));
}

QTEST_MAIN(TestStartUp)
#include "tst_startup.moc"
