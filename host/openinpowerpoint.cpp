/*
 * Hands a file to the presentation program in five numbered steps: launch it, obtain a session,
 * open the file, make it visible, then release the session.
 */
#include "host/openinpowerpoint.h"

#include "core/errorreport.h"
#include "core/failure.h"
#include "host/presentationprogram.h"

namespace {

// Throws a Failure when obtain gave no session, so the open and show steps fail in their own
// steps.
PresentationSession &held(const std::unique_ptr<PresentationSession> &session)
{
    if (!session)
        throw Failure(QStringLiteral("The presentation program is not available."));
    return *session;
}

} // namespace

void OpenInPowerPoint(const QString &path, PresentationProgram &program, HandlerSteps &steps)
{
    std::unique_ptr<PresentationSession> session;
    steps.run(116, [&] { program.launch(); });
    steps.run(118, [&] { session = program.obtain(); });
    steps.run(120, [&] { held(session).open(path); });
    steps.run(122, [&] { held(session).makeVisible(); });
    // Releasing the session ends the hold taken by obtain.
    steps.run(124, [&] { session.reset(); });
}
