#pragma once

// Lets the program's own windows come to the front and take the focus when
// they are activated: a message box after PowerPoint has taken the
// foreground must not open behind it. Windows otherwise lets only the
// foreground process do so and just flashes the task-bar button
// (windowactivation_win.cpp); elsewhere there is nothing to set. Called once
// at start-up (Startup), after the application is made.
void LetWindowsComeToTheFront();
