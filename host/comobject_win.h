#pragma once

// The IUnknown part of a COM object of ours that offers one interface:
// counted references, and the object deleted through its own type when the
// last one goes. COM calls through the interface's table, which stays first.

#include <objbase.h>

#include <atomic>

// COM interfaces have no virtual destructor; the object deletes itself in
// Release, through this class's virtual one.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"

template<typename Interface, const IID &InterfaceId>
class ComObject : public Interface
{
public:
    ComObject() = default;
    virtual ~ComObject() = default;
    ComObject(const ComObject &) = delete;
    ComObject &operator=(const ComObject &) = delete;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void **object) override
    {
        if (!object)
            return E_POINTER;
        if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, InterfaceId)) {
            *object = static_cast<Interface *>(this);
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
            lastReleased();
            delete this;
        }
        return left;
    }

protected:
    // Runs as the last reference goes, before the object is deleted.
    virtual void lastReleased() {}

private:
    std::atomic<ULONG> m_references{1};
};

#pragma GCC diagnostic pop
