// PowerPoint as the presentation program: started through the shell as
// "POWERPNT.EXE", then driven through its automation object
// "PowerPoint.Application", late-bound by member name through IDispatch.
//
// Every call to PowerPoint runs on an automation thread of its own, where a
// message filter makes a call that PowerPoint turns away as busy again for a
// while; the window's thread waits for each call in its event loop, for a
// bounded time (automationthread_win.h).

#include "host/presentationprogram.h"

#include "core/dialogs.h"
#include "core/failure.h"
#include "core/platform.h"
#include "core/systemerror_win.h"
#include "host/automationthread_win.h"
#include "host/powerpoint_win.h"

#include <QDir>

#include <objbase.h>
#include <oleauto.h>

#include <atomic>
#include <initializer_list>
#include <iterator>
#include <string>
#include <vector>

namespace {

using PowerPointCalls::Bounds;

const wchar_t ProgId[] = L"PowerPoint.Application";

// The codes that say the class is not there at all: no such programmatic
// identifier, or no class registered under it.
bool ClassMissing(HRESULT code)
{
    return code == REGDB_E_CLASSNOTREG || code == CO_E_CLASSSTRING;
}

bool IsFile(const QString &path)
{
    const DWORD attributes = GetFileAttributesW(reinterpret_cast<const wchar_t *>(path.utf16()));
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// Whether a server's command line, as LocalServer32 holds it, names a file
// that is there: the quoted name, or else, as CreateProcess reads an unquoted
// line, any part of it up to a space, with or without ".exe".
bool NamesAFile(const QString &commandLine)
{
    const QString line = commandLine.trimmed();
    if (line.startsWith(QLatin1Char('"'))) {
        const qsizetype end = line.indexOf(QLatin1Char('"'), 1);
        return IsFile(line.mid(1, end < 0 ? -1 : end - 1));
    }
    for (qsizetype at = 0; at <= line.size(); ++at) {
        if (at < line.size() && line[at] != QLatin1Char(' '))
            continue;
        const QString candidate = line.left(at);
        if (!candidate.isEmpty() && (IsFile(candidate) || IsFile(candidate + QStringLiteral(".exe"))))
            return true;
    }
    return false;
}

// Whether the class is registered with a server whose file is not there (an
// uninstalled Office leaves its registration behind): in each registry view
// that names a local server, the file it names is missing.
bool ServerFileMissing()
{
    CLSID classId = {};
    if (FAILED(CLSIDFromProgID(ProgId, &classId)))
        return false;
    wchar_t classText[64] = {};
    StringFromGUID2(classId, classText, 64);
    const std::wstring key = std::wstring(L"CLSID\\") + classText + L"\\LocalServer32";
    bool named = false;
    for (const REGSAM view : {REGSAM(KEY_WOW64_64KEY), REGSAM(KEY_WOW64_32KEY)}) {
        HKEY server = nullptr;
        if (RegOpenKeyExW(HKEY_CLASSES_ROOT, key.c_str(), 0, KEY_QUERY_VALUE | view, &server) != ERROR_SUCCESS)
            continue;
        wchar_t command[2048] = {};
        DWORD bytes = sizeof command - sizeof(wchar_t);
        const LONG read =
            RegGetValueW(server, nullptr, nullptr, RRF_RT_REG_SZ | RRF_RT_REG_EXPAND_SZ, nullptr, command, &bytes);
        RegCloseKey(server);
        if (read != ERROR_SUCCESS)
            continue;
        named = true;
        if (NamesAFile(QString::fromWCharArray(command)))
            return false;
    }
    return named;
}

// "<what>: <the system's text for the code> (0x...)".
QString ComErrorText(const QString &what, HRESULT code, const QString &serverText = QString())
{
    QString text = serverText.trimmed();
    if (text.isEmpty())
        text = SystemErrorText(DWORD(code));
    if (text.isEmpty())
        text = QStringLiteral("Unknown error");
    return QStringLiteral("%1: %2 (0x%3)").arg(what, text).arg(quint32(code), 8, 16, QLatin1Char('0'));
}

// A VARIANT cleared when it goes.
struct Variant : VARIANT
{
    Variant() { VariantInit(this); }
    ~Variant() { VariantClear(this); }
    Variant(const Variant &) = delete;
    Variant &operator=(const Variant &) = delete;
};

// The calls themselves, made on the automation thread.

// Creates the automation object by its programmatic identifier on this
// machine, in whatever server the registration names, and holds it.
ComResult Create(Apartment &apartment)
{
    CLSID classId = {};
    HRESULT code = CLSIDFromProgID(ProgId, &classId);
    if (FAILED(code))
        return {code, L"PowerPoint.Application could not be found"};
    // On this machine: a server in our process or another, never on another
    // machine (asked for that too, COM may answer that the class is not
    // registered when only the local server failed).
    IDispatch *object = nullptr;
    code = CoCreateInstance(classId, nullptr, CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER, IID_IDispatch,
                            reinterpret_cast<void **>(&object));
    if (FAILED(code) || !object)
        return {FAILED(code) ? code : E_NOINTERFACE, L"PowerPoint.Application could not be created"};
    apartment.application = object;
    return {};
}

// Right after the shell has started PowerPoint it may not be ready for us:
// the creation is tried again while the failure says so, for a bounded time.
ComResult CreateWhenReady(Apartment &apartment)
{
    PowerPointCalls::BoundedRetry retry(apartment.bounds.notReady, apartment.bounds.notReadyInterval,
                                        PowerPointCalls::SteadyNow);
    for (bool again = false;; again = true) {
        apartment.busyGaveUp = false;
        ComResult result = Create(apartment);
        if (SUCCEEDED(result.code))
            return result;
        result.busy = result.code == RPC_E_CALL_REJECTED && apartment.busyGaveUp;
        if (!PowerPointCalls::NotReadyYet(std::uint32_t(result.code)))
            return result;
        const auto pause = retry.next();
        if (!pause) {
            result.retried = again;
            return result;
        }
        apartment.pause(*pause);
    }
}

ComResult Release(Apartment &apartment)
{
    if (apartment.application)
        apartment.application->Release();
    apartment.application = nullptr;
    return {};
}

// Calls `member` by name: a property read, a method call or a property write.
// Arguments are given in their natural order.
ComResult Invoke(IDispatch *object, const std::wstring &member, WORD kind, std::initializer_list<VARIANT *> arguments,
                 VARIANT *result)
{
    DISPID id = DISPID_UNKNOWN;
    LPOLESTR names[] = {const_cast<LPOLESTR>(member.c_str())};
    HRESULT code = object->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id);
    if (code == DISP_E_UNKNOWNNAME)
        return {code, L"PowerPoint has no member " + member};
    if (FAILED(code)) // turned away or not answered: the call itself failed
        return {code, L"PowerPoint's " + member + L" failed"};

    // IDispatch takes its arguments last first.
    std::vector<VARIANT> reversed;
    for (auto it = std::rbegin(arguments); it != std::rend(arguments); ++it)
        reversed.push_back(**it);
    DISPID namedPut = DISPID_PROPERTYPUT;
    DISPPARAMS parameters = {};
    parameters.cArgs = UINT(reversed.size());
    parameters.rgvarg = reversed.empty() ? nullptr : reversed.data();
    if (kind == DISPATCH_PROPERTYPUT) {
        parameters.cNamedArgs = 1;
        parameters.rgdispidNamedArgs = &namedPut;
    }

    EXCEPINFO exception = {};
    UINT badArgument = 0;
    code = object->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, kind, &parameters, result, &exception, &badArgument);
    if (code == DISP_E_EXCEPTION && exception.pfnDeferredFillIn)
        exception.pfnDeferredFillIn(&exception);
    // The server's own words, when it gave any.
    std::wstring serverText;
    if (exception.bstrDescription)
        serverText.assign(exception.bstrDescription, SysStringLen(exception.bstrDescription));
    if (code == DISP_E_EXCEPTION && FAILED(exception.scode))
        code = exception.scode;
    SysFreeString(exception.bstrSource);
    SysFreeString(exception.bstrDescription);
    SysFreeString(exception.bstrHelpFile);
    if (FAILED(code))
        return {code, L"PowerPoint's " + member + L" failed", serverText};
    return {};
}

ComResult NotHeld()
{
    return {E_POINTER, L"PowerPoint's object is not held"};
}

// Presentations.Open(path); its result, the presentation, is not kept.
ComResult Open(Apartment &apartment, const std::wstring &path)
{
    if (!apartment.application)
        return NotHeld();
    Variant presentations;
    ComResult result = Invoke(apartment.application, L"Presentations", DISPATCH_PROPERTYGET, {}, &presentations);
    if (FAILED(result.code))
        return result;
    if (presentations.vt != VT_DISPATCH || !presentations.pdispVal)
        return {E_UNEXPECTED, L"PowerPoint's Presentations gave no collection"};

    Variant fileName;
    fileName.vt = VT_BSTR;
    fileName.bstrVal = SysAllocString(path.c_str());
    Variant opened;
    return Invoke(presentations.pdispVal, L"Open", DISPATCH_METHOD, {&fileName}, &opened);
}

// Visible = True: VARIANT_TRUE is -1, msoTrue to PowerPoint. PowerPoint is
// let take the foreground first, or its window could come up behind ours.
ComResult MakeVisible(Apartment &apartment, PowerPointWindows &windows)
{
    if (!apartment.application)
        return NotHeld();
    windows.allowForeground(apartment.application);
    Variant visible;
    visible.vt = VT_BOOL;
    visible.boolVal = VARIANT_TRUE;
    return Invoke(apartment.application, L"Visible", DISPATCH_PROPERTYPUT, {&visible}, nullptr);
}

// The report of a call that failed, as its step shows it.
Failure CallFailure(const ComResult &result, const Bounds &bounds)
{
    if (result.busy)
        return Failure(PowerPointCalls::BusyText(bounds));
    QString what = QString::fromStdWString(result.what);
    if (result.retried)
        what += QStringLiteral(" within ") + PowerPointCalls::Seconds(bounds.notReady);
    QString text = ComErrorText(what, result.code, QString::fromStdWString(result.serverText));
    // COM does not connect programs that run with different rights: a
    // PowerPoint started as administrator never takes a call from a program
    // that is not, and the creation fails so until the bound.
    if (result.retried && result.code == CO_E_SERVER_EXEC_FAILURE)
        text += QStringLiteral(". PowerPoint may be running as administrator: both programs must run the same way, "
                               "both as administrator or neither.");
    return Failure(text);
}

class PowerPointSession : public PresentationSession
{
public:
    PowerPointSession(const Bounds &bounds, Dialogs *dialogs, std::shared_ptr<PowerPointWindows> windows,
                      std::shared_ptr<std::atomic<int>> underWay)
        : m_bounds(bounds),
          m_dialogs(dialogs),
          m_windows(std::move(windows)),
          m_thread(bounds, std::move(underWay))
    {}

    // Lets go of PowerPoint on the thread that holds it; when that thread is
    // still waiting for PowerPoint, it lets go once the call returns.
    ~PowerPointSession() override { m_thread.runOrLeave(Release); }

    PowerPointSession(const PowerPointSession &) = delete;
    PowerPointSession &operator=(const PowerPointSession &) = delete;

    void create() { call(CreateWhenReady); }

    void open(const QString &absolutePath) override
    {
        const std::wstring path = QDir::toNativeSeparators(absolutePath).toStdWString();
        call([path](Apartment &apartment) { return Open(apartment, path); });
    }

    void makeVisible() override
    {
        const std::shared_ptr<PowerPointWindows> windows = m_windows;
        call([windows](Apartment &apartment) { return MakeVisible(apartment, *windows); });
    }

private:
    void call(const std::function<ComResult(Apartment &)> &what)
    {
        CallPowerPoint(m_thread, m_bounds, m_dialogs, *m_windows, what);
    }

    Bounds m_bounds;
    Dialogs *m_dialogs;
    std::shared_ptr<PowerPointWindows> m_windows;
    AutomationThread m_thread;
};

class PowerPoint : public PresentationProgram
{
public:
    PowerPoint(ProcessStarter &processes, const Bounds &bounds, std::shared_ptr<PowerPointWindows> windows)
        : m_processes(processes),
          m_bounds(bounds),
          m_windows(std::move(windows))
    {}

    // Whether PowerPoint's automation class is there. When its object can be
    // made, it is made and let go at once. Only a class that is not there
    // means no PowerPoint: one that is there but cannot be reached now (busy,
    // not answering, running as administrator, configuring itself on its
    // first run) is reported by the hand-over, which tries again then.
    bool isInstalled() override
    {
        AutomationThread thread(m_bounds, m_underWay);
        ComResult result;
        const AutomationThread::Wait wait = thread.run(
            [](Apartment &apartment) {
                ComResult created = Create(apartment);
                Release(apartment);
                return created;
            },
            result);
        if (wait != AutomationThread::Wait::Done || SUCCEEDED(result.code))
            return true;
        return !ClassMissing(result.code) && !ServerFileMissing();
    }

    // No parameter string: PowerPoint starts as from its own shortcut.
    void launch() override
    {
        m_processes.startDetached(QStringLiteral("POWERPNT.EXE"), {}, QStringLiteral("C:\\"),
                                  ProcessStarter::Show::Maximized);
    }

    std::unique_ptr<PresentationSession> obtain() override
    {
        auto session = std::make_unique<PowerPointSession>(m_bounds, m_dialogs, m_windows, m_underWay);
        session->create();
        return session;
    }

    bool callsUnderWay() const override { return *m_underWay > 0; }

    void setDialogs(Dialogs &dialogs) override { m_dialogs = &dialogs; }

private:
    ProcessStarter &m_processes;
    Bounds m_bounds;
    std::shared_ptr<PowerPointWindows> m_windows;
    Dialogs *m_dialogs = nullptr;
    // Every call handed to an automation thread and not back yet.
    const std::shared_ptr<std::atomic<int>> m_underWay = std::make_shared<std::atomic<int>>(0);
};

} // namespace

QString PowerPointBusyQuestion()
{
    return QStringLiteral(
        "PowerPoint is busy. It may be showing a dialog box: switch to it and finish there, then choose Retry.");
}

void CallPowerPoint(AutomationThread &thread, const Bounds &bounds, Dialogs *dialogs, PowerPointWindows &windows,
                    const std::function<ComResult(Apartment &)> &call)
{
    for (;;) {
        ComResult result;
        switch (thread.run(call, result)) {
        case AutomationThread::Wait::Done:
            break;
        case AutomationThread::Wait::NoAnswer:
        case AutomationThread::Wait::Ending:
            // Not answered: the bound passed, or the program is ending. Closing
            // the window ends the process while a call is under way (app/), so
            // what the step reports then is never seen.
            throw Failure(PowerPointCalls::NoAnswerText(bounds));
        case AutomationThread::Wait::Stuck:
            throw Failure(QStringLiteral("PowerPoint has not answered an earlier call yet, so this one was not made."));
        }
        if (SUCCEEDED(result.code))
            return;
        // Turned away as busy for the whole busy bound: PowerPoint did not
        // take the call, so it may be made again. The user says whether.
        if (result.busy && dialogs) {
            const DWORD busyThread = result.busyThread;
            const std::shared_ptr<void> asking = thread.holdUnderWay();
            const Dialogs::BusyAnswer answer = dialogs->askWhenBusy(
                PowerPointBusyQuestion(), [&windows, busyThread] { windows.bringForward(busyThread); });
            if (answer == Dialogs::BusyAnswer::Retry)
                continue;
        }
        throw CallFailure(result, bounds);
    }
}

std::unique_ptr<PresentationProgram> PowerPointProgram(ProcessStarter &processes, const Bounds &bounds,
                                                       std::shared_ptr<PowerPointWindows> windows)
{
    if (!windows)
        windows = std::make_shared<PowerPointWindows>();
    return std::make_unique<PowerPoint>(processes, bounds, std::move(windows));
}

std::unique_ptr<PresentationProgram> PlatformPresentationProgram(ProcessStarter &processes)
{
    return PowerPointProgram(processes, Bounds());
}
