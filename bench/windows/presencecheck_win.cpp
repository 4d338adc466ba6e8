#include "presencecheck.h"

#include <objbase.h>
#include <oleauto.h>

bool CreateAndReleasePowerPoint()
{
    // Qt's Windows platform has set up COM on this thread already; this only
    // counts up.
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    CLSID classId = {};
    if (FAILED(CLSIDFromProgID(L"PowerPoint.Application", &classId)))
        return false;
    IDispatch *object = nullptr;
    const HRESULT created =
        CoCreateInstance(classId, nullptr, CLSCTX_SERVER, IID_IDispatch, reinterpret_cast<void **>(&object));
    if (object)
        object->Release();
    return SUCCEEDED(created) && object;
}
