// The generator's typed values: each lands inside the range of its schema
// type, whatever number the artwork or the layout works out.

#include "ooxmlvalues.h"

#include <QtTest>

// Each slot feeds fixed inputs straight to the Ooxml functions and compares the results with exact
// numbers; nothing is shared between slots.
class TestOoxmlValues : public QObject
{
    Q_OBJECT

private slots:
    void anglesTurnIntoOneTurn_data();
    void anglesTurnIntoOneTurn();
    void rangesHold();
    void idsKeepTheirRanges();
};

void TestOoxmlValues::anglesTurnIntoOneTurn_data()
{
    QTest::addColumn<double>("degrees");
    QTest::addColumn<qint64>("written"); // 60000ths of a degree, 0 <= a < 21600000
    QTest::newRow("zero") << 0.0 << qint64(0);
    QTest::newRow("right angle") << 90.0 << qint64(5400000);
    // -86 plus a turn is 274 degrees, and 274 × 60000 gives 16440000.
    QTest::newRow("negative, as the rays are drawn") << -86.0 << qint64(16440000);
    // -0.000001 degrees is -0.06 sixtieth-thousandths; it rounds to 0 rather than wrapping to just
    // under a whole turn.
    QTest::newRow("a hair below zero") << -0.000001 << qint64(0);
    QTest::newRow("a whole turn") << 360.0 << qint64(0);
    // 359.9999999 × 60000 is 21599999.994; rounding gives 21600000, which is a whole turn and
    // wraps to 0, so rounding comes before the wrap.
    QTest::newRow("rounds up to a whole turn") << 359.9999999 << qint64(0);
    // 359.99998 × 60000 is 21599998.8, which rounds to 21599999, the largest value allowed.
    QTest::newRow("last step before a turn") << 359.99998 << qint64(21599999);
    QTest::newRow("more than a turn") << 450.0 << qint64(5400000);
    // -540 plus two turns is 180 degrees, so 10800000.
    QTest::newRow("minus a turn and a half") << -540.0 << qint64(10800000);
}

void TestOoxmlValues::anglesTurnIntoOneTurn()
{
    QFETCH(double, degrees);
    QFETCH(qint64, written);
    QCOMPARE(Ooxml::positiveFixedAngle(degrees), written);
}

void TestOoxmlValues::rangesHold()
{
    QCOMPARE(Ooxml::positiveFixedPercentage(-0.2), 0);
    // A fraction is written in thousandths of a percent (0.63 gives 63000) and clamped to
    // 0..100000.
    QCOMPARE(Ooxml::positiveFixedPercentage(0.63), 63000);
    QCOMPARE(Ooxml::positiveFixedPercentage(1.5), 100000);
    QCOMPARE(Ooxml::fontSize(0.2), 100);
    // Points times 100, clamped to 100..400000, as the first and third lines show.
    QCOMPARE(Ooxml::fontSize(26), 2600);
    QCOMPARE(Ooxml::fontSize(5000), 400000);
    QCOMPARE(Ooxml::positiveCoordinate(-5), qint64(0));
    QCOMPARE(Ooxml::positiveCoordinate(0.2, 1), qint64(1));
    // -1e20 lies beyond the range of qint64, so the result shows a clamp rather than an
    // overflowing conversion.
    QCOMPARE(Ooxml::coordinate(-1e20), qint64(-27273042329600LL));
    QCOMPARE(Ooxml::lineWidth(1e9), qint64(20116800));
    QCOMPARE(Ooxml::textIndent(-342900), qint64(-342900));
    QCOMPARE(Ooxml::textMargin(-1), qint64(0));
    QCOMPARE(Ooxml::spacingPoints(6), 600);
    // An indent level above the top one is held at 8.
    QCOMPARE(Ooxml::indentLevel(9), 8);
}

void TestOoxmlValues::idsKeepTheirRanges()
{
    QCOMPARE(Ooxml::layoutId(0), 2147483649u); // after the master's 2147483648
    QCOMPARE(Ooxml::layoutId(10), 2147483659u);
    // layoutId(n) is 2147483649 + n; the largest n reaches 4294967295, the top of an unsigned
    // 32-bit value.
    QCOMPARE(Ooxml::layoutId(0x7FFFFFFF), 4294967295u);
    QCOMPARE(Ooxml::slideId(0), 256u);
    // 256 + 0x7FFFFFFF would pass 2147483647, so the slide id is held there.
    QCOMPARE(Ooxml::slideId(0x7FFFFFFF), 2147483647u);
    Ooxml::ShapeIds ids; // 1 is the shape tree
    // Ids count up by one from 2.
    QCOMPARE(ids.next(), 2u);
    QCOMPARE(ids.next(), 3u);
}

QTEST_GUILESS_MAIN(TestOoxmlValues)
#include "tst_ooxmlvalues.moc"
