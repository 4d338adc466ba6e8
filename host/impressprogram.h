#pragma once

#include "host/presentationprogram.h"

// LibreOffice Impress as the presentation program. It is found on PATH as
// "soffice" (else "libreoffice") and always started with an argument list and
// an absolute document path, never through a shell, so no folder name can be
// read as an option or a command.
class ImpressProgram : public PresentationProgram
{
public:
    bool isInstalled() override;
    void launch() override;
    std::unique_ptr<PresentationSession> obtain() override;

    // The absolute path of the program, or the empty text when it is missing.
    static QString locate();
};
