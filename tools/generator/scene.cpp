/*
 * Turns a Scene into both of its outputs: DrawingML text for the template (sceneXml, built from
 * geometryXml, fillXml and lineXml) and QPainter drawing for the preview (paintScene and
 * paintFill). The shape constructors set a box and a path that agree, so both outputs start from
 * one geometry. Gradient painting copies DrawingML's rules: linearFor matches a linear fill with
 * scaled="0", and the radial case matches a circular path fill that reaches the box corners.
 * sceneXml takes one id per shape from the shared ShapeIds and numbers the shape names from 1
 * within each call.
 */
#include "scene.h"

#include "ooxmlvalues.h"

#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>
#include <QtMath>

namespace {

QString colorXml(const QColor &c)
{
    // Two upper-case hex digits per channel: (255, 128, 0) gives FF8000.
    const QString rgb = QStringLiteral("%1%2%3")
                            .arg(c.red(), 2, 16, QLatin1Char('0'))
                            .arg(c.green(), 2, 16, QLatin1Char('0'))
                            .arg(c.blue(), 2, 16, QLatin1Char('0'))
                            .toUpper();
    // An opaque colour gets no alpha element.
    if (c.alpha() == 255)
        return QStringLiteral("<a:srgbClr val=\"%1\"/>").arg(rgb);
    // The alpha is rounded to whole percent first, so 0.503 and 0.497 both become 0.5 before
    // Ooxml::positiveFixedPercentage turns it into the attribute value.
    const int alpha =
        Ooxml::positiveFixedPercentage(std::round(c.alphaF() * 100.0) / 100.0); // whole percent, like Office writes
    return QStringLiteral("<a:srgbClr val=\"%1\"><a:alpha val=\"%2\"/></a:srgbClr>").arg(rgb).arg(alpha);
}

// The gradient line of a DrawingML linear fill with scaled="0": it runs at
// `angle` through the box centre and is just long enough that the end stops
// touch the box's far corners.
QLinearGradient linearFor(const QRectF &box, const Paint &fill)
{
    const double a = qDegreesToRadians(fill.angle);
    const double dx = std::cos(a), dy = std::sin(a);
    // Half the length is the half-box projected onto the direction: a 200 x 100 box gives 100 at 0
    // degrees, 50 at 90, and (141.4 + 70.7) / 2 = 106.1 at 45.
    const double half = (box.width() * std::abs(dx) + box.height() * std::abs(dy)) / 2.0;
    const QPointF c = box.center();
    QLinearGradient g(c - QPointF(dx, dy) * half, c + QPointF(dx, dy) * half);
    g.setColorAt(0, fill.from);
    g.setColorAt(1, fill.to);
    return g;
}

QString geometryXml(const Shape &s)
{
    // Preset shapes need no points; the xfrm written by sceneXml gives their place and size.
    if (s.geometry == Shape::Rect)
        return QStringLiteral("<a:prstGeom prst=\"rect\"><a:avLst/></a:prstGeom>");
    if (s.geometry == Shape::Ellipse)
        return QStringLiteral("<a:prstGeom prst=\"ellipse\"><a:avLst/></a:prstGeom>");

    const QRectF &b = s.box;
    // Points are relative to the box's top left, since the path's own size below equals the box
    // size.
    auto pt = [&](const QPointF &p) {
        return QStringLiteral("<a:pt x=\"%1\" y=\"%2\"/>")
            .arg(Ooxml::coordinate(p.x() - b.left()))
            .arg(Ooxml::coordinate(p.y() - b.top()));
    };
    QString out = QStringLiteral("<a:custGeom><a:avLst/><a:gdLst/><a:ahLst/><a:cxnLst/>"
                                 "<a:rect l=\"l\" t=\"t\" r=\"r\" b=\"b\"/><a:pathLst>");
    out += QStringLiteral("<a:path w=\"%1\" h=\"%2\"%3>")
               .arg(Ooxml::positiveCoordinate(b.width(), 1))
               .arg(Ooxml::positiveCoordinate(b.height(), 1))
               .arg(s.closed ? QString() : QStringLiteral(" fill=\"none\""));
    const QPainterPath &p = s.path;
    for (int i = 0; i < p.elementCount(); ++i) {
        const QPainterPath::Element e = p.elementAt(i);
        switch (e.type) {
        case QPainterPath::MoveToElement:
            // In a closed shape every subpath after the first closes the one before it, and the
            // last is closed after the loop.
            if (i > 0 && s.closed)
                out += QStringLiteral("<a:close/>");
            out += QStringLiteral("<a:moveTo>%1</a:moveTo>").arg(pt(e));
            break;
        case QPainterPath::LineToElement:
            out += QStringLiteral("<a:lnTo>%1</a:lnTo>").arg(pt(e));
            break;
        case QPainterPath::CurveToElement:
            // Qt stores a cubic as a CurveToElement holding the first control point and two
            // CurveToDataElements holding the second control point and the end, so the three are
            // written together and the data elements are skipped.
            out += QStringLiteral("<a:cubicBezTo>%1%2%3</a:cubicBezTo>")
                       .arg(pt(e), pt(p.elementAt(i + 1)), pt(p.elementAt(i + 2)));
            i += 2;
            break;
        case QPainterPath::CurveToDataElement:
            // Reached only if a data element turns up on its own; the curve case above steps over
            // them.
            break;
        }
    }
    if (s.closed)
        out += QStringLiteral("<a:close/>");
    out += QStringLiteral("</a:path></a:pathLst></a:custGeom>");
    return out;
}

QString lineXml(const Shape &s)
{
    // An invalid colour or a width of zero or less writes an explicit empty line, the same case in
    // which paintScene draws no stroke.
    if (!s.line.isValid() || s.lineWidth <= 0)
        return QStringLiteral("<a:ln><a:noFill/></a:ln>");
    return QStringLiteral("<a:ln w=\"%1\" cap=\"rnd\"><a:solidFill>%2</a:solidFill><a:round/></a:ln>")
        .arg(Ooxml::lineWidth(s.lineWidth))
        .arg(colorXml(s.line));
}

} // namespace

Shape rectShape(const QRectF &box, const Paint &fill)
{
    Shape s;
    s.geometry = Shape::Rect;
    s.box = box;
    s.path.addRect(box);
    s.fill = fill;
    return s;
}

Shape ellipseShape(const QRectF &box, const Paint &fill)
{
    Shape s;
    s.geometry = Shape::Ellipse;
    s.box = box;
    s.path.addEllipse(box);
    s.fill = fill;
    return s;
}

Shape pathShape(const QPainterPath &path, const Paint &fill)
{
    Shape s;
    s.geometry = Shape::Path;
    s.path = path;
    // toAlignedRect rounds the box outward to whole units.
    s.box = path.controlPointRect().toAlignedRect(); // whole EMU, as the file stores them
    s.fill = fill;
    return s;
}

Shape strokeShape(const QPainterPath &path, const QColor &color, double width)
{
    Shape s;
    s.geometry = Shape::Path;
    s.path = path;
    s.box = path.controlPointRect().toAlignedRect();
    // An open shape is never filled: paintScene checks `closed`, and sceneXml writes noFill for
    // it.
    s.closed = false;
    s.line = color;
    s.lineWidth = width;
    return s;
}

void paintFill(QPainter &painter, const QPainterPath &outline, const QRectF &box, const Paint &fill)
{
    switch (fill.kind) {
    case Paint::None:
        return;
    case Paint::Solid:
        // A solid fill uses only `from`.
        painter.fillPath(outline, fill.from);
        return;
    case Paint::Linear:
        painter.fillPath(outline, linearFor(box, fill));
        return;
    case Paint::Radial: {
        // A circular path fill reaches from the centre to the box's corners.
        const double r = std::hypot(box.width(), box.height()) / 2.0;
        QRadialGradient g(box.center(), r);
        g.setColorAt(0, fill.from);
        g.setColorAt(1, fill.to);
        painter.fillPath(outline, g);
        return;
    }
    }
}

void paintScene(QPainter &painter, const Scene &scene)
{
    for (const Shape &s : scene) {
        if (s.closed)
            paintFill(painter, s.path, s.box, s.fill);
        // The stroke comes after the fill, so the outline lies on top of it.
        if (s.line.isValid() && s.lineWidth > 0) {
            QPen pen(s.line, s.lineWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
            painter.strokePath(s.path, pen);
        }
    }
}

QString fillXml(const Paint &fill)
{
    switch (fill.kind) {
    case Paint::None:
        return QStringLiteral("<a:noFill/>");
    case Paint::Solid:
        return QStringLiteral("<a:solidFill>%1</a:solidFill>").arg(colorXml(fill.from));
    case Paint::Linear:
    case Paint::Radial:
        break;
    }
    // Always exactly two stops, at 0 and 100 percent.
    QString out = QStringLiteral("<a:gradFill rotWithShape=\"1\"><a:gsLst>"
                                 "<a:gs pos=\"0\">%1</a:gs><a:gs pos=\"100000\">%2</a:gs></a:gsLst>")
                      .arg(colorXml(fill.from), colorXml(fill.to));
    if (fill.kind == Paint::Linear)
        out += QStringLiteral("<a:lin ang=\"%1\" scaled=\"0\"/>").arg(Ooxml::positiveFixedAngle(fill.angle));
    else
        out += QStringLiteral("<a:path path=\"circle\"><a:fillToRect l=\"50000\" t=\"50000\" r=\"50000\" "
                              "b=\"50000\"/></a:path>");
    out += QStringLiteral("</a:gradFill>");
    return out;
}

QString sceneXml(const Scene &scene, Ooxml::ShapeIds &ids)
{
    QString out;
    int number = 0;
    // `number` counts shapes in this call only, while `ids` runs on across the whole part.
    for (const Shape &s : scene) {
        const QRectF &b = s.box;
        out += QStringLiteral("<p:sp><p:nvSpPr><p:cNvPr id=\"%1\" name=\"Artwork %2\"/><p:cNvSpPr/>"
                              "<p:nvPr userDrawn=\"1\"/></p:nvSpPr><p:spPr>")
                   .arg(ids.next())
                   .arg(++number);
        out += QStringLiteral("<a:xfrm><a:off x=\"%1\" y=\"%2\"/><a:ext cx=\"%3\" cy=\"%4\"/></a:xfrm>")
                   .arg(Ooxml::coordinate(b.left()))
                   .arg(Ooxml::coordinate(b.top()))
                   .arg(Ooxml::positiveCoordinate(b.width(), 1))
                   .arg(Ooxml::positiveCoordinate(b.height(), 1));
        out += geometryXml(s);
        out += s.closed ? fillXml(s.fill) : QStringLiteral("<a:noFill/>");
        out += lineXml(s);
        out += QStringLiteral("</p:spPr></p:sp>");
    }
    return out;
}
