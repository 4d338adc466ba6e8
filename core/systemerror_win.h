#pragma once

// The system's own words for a Windows error code (a Win32 error or an
// HRESULT), for the Windows implementation files only.

#include <QString>

#include <qt_windows.h>

// The system's text for `code`, trimmed, or the empty text when it has none.
QString SystemErrorText(DWORD code);
