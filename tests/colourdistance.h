#pragma once

// How far apart two pictures are in colour: both are scaled down to 64 x 48
// (which evens out anti-aliasing, JPEG noise and a pixel or two of text
// placement), then the Euclidean RGB distance of each pixel pair is averaged.
// 0 means the same colours everywhere; the largest possible value is 441.7.

#include <QImage>

#include <cmath>

inline double colourDistance(const QImage &a, const QImage &b)
{
    const QSize size(64, 48);
    const QImage x =
        a.convertToFormat(QImage::Format_RGB32).scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const QImage y =
        b.convertToFormat(QImage::Format_RGB32).scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    double sum = 0;
    for (int row = 0; row < size.height(); ++row) {
        const QRgb *p = reinterpret_cast<const QRgb *>(x.constScanLine(row));
        const QRgb *q = reinterpret_cast<const QRgb *>(y.constScanLine(row));
        for (int col = 0; col < size.width(); ++col) {
            const double dr = qRed(p[col]) - qRed(q[col]);
            const double dg = qGreen(p[col]) - qGreen(q[col]);
            const double db = qBlue(p[col]) - qBlue(q[col]);
            sum += std::sqrt(dr * dr + dg * dg + db * db);
        }
    }
    return sum / (size.width() * size.height());
}
