// Stands in for PowerPoint's automation object: an in-process server that the
// tests register under the ProgID "PowerPoint.Application". It answers the
// members the program calls late-bound through IDispatch (Presentations, its
// Open, Visible) and records each call, as well as the creation and the final
// release of the application object (see standinlog.h).
//
// With TAMBERLYN_STANDIN_OPEN_FAILS=1 in the environment, Open fails the way
// an automation server reports a failure: DISP_E_EXCEPTION with a text.

#include "standinlog.h"

#include <objbase.h>
#include <oleauto.h>

#include <atomic>
#include <string>

namespace {

// {6F1B8C1E-2D4A-4E57-9A63-7A1D2C9B5E01}
const CLSID StandInClassId = {0x6f1b8c1e, 0x2d4a, 0x4e57, {0x9a, 0x63, 0x7a, 0x1d, 0x2c, 0x9b, 0x5e, 0x01}};

std::atomic<long> LiveObjects{0};

void Record(const std::wstring &what)
{
    StandIn::Record(StandIn::Now(), what);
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
class DispatchObject : public IDispatch
{
public:
    DispatchObject() { ++LiveObjects; }
    virtual ~DispatchObject() { --LiveObjects; }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void **object) override
    {
        if (!object)
            return E_POINTER;
        if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IDispatch)) {
            *object = static_cast<IDispatch *>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++m_references; }
    ULONG STDMETHODCALLTYPE Release() override
    {
        const ULONG left = --m_references;
        if (left == 0) {
            released();
            delete this;
        }
        return left;
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT *count) override
    {
        *count = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo **) override { return E_NOTIMPL; }

protected:
    virtual void released() {}

private:
    std::atomic<ULONG> m_references{1};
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
        Record(L"Open " + std::wstring(fileName.bstrVal, SysStringLen(fileName.bstrVal)) + L" arguments="
               + std::to_wstring(parameters->cArgs));
        VariantClear(&fileName);
        if (StandIn::Environment(L"TAMBERLYN_STANDIN_OPEN_FAILS") == L"1")
            return Raise(exception, L"The stand-in could not open the file.");
        if (result)
            VariantInit(result);
        return S_OK;
    }
};

class Application : public DispatchObject
{
public:
    Application() { Record(L"create"); }

    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR *names, UINT count, LCID, DISPID *ids) override
    {
        static const Member members[] = {{L"Presentations", 1}, {L"Visible", 2}};
        return Lookup(members, 2, names, count, ids);
    }

    HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS *parameters, VARIANT *result,
                                     EXCEPINFO *, UINT *) override
    {
        if (id == 1 && (flags & DISPATCH_PROPERTYGET)) {
            Record(L"Presentations");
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
            Record(L"Visible " + std::to_wstring(value.lVal) + L" type=" + std::to_wstring(parameters->rgvarg[0].vt));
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
    void released() override { Record(L"release"); }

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
    // One static factory: it lives as long as the DLL.
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }

    HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown *outer, REFIID iid, void **object) override
    {
        if (outer)
            return CLASS_E_NOAGGREGATION;
        auto *application = new Application;
        const HRESULT result = application->QueryInterface(iid, object);
        application->Release();
        return result;
    }
    HRESULT STDMETHODCALLTYPE LockServer(BOOL) override { return S_OK; }
};

Factory TheFactory;

} // namespace

STDAPI DllGetClassObject(REFCLSID classId, REFIID iid, LPVOID *object)
{
    if (!IsEqualCLSID(classId, StandInClassId))
        return CLASS_E_CLASSNOTAVAILABLE;
    return TheFactory.QueryInterface(iid, object);
}

STDAPI DllCanUnloadNow()
{
    return LiveObjects == 0 ? S_OK : S_FALSE;
}
