#pragma once

// RequirePowerPoint keeps its name in both editions: it checks for LibreOffice
// Impress on Linux and for PowerPoint on Windows (presentationprogram.h).

class Dialogs;
class PresentationProgram;

namespace IsInstalled {

// The start-up check for the presentation program. Returns true when it can
// be found; otherwise tells the user and returns false, and the program ends
// before its window is ever shown. Never starts the program.
bool RequirePowerPoint(PresentationProgram &program, Dialogs &dialogs);

} // namespace IsInstalled
