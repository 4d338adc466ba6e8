/*
 * Draws the program's own pictures with QPainter and packs cursor pictures into a Windows .cur
 * file. applicationIcon paints a fixed 256-unit design scaled to the requested size.
 * handCursorImage paints a 32-unit hand at an integer scale, and handCursorHotspot gives the
 * fingertip at that same scale. curFile writes a directory of the given images, then each one as a
 * 32-bit bottom-up bitmap followed by its one-bit mask. defaultSkin returns the push-button style
 * sheet as literal bytes.
 */
#include "programpictures.h"

#include <QDataStream>
#include <QIODevice>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

QImage applicationIcon(int size)
{
    QImage img(size, size, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // All coordinates below lie in a 256 x 256 box; at size 32 one unit is 0.125 pixels.
    p.scale(size / 256.0, size / 256.0);

    // A rounded tile in the catalog's blue and purple...
    const QRectF tile(8, 8, 240, 240);
    QLinearGradient tileFill(tile.topLeft(), tile.bottomRight());
    tileFill.setColorAt(0, QColor(0x2B, 0x4C, 0xB3));
    tileFill.setColorAt(1, QColor(0x6A, 0x2C, 0x9C));
    p.setPen(Qt::NoPen);
    p.setBrush(tileFill);
    p.drawRoundedRect(tile, 48, 48);

    // ...holding a slide on an easel: a white card with a title bar and a swoosh.
    const QRectF card(40, 52, 176, 128);
    p.setBrush(QColor(0, 0, 0, 60));
    // The shadow is the card moved 6 units down in translucent black, drawn first so that only its
    // lower edge shows below the white card.
    p.drawRoundedRect(card.translated(0, 6), 10, 10);
    p.setBrush(Qt::white);
    p.drawRoundedRect(card, 10, 10);
    p.setBrush(QColor(0x3A, 0x6F, 0xD8));
    p.drawRoundedRect(QRectF(58, 72, 100, 16), 6, 6);
    p.setBrush(QColor(0xB8, 0xC4, 0xDE));
    p.drawRoundedRect(QRectF(58, 98, 70, 10), 5, 5);
    QPainterPath swoosh;
    swoosh.moveTo(40, 170);
    swoosh.cubicTo(100, 120, 160, 180, 216, 118);
    swoosh.lineTo(216, 170);
    swoosh.quadTo(216, 180, 206, 180);
    swoosh.lineTo(50, 180);
    swoosh.quadTo(40, 180, 40, 170);
    QLinearGradient swooshFill(40, 0, 216, 0);
    swooshFill.setColorAt(0, QColor(0x7A, 0xC1, 0x43));
    swooshFill.setColorAt(1, QColor(0x2A, 0x9D, 0x9A));
    p.setBrush(swooshFill);
    p.drawPath(swoosh);

    // The easel legs: the card ends at y 180, a short post leaves just below it, and two legs
    // spread from a point on that post.
    p.setPen(QPen(QColor(255, 255, 255, 235), 12, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(128, 186), QPointF(128, 204));
    p.drawLine(QPointF(128, 192), QPointF(92, 226));
    p.drawLine(QPointF(128, 192), QPointF(164, 226));
    return img;
}

QPoint handCursorHotspot(int scale)
{
    // The point is in the 32-unit drawing and is scaled like it: scale 2 gives (22, 2) on the
    // 64-pixel image.
    return QPoint(11, 1) * scale;
}

QImage handCursorImage(int scale)
{
    QImage img(32 * scale, 32 * scale, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // The same drawing at any scale: the larger image is as sharp, not blown up.
    if (scale != 1)
        p.scale(scale, scale);
    // A pointing hand: the index finger up, its tip at the hotspot.
    QPainterPath hand;
    hand.moveTo(9.5, 3.5);
    hand.cubicTo(9.5, 1.0, 13.5, 1.0, 13.5, 3.5);
    hand.lineTo(13.5, 12.0);
    hand.cubicTo(13.5, 10.0, 17.5, 10.0, 17.5, 12.5);
    hand.lineTo(17.5, 13.5);
    hand.cubicTo(17.5, 11.5, 21.5, 11.5, 21.5, 14.0);
    hand.lineTo(21.5, 15.0);
    hand.cubicTo(21.5, 13.0, 25.5, 13.0, 25.5, 15.5);
    hand.lineTo(25.5, 22.0);
    hand.cubicTo(25.5, 26.0, 23.5, 28.5, 21.5, 29.5);
    hand.lineTo(12.5, 29.5);
    hand.cubicTo(10.5, 27.5, 7.0, 23.0, 4.5, 19.5);
    hand.cubicTo(3.0, 17.5, 5.5, 15.0, 7.5, 16.5);
    hand.lineTo(9.5, 18.5);
    hand.closeSubpath();
    p.setPen(QPen(Qt::black, 1.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::white);
    p.drawPath(hand);
    // Knuckle creases between the folded fingers.
    p.setPen(QPen(Qt::black, 1.0, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(17.5, 13.5), QPointF(17.5, 18.0));
    p.drawLine(QPointF(21.5, 15.0), QPointF(21.5, 19.0));
    return img;
}

QByteArray curFile(const QList<CursorImage> &images)
{
    QList<QImage> pictures;
    for (const CursorImage &entry : images)
        pictures.append(entry.image.convertToFormat(QImage::Format_ARGB32));
    // One mask bit per pixel, each row padded to whole 32-bit words: width 32 gives 4 bytes, width
    // 33 gives 8.
    const auto maskStride = [](const QImage &image) { return ((image.width() + 31) / 32) * 4; };
    const auto imageBytes = [&](const QImage &image) {
        // The size of one image's data: a 40-byte header, 4 bytes per pixel, then the mask; for 32
        // x 32 that is 40 + 4096 + 128 = 4264.
        return 40 + quint32(image.width() * image.height() * 4 + maskStride(image) * image.height());
    };

    QByteArray out;
    QDataStream s(&out, QIODevice::WriteOnly);
    s.setByteOrder(QDataStream::LittleEndian);
    // Directory: type 2 is a cursor; each entry's two 16-bit fields hold its hotspot.
    s << quint16(0) << quint16(2) << quint16(pictures.size());
    // The first picture starts after the 6-byte header and one 16-byte entry per image: with two
    // images at offset 38.
    quint32 offset = 6 + 16 * quint32(pictures.size());
    for (int i = 0; i < pictures.size(); ++i) {
        const QImage &image = pictures[i];
        // Width and height get one byte each, so a 256-pixel image writes 0; the colour count and
        // reserved byte are 0.
        s << quint8(image.width()) << quint8(image.height()) << quint8(0) << quint8(0) << quint16(images[i].hotspot.x())
          << quint16(images[i].hotspot.y()) << imageBytes(image) << offset;
        // Each later picture starts where the one before ends, so the offsets follow the order of
        // `images`.
        offset += imageBytes(image);
    }
    for (const QImage &image : std::as_const(pictures)) {
        const int w = image.width(), h = image.height();
        const int stride = maskStride(image);
        // The bitmap: header with the doubled height of colour plus mask, rows bottom-up.
        s << quint32(40) << qint32(w) << qint32(h * 2) << quint16(1) << quint16(32) << quint32(0)
          << quint32(w * h * 4 + stride * h) << qint32(0) << qint32(0) << quint32(0) << quint32(0);
        // Rows go bottom-up, each pixel written as blue, green, red, alpha.
        for (int y = h - 1; y >= 0; --y) {
            const QRgb *row = reinterpret_cast<const QRgb *>(image.constScanLine(y));
            for (int x = 0; x < w; ++x)
                s << quint8(qBlue(row[x])) << quint8(qGreen(row[x])) << quint8(qRed(row[x])) << quint8(qAlpha(row[x]));
        }
        for (int y = h - 1; y >= 0; --y) {
            const QRgb *row = reinterpret_cast<const QRgb *>(image.constScanLine(y));
            // A fresh zeroed row for each line: bits left at 0 keep the colour pixel.
            QByteArray mask(stride, '\0');
            for (int x = 0; x < w; ++x)
                if (qAlpha(row[x]) == 0) // transparent where the picture is
                    mask[x / 8] = char(mask[x / 8] | (0x80 >> (x % 8)));
            s.writeRawData(mask.constData(), static_cast<int>(mask.size()));
        }
    }
    return out;
}

QByteArray defaultSkin()
{
    // A raw string, so the quotes, colons and line breaks of the style sheet stay exactly as
    // written.
    return QByteArrayLiteral(R"(/* Tamberlyn default skin: calm push buttons for a white window. */

QPushButton {
    font-family: "Arial";
    font-size: 11.25pt;
    font-weight: bold;
    color: #1f2d4a;
    background-color: qlineargradient(x1: 0, y1: 0, x2: 0, y2: 1, stop: 0 #ffffff, stop: 1 #e8edf5);
    border: 1px solid #a7b3c8;
    border-radius: 4px;
    padding: 2px 12px;
}

QPushButton:hover {
    background-color: qlineargradient(x1: 0, y1: 0, x2: 0, y2: 1, stop: 0 #ffffff, stop: 1 #dbe7f8);
    border-color: #5a84c4;
}

QPushButton:pressed {
    background-color: qlineargradient(x1: 0, y1: 0, x2: 0, y2: 1, stop: 0 #cbd9ee, stop: 1 #dfe8f5);
    border-color: #3c659f;
    padding-top: 3px;
    padding-bottom: 1px;
}

QPushButton:focus {
    border-color: #3c659f;
    outline: none;
}

QPushButton:default {
    border-color: #3c659f;
}

QPushButton:disabled {
    color: #9aa3b3;
    background-color: #f3f5f8;
    border-color: #d3d9e3;
}
)");
}
