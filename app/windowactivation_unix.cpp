#include "app/windowactivation.h"

// The window manager decides; there is no rule to step past.
void LetWindowsComeToTheFront() {}
