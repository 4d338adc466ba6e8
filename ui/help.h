#pragma once

#include <QString>

class Dialogs;

// The two lines that "Help" shows.
QString HelpNoticeText();

// The Help button's handler body: shows the notice (OK only, no icon,
// captioned with the application title). A failure is reported at line 100.
void ShowHelpNotice(Dialogs &dialogs);
