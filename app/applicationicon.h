#pragma once

#include <QIcon>

#include <initializer_list>

// The application icon with its images of the given sizes (it is drawn at 32,
// 48, 128 and 256 pixels square). An image is decoded from the program's
// resources each time a size is asked for and not kept, not even in
// QPixmapCache: the window system takes the images once when the icon is set,
// and on a display without window icons nobody asks at all.
QIcon ApplicationIcon(std::initializer_list<int> sizes);
