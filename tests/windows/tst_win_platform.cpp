// The Windows platform pieces on their own: the registry store read back
// through the registry API, the desktop folder against the shell's other
// answer, and the shell launch with its parameter string, its owner window
// and what its failures read. Runs on the Windows platform, so that windows
// have real handles.

#include "core/platform.h"
#include "core/settingsstore.h"

#include "standins.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

#include <shellapi.h>
#include <shlobj.h>

#include <vector>

namespace {

// Registry key below HKEY_CURRENT_USER that the platform settings store writes to; init() deletes
// the whole key before each test, so every test starts with no values there.
const wchar_t StoreKey[] = L"Software\\VB and VBA Program Settings\\Varnolt\\Tamberlyn";

// What ReadValue found: exists stays false when the key or the value is missing, and text holds
// the data cut at its first NUL.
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
    // QString's UTF-16 units are passed as wchar_t directly, which works because wchar_t is 16
    // bits on Windows.
    const auto *valueName = reinterpret_cast<const wchar_t *>(name.utf16());
    DWORD size = 0;
    // The first query passes no buffer and only asks for the value's type and its size in bytes.
    LONG result = RegQueryValueExW(key, valueName, nullptr, &value.type, nullptr, &size);
    // One wchar_t more than the data needs, all zero, so the buffer ends in a NUL even when the
    // stored data has no terminator of its own.
    std::vector<wchar_t> data(size / sizeof(wchar_t) + 1, L'\0');
    if (result == ERROR_SUCCESS)
        result = RegQueryValueExW(key, valueName, nullptr, &value.type, reinterpret_cast<BYTE *>(data.data()), &size);
    RegCloseKey(key);
    if (result != ERROR_SUCCESS)
        return value;
    value.exists = true;
    // size is in bytes, so it is halved to count characters, and section() keeps only the text
    // before the first NUL. For example, "abc" stored with its terminator gives size 8, four
    // characters, then "abc"; a REG_SZ written with no data gives size 0 and an empty text that
    // still exists.
    value.text = QString::fromWCharArray(data.data(), int(size / sizeof(wchar_t))).section(QChar(0), 0, 0);
    return value;
}

// ShellExecuteW as this executable imports it, replaced by a recorder so a
// test sees the exact call and chooses the answer.
struct ShellCall
{
    int count = 0;
    HWND owner = nullptr;
    QString file;
    int show = 0;
};
// Shared between the recorder and RecordedShell: the recorder fills LastShellCall and returns
// ShellAnswer, and RecordedShell resets both when it is constructed.
ShellCall LastShellCall;
// ShellExecuteW reports success with a value above 32, so the default 42 reads as a successful
// launch; values of 32 or less are the shell's error codes that shellCodes feeds in.
INT_PTR ShellAnswer = 42;

// Only the owner, file and show arguments are kept; the verb, parameters and directory are
// ignored. The call count lets a test tell "called once" apart from "never called".
HINSTANCE WINAPI RecordingShellExecute(HWND owner, LPCWSTR, LPCWSTR file, LPCWSTR, LPCWSTR, INT show)
{
    ++LastShellCall.count;
    LastShellCall.owner = owner;
    LastShellCall.file = QString::fromWCharArray(file);
    LastShellCall.show = show;
    return reinterpret_cast<HINSTANCE>(ShellAnswer);
}

// Points this executable's import of `function` from `dll` at `replacement`;
// returns what it pointed at, or null when there is no such import.
void *ReplaceImport(const char *dll, const char *function, void *replacement)
{
    auto *base = reinterpret_cast<BYTE *>(GetModuleHandleW(nullptr));
    const auto *dos = reinterpret_cast<const IMAGE_DOS_HEADER *>(base);
    // e_lfanew is the offset of the NT headers from the module base; every RVA below is added to
    // base in the same way.
    const auto *nt = reinterpret_cast<const IMAGE_NT_HEADERS *>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY &imports = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    // The import descriptor array ends at an entry whose Name is zero.
    for (auto *import = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR *>(base + imports.VirtualAddress); import->Name;
         ++import) {
        if (_stricmp(reinterpret_cast<const char *>(base + import->Name), dll) != 0)
            continue;
        // OriginalFirstThunk lists the imported names, and FirstThunk is the address table the
        // loader filled in. The two run in step, so the same index in each refers to the same
        // function.
        auto *names = reinterpret_cast<IMAGE_THUNK_DATA *>(base + import->OriginalFirstThunk);
        auto *entries = reinterpret_cast<IMAGE_THUNK_DATA *>(base + import->FirstThunk);
        for (; names->u1.AddressOfData; ++names, ++entries) {
            // Functions imported by ordinal have no name to compare, so they are skipped.
            if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal))
                continue;
            const auto *byName = reinterpret_cast<const IMAGE_IMPORT_BY_NAME *>(base + names->u1.AddressOfData);
            if (strcmp(reinterpret_cast<const char *>(byName->Name), function) != 0)
                continue;
            DWORD protection = 0;
            // The import address table is usually read-only after loading; it is made writable
            // just long enough to swap the one pointer, then the old protection is restored.
            VirtualProtect(&entries->u1.Function, sizeof entries->u1.Function, PAGE_READWRITE, &protection);
            void *original = reinterpret_cast<void *>(entries->u1.Function);
            // Only calls that go through this module's import table reach the replacement; the
            // returned original lets the caller put the table back.
            entries->u1.Function = reinterpret_cast<ULONG_PTR>(replacement);
            VirtualProtect(&entries->u1.Function, sizeof entries->u1.Function, protection, &protection);
            return original;
        }
    }
    return nullptr;
}

// The recorder in place for one scope.
class RecordedShell
{
public:
    // m_original is set in the initializer list, before the body runs, so the import is already
    // replaced when the recorded call and the answer are reset.
    explicit RecordedShell(INT_PTR answer)
        : m_original(ReplaceImport("shell32.dll", "ShellExecuteW", reinterpret_cast<void *>(RecordingShellExecute)))
    {
        LastShellCall = {};
        ShellAnswer = answer;
    }
    ~RecordedShell()
    {
        // Restoring only when the replacement happened avoids writing a null pointer into the
        // table when the import was not found.
        if (m_original)
            ReplaceImport("shell32.dll", "ShellExecuteW", m_original);
    }
    // False when this executable does not import ShellExecuteW by name; each test that uses the
    // recorder checks this first, so it does not trust calls that were never intercepted.
    bool active() const { return m_original != nullptr; }

private:
    void *m_original;
};

// The desktop path from SHGetKnownFolderPath, used as the second answer that the platform's
// special-folder lookup must match; empty if the shell call fails.
QString KnownDesktop()
{
    wchar_t *path = nullptr;
    if (FAILED(SHGetKnownFolderPath(FOLDERID_Desktop, 0, nullptr, &path)))
        return {};
    const QString desktop = QString::fromWCharArray(path);
    // SHGetKnownFolderPath allocates the string with the COM allocator, so it is freed with
    // CoTaskMemFree after it has been copied into the QString.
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
    void storeReadsWhatOthersWrote_data();
    void storeReadsWhatOthersWrote();
    void bothKeysLiveSideBySide();

    void desktopFolder();

    void shellLaunch_data();
    void shellLaunch();
    void launchOfAMissingProgram();
    void launchOwnedByTheMainWindow();
    void shellCodes_data();
    void shellCodes();

private:
    // Created once for the test object and shared by all store tests; the store keeps no state
    // between tests that matters, because init() deletes the registry key each time.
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
    // An empty string that is not null, to show that storing "" gives back "" and not the default.
    QTest::newRow("output folder, empty text") << SettingsStore::OutputFolderKey << QString(QLatin1String(""));
    QTest::newRow("output folder, half typed") << SettingsStore::OutputFolderKey << QStringLiteral("C:\\Wo");
    QTest::newRow("last folder") << SettingsStore::LastFolderKey << QStringLiteral("D:\\Präsentationen 発表");
    QTest::newRow("last folder, drive root") << SettingsStore::LastFolderKey << QStringLiteral("C:\\");
    // The leading-@ rows check that the registry holds exactly the typed text: stored.text must
    // equal it, so any escaping or prefix in the value would fail.
    QTest::newRow("typed text starting with @") << SettingsStore::OutputFolderKey << QStringLiteral("@Decks\\");
    QTest::newRow("typed text starting with @@") << SettingsStore::OutputFolderKey << QStringLiteral("@@Decks");
    QTest::newRow("typed text that reads like Qt's own encoding")
        << SettingsStore::OutputFolderKey << QStringLiteral("@Variant(\\0\\0\\0\\x7f)");
    QTest::newRow("folder with umlaut and CJK, trailing backslash")
        << SettingsStore::OutputFolderKey << QStringLiteral("D:\\Präsentationen 発表\\");
    // 3000 repeats of three characters give a 9000-character value, much longer than a typical
    // path.
    QTest::newRow("long text") << SettingsStore::OutputFolderKey << QStringLiteral("C:\\").repeated(3000);
}

// Missing key -> the default; then the text is stored as REG_SZ under the
// key's own name, and read back as it was, an empty text as an empty text.
void TestWinPlatform::storeRoundTrip()
{
    QFETCH(QString, key);
    QFETCH(QString, text);
    const QString fallback = QStringLiteral("the default");

    // GetSetting is checked against the fallback first, while the value is still absent, and
    // ReadValue then confirms the store did not create the value just by reading it.
    QCOMPARE(SettingsStore::GetSetting(*m_store, key, fallback), fallback);
    QVERIFY(!ReadValue(key).exists);

    SettingsStore::SaveSetting(*m_store, key, text);
    const RegistryValue stored = ReadValue(key);
    QVERIFY(stored.exists);
    // The value must be a plain REG_SZ; the store reads values of other types as absent, as
    // storeReadsWhatOthersWrote shows.
    QCOMPARE(stored.type, DWORD(REG_SZ));
    QCOMPARE(stored.text, text);
    QCOMPARE(SettingsStore::GetSetting(*m_store, key, fallback), text);
}

void TestWinPlatform::storeReadsWhatOthersWrote_data()
{
    // value[0] is the registry type; value[1], if present, becomes the /d data. A one-element list
    // leaves /d out, so reg.exe writes the value with no data.
    QTest::addColumn<QStringList>("value"); // reg add's /t and /d; no /d: none given
    QTest::addColumn<bool>("isText");
    QTest::addColumn<QString>("expected"); // when a text
    QTest::newRow("REG_SZ") << QStringList{QStringLiteral("REG_SZ"), QStringLiteral("E:\\Decks from reg\\")} << true
                            << QStringLiteral("E:\\Decks from reg\\");
    QTest::newRow("REG_SZ, empty") << QStringList{QStringLiteral("REG_SZ"), QString()} << true << QString();
    QTest::newRow("REG_SZ, no data at all") << QStringList{QStringLiteral("REG_SZ")} << true << QString();
    QTest::newRow("REG_SZ starting with @")
        << QStringList{QStringLiteral("REG_SZ"), QStringLiteral("@Decks")} << true << QStringLiteral("@Decks");
    QTest::newRow("REG_SZ like Qt's encoding")
        << QStringList{QStringLiteral("REG_SZ"), QStringLiteral("@ByteArray(F:\\x)")} << true
        << QStringLiteral("@ByteArray(F:\\x)");
    QTest::newRow("REG_SZ, non-ASCII") << QStringList{QStringLiteral("REG_SZ"),
                                                      QStringLiteral("D:\\Präsentationen 発表\\")}
                                       << true << QStringLiteral("D:\\Präsentationen 発表\\");
    // For the non-text rows expected is empty; it is only used as the text passed to HoldsText,
    // which must then return false.
    QTest::newRow("REG_DWORD") << QStringList{QStringLiteral("REG_DWORD"), QStringLiteral("7")} << false << QString();
    QTest::newRow("REG_BINARY") << QStringList{QStringLiteral("REG_BINARY"), QStringLiteral("433a5c")} << false
                                << QString();
    QTest::newRow("REG_EXPAND_SZ") << QStringList{QStringLiteral("REG_EXPAND_SZ"), QStringLiteral("%TEMP%\\Decks\\")}
                                   << false << QString();
    QTest::newRow("REG_MULTI_SZ") << QStringList{QStringLiteral("REG_MULTI_SZ"), QStringLiteral("C:\\a\\0C:\\b")}
                                  << false << QString();
}

// A value another program wrote (here reg.exe, as an administrator would):
// a REG_SZ is read exactly as it stands; a value of another type is not a
// text and reads as absent, so the caller's default applies.
void TestWinPlatform::storeReadsWhatOthersWrote()
{
    QFETCH(QStringList, value);
    QFETCH(bool, isText);
    QFETCH(QString, expected);
    // /f makes reg.exe overwrite without asking, so the run never stops to wait for input.
    QStringList arguments{QStringLiteral("add"), QStringLiteral("HKCU\\") + QString::fromWCharArray(StoreKey),
                          QStringLiteral("/v"),  SettingsStore::OutputFolderKey,
                          QStringLiteral("/t"),  value[0],
                          QStringLiteral("/f")};
    if (value.size() > 1)
        arguments << QStringLiteral("/d") << value[1];
    QProcess reg;
    reg.start(QStringLiteral("reg.exe"), arguments);
    // The timeout is 60 seconds; if it runs out, the failure message is QProcess's error text.
    QVERIFY2(reg.waitForFinished(60000), qPrintable(reg.errorString()));
    QCOMPARE(reg.exitCode(), 0);
    const RegistryValue written = ReadValue(SettingsStore::OutputFolderKey);
    // This check shows reg.exe really wrote the value, so a later mismatch points at the store and
    // not at the setup.
    QVERIFY(written.exists);

    const QString fallback = QStringLiteral("the default");
    QCOMPARE(SettingsStore::GetSetting(*m_store, SettingsStore::OutputFolderKey, fallback),
             isText ? expected : fallback);
    // HoldsText is asked with the expected text, so it has to match both the REG_SZ type and the
    // exact text to return true.
    QCOMPARE(SettingsStore::HoldsText(*m_store, SettingsStore::OutputFolderKey, expected), isText);
    // The other key is untouched and still absent.
    QCOMPARE(SettingsStore::GetSetting(*m_store, SettingsStore::LastFolderKey, fallback), fallback);
}

void TestWinPlatform::bothKeysLiveSideBySide()
{
    SettingsStore::SaveSetting(*m_store, SettingsStore::OutputFolderKey, QStringLiteral("C:\\Out\\"));
    SettingsStore::SaveSetting(*m_store, SettingsStore::LastFolderKey, QStringLiteral("C:\\Out"));
    // Writing the first key again, after the other key was saved, must replace its value and leave
    // LastFolderKey alone.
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
    // Exactly two values: the third save overwrote the first instead of adding one, and the store
    // wrote nothing else beside the two keys.
    QCOMPARE(values, DWORD(2));
    QCOMPARE(subkeys, DWORD(0));
}

void TestWinPlatform::desktopFolder()
{
    const std::unique_ptr<SpecialFolders> folders = PlatformSpecialFolders();
    const QString desktop = folders->path(SpecialFolders::Desktop);
    QVERIFY(!desktop.isEmpty());
    // The platform lookup and SHGetKnownFolderPath must give the same path, spelled exactly the
    // same.
    QCOMPARE(desktop, KnownDesktop());
    QVERIFY(QFileInfo(desktop).isDir());
    // Without a separator of its own, for start-up to add one (tst_mainhelpers).
    QVERIFY(!desktop.endsWith(QLatin1Char('\\')));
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
    QTRY_VERIFY_WITH_TIMEOUT(!StandIns::Calls(log).isEmpty(), 60000);
    QCOMPARE(StandIns::Calls(log).value(0),
             QStringLiteral("launch show=%1 folder=C:\\ parameters=%2").arg(SW_SHOWMAXIMIZED).arg(parameters));

    // What the C runtime of the started program makes of it.
    int count = 0;
    // A program name goes in front because CommandLineToArgvW treats the first token as the
    // program path with different quoting rules. The loop then starts at 1 and compares only the
    // real arguments.
    const std::wstring line = (QStringLiteral("POWERPNT.EXE ") + parameters).toStdWString();
    // The array comes back as one LocalAlloc block, which is why a single LocalFree releases it.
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

// The shell gets the main window as the owner of whatever it shows, once the
// program has named it; before that, none.
void TestWinPlatform::launchOwnedByTheMainWindow()
{
    QWindow window;
    window.resize(200, 100);
    // The owner handle is only real once the window is shown; waiting for exposure makes sure
    // winId() refers to a created native window.
    window.show();
    // Under Wine on a busy machine a window takes a while to come up.
    QVERIFY(QTest::qWaitForWindowExposed(&window, 60000));
    const std::unique_ptr<ProcessStarter> processes = PlatformProcessStarter();
    // Answer 42 is above 32, so both launches count as started, and the recorder catches the call
    // before any program could be run.
    const RecordedShell shell(42);
    QVERIFY(shell.active());

    processes->startDetached(QStringLiteral("POWERPNT.EXE"), {QString()}, QStringLiteral("C:\\"),
                             ProcessStarter::Show::Maximized);
    QCOMPARE(LastShellCall.count, 1);
    // Before setOwnerWindow is called, the shell gets no owner at all.
    QCOMPARE(LastShellCall.owner, HWND(nullptr));

    processes->setOwnerWindow(&window);
    const ProcessStarter::Outcome outcome = processes->startDetached(
        QStringLiteral("POWERPNT.EXE"), {QString()}, QStringLiteral("C:\\"), ProcessStarter::Show::Maximized);
    QCOMPARE(outcome.result, ProcessStarter::Result::Started);
    QCOMPARE(LastShellCall.count, 2);
    QVERIFY(LastShellCall.owner);
    QCOMPARE(LastShellCall.owner, reinterpret_cast<HWND>(window.winId()));
    QCOMPARE(LastShellCall.file, QStringLiteral("POWERPNT.EXE"));
    QCOMPARE(LastShellCall.show, SW_SHOWMAXIMIZED);
}

void TestWinPlatform::shellCodes_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<ProcessStarter::Result>("result");
    QTest::addColumn<QString>("message");
    using R = ProcessStarter::Result;
    // Each row is a ShellExecuteW return value at or below 32, the result class it maps to, and
    // the exact text shown to the user. Codes 2, 3 and 31 count as NotFound; all the others are
    // FailedToStart.
    QTest::newRow("0, out of resources") << 0 << R::FailedToStart
                                         << QStringLiteral("The system is out of memory or resources.");
    QTest::newRow("2, file not found") << 2 << R::NotFound << QStringLiteral("The file was not found.");
    QTest::newRow("3, path not found") << 3 << R::NotFound << QStringLiteral("The path was not found.");
    QTest::newRow("5, access denied") << 5 << R::FailedToStart << QStringLiteral("Access to the file was denied.");
    QTest::newRow("8, out of memory") << 8 << R::FailedToStart
                                      << QStringLiteral("There was not enough memory to start the program.");
    QTest::newRow("11, bad format") << 11 << R::FailedToStart
                                    << QStringLiteral("The file is not a valid Windows program.");
    QTest::newRow("26, sharing") << 26 << R::FailedToStart << QStringLiteral("A sharing violation occurred.");
    QTest::newRow("27, association incomplete")
        << 27 << R::FailedToStart << QStringLiteral("The file name association is incomplete or invalid.");
    QTest::newRow("28, DDE timeout") << 28 << R::FailedToStart << QStringLiteral("The DDE request timed out.");
    QTest::newRow("29, DDE failed") << 29 << R::FailedToStart << QStringLiteral("The DDE transaction failed.");
    QTest::newRow("30, DDE busy")
        << 30 << R::FailedToStart
        << QStringLiteral("The DDE transaction could not be completed because other DDE transactions were busy.");
    // Not ERROR_GEN_FAILURE's "A device attached to the system is not functioning".
    QTest::newRow("31, no association") << 31 << R::NotFound
                                        << QStringLiteral("No program is associated with this kind of file.");
    QTest::newRow("32, library not found")
        << 32 << R::FailedToStart << QStringLiteral("A library the program needs was not found.");
    // A code with no assigned meaning falls back to a generic text that includes the number.
    QTest::newRow("1, no meaning of its own")
        << 1 << R::FailedToStart << QStringLiteral("The shell could not start the program (code 1).");
}

// The shell's own codes, each with its own text.
void TestWinPlatform::shellCodes()
{
    QFETCH(int, code);
    QFETCH(ProcessStarter::Result, result);
    QFETCH(QString, message);
    // A fresh recorder for each row resets the call count and returns the row's code as
    // ShellExecuteW's answer.
    const RecordedShell shell(code);
    QVERIFY(shell.active());
    // The recorder never sets the last error, so it still holds ERROR_GEN_FAILURE here; a message
    // built from GetLastError instead of the returned code would fail every row, including row 31.
    SetLastError(ERROR_GEN_FAILURE);
    const ProcessStarter::Outcome outcome = PlatformProcessStarter()->startDetached(
        QStringLiteral("POWERPNT.EXE"), {QString()}, QStringLiteral("C:\\"), ProcessStarter::Show::Maximized);
    QCOMPARE(LastShellCall.count, 1);
    QCOMPARE(outcome.result, result);
    QCOMPARE(outcome.error, message);
}

QTEST_MAIN(TestWinPlatform)
#include "tst_win_platform.moc"
