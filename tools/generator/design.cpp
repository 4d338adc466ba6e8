/*
 * Turns a JSON file of slide designs into Design values: theme colours and fonts, a background
 * that is either a paint or a generated bitmap, text box layout, and two artwork scenes built from
 * element objects. Positions and sizes in the JSON are fractions of the slide, scaled here by W
 * and H. Each element type has its own add function, which appends shapes to the Scene in order
 * and cuts most of them to the slide. Any bad input throws through fail, and loadDesigns catches
 * that and reports it as an error string.
 */
#include "design.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QRadialGradient>
#include <QTransform>
#include <QtMath>

#include <cmath>
#include <stdexcept>

namespace {

constexpr double W = SlideWidth;
constexpr double H = SlideHeight;

// Our own small generator, so that the same variant draws the same artwork with
// every compiler and library.
class Random
{
public:
    // Xorshift state. A zero state would stay zero for ever, so a variant of 0 is replaced by a
    // fixed nonzero seed. Each add function draws from its own Random in a fixed order, so moving
    // or adding a draw changes the artwork of every existing variant.
    explicit Random(quint32 variant) : m_state(variant ? variant : 0x9E3779B9u) {}
    double next()
    {
        m_state ^= m_state << 13;
        m_state ^= m_state >> 17;
        m_state ^= m_state << 5;
        // Uses the low 24 bits, so the result lies in [0, 1): masked bits of 0x800000 give exactly
        // 0.5.
        return (m_state & 0xFFFFFF) / double(0x1000000);
    }
    double between(double a, double b) { return a + (b - a) * next(); }

private:
    quint32 m_state;
};

[[noreturn]] void fail(const QString &what)
{
    throw std::runtime_error(what.toStdString());
}

QColor parseColor(const QJsonValue &v)
{
    const QString text = v.toString();
    const QColor c(QLatin1Char('#') + text);
    // Exactly six hex digits without the '#' are expected. "1f4e79" passes, while "#1f4e79" fails
    // on length. A missing or non-string value gives empty text and also fails.
    if (text.size() != 6 || !c.isValid())
        fail(QStringLiteral("bad colour \"%1\"").arg(text));
    return c;
}

// Transparency is stored in whole percent, so the preview uses the same steps.
QColor withAlpha(QColor c, double alpha)
{
    // For example, 0.347 becomes 0.35, and values outside 0 to 1, such as 1.2 or -0.1, are clamped
    // to 1 and 0.
    c.setAlphaF(static_cast<float>(qBound(0.0, std::round(alpha * 100.0) / 100.0, 1.0)));
    return c;
}

double num(const QJsonObject &o, const char *key, double fallback)
{
    const QJsonValue v = o.value(QLatin1String(key));
    // Only a JSON number counts. A missing key, a null or a numeric string like "5" all give the
    // fallback.
    return v.isDouble() ? v.toDouble() : fallback;
}

QList<double> nums(const QJsonObject &o, const char *key, int count)
{
    const QJsonArray a = o.value(QLatin1String(key)).toArray();
    // The array must have exactly count entries; non-numeric entries inside it are read as 0
    // rather than rejected.
    if (a.size() != count)
        fail(QStringLiteral("\"%1\" needs %2 numbers").arg(QLatin1String(key)).arg(count));
    QList<double> out;
    for (const QJsonValue &v : a)
        out.append(v.toDouble());
    return out;
}

QPointF at(double u, double v)
{
    // Maps slide fractions to slide coordinates, so (0.5, 0.5) is the centre and (1, 1) the
    // bottom-right corner.
    return {u * W, v * H};
}

QPointF point(const QJsonValue &v)
{
    const QJsonArray a = v.toArray();
    if (a.size() != 2)
        fail(QStringLiteral("a point needs two numbers"));
    return at(a[0].toDouble(), a[1].toDouble());
}

QRectF rectFrom(const QList<double> &r) // x, y, width, height as fractions of the slide
{
    return {r[0] * W, r[1] * H, r[2] * W, r[3] * H};
}

const QRectF Slide(0, 0, W, H);

// Shapes that reach past the slide are cut to it, so that nothing hangs off the
// slide in the editor.
QPainterPath clipped(const QPainterPath &p)
{
    // Fast path: when every control point is already on the slide, the path comes back untouched.
    // Otherwise it is intersected with the slide rectangle, which can leave an empty path that
    // callers skip.
    if (Slide.contains(p.controlPointRect()))
        return p;
    return p.intersected([] {
        QPainterPath s;
        s.addRect(Slide);
        return s;
    }());
}

Paint twoColourPaint(const QJsonObject &o, const QColor &fallback)
{
    // A "color" array supplies the two ends, a single string supplies both, and anything else
    // keeps the fallback. "alpha" follows the same rule, with fully opaque as the default.
    QColor c0 = fallback, c1 = fallback;
    const QJsonValue colour = o.value(QLatin1String("color"));
    if (colour.isArray()) {
        c0 = parseColor(colour.toArray().at(0));
        c1 = parseColor(colour.toArray().at(1));
    } else if (colour.isString()) {
        c0 = c1 = parseColor(colour);
    }
    double a0 = 1, a1 = 1;
    const QJsonValue alpha = o.value(QLatin1String("alpha"));
    if (alpha.isArray()) {
        a0 = alpha.toArray().at(0).toDouble();
        a1 = alpha.toArray().at(1).toDouble();
    } else if (alpha.isDouble()) {
        a0 = a1 = alpha.toDouble();
    }
    Paint p;
    p.from = withAlpha(c0, a0);
    p.to = withAlpha(c1, a1);
    p.angle = num(o, "angle", 90);
    // The ends are compared after alpha rounding, so ends that differ by less than half a percent
    // still give a solid paint.
    p.kind = (p.from == p.to) ? Paint::Solid : Paint::Linear;
    return p;
}

Paint solid(const QColor &c)
{
    Paint p;
    p.kind = Paint::Solid;
    p.from = p.to = c;
    return p;
}

// Smooth curve through the points (Catmull-Rom turned into cubic Beziers).
void smoothThrough(QPainterPath &path, const QList<QPointF> &pts, bool startNew)
{
    // With startNew false, the curve joins the current subpath by a straight line; addSpiral links
    // its outer edge to its inner one this way. pts must not be empty.
    if (startNew)
        path.moveTo(pts.first());
    else
        path.lineTo(pts.first());
    for (int i = 0; i + 1 < pts.size(); ++i) {
        // Neighbour indices are clamped, so the first and last segments use their own end point as
        // the missing neighbour, and the curve still passes through every point.
        const QPointF p0 = pts[qMax(0, i - 1)], p1 = pts[i], p2 = pts[i + 1];
        const QPointF p3 = pts[qMin(int(pts.size()) - 1, i + 2)];
        path.cubicTo(p1 + (p2 - p0) / 6.0, p2 - (p3 - p1) / 6.0, p2);
    }
}

void addFan(Scene &scene, const QJsonObject &o)
{
    const QPointF origin = point(o.value(QLatin1String("origin")));
    const double from = num(o, "from", 0), to = num(o, "to", 90);
    const int count = int(num(o, "count", 10));
    const double width = num(o, "width", 0.5);
    const QColor colour = parseColor(o.value(QLatin1String("color")));
    const QList<double> alpha = nums(o, "alpha", 2);
    Random rnd(quint32(num(o, "variant", 1)));
    // Splits the from..to range into count equal slots in degrees. From 0 to 90 with 10 wedges
    // gives a 9 degree step, and a count of 0 or less draws nothing.
    const double step = (to - from) / count;
    // Wedge edges run two and a half slide widths out from the origin, and clipped then trims them
    // to the slide.
    const double reach = 2.5 * W;
    for (int k = 0; k < count; ++k) {
        // Each centre is jittered by up to a fifth of its slot. The half-width is step times width
        // times a random 0.45 to 1.35, divided by two: with step 9 and width 0.5, that is about
        // 1.0 to 3.0 degrees.
        const double centre = from + (k + 0.5) * step + rnd.between(-0.2, 0.2) * step;
        const double half = step * width * rnd.between(0.45, 1.35) / 2.0;
        auto dir = [](double deg) {
            return QPointF(std::cos(qDegreesToRadians(deg)), std::sin(qDegreesToRadians(deg)));
        };
        QPainterPath wedge;
        wedge.moveTo(origin);
        wedge.lineTo(origin + dir(centre - half) * reach);
        wedge.lineTo(origin + dir(centre + half) * reach);
        wedge.closeSubpath();
        Paint p;
        p.kind = Paint::Linear;
        // Each wedge fades from a randomly dimmed first alpha to the second, along its own centre
        // angle.
        p.from = withAlpha(colour, alpha[0] * rnd.between(0.6, 1.0));
        p.to = withAlpha(colour, alpha[1]);
        p.angle = centre;
        const QPainterPath cut = clipped(wedge);
        if (!cut.isEmpty())
            scene.append(pathShape(cut, p));
    }
}

// A soft light: stacked ellipses, each a little transparent, so both renderers
// show the same fall-off without relying on how they stretch a radial fill.
void addGlow(Scene &scene, const QJsonObject &o)
{
    const QPointF c = point(o.value(QLatin1String("center")));
    const QList<double> r = nums(o, "radius", 2);
    const QColor colour = parseColor(o.value(QLatin1String("color")));
    const double alpha = num(o, "alpha", 0.4);
    const int steps = int(num(o, "steps", 20));
    // Per-layer alpha chosen so that steps stacked layers compose to alpha at the centre: 1 - (1 -
    // each)^steps = alpha. With alpha 0.4 and 20 steps, each is about 0.025, which withAlpha
    // rounds to 0.03, so the centre reaches about 0.46.
    const double each = 1.0 - std::pow(1.0 - alpha, 1.0 / steps);
    for (int k = steps; k >= 1; --k) {
        const double f = double(k) / steps;
        // Both radii are fractions of the slide width, so equal radii give a circle. Layers shrink
        // from full size down to 1/steps of it, largest first.
        const QRectF box(c.x() - r[0] * W * f, c.y() - r[1] * W * f, 2 * r[0] * W * f, 2 * r[1] * W * f);
        // Layers wholly on the slide stay plain ellipses; only layers crossing the edge become
        // clipped paths.
        if (Slide.contains(box)) {
            scene.append(ellipseShape(box, solid(withAlpha(colour, each))));
        } else {
            QPainterPath e;
            e.addEllipse(box);
            const QPainterPath cut = clipped(e);
            if (!cut.isEmpty())
                scene.append(pathShape(cut, solid(withAlpha(colour, each))));
        }
    }
}

void addBand(Scene &scene, const QJsonObject &o)
{
    const QJsonArray pts = o.value(QLatin1String("points")).toArray();
    QPainterPath p;
    // Straight polygon through the points in order, closed back to the first. The paint defaults
    // to white when no colour is given.
    for (int i = 0; i < pts.size(); ++i) {
        if (i == 0)
            p.moveTo(point(pts[i]));
        else
            p.lineTo(point(pts[i]));
    }
    p.closeSubpath();
    scene.append(pathShape(clipped(p), twoColourPaint(o, Qt::white)));
}

void addCurveBand(Scene &scene, const QJsonObject &o)
{
    const QJsonArray top = o.value(QLatin1String("top")).toArray();
    const QJsonArray bottom = o.value(QLatin1String("bottom")).toArray();
    // Each edge is one cubic Bezier: start, two control points, end. The bottom edge is walked
    // from its last point back to its first, so the outline closes without crossing itself.
    if (top.size() != 4 || bottom.size() != 4)
        fail(QStringLiteral("a curve band needs four points per edge"));
    QPainterPath p;
    p.moveTo(point(top[0]));
    p.cubicTo(point(top[1]), point(top[2]), point(top[3]));
    p.lineTo(point(bottom[3]));
    p.cubicTo(point(bottom[2]), point(bottom[1]), point(bottom[0]));
    p.closeSubpath();
    scene.append(pathShape(clipped(p), twoColourPaint(o, Qt::white)));
}

void addRect(Scene &scene, const QJsonObject &o)
{
    // Rectangles are passed on unclipped, at their full size.
    scene.append(rectShape(rectFrom(nums(o, "rect", 4)), twoColourPaint(o, Qt::white)));
}

void addLine(Scene &scene, const QJsonObject &o)
{
    QPainterPath p;
    p.moveTo(point(o.value(QLatin1String("from"))));
    p.lineTo(point(o.value(QLatin1String("to"))));
    // Stroke width is a fraction of the slide width, 0.003 by default.
    scene.append(strokeShape(p, withAlpha(parseColor(o.value(QLatin1String("color"))), num(o, "alpha", 1)),
                             num(o, "width", 0.003) * W));
}

void addDots(Scene &scene, const QJsonObject &o)
{
    const QList<double> area = nums(o, "area", 4); // u0 v0 u1 v1
    const double step = num(o, "step", 0.04) * W;
    const QList<double> radius = nums(o, "radius", 2); // fractions of the step
    const QJsonArray colours = o.value(QLatin1String("colors")).toArray();
    const double alpha = num(o, "alpha", 1);
    const QString grow = o.value(QLatin1String("grow")).toString();
    Random rnd(quint32(num(o, "variant", 7)));
    const double x0 = area[0] * W, y0 = area[1] * H, x1 = area[2] * W, y1 = area[3] * H;
    int row = 0;
    // Staggered lattice: rows are 0.866 of a step apart, and every odd row is shifted half a step
    // right.
    for (double y = y0 + step / 2; y < y1; y += step * 0.866, ++row) {
        for (double x = x0 + step / 2 + (row % 2) * step / 2; x < x1; x += step) {
            // t sets where in the radius range a dot falls. With grow "down", sizes run from
            // radius[0] at the top of the area to radius[1] at the bottom, and the other
            // directions work likewise. Any other value gives a random size per dot.
            double t = 0.5;
            if (grow == QLatin1String("down"))
                t = (y - y0) / (y1 - y0);
            else if (grow == QLatin1String("up"))
                t = 1.0 - (y - y0) / (y1 - y0);
            else if (grow == QLatin1String("right"))
                t = (x - x0) / (x1 - x0);
            else if (grow == QLatin1String("left"))
                t = 1.0 - (x - x0) / (x1 - x0);
            else
                t = rnd.next();
            const double r =
                step * (radius[0] + (radius[1] - radius[0]) * qBound(0.0, t + rnd.between(-0.08, 0.08), 1.0));
            // Dots under 5% of the step are skipped before the colour draw, so they also shift
            // which random numbers later dots receive.
            if (r < step * 0.05)
                continue;
            // Uniform pick from colors; int(next * size) is already below size, and the modulo
            // keeps the index in range.
            const QColor c =
                parseColor(colours[int(rnd.next() * static_cast<double>(colours.size())) % colours.size()]);
            const QRectF box(x - r, y - r, 2 * r, 2 * r);
            // Dots that reach past the slide are dropped whole, after their colour draw, rather
            // than clipped.
            if (!Slide.contains(box))
                continue;
            scene.append(ellipseShape(box, solid(withAlpha(c, alpha))));
        }
    }
}

void addStreaks(Scene &scene, const QJsonObject &o)
{
    const QList<double> area = nums(o, "area", 4);
    const int count = int(num(o, "count", 20));
    const QColor colour = parseColor(o.value(QLatin1String("color")));
    const QList<double> alpha = nums(o, "alpha", 2);
    const QList<double> thick = nums(o, "thickness", 2); // fractions of the height
    const QList<double> length = nums(o, "length", 2);   // fractions of the width
    const double slope = num(o, "slope", 0);
    Random rnd(quint32(num(o, "variant", 3)));
    for (int k = 0; k < count; ++k) {
        // Vertical placement is stratified: streak k lands in the k-th of count equal slices of
        // the area, so streaks spread evenly down it, while x is random across the area.
        const QPointF c = at(rnd.between(area[0], area[2]), area[1] + (area[3] - area[1]) * (k + rnd.next()) / count);
        const double len = rnd.between(length[0], length[1]) * W;
        const double t = rnd.between(thick[0], thick[1]) * H;
        QPainterPath lens;
        // A lens of two mirrored cubics, built around the origin, len long and t thick. It is then
        // moved to its centre and turned by slope degrees.
        lens.moveTo(-len / 2, 0);
        lens.cubicTo(-len / 4, -t / 2, len / 4, -t / 2, len / 2, 0);
        lens.cubicTo(len / 4, t / 2, -len / 4, t / 2, -len / 2, 0);
        lens.closeSubpath();
        QTransform m;
        m.translate(c.x(), c.y());
        m.rotate(slope);
        Paint p;
        p.kind = Paint::Linear;
        const double a = rnd.between(alpha[0], alpha[1]);
        // Fades from 15% of the drawn alpha to the full value, with the direction flipped about
        // half of the time.
        p.from = withAlpha(colour, a * 0.15);
        p.to = withAlpha(colour, a);
        p.angle = slope + (rnd.next() < 0.5 ? 0 : 180);
        const QPainterPath cut = clipped(m.map(lens));
        if (!cut.isEmpty())
            scene.append(pathShape(cut, p));
    }
}

void addClouds(Scene &scene, const QJsonObject &o)
{
    const QString edge = o.value(QLatin1String("edge")).toString();
    const int count = int(num(o, "count", 12));
    const QList<double> radius = nums(o, "radius", 2); // fractions of the width
    const double depth = num(o, "depth", 0.1);         // fraction of the height
    const QColor colour = parseColor(o.value(QLatin1String("color")));
    const QColor shade = parseColor(o.value(QLatin1String("shade")));
    Random rnd(quint32(num(o, "variant", 5)));
    // Any edge other than "top" puts the clouds along the bottom. base is the line lying depth
    // away from that edge.
    const bool top = edge == QLatin1String("top");
    const double base = top ? depth * H : (1.0 - depth) * H;
    QList<QRectF> puffs;
    for (int k = 0; k < count; ++k) {
        const double r = rnd.between(radius[0], radius[1]) * W;
        // Puffs are spaced evenly across the width, one per slot, with up to 30% of a slot of
        // jitter. Their centres sit inside the strip by 0.1 to 0.55 of their radius, so each puff
        // bulges past the base line.
        const double x = (k + 0.5) * W / count + rnd.between(-0.3, 0.3) * W / count;
        const double y = base + (top ? -1 : 1) * r * rnd.between(0.1, 0.55);
        puffs.append(QRectF(x - r, y - r, 2 * r, 2 * r));
    }
    // A soft shade just inside each puff gives the clouds their volume.
    for (const QRectF &p : puffs) {
        QPainterPath e;
        // Shifted 6% of the puff height away from the strip and appended before the strip and
        // puffs, so only a rim of shade shows beyond each puff's outer edge.
        e.addEllipse(p.translated(0, (top ? 1 : -1) * p.height() * 0.06));
        scene.append(pathShape(clipped(e), solid(withAlpha(shade, num(o, "shadeAlpha", 0.35)))));
    }
    const QRectF strip = top ? QRectF(0, 0, W, base) : QRectF(0, base, W, H - base);
    scene.append(rectShape(strip, solid(colour)));
    for (const QRectF &p : puffs) {
        QPainterPath e;
        e.addEllipse(p);
        scene.append(pathShape(clipped(e), solid(colour)));
    }
}

// A tapering spiral arm, filled, winding out from the centre.
void addSpiral(Scene &scene, const QJsonObject &o)
{
    const QPointF c = point(o.value(QLatin1String("center")));
    const QList<double> radius = nums(o, "radius", 2);
    const double turns = num(o, "turns", 1.5);
    const double start = num(o, "start", 0);
    const double width = num(o, "width", 0.02) * W;
    const int arms = int(num(o, "arms", 1));
    const double dir = num(o, "direction", 1) >= 0 ? 1 : -1;
    const QJsonArray colours = o.value(QLatin1String("colors")).toArray();
    const double alpha = num(o, "alpha", 1);
    // Uses 24 samples per turn, with a minimum of 12: 1.5 turns gives 36.
    const int samples = qMax(12, int(turns * 24));
    for (int arm = 0; arm < arms; ++arm) {
        QList<QPointF> outer, inner;
        for (int i = 0; i <= samples; ++i) {
            const double t = double(i) / samples;
            // Arms are spread evenly, arm k starting 360 * k / arms degrees past start. Only the
            // sign of direction decides the winding.
            const double a = qDegreesToRadians(start + arm * 360.0 / arms) + dir * turns * 2 * M_PI * t;
            const double r = (radius[0] + (radius[1] - radius[0]) * t) * W;
            // Thin at the centre, full in the middle, drawn to a point at the outer end.
            const double tail = qBound(0.0, (1.0 - t) / 0.3, 1.0);
            // The first factor grows as t^0.7 from 0.08 to 1. tail stays 1 up to t = 0.7 and then
            // falls to 0, leaving a total factor of 0.04 at t = 1. w is half the resulting width,
            // applied on each side of the centre line.
            const double w = width * (0.08 + 0.92 * std::pow(t, 0.7)) * (0.04 + 0.96 * std::sqrt(tail)) / 2;
            const QPointF d(std::cos(a), std::sin(a));
            outer.append(c + d * (r + w));
            // Prepending makes this list run from the outer end back to the centre, so one path
            // goes out along the outer edge and returns along the inner.
            inner.prepend(c + d * (r - w));
        }
        QPainterPath p;
        smoothThrough(p, outer, true);
        smoothThrough(p, inner, false);
        p.closeSubpath();
        // Colours cycle by arm: with three arms and two colours, the third arm reuses the first
        // colour.
        const QColor colour = parseColor(colours[arm % colours.size()]);
        const QPainterPath cut = clipped(p);
        if (!cut.isEmpty())
            scene.append(pathShape(cut, solid(withAlpha(colour, alpha))));
    }
}

void addFence(Scene &scene, const QJsonObject &o)
{
    const double bottom = num(o, "bottom", 1.0) * H;
    const double top = num(o, "top", 0.8) * H;
    const int count = int(num(o, "count", 20));
    const double fill = num(o, "width", 0.62);
    const QColor colour = parseColor(o.value(QLatin1String("color")));
    const QColor shade = parseColor(o.value(QLatin1String("shade")));
    const QList<double> rails = nums(o, "rails", 2);
    // Each picket fills fill of its pitch slot, centred in it: at width 0.62, 0.38 of each slot is
    // gap.
    const double pitch = W / count;
    const double pw = pitch * fill;
    // Rails are 9% of the fence height tall, sit at the given fractions of slide height and span
    // the full width.
    const double railH = (bottom - top) * 0.09;
    for (double v : rails) // rails behind the pickets, a shade darker
        scene.append(rectShape(QRectF(0, v * H, W, railH), solid(shade)));
    for (int k = 0; k < count; ++k) {
        const double x = k * pitch + (pitch - pw) / 2;
        // Odd pickets have their tips 3% of the fence height lower. Shoulders sit pw * 0.55 below
        // the tip. Pickets are not clipped.
        const double tip = top + (k % 2) * (bottom - top) * 0.03;
        QPainterPath p;
        p.moveTo(x, bottom);
        p.lineTo(x, tip + pw * 0.55);
        p.lineTo(x + pw / 2, tip);
        p.lineTo(x + pw, tip + pw * 0.55);
        p.lineTo(x + pw, bottom);
        p.closeSubpath();
        Paint face;
        face.kind = Paint::Linear;
        face.from = colour;
        face.to = shade;
        face.angle = 0;
        scene.append(pathShape(p, face));
    }
}

void addGrid(Scene &scene, const QJsonObject &o)
{
    const QList<double> area = nums(o, "area", 4);
    const double step = num(o, "step", 0.05) * W;
    const QColor colour = withAlpha(parseColor(o.value(QLatin1String("color"))), num(o, "alpha", 0.2));
    const double x0 = area[0] * W, y0 = area[1] * H, x1 = area[2] * W, y1 = area[3] * H;
    const QJsonArray cells = o.value(QLatin1String("cells")).toArray();
    // Each cell is [column, row, colour, alpha], placed in whole steps from the area's top-left
    // corner and cut to the slide. Cells are appended before the lines.
    for (const QJsonValue &v : cells) { // col, row, colour, alpha
        const QJsonArray c = v.toArray();
        const QRectF box(x0 + c[0].toDouble() * step, y0 + c[1].toDouble() * step, step, step);
        scene.append(rectShape(box.intersected(Slide), solid(withAlpha(parseColor(c[2]), c[3].toDouble()))));
    }
    QPainterPath lines; // one shape for the whole grid keeps the master light
    // The extra 1 in the bounds keeps a last line that should land on x1 or y1 despite
    // floating-point drift from the repeated additions.
    for (double x = x0; x <= x1 + 1; x += step) {
        lines.moveTo(x, y0);
        lines.lineTo(x, y1);
    }
    for (double y = y0; y <= y1 + 1; y += step) {
        lines.moveTo(x0, y);
        lines.lineTo(x1, y);
    }
    scene.append(strokeShape(lines, colour, num(o, "width", 0.0015) * W));
}

Scene buildScene(const QJsonArray &elements)
{
    Scene scene;
    // Shapes are appended in element order. An unknown type fails the whole design.
    for (const QJsonValue &v : elements) {
        const QJsonObject o = v.toObject();
        const QString type = o.value(QLatin1String("type")).toString();
        if (type == QLatin1String("fan"))
            addFan(scene, o);
        else if (type == QLatin1String("glow"))
            addGlow(scene, o);
        else if (type == QLatin1String("band"))
            addBand(scene, o);
        else if (type == QLatin1String("curveband"))
            addCurveBand(scene, o);
        else if (type == QLatin1String("rect"))
            addRect(scene, o);
        else if (type == QLatin1String("line"))
            addLine(scene, o);
        else if (type == QLatin1String("dots"))
            addDots(scene, o);
        else if (type == QLatin1String("streaks"))
            addStreaks(scene, o);
        else if (type == QLatin1String("clouds"))
            addClouds(scene, o);
        else if (type == QLatin1String("spiral"))
            addSpiral(scene, o);
        else if (type == QLatin1String("fence"))
            addFence(scene, o);
        else if (type == QLatin1String("grid"))
            addGrid(scene, o);
        else
            fail(QStringLiteral("unknown artwork element \"%1\"").arg(type));
    }
    return scene;
}

// Brushed metal: fine horizontal strokes of lighter and darker tone over a
// diagonal sheen.
QImage metalImage(const QColor &light, const QColor &dark, quint32 variant)
{
    // Fixed 1024 by 768 bitmap whatever the slide size. The same colours and variant always give
    // the same picture.
    QImage img(1024, 768, QImage::Format_RGB32);
    QPainter p(&img);
    QLinearGradient g(0, 0, 1024, 768);
    g.setColorAt(0, light);
    g.setColorAt(1, dark);
    p.fillRect(img.rect(), g);
    Random rnd(variant);
    for (int i = 0; i < 5200; ++i) {
        const double y = rnd.between(0, 768);
        // Strokes may start up to 200 pixels left of the image, so the left edge also gets strokes
        // that enter partway.
        const double x = rnd.between(-200, 1024);
        const double len = rnd.between(80, 420);
        const bool lighter = rnd.next() < 0.5;
        p.setPen(QPen(lighter ? QColor(255, 255, 255, int(rnd.between(10, 40)))
                              : QColor(40, 20, 60, int(rnd.between(8, 30))),
                      rnd.between(0.6, 1.6)));
        p.drawLine(QPointF(x, y), QPointF(x + len, y));
    }
    return img;
}

// Woven texture: soft blotches of tone under fine fibres and speckles.
QImage textureImage(const QColor &light, const QColor &dark, quint32 variant)
{
    QImage img(1024, 768, QImage::Format_RGB32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 0, 768);
    g.setColorAt(0, light);
    g.setColorAt(1, dark);
    p.fillRect(img.rect(), g);
    Random rnd(variant);
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 70; ++i) { // soft-edged, so they read as tone, not as shapes
        const double r = rnd.between(60, 200);
        const QPointF c(rnd.between(0, 1024), rnd.between(0, 768));
        // Each blotch fades from its tone at the centre to fully transparent at radius r.
        QRadialGradient blotch(c, r);
        const QColor tone = rnd.next() < 0.5 ? QColor(255, 255, 255, 14) : QColor(0, 0, 0, 22);
        blotch.setColorAt(0, tone);
        blotch.setColorAt(1, QColor(tone.red(), tone.green(), tone.blue(), 0));
        p.setBrush(blotch);
        p.drawEllipse(c, r, r);
    }
    // Fibres are short strokes, 2 to 14 pixels long at any angle, each light or dark with equal
    // chance.
    for (int i = 0; i < 9000; ++i) {
        const QPointF a(rnd.between(0, 1024), rnd.between(0, 768));
        const double ang = rnd.between(0, 2 * M_PI);
        const double len = rnd.between(2, 14);
        p.setPen(QPen(rnd.next() < 0.5 ? QColor(255, 255, 255, int(rnd.between(8, 34)))
                                       : QColor(10, 0, 20, int(rnd.between(10, 40))),
                      rnd.between(0.5, 1.3)));
        p.drawLine(a, a + QPointF(std::cos(ang), std::sin(ang)) * len);
    }
    return img;
}

TextBox textBox(const QJsonObject &o, const char *key, double size, const QString &anchor)
{
    TextBox t;
    const QJsonObject b = o.value(QLatin1String(key)).toObject();
    // box is required for every text box. size, align and anchor fall back to the caller's size,
    // "ctr" and the caller's anchor.
    t.box = rectFrom(nums(b, "box", 4));
    t.size = num(b, "size", size);
    t.align = b.value(QLatin1String("align")).toString(QStringLiteral("ctr"));
    t.anchor = b.value(QLatin1String("anchor")).toString(anchor);
    return t;
}

Design parseDesign(const QJsonObject &o)
{
    Design d;
    d.name = o.value(QLatin1String("name")).toString();
    d.previewHeight = int(num(o, "previewHeight", 0));
    d.label = o.value(QLatin1String("label")).toString().toLatin1();
    // Requires a name, a previewHeight of exactly 412 or 413, and a label of 1 to 16 bytes after
    // conversion to Latin-1.
    if (d.name.isEmpty() || (d.previewHeight != 412 && d.previewHeight != 413) || d.label.isEmpty()
        || d.label.size() > 16)
        fail(QStringLiteral("design \"%1\": name, previewHeight (412/413) and label (1-16 bytes) are required")
                 .arg(d.name));

    const QJsonObject theme = o.value(QLatin1String("theme")).toObject();
    d.themeName = theme.value(QLatin1String("name")).toString(d.name);
    // All twelve roles are required, each as six hex digits, and scheme keeps them in this order.
    static const char *const names[] = {"dk1",     "lt1",     "dk2",     "lt2",     "accent1", "accent2",
                                        "accent3", "accent4", "accent5", "accent6", "hlink",   "folHlink"};
    for (const char *n : names)
        d.scheme.append({QLatin1String(n), parseColor(theme.value(QLatin1String(n)))});
    d.majorFont = theme.value(QLatin1String("major")).toString();
    d.minorFont = theme.value(QLatin1String("minor")).toString();
    d.dark = o.value(QLatin1String("dark")).toBool();
    d.titleColor = o.value(QLatin1String("titleColor")).toString(QStringLiteral("tx1"));
    d.subtitleColor = o.value(QLatin1String("subtitleColor")).toString(QStringLiteral("tx1"));
    // Must be read after titleColor, which is its default.
    d.sectionTitleColor = o.value(QLatin1String("sectionTitleColor")).toString(d.titleColor);

    const QJsonObject bg = o.value(QLatin1String("background")).toObject();
    // An image object replaces the paint with a generated bitmap. Without one, the background
    // object is read as a paint, and a missing background gives solid white.
    if (bg.contains(QLatin1String("image"))) {
        const QJsonObject img = bg.value(QLatin1String("image")).toObject();
        const QJsonArray c = img.value(QLatin1String("color")).toArray();
        const QString kind = img.value(QLatin1String("kind")).toString();
        const quint32 variant = quint32(num(img, "variant", 11));
        if (kind == QLatin1String("metal"))
            d.backgroundImage = metalImage(parseColor(c.at(0)), parseColor(c.at(1)), variant);
        else if (kind == QLatin1String("texture"))
            d.backgroundImage = textureImage(parseColor(c.at(0)), parseColor(c.at(1)), variant);
        else
            fail(QStringLiteral("unknown background picture \"%1\"").arg(kind));
    } else {
        d.background = twoColourPaint(bg, Qt::white);
    }
    d.art = buildScene(o.value(QLatin1String("art")).toArray());
    d.titleArt = buildScene(o.value(QLatin1String("titleArt")).toArray());

    const QJsonObject layout = o.value(QLatin1String("layout")).toObject();
    // Unlike the other boxes, safe is given as two corners, left top right bottom, not as a
    // position plus a size.
    const QList<double> safe = nums(layout, "safe", 4); // left top right bottom
    d.safe = QRectF(QPointF(safe[0] * W, safe[1] * H), QPointF(safe[2] * W, safe[3] * H));
    d.bodyTop = num(layout, "bodyTop", 0) * H;
    d.title = textBox(layout, "title", 44, QStringLiteral("b"));
    d.subtitle = textBox(layout, "subtitle", 24, QStringLiteral("t"));
    d.headingSize = num(layout, "headingSize", 36);
    d.bodySize = num(layout, "bodySize", 26);
    return d;
}

} // namespace

QColor Design::schemeColor(const QString &role) const
{
    // Linear search. An unknown role gives an invalid default QColor rather than failing.
    for (const auto &entry : scheme)
        if (entry.first == role)
            return entry.second;
    return {};
}

QColor Design::mapped(const QString &role) const
{
    // The master's colour map: dark designs put light text on the dark colours.
    static const QList<QPair<QString, QString>> light = {
        {"bg1", "lt1"}, {"tx1", "dk1"}, {"bg2", "lt2"}, {"tx2", "dk2"}};
    static const QList<QPair<QString, QString>> darkMap = {
        {"bg1", "dk1"}, {"tx1", "lt1"}, {"bg2", "dk2"}, {"tx2", "lt2"}};
    // Only bg1, tx1, bg2 and tx2 are remapped: tx1 resolves to lt1 in a dark design and to dk1 in
    // a light one. Every other role goes straight to schemeColor.
    for (const auto &m : dark ? darkMap : light)
        if (m.first == role)
            return schemeColor(m.second);
    return schemeColor(role);
}

QList<Design> loadDesigns(const QString &path, QString *error)
{
    QFile file(path);
    // error must be non-null, since every failure path writes it. On failure the list returned is
    // empty, never partial.
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("%1: %2").arg(path, file.errorString());
        return {};
    }
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &parseError);
    if (doc.isNull()) {
        *error = QStringLiteral("%1: %2 at offset %3").arg(path, parseError.errorString()).arg(parseError.offset);
        return {};
    }
    QList<Design> designs;
    try {
        // A root that is not an object, or has no designs array, gives an empty list and leaves
        // error untouched.
        const QJsonArray rows = doc.object().value(QLatin1String("designs")).toArray();
        for (const QJsonValue &row : rows) {
            designs.append(parseDesign(row.toObject()));
            // position is 1-based in file order, so the third design gets 3.
            designs.last().position = int(designs.size());
        }
    } catch (const std::exception &e) {
        *error = QStringLiteral("%1: %2").arg(path, QString::fromUtf8(e.what()));
        return {};
    }
    return designs;
}

// Four theme font names map to other families. Any other name, empty included, is returned as is.
QString renderingFamily(const QString &themeFont)
{
    if (themeFont == QLatin1String("Calibri"))
        return QStringLiteral("Carlito");
    if (themeFont == QLatin1String("Cambria"))
        return QStringLiteral("Caladea");
    if (themeFont == QLatin1String("Arial"))
        return QStringLiteral("Liberation Sans");
    if (themeFont == QLatin1String("Times New Roman"))
        return QStringLiteral("Liberation Serif");
    return themeFont;
}
