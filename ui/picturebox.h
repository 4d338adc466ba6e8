#pragma once

#include <QLabel>

// Labels that show a picture are picture boxes: they keep their colours when
// a skin comes. The window marks them with this property.
inline constexpr char PictureBoxProperty[] = "pictureBox";

inline void MarkAsPictureBox(QLabel *label)
{
    label->setProperty(PictureBoxProperty, true);
}
