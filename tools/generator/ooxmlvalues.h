#pragma once

// The numbers DrawingML and PresentationML store, each turned into the unit of
// its schema type and kept inside the range that type allows. PowerPoint checks
// every part against the schemas and offers to repair a file with one value out
// of range, so the generator writes no number except through these.

#include <QtGlobal>

#include <algorithm>
#include <cmath>

namespace Ooxml {

inline qint64 bounded(qint64 least, double value, qint64 most)
{
    return std::clamp<qint64>(qRound64(value), least, most);
}

// ST_PositiveFixedAngle: 60000ths of a degree, 0 <= a < 21600000. Any angle in
// degrees names the same direction after whole turns are taken off, so -86
// degrees is written as 274.
inline qint64 positiveFixedAngle(double degrees)
{
    constexpr qint64 Turn = 21600000;
    const qint64 a = qRound64(std::fmod(degrees, 360.0) * 60000.0) % Turn; // rounding may reach a whole turn
    return a < 0 ? a + Turn : a;
}

// ST_PositiveFixedPercentage (alpha, tint, shade, gradient stop positions):
// 1000ths of a percent, 0 to 100000, from a fraction 0..1.
inline int positiveFixedPercentage(double fraction)
{
    return int(bounded(0, fraction * 100000.0, 100000));
}

// ST_Coordinate: a position in EMU.
inline qint64 coordinate(double emu)
{
    return bounded(-27273042329600LL, emu, 27273042316900LL);
}

// ST_PositiveCoordinate: a size in EMU. `least` keeps a shape or a path from
// collapsing to nothing where a zero size would lose it.
inline qint64 positiveCoordinate(double emu, qint64 least = 0)
{
    return bounded(least, emu, 27273042316900LL);
}

// ST_LineWidth: EMU, 0 to 20116800 (1584 points).
inline qint64 lineWidth(double emu)
{
    return bounded(0, emu, 20116800);
}

// ST_TextFontSize: 100ths of a point, 1 to 4000 points.
inline int fontSize(double points)
{
    return int(bounded(100, points * 100.0, 400000));
}

// ST_TextSpacingPoint: 100ths of a point, 0 to 1584 points.
inline int spacingPoints(double points)
{
    return int(bounded(0, points * 100.0, 158400));
}

// ST_TextMargin (paragraph margins, marL): EMU, 0 to 51206400.
inline qint64 textMargin(double emu)
{
    return bounded(0, emu, 51206400);
}

// ST_TextIndent (first-line indent): EMU, -51206400 to 51206400.
inline qint64 textIndent(double emu)
{
    return bounded(-51206400, emu, 51206400);
}

// ST_Coordinate32 as used for text insets (lIns ...): EMU, never negative here.
inline qint64 inset(double emu)
{
    return bounded(0, emu, 2147483647);
}

// ST_TextIndentLevelType (a:pPr lvl): 0 to 8, the nine outline levels.
inline int indentLevel(int level)
{
    return qBound(0, level, 8);
}

// ST_SlideMasterId and ST_SlideLayoutId share one range, from 2^31 up, and a
// layout id is unique across the presentation: the master takes the first,
// its layouts the ones after it.
constexpr quint32 MasterId = 2147483648u;
inline quint32 layoutId(int index) // 0-based
{
    return MasterId + 1u + quint32(qBound(0, index, 0x7FFFFFFE));
}

// ST_SlideId: 256 to 2^31 - 1.
inline quint32 slideId(int index) // 0-based
{
    return 256u + quint32(qBound(0, index, 0x7FFFFEFF));
}

// ST_DrawingElementId: cNvPr ids, unique within one part. 1 is the shape tree
// itself; every shape takes the next.
class ShapeIds
{
public:
    quint32 next() { return ++m_last; }
    quint32 last() const { return m_last; }

private:
    quint32 m_last = 1;
};

} // namespace Ooxml
