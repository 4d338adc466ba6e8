#pragma once

#include <QString>

struct Environment;
class PresentationProgram;

// What the creation reads from the main window, at the step that needs it.
class CreationInputs
{
public:
    virtual ~CreationInputs() = default;
    virtual QString outputFolderText() const = 0;
    // The entries the catalog list holds.
    virtual int catalogItemCount() const = 0;
    // 1-based position of the selected catalog entry, 0 when none is selected.
    virtual int selectedPosition() const = 0;
    virtual QString selectedName() const = 0;
};

// The output folder text, one separator only when it lacks one, the name and
// ".potx".
QString OutputPath(const QString &outputFolderText, const QString &name);

// Writes the selected template into the output folder, hands it to the
// presentation program and says "Done.". `busy` keeps a second press during a
// run from doing anything; it is cleared again on every path. Failures are
// reported under `procedure`, the handler that runs the creation.
void CreateSamplePresentation(const CreationInputs &inputs, const Environment &environment,
                              PresentationProgram &program, bool &busy, const QString &procedure);
