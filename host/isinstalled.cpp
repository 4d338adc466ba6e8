/*
 * Asks the presentation program whether it is installed and treats any exception from that check
 * as not installed. Only then does it show the user a message and return false.
 */
#include "host/isinstalled.h"

#include "core/dialogs.h"
#include "host/presentationprogram.h"

namespace IsInstalled {

bool RequirePowerPoint(PresentationProgram &program, Dialogs &dialogs)
{
    bool installed = false;
    try {
        installed = program.isInstalled();
    } catch (...) {
        // A check that cannot answer counts as "not installed".
    }
    if (installed)
        return true;
    dialogs.message(QStringLiteral("PowerPoint is not installed on this computer. You need to have it "
                                   "installed to use this software without error."));
    return false;
}

} // namespace IsInstalled
