#pragma once

#include "app/skinframework.h"

struct Environment;
class Form1;
class PresentationProgram;

// Start-up and close of the main window: its load handler, run once before
// the window is first shown, and its close handlers, raised by the window.
class Form1Lifecycle
{
public:
    Form1Lifecycle(Form1 &form, const Environment &environment, PresentationProgram &presentationProgram);

    // Each statement is one numbered step; a failing step is reported under
    // its line number and start-up goes on with the next one.
    void Form_Load();
    void Form_QueryUnload(bool &Cancel, int UnloadMode);
    void Form_Unload(bool &Cancel);

private:
    Form1 &m_form;
    const Environment &m_environment;
    PresentationProgram &m_presentationProgram;
    // The skin engine that start-up hands the skin beside the program to.
    SkinFramework SkinFramework1;
};
