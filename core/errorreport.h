#pragma once

// The error report of the reporting handlers (its text and the box that shows
// it) and HandlerSteps, the numbered-step runner that reports each failing step.

#include <QString>

#include <functional>

class Dialogs;

// The one report of an unexpected failure inside a reporting handler.
QString ErrorReportText(const QString &description, const QString &location, int line);
void Report(Dialogs &dialogs, const QString &location, int line, const QString &description);

// Location text of a handler of the main window, e.g. for "Form_Load":
// "in Brisenwold2021/08/31.Form1.Form_Load ".
QString HandlerLocation(const QString &procedure);

// Runs the numbered steps of one reporting handler. A step that fails is
// reported under its line number and the handler goes on with the next step:
// nothing is retried, nothing undone, nothing ends early.
class HandlerSteps
{
public:
    HandlerSteps(Dialogs &dialogs, const QString &procedure);

    // A plain step. Returns false when it failed (and was reported).
    bool run(int line, const std::function<void()> &step);

    // A test of a condition. A test that fails is reported and counts as
    // passed, so the steps it guards run.
    bool test(int line, const std::function<bool()> &condition);

private:
    bool guarded(int line, const std::function<void()> &step);

    Dialogs &m_dialogs;
    QString m_location;
};
