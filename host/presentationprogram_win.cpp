// PowerPoint as the presentation program: started through the shell as
// "POWERPNT.EXE", then driven through its automation object
// "PowerPoint.Application", late-bound by member name through IDispatch.

#include "host/presentationprogram.h"

#include "core/failure.h"
#include "core/platform.h"

#include <QDir>

#include <qt_windows.h>

#include <objbase.h>
#include <oleauto.h>

#include <initializer_list>
#include <iterator>
#include <vector>

namespace {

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

// COM on this thread for as long as the object lives. Qt's Windows platform
// has usually initialized it already; then this only counts up and down.
class ComApartment
{
public:
    ComApartment() : m_result(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)) {}
    ~ComApartment()
    {
        if (SUCCEEDED(m_result))
            CoUninitialize();
    }
    ComApartment(const ComApartment &) = delete;
    ComApartment &operator=(const ComApartment &) = delete;

private:
    HRESULT m_result;
};

// An owned IDispatch reference, released when it goes.
class Dispatch
{
public:
    Dispatch() = default;
    explicit Dispatch(IDispatch *object) : m_object(object) {}
    ~Dispatch() { reset(); }
    Dispatch(Dispatch &&other) noexcept : m_object(other.m_object) { other.m_object = nullptr; }
    Dispatch &operator=(Dispatch &&other) noexcept
    {
        if (this != &other) {
            reset();
            m_object = other.m_object;
            other.m_object = nullptr;
        }
        return *this;
    }
    Dispatch(const Dispatch &) = delete;
    Dispatch &operator=(const Dispatch &) = delete;

    IDispatch *get() const { return m_object; }
    void reset()
    {
        if (m_object)
            m_object->Release();
        m_object = nullptr;
    }

private:
    IDispatch *m_object = nullptr;
};

// A VARIANT cleared when it goes.
struct Variant : VARIANT
{
    Variant() { VariantInit(this); }
    ~Variant() { VariantClear(this); }
    Variant(const Variant &) = delete;
    Variant &operator=(const Variant &) = delete;
};

// Creates the automation object by its programmatic identifier on this
// machine, in whatever server the registration names.
Dispatch CreateByProgId()
{
    CLSID classId = {};
    HRESULT result = CLSIDFromProgID(ProgId, &classId);
    if (FAILED(result))
        throw Failure(ComErrorText(QStringLiteral("PowerPoint.Application could not be found"), result));
    IDispatch *object = nullptr;
    result = CoCreateInstance(classId, nullptr, CLSCTX_SERVER, IID_IDispatch, reinterpret_cast<void **>(&object));
    if (FAILED(result) || !object)
        throw Failure(ComErrorText(QStringLiteral("PowerPoint.Application could not be created"), result));
    return Dispatch(object);
}

// Calls `member` by name: a property read, a method call or a property write.
// Arguments are given in their natural order.
void Invoke(IDispatch *object, const wchar_t *member, WORD kind, std::initializer_list<VARIANT *> arguments,
            VARIANT *result)
{
    const QString name = QString::fromWCharArray(member);
    DISPID id = DISPID_UNKNOWN;
    LPOLESTR names[] = {const_cast<LPOLESTR>(member)};
    HRESULT code = object->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id);
    if (FAILED(code))
        throw Failure(ComErrorText(QStringLiteral("PowerPoint has no member %1").arg(name), code));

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
    const BSTR description = exception.bstrDescription;
    const QString serverText =
        description ? QString::fromWCharArray(description, int(SysStringLen(description))) : QString();
    if (code == DISP_E_EXCEPTION && FAILED(exception.scode))
        code = exception.scode;
    SysFreeString(exception.bstrSource);
    SysFreeString(exception.bstrDescription);
    SysFreeString(exception.bstrHelpFile);
    if (FAILED(code))
        throw Failure(ComErrorText(QStringLiteral("PowerPoint's %1 failed").arg(name), code, serverText));
}

class PowerPointSession : public PresentationSession
{
public:
    PowerPointSession() : m_application(CreateByProgId()) {}

    // Presentations.Open(path); its result, the presentation, is not kept.
    void open(const QString &absolutePath) override
    {
        Variant presentations;
        Invoke(m_application.get(), L"Presentations", DISPATCH_PROPERTYGET, {}, &presentations);
        if (presentations.vt != VT_DISPATCH || !presentations.pdispVal)
            throw Failure(QStringLiteral("PowerPoint's Presentations gave no collection."));

        Variant fileName;
        fileName.vt = VT_BSTR;
        fileName.bstrVal = SysAllocString(QDir::toNativeSeparators(absolutePath).toStdWString().c_str());
        Variant opened;
        Invoke(presentations.pdispVal, L"Open", DISPATCH_METHOD, {&fileName}, &opened);
    }

    // Visible = True: VARIANT_TRUE is -1, msoTrue to PowerPoint.
    void makeVisible() override
    {
        Variant visible;
        visible.vt = VT_BOOL;
        visible.boolVal = VARIANT_TRUE;
        Invoke(m_application.get(), L"Visible", DISPATCH_PROPERTYPUT, {&visible}, nullptr);
    }

private:
    ComApartment m_apartment; // first in, last out
    Dispatch m_application;
};

class PowerPoint : public PresentationProgram
{
public:
    explicit PowerPoint(ProcessStarter &processes) : m_processes(processes) {}

    // Only whether the automation object can be created: released at once.
    bool isInstalled() override
    {
        const ComApartment apartment;
        try {
            CreateByProgId();
            return true;
        } catch (const Failure &) {
            return false;
        }
    }

    // The parameter string is a pair of quotes: one empty argument.
    void launch() override
    {
        m_processes.startDetached(QStringLiteral("POWERPNT.EXE"), {QString()}, QStringLiteral("C:\\"),
                                  ProcessStarter::Show::Maximized);
    }

    std::unique_ptr<PresentationSession> obtain() override { return std::make_unique<PowerPointSession>(); }

private:
    ProcessStarter &m_processes;
};

} // namespace

std::unique_ptr<PresentationProgram> PlatformPresentationProgram(ProcessStarter &processes)
{
    return std::make_unique<PowerPoint>(processes);
}
