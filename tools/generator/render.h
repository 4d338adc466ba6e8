#pragma once

// Pictures of a design drawn with QPainter from the same shapes and text boxes
// that the template file holds.

#include "design.h"

#include <QImage>

// The sample title slide as the template shows it, `width` x `height` pixels.
QImage renderTitleSlide(const Design &design, int width, int height);

// The sample slide's texts; the template file and the picture share them.
QString sampleSubtitle();
