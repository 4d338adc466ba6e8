/*
 * Lets FormatMessageW allocate the system's message for the code, copies the reported length into
 * a trimmed QString, and frees the buffer with LocalFree.
 */
#include "core/systemerror_win.h"

QString SystemErrorText(DWORD code)
{
    wchar_t *message = nullptr;
    const DWORD length =
        FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                       nullptr, code, 0, reinterpret_cast<wchar_t *>(&message), 0, nullptr);
    const QString text = length ? QString::fromWCharArray(message, int(length)).trimmed() : QString();
    LocalFree(message);
    return text;
}
