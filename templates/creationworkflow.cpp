/*
 * Runs the create-template action from start to finish. It sets a busy flag for the whole run,
 * checks in turn that the archive exists, the catalog has entries and the output folder exists,
 * then extracts the selected entry to "<folder><name>.potx", opens it in the presentation program
 * and says "Done.". Each check and action goes through HandlerSteps, and the code treats the
 * return of steps.run as whether that step completed.
 */
#include "templates/creationworkflow.h"

#include "core/dialogs.h"
#include "core/environment.h"
#include "core/errorreport.h"
#include "core/failure.h"
#include "host/openinpowerpoint.h"
#include "templates/archive.h"
#include "templates/mainhelpers.h"

#include <QDir>
#include <QFileInfo>

namespace {

// Clears the flag however the run ends.
class BusyScope
{
public:
    // The constructor sets the flag and the destructor clears it, so the flag is cleared whether
    // the run returns or throws.
    explicit BusyScope(bool &busy) : m_busy(busy) { m_busy = true; }
    ~BusyScope() { m_busy = false; }
    BusyScope(const BusyScope &) = delete;
    BusyScope &operator=(const BusyScope &) = delete;

private:
    bool &m_busy;
};

} // namespace

// For example, "C:\Out" and "Purple" give "C:\Out\Purple.potx" with the native separator.
// "C:\Out\" gets no second separator.
QString OutputPath(const QString &outputFolderText, const QString &name)
{
    QString path = outputFolderText;
    if (!path.endsWith(QDir::separator()))
        path += QDir::separator();
    return path + name + QStringLiteral(".potx");
}

void CreateSamplePresentation(const CreationInputs &inputs, const Environment &environment,
                              PresentationProgram &program, bool &busy, const QString &procedure)
{
    Dialogs &dialogs = environment.dialogs;
    if (busy) // 100
        return;
    // The scope is created only after the busy check. A rejected second press therefore leaves the
    // running call's flag set.
    const BusyScope busyScope(busy); // 102, and 132 on the way out
    HandlerSteps steps(dialogs, procedure);

    const QString archivePath = environment.programFile(TemplateArchiveFileName);
    const bool archiveMissing = steps.test(104, [&] { return !Main::FileExists(archivePath); });
    if (archiveMissing) {
        steps.run(130, [&] {
            dialogs.message(QDir::toNativeSeparators(environment.programFolder) + QDir::separator()
                            + QStringLiteral("templates.dat not found"));
        });
        return;
    }

    if (steps.test(106, [&] { return inputs.catalogItemCount() < 1; }))
        return;

    if (steps.test(108, [&] { return !Main::IsFolder(inputs.outputFolderText()); })) {
        steps.run(128,
                  [&] { dialogs.message(QStringLiteral("Folder does not exist. Please select another folder.")); });
        return;
    }

    QString outputPath;
    bool written = false;
    const bool extracted = steps.run(114, [&] {
        const int position = inputs.selectedPosition();
        // The position is 0 when nothing is selected, which fails here before any path is built.
        // The position is then narrowed to qint16 for the archive.
        if (position < 1)
            throw Failure(QStringLiteral("No template is selected."));
        outputPath = OutputPath(inputs.outputFolderText(), inputs.selectedName());
        // ExtractTemplate returns false after showing its own "Invalid File" box. Then written
        // stays false and nothing is opened or reported.
        written = ExtractTemplate(archivePath, outputPath, qint16(position), dialogs);
    });
    // A file that was not written is neither handed over nor reported as done.
    if (!extracted || !written)
        return;

    OpenInPowerPoint(QFileInfo(outputPath).absoluteFilePath(), program, steps);
    steps.run(126, [&] { dialogs.message(QStringLiteral("Done.")); });
}
