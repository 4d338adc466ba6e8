// The Windows platform pieces on their own: the registry store read back
// through the registry API, the desktop folder against the shell's other
// answer, and the shell launch with its parameter string.

#include "core/platform.h"
#include "core/settingsstore.h"
#include "templates/mainhelpers.h"

#include "standins.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <shellapi.h>
#include <shlobj.h>

namespace {

const wchar_t StoreKey[] = L"Software\\VB and VBA Program Settings\\Varnolt\\Tamberlyn";

struct RegistryValue
{
    bool exists = false;
    DWORD type = REG_NONE;
    QString text;
};

// A value of the store's key, read with the registry API itself.
RegistryValue ReadValue(const QString &name)
{
    RegistryValue value;
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, StoreKey, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return value;
    wchar_t data[4096] = {};
    DWORD size = sizeof data - sizeof(wchar_t);
    const LONG result = RegQueryValueExW(key, reinterpret_cast<const wchar_t *>(name.utf16()), nullptr, &value.type,
                                         reinterpret_cast<BYTE *>(data), &size);
    RegCloseKey(key);
    if (result != ERROR_SUCCESS)
        return value;
    value.exists = true;
    value.text = QString::fromWCharArray(data, int(size / sizeof(wchar_t))).section(QChar(0), 0, 0);
    return value;
}

// Writes a REG_SZ value as another program using these settings would.
bool WriteValue(const QString &name, const QString &text)
{
    return StandIns::SetString(HKEY_CURRENT_USER, QString::fromWCharArray(StoreKey), name, text);
}

QString KnownDesktop()
{
    wchar_t *path = nullptr;
    if (FAILED(SHGetKnownFolderPath(FOLDERID_Desktop, 0, nullptr, &path)))
        return {};
    const QString desktop = QString::fromWCharArray(path);
    CoTaskMemFree(path);
    return desktop;
}

} // namespace

class TestWinPlatform : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanupTestCase();

    void storeRoundTrip_data();
    void storeRoundTrip();
    void storeReadsWhatOthersWrote();
    void bothKeysLiveSideBySide();

    void desktopFolder();

    void shellLaunch_data();
    void shellLaunch();
    void launchOfAMissingProgram();

private:
    const std::unique_ptr<SettingsLocation> m_store = PlatformSettingsLocation();
};

void TestWinPlatform::init()
{
    StandIns::DeleteTree(HKEY_CURRENT_USER, QString::fromWCharArray(StoreKey));
}

void TestWinPlatform::cleanupTestCase()
{
    StandIns::DeleteTree(HKEY_CURRENT_USER, QString::fromWCharArray(StoreKey));
}

void TestWinPlatform::storeRoundTrip_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("text");
    QTest::newRow("output folder") << SettingsStore::OutputFolderKey << QStringLiteral("C:\\Work\\");
    QTest::newRow("output folder, empty text") << SettingsStore::OutputFolderKey << QString(QLatin1String(""));
    QTest::newRow("output folder, half typed") << SettingsStore::OutputFolderKey << QStringLiteral("C:\\Wo");
    QTest::newRow("last folder") << SettingsStore::LastFolderKey << QStringLiteral("D:\\Präsentationen 発表");
    QTest::newRow("last folder, drive root") << SettingsStore::LastFolderKey << QStringLiteral("C:\\");
    QTest::newRow("typed text starting with @") << SettingsStore::OutputFolderKey << QStringLiteral("@Decks\\");
}

// Missing key -> the default; then the text is stored as REG_SZ under the
// key's own name, and read back as it was, an empty text as an empty text.
void TestWinPlatform::storeRoundTrip()
{
    QFETCH(QString, key);
    QFETCH(QString, text);
    const QString fallback = QStringLiteral("the default");

    QCOMPARE(SettingsStore::GetSetting(*m_store, key, fallback), fallback);
    QVERIFY(!ReadValue(key).exists);

    SettingsStore::SaveSetting(*m_store, key, text);
    const RegistryValue stored = ReadValue(key);
    QVERIFY(stored.exists);
    QCOMPARE(stored.type, DWORD(REG_SZ));
    // Qt's registry back end marks its own typed values with a leading "@",
    // so it doubles a "@" that the text itself starts with. The program reads
    // it back as typed; another reader of the key would see "@@".
    QEXPECT_FAIL("typed text starting with @", "QSettings doubles a leading @ in the registry", Continue);
    QCOMPARE(stored.text, text);
    QCOMPARE(SettingsStore::GetSetting(*m_store, key, fallback), text);
}

void TestWinPlatform::storeReadsWhatOthersWrote()
{
    QVERIFY(WriteValue(SettingsStore::OutputFolderKey, QStringLiteral("E:\\Decks\\")));
    QVERIFY(WriteValue(SettingsStore::LastFolderKey, QString(QLatin1String(""))));
    QCOMPARE(SettingsStore::GetSetting(*m_store, SettingsStore::OutputFolderKey, QStringLiteral("x")),
             QStringLiteral("E:\\Decks\\"));
    QCOMPARE(SettingsStore::GetSetting(*m_store, SettingsStore::LastFolderKey, QStringLiteral("x")), QString());
}

void TestWinPlatform::bothKeysLiveSideBySide()
{
    SettingsStore::SaveSetting(*m_store, SettingsStore::OutputFolderKey, QStringLiteral("C:\\Out\\"));
    SettingsStore::SaveSetting(*m_store, SettingsStore::LastFolderKey, QStringLiteral("C:\\Out"));
    SettingsStore::SaveSetting(*m_store, SettingsStore::OutputFolderKey, QStringLiteral("C:\\Other\\"));

    QCOMPARE(ReadValue(SettingsStore::OutputFolderKey).text, QStringLiteral("C:\\Other\\"));
    QCOMPARE(ReadValue(SettingsStore::LastFolderKey).text, QStringLiteral("C:\\Out"));
    QCOMPARE(SettingsStore::GetSetting(*m_store, SettingsStore::LastFolderKey, QString()), QStringLiteral("C:\\Out"));
    // Nothing else is written there.
    HKEY key = nullptr;
    QCOMPARE(RegOpenKeyExW(HKEY_CURRENT_USER, StoreKey, 0, KEY_READ, &key), LONG(ERROR_SUCCESS));
    DWORD values = 0, subkeys = 0;
    RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, &subkeys, nullptr, nullptr, &values, nullptr, nullptr, nullptr,
                     nullptr);
    RegCloseKey(key);
    QCOMPARE(values, DWORD(2));
    QCOMPARE(subkeys, DWORD(0));
}

void TestWinPlatform::desktopFolder()
{
    const std::unique_ptr<SpecialFolders> folders = PlatformSpecialFolders();
    const QString desktop = folders->path(SpecialFolders::Desktop);
    QVERIFY(!desktop.isEmpty());
    QCOMPARE(desktop, KnownDesktop());
    QVERIFY(QFileInfo(desktop).isDir());
    // With exactly one backslash added.
    QCOMPARE(Main::DesktopFolder(*folders), desktop + QLatin1Char('\\'));
    QVERIFY(!Main::DesktopFolder(*folders).endsWith(QStringLiteral("\\\\")));
}

void TestWinPlatform::shellLaunch_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("parameters"); // as the started program sees its command line
    QTest::newRow("one empty argument") << QStringList{QString()} << QStringLiteral("\"\"");
    QTest::newRow("none") << QStringList() << QString();
    QTest::newRow("plain") << QStringList{QStringLiteral("-o"), QStringLiteral("C:\\a.potx")}
                           << QStringLiteral("-o C:\\a.potx");
    QTest::newRow("spaces") << QStringList{QStringLiteral("C:\\My Decks\\a b.potx")}
                            << QStringLiteral("\"C:\\My Decks\\a b.potx\"");
    QTest::newRow("quotes and backslashes")
        << QStringList{QStringLiteral("say \"hi\""), QStringLiteral("C:\\end dir\\")}
        << QStringLiteral("\"say \\\"hi\\\"\" \"C:\\end dir\\\\\"");
}

// The stand-in POWERPNT.EXE records what it was started with.
void TestWinPlatform::shellLaunch()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, parameters);
    QTemporaryDir work;
    const QString log = QDir::toNativeSeparators(work.filePath(QStringLiteral("calls.txt")));
    StandIns::ClearSettings();
    QVERIFY(StandIns::SetLog(log));
    // Started as PowerPoint is, it waits for a client; none comes here.
    QVERIFY(StandIns::SetNumber(QStringLiteral("IdleLimit"), 1000));
    StandIns::Unregister();
    QVERIFY(StandIns::Register(QStringLiteral(TAMBERLYN_STANDIN_EXE)));

    const std::unique_ptr<ProcessStarter> processes = PlatformProcessStarter();
    const ProcessStarter::Outcome outcome = processes->startDetached(
        QStringLiteral("POWERPNT.EXE"), arguments, QStringLiteral("C:\\"), ProcessStarter::Show::Maximized);
    QCOMPARE(outcome.result, ProcessStarter::Result::Started);
    QTRY_VERIFY_WITH_TIMEOUT(!StandIns::Calls(log).isEmpty(), 30000);
    QCOMPARE(StandIns::Calls(log).value(0),
             QStringLiteral("launch show=%1 folder=C:\\ parameters=%2").arg(SW_SHOWMAXIMIZED).arg(parameters));

    // What the C runtime of the started program makes of it.
    int count = 0;
    const std::wstring line = (QStringLiteral("POWERPNT.EXE ") + parameters).toStdWString();
    wchar_t **parsed = CommandLineToArgvW(line.c_str(), &count);
    QStringList back;
    for (int i = 1; i < count; ++i)
        back << QString::fromWCharArray(parsed[i]);
    LocalFree(parsed);
    QCOMPARE(back, arguments);

    StandIns::Unregister();
    StandIns::ClearSettings();
}

void TestWinPlatform::launchOfAMissingProgram()
{
    StandIns::Unregister();
    const std::unique_ptr<ProcessStarter> processes = PlatformProcessStarter();
    const ProcessStarter::Outcome outcome = processes->startDetached(
        QStringLiteral("POWERPNT.EXE"), {QString()}, QStringLiteral("C:\\"), ProcessStarter::Show::Maximized);
    QCOMPARE(outcome.result, ProcessStarter::Result::NotFound);
    QVERIFY(!outcome.error.isEmpty());
}

QTEST_MAIN(TestWinPlatform)
#include "tst_win_platform.moc"
