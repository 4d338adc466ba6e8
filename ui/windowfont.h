#pragma once

#include <QFont>

// The window's typeface, Arial bold, at `pointSize`, drawn the way this
// platform draws it best (windowfont_unix.cpp, windowfont_win.cpp).
QFont ArialBold(qreal pointSize);
