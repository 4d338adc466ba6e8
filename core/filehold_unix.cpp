#include "core/filehold.h"

// An open file never stops another from being renamed over it here.
bool HeldByAnotherProgram(const QString &)
{
    return false;
}
