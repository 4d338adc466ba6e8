#pragma once

// The artwork of a design as a list of simple filled or stroked shapes in slide
// units (EMU). One list feeds both outputs: DrawingML for the template and
// QPainter for the preview, so the two show the same picture.

#include <QColor>
#include <QImage>
#include <QList>
#include <QPainterPath>
#include <QRectF>
#include <QString>

class QPainter;

namespace Ooxml {
class ShapeIds;
}

constexpr double SlideWidth = 9144000.0;  // 10 in, 4:3
constexpr double SlideHeight = 6858000.0; // 7.5 in

// Two-stop fills only: LibreOffice reduces longer gradients to two stops, and
// the preview must match what it shows.
struct Paint
{
    enum Kind { None, Solid, Linear, Radial };
    Kind kind = None;
    QColor from; // alpha carries the transparency
    QColor to;
    double angle = 0; // degrees, clockwise from the x axis, as in DrawingML
};

struct Shape
{
    enum Geometry { Rect, Ellipse, Path };
    Geometry geometry = Rect;
    QRectF box;         // EMU; for Path the control-point rectangle of `path`
    QPainterPath path;  // EMU, absolute slide coordinates
    bool closed = true; // an open path is stroked only
    Paint fill;
    QColor line;          // invalid: no outline
    double lineWidth = 0; // EMU
};

using Scene = QList<Shape>;

Shape rectShape(const QRectF &box, const Paint &fill);
Shape ellipseShape(const QRectF &box, const Paint &fill);
Shape pathShape(const QPainterPath &path, const Paint &fill);
Shape strokeShape(const QPainterPath &path, const QColor &color, double width);

// Paints `scene` onto a painter whose transform maps EMU to device pixels.
void paintScene(QPainter &painter, const Scene &scene);
void paintFill(QPainter &painter, const QPainterPath &outline, const QRectF &box, const Paint &fill);

// DrawingML: the fill element (a:solidFill, a:gradFill or a:noFill).
QString fillXml(const Paint &fill);
// A p:sp element per shape, each taking the part's next shape id.
QString sceneXml(const Scene &scene, Ooxml::ShapeIds &ids);
