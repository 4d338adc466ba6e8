#pragma once

// The routine keeps its name in both editions: the presentation program is
// LibreOffice Impress on Linux and PowerPoint on Windows (presentationprogram.h).

#include <QString>

class HandlerSteps;
class PresentationProgram;

// Hands a written file to the presentation program in five numbered steps of
// the calling handler (lines 116 to 124); each failure is reported under its
// own line and the next step runs.
void OpenInPowerPoint(const QString &path, PresentationProgram &program, HandlerSteps &steps);
