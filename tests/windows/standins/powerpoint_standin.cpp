// Stands in for PowerPoint: one executable that is both POWERPNT.EXE, as the
// shell starts it, and PowerPoint's out-of-process automation server, as COM
// starts it ("/automation -Embedding", registered under LocalServer32 for the
// ProgID "PowerPoint.Application"). Like PowerPoint it registers its class
// object a moment after it starts, in whichever way it was started, and
// serves the members the program calls late-bound through IDispatch
// (Presentations, its Open, Visible). It can be busy (its message filter
// turns calls away as "retry later", or outright), not ready (creating the object fails
// as a server that is still starting does), hung (creating the object or
// Open holds its thread), or never offer its object at all;
// see standinlog.h for the settings.
//
// Recorded: every start ("launch", with how the process was started: the
// show command, working folder and parameter string), "register", every
// call turned away, the creation and final release of the application
// object and each member called. A server ends once the last object it made
// is released, or when it made none for a while.

#include "standinlog.h"

#include "host/comobject_win.h"

#include <objbase.h>
#include <oleauto.h>

#include <string>

namespace {

// {6F1B8C1E-2D4A-4E57-9A63-7A1D2C9B5E01}, unless the settings name another.
const CLSID StandInClassId = {0x6f1b8c1e, 0x2d4a, 0x4e57, {0x9a, 0x63, 0x7a, 0x1d, 0x2c, 0x9b, 0x5e, 0x01}};

// All on the one thread of the apartment.
long LiveObjects = 0;
bool MadeOne = false;
unsigned long long RegisteredAt = 0;

// Whether `setting` (ms from registering) still covers the present moment.
bool Within(const wchar_t *setting)
{
    const DWORD span = StandIn::Number(setting, 0);
    return span > 0 && RegisteredAt != 0 && (StandIn::Now() - RegisteredAt) / 10000 < span;
}

void ObjectMade()
{
    ++LiveObjects;
}

void ObjectGone()
{
    if (--LiveObjects == 0 && MadeOne)
        PostQuitMessage(0);
}

// The members and their dispatch identifiers, looked up without regard to case
// as automation does.
struct Member
{
    const wchar_t *name;
    DISPID id;
};

HRESULT Lookup(const Member *members, int count, LPOLESTR *names, UINT nameCount, DISPID *ids)
{
    if (nameCount != 1)
        return DISP_E_UNKNOWNNAME;
    for (int i = 0; i < count; ++i) {
        if (CompareStringOrdinal(names[0], -1, members[i].name, -1, TRUE) == CSTR_EQUAL) {
            ids[0] = members[i].id;
            return S_OK;
        }
    }
    ids[0] = DISPID_UNKNOWN;
    return DISP_E_UNKNOWNNAME;
}

// IDispatch with reference counting; the members are the subclass's.
class DispatchObject : public ComObject<IDispatch, IID_IDispatch>
{
public:
    DispatchObject() { ObjectMade(); }
    ~DispatchObject() override { ObjectGone(); }

    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT *count) override
    {
        *count = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo **) override { return E_NOTIMPL; }
};

// Fills in an automation error the way a server reports one.
HRESULT Raise(EXCEPINFO *exception, const wchar_t *text)
{
    if (exception) {
        *exception = {};
        exception->bstrSource = SysAllocString(L"PowerPoint stand-in");
        exception->bstrDescription = SysAllocString(text);
        exception->scode = E_FAIL;
    }
    return DISP_E_EXCEPTION;
}

class Presentations : public DispatchObject
{
public:
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR *names, UINT count, LCID, DISPID *ids) override
    {
        static const Member members[] = {{L"Open", 1}};
        return Lookup(members, 1, names, count, ids);
    }

    HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS *parameters, VARIANT *result,
                                     EXCEPINFO *exception, UINT *) override
    {
        if (id != 1 || !(flags & DISPATCH_METHOD))
            return DISP_E_MEMBERNOTFOUND;
        if (parameters->cArgs < 1)
            return DISP_E_BADPARAMCOUNT;
        // The first argument comes last.
        VARIANT fileName;
        VariantInit(&fileName);
        if (FAILED(VariantChangeType(&fileName, &parameters->rgvarg[parameters->cArgs - 1], 0, VT_BSTR)))
            return DISP_E_TYPEMISMATCH;
        StandIn::Record(L"Open " + std::wstring(fileName.bstrVal, SysStringLen(fileName.bstrVal)) + L" arguments="
                        + std::to_wstring(parameters->cArgs));
        VariantClear(&fileName);
        // Hung: the thread neither answers nor handles a message.
        if (const DWORD hang = StandIn::Number(L"HangOpen", 0)) {
            Sleep(hang);
            StandIn::Record(L"Open answered");
        }
        if (StandIn::Number(L"OpenFails", 0) == 1)
            return Raise(exception, L"The stand-in could not open the file.");
        if (result)
            VariantInit(result);
        return S_OK;
    }
};

class Application : public DispatchObject
{
public:
    Application() { StandIn::Record(L"create"); }

    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR *names, UINT count, LCID, DISPID *ids) override
    {
        static const Member members[] = {{L"Presentations", 1}, {L"Visible", 2}};
        return Lookup(members, 2, names, count, ids);
    }

    HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS *parameters, VARIANT *result,
                                     EXCEPINFO *, UINT *) override
    {
        if (id == 1 && (flags & DISPATCH_PROPERTYGET)) {
            StandIn::Record(L"Presentations");
            if (!result)
                return E_INVALIDARG;
            VariantInit(result);
            result->vt = VT_DISPATCH;
            result->pdispVal = new Presentations;
            return S_OK;
        }
        if (id == 2 && (flags & DISPATCH_PROPERTYPUT)) {
            if (parameters->cArgs != 1 || parameters->cNamedArgs != 1
                || parameters->rgdispidNamedArgs[0] != DISPID_PROPERTYPUT)
                return DISP_E_BADPARAMCOUNT;
            VARIANT value;
            VariantInit(&value);
            if (FAILED(VariantChangeType(&value, &parameters->rgvarg[0], 0, VT_I4)))
                return DISP_E_TYPEMISMATCH;
            StandIn::Record(L"Visible " + std::to_wstring(value.lVal) + L" type="
                            + std::to_wstring(parameters->rgvarg[0].vt));
            m_visible = value.lVal;
            return S_OK;
        }
        if (id == 2 && (flags & DISPATCH_PROPERTYGET) && result) {
            VariantInit(result);
            result->vt = VT_I4;
            result->lVal = m_visible;
            return S_OK;
        }
        return DISP_E_MEMBERNOTFOUND;
    }

protected:
    void lastReleased() override { StandIn::Record(L"release"); }

private:
    long m_visible = 0;
};

class Factory : public IClassFactory
{
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void **object) override
    {
        if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IClassFactory)) {
            *object = static_cast<IClassFactory *>(this);
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    // One static factory: it lives as long as the process.
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }

    HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown *outer, REFIID iid, void **object) override
    {
        if (outer)
            return CLASS_E_NOAGGREGATION;
        if (Within(L"NotReady")) {
            StandIn::Record(L"not ready");
            return CO_E_SERVER_EXEC_FAILURE;
        }
        // Hung while making it: neither answers nor handles a message.
        if (const DWORD hang = StandIn::Number(L"HangCreate", 0)) {
            StandIn::Record(L"creating");
            Sleep(hang);
        }
        MadeOne = true;
        auto *application = new Application;
        const HRESULT result = application->QueryInterface(iid, object);
        application->Release();
        return result;
    }
    HRESULT STDMETHODCALLTYPE LockServer(BOOL lock) override
    {
        if (lock)
            ObjectMade();
        else
            ObjectGone();
        return S_OK;
    }
};

// Busy as PowerPoint is while it starts or shows a dialog: every incoming
// call is turned away as "retry later", or turned away outright.
class BusyFilter : public IMessageFilter
{
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void **object) override
    {
        if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IMessageFilter)) {
            *object = static_cast<IMessageFilter *>(this);
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }

    DWORD STDMETHODCALLTYPE HandleInComingCall(DWORD, HTASK, DWORD, LPINTERFACEINFO) override
    {
        if (Within(L"Busy")) {
            StandIn::Record(L"retry later");
            return SERVERCALL_RETRYLATER;
        }
        if (Within(L"Reject")) {
            StandIn::Record(L"rejected");
            return SERVERCALL_REJECTED;
        }
        return SERVERCALL_ISHANDLED;
    }
    DWORD STDMETHODCALLTYPE RetryRejectedCall(HTASK, DWORD, DWORD) override { return DWORD(-1); }
    DWORD STDMETHODCALLTYPE MessagePending(HTASK, DWORD, DWORD) override { return PENDINGMSG_WAITDEFPROCESS; }
};

Factory TheFactory;
BusyFilter TheFilter;

// The command line without the program's own name.
std::wstring Parameters()
{
    const wchar_t *line = GetCommandLineW();
    if (*line == L'"') {
        ++line;
        while (*line && *line != L'"')
            ++line;
        if (*line)
            ++line;
    } else {
        while (*line && *line != L' ' && *line != L'\t')
            ++line;
    }
    if (*line == L' ' || *line == L'\t')
        ++line;
    return line;
}

// Waits `milliseconds` while handling the thread's messages.
void Pump(DWORD milliseconds)
{
    const ULONGLONG until = GetTickCount64() + milliseconds;
    for (;;) {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        const ULONGLONG now = GetTickCount64();
        if (now >= until)
            return;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, DWORD(until - now), QS_ALLINPUT);
    }
}

void CALLBACK IdleTimeout(HWND, UINT, UINT_PTR, DWORD)
{
    if (!MadeOne)
        PostQuitMessage(0);
}

} // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int)
{
    // The start is recorded at the moment the process was created, inside
    // the caller's ShellExecute or activation, not when this code got to run.
    FILETIME created = {}, exited = {}, kernel = {}, user = {};
    GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user);
    const unsigned long long time =
        (static_cast<unsigned long long>(created.dwHighDateTime) << 32) | created.dwLowDateTime;
    wchar_t folder[MAX_PATH] = {};
    GetCurrentDirectoryW(MAX_PATH, folder);
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    GetStartupInfoW(&startup);
    const int show = (startup.dwFlags & STARTF_USESHOWWINDOW) ? startup.wShowWindow : -1;
    StandIn::Record(time,
                    L"launch show=" + std::to_wstring(show) + L" folder=" + folder + L" parameters=" + Parameters());

    if (FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)))
        return 1;
    CoRegisterMessageFilter(&TheFilter, nullptr);

    // Starting up: no class object yet.
    Pump(StandIn::Number(L"RegisterDelay", 1500));
    // Running, but never offering its object (as a PowerPoint that runs
    // with other rights than the caller's looks to COM).
    if (StandIn::Number(L"NeverOffer", 0) == 1) {
        StandIn::Record(L"never offers");
        Pump(StandIn::Number(L"IdleLimit", 30000));
        CoUninitialize();
        return 0;
    }
    // The tests register a class identifier of their own each time.
    CLSID classId = StandInClassId;
    const std::wstring configured = StandIn::Text(L"ClassId");
    if (!configured.empty() && FAILED(CLSIDFromString(configured.c_str(), &classId)))
        classId = StandInClassId;
    DWORD cookie = 0;
    if (FAILED(CoRegisterClassObject(classId, &TheFactory, CLSCTX_LOCAL_SERVER, REGCLS_MULTIPLEUSE, &cookie))) {
        StandIn::Record(L"register failed");
        CoUninitialize();
        return 1;
    }
    RegisteredAt = StandIn::Now();
    StandIn::Record(L"register");

    SetTimer(nullptr, 0, StandIn::Number(L"IdleLimit", 30000), IdleTimeout);
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    CoRevokeClassObject(cookie);
    CoRegisterMessageFilter(nullptr, nullptr);
    CoUninitialize();
    return 0;
}
