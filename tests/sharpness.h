#pragma once

// How much fine detail a picture holds: the mean square of the discrete
// Laplacian of its grey values (each pixel against its four neighbours),
// over the whole picture but its outermost pixels. A picture blown up from
// a smaller one loses most of it; one drawn at the larger size keeps its
// edges a pixel wide and scores several times higher.

#include <QImage>

inline double HighFrequencyEnergy(const QImage &picture)
{
    const QImage grey = picture.convertToFormat(QImage::Format_Grayscale8);
    const int width = grey.width();
    const int height = grey.height();
    if (width < 3 || height < 3)
        return 0;
    double sum = 0;
    for (int y = 1; y < height - 1; ++y) {
        const uchar *above = grey.constScanLine(y - 1);
        const uchar *row = grey.constScanLine(y);
        const uchar *below = grey.constScanLine(y + 1);
        for (int x = 1; x < width - 1; ++x) {
            const double laplacian = 4.0 * row[x] - row[x - 1] - row[x + 1] - above[x] - below[x];
            sum += laplacian * laplacian;
        }
    }
    return sum / (double(width - 2) * (height - 2));
}
