// PowerPoint as the presentation program: started through the shell as
// "POWERPNT.EXE", then driven through its automation object
// "PowerPoint.Application", late-bound by member name through IDispatch.
//
// Every call to PowerPoint runs on an automation thread of its own, where a
// message filter makes a call that PowerPoint turns away as busy again for a
// while; the window's thread waits for each call in its event loop, for a
// bounded time (automationthread_win.h).

#include "host/presentationprogram.h"

#include "core/failure.h"
#include "core/platform.h"
#include "host/automationthread_win.h"
#include "host/powerpoint_win.h"

#include <QDir>

#include <objbase.h>
#include <oleauto.h>

#include <initializer_list>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace {

using PowerPointCalls::Bounds;

const wchar_t ProgId[] = L"PowerPoint.Application";

// "<what>: <the system's text for the code> (0x...)".
QString ComErrorText(const QString &what, HRESULT code, const QString &serverText = QString())
{
    QString text = serverText.trimmed();
    if (text.isEmpty()) {
        wchar_t *message = nullptr;
        const DWORD length =
            FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                           nullptr, DWORD(code), 0, reinterpret_cast<wchar_t *>(&message), 0, nullptr);
        if (length)
            text = QString::fromWCharArray(message, int(length)).trimmed();
        LocalFree(message);
    }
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
        return {code, L"PowerPoint.Application could not be found", {}, false, false};
    IDispatch *object = nullptr;
    code = CoCreateInstance(classId, nullptr, CLSCTX_SERVER, IID_IDispatch, reinterpret_cast<void **>(&object));
    if (FAILED(code) || !object)
        return {FAILED(code) ? code : E_NOINTERFACE, L"PowerPoint.Application could not be created", {}, false, false};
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
        std::this_thread::sleep_for(*pause);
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
        return {code, L"PowerPoint has no member " + member, {}, false, false};
    if (FAILED(code)) // turned away or not answered: the call itself failed
        return {code, L"PowerPoint's " + member + L" failed", {}, false, false};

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
        return {code, L"PowerPoint's " + member + L" failed", serverText, false, false};
    return {};
}

ComResult NotHeld()
{
    return {E_POINTER, L"PowerPoint's object is not held", {}, false, false};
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
        return {E_UNEXPECTED, L"PowerPoint's Presentations gave no collection", {}, false, false};

    Variant fileName;
    fileName.vt = VT_BSTR;
    fileName.bstrVal = SysAllocString(path.c_str());
    Variant opened;
    return Invoke(presentations.pdispVal, L"Open", DISPATCH_METHOD, {&fileName}, &opened);
}

// Visible = True: VARIANT_TRUE is -1, msoTrue to PowerPoint.
ComResult MakeVisible(Apartment &apartment)
{
    if (!apartment.application)
        return NotHeld();
    Variant visible;
    visible.vt = VT_BOOL;
    visible.boolVal = VARIANT_TRUE;
    return Invoke(apartment.application, L"Visible", DISPATCH_PROPERTYPUT, {&visible}, nullptr);
}

// On the window's thread: makes the call and turns what came of it into
// the failure that the step reports.
void Call(AutomationThread &thread, const Bounds &bounds, std::function<ComResult(Apartment &)> call)
{
    ComResult result;
    switch (thread.run(std::move(call), result)) {
    case AutomationThread::Wait::Done:
        break;
    case AutomationThread::Wait::NoAnswer:
        throw Failure(PowerPointCalls::NoAnswerText(bounds));
    case AutomationThread::Wait::Stuck:
        throw Failure(QStringLiteral("PowerPoint has not answered an earlier call yet, so this one was not made."));
    case AutomationThread::Wait::Ending:
        // The window was closed while PowerPoint had our call. Closing ends
        // the program at once: none of the run's remaining steps may show
        // anything, and the call must not hold the end up. Nothing is lost:
        // the file is written and settings are stored as they change.
        ExitProcess(0);
    }
    if (SUCCEEDED(result.code))
        return;
    if (result.busy)
        throw Failure(PowerPointCalls::BusyText(bounds));
    QString what = QString::fromStdWString(result.what);
    if (result.retried)
        what += QStringLiteral(" within ") + PowerPointCalls::Seconds(bounds.notReady);
    throw Failure(ComErrorText(what, result.code, QString::fromStdWString(result.serverText)));
}

class PowerPointSession : public PresentationSession
{
public:
    explicit PowerPointSession(const Bounds &bounds) : m_bounds(bounds), m_thread(bounds) {}

    // Lets go of PowerPoint on the thread that holds it; when that thread is
    // still waiting for PowerPoint, it lets go once the call returns.
    ~PowerPointSession() override { m_thread.runOrLeave(Release); }

    PowerPointSession(const PowerPointSession &) = delete;
    PowerPointSession &operator=(const PowerPointSession &) = delete;

    void create() { Call(m_thread, m_bounds, CreateWhenReady); }

    void open(const QString &absolutePath) override
    {
        const std::wstring path = QDir::toNativeSeparators(absolutePath).toStdWString();
        Call(m_thread, m_bounds, [path](Apartment &apartment) { return Open(apartment, path); });
    }

    void makeVisible() override { Call(m_thread, m_bounds, MakeVisible); }

private:
    Bounds m_bounds;
    AutomationThread m_thread;
};

class PowerPoint : public PresentationProgram
{
public:
    PowerPoint(ProcessStarter &processes, const Bounds &bounds) : m_processes(processes), m_bounds(bounds) {}

    // Only whether the automation object can be created: released at once.
    // Busy calls are retried; a PowerPoint that does not answer within the
    // bound counts as not there.
    bool isInstalled() override
    {
        AutomationThread thread(m_bounds);
        ComResult result;
        const AutomationThread::Wait wait = thread.run(
            [](Apartment &apartment) {
                ComResult created = Create(apartment);
                Release(apartment);
                return created;
            },
            result);
        return wait == AutomationThread::Wait::Done && SUCCEEDED(result.code);
    }

    // The parameter string is a pair of quotes: one empty argument.
    void launch() override
    {
        m_processes.startDetached(QStringLiteral("POWERPNT.EXE"), {QString()}, QStringLiteral("C:\\"),
                                  ProcessStarter::Show::Maximized);
    }

    std::unique_ptr<PresentationSession> obtain() override
    {
        auto session = std::make_unique<PowerPointSession>(m_bounds);
        session->create();
        return session;
    }

private:
    ProcessStarter &m_processes;
    Bounds m_bounds;
};

} // namespace

std::unique_ptr<PresentationProgram> PowerPointProgram(ProcessStarter &processes, const Bounds &bounds)
{
    return std::make_unique<PowerPoint>(processes, bounds);
}

std::unique_ptr<PresentationProgram> PlatformPresentationProgram(ProcessStarter &processes)
{
    return PowerPointProgram(processes, Bounds());
}
