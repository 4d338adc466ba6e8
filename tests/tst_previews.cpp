// The catalog carried in the executable: names in order, and previews in the
// picture format and size of their catalog rows.

#include "catalogpictures.h"
#include "catalogtable.h"
#include "colourdistance.h"
#include "sharpness.h"

#include "templates/catalog.h"

#include <QBuffer>
#include <QImageReader>
#include <QtEndian>
#include <QtTest>

namespace {

struct JpegFrame
{
    int marker = 0; // 0xC0 baseline, 0xC2 progressive ...
    int precision = 0;
    int height = 0;
    int width = 0;
    int components = 0;
};

// The first start-of-frame segment of a JPEG stream.
JpegFrame frameOf(const QByteArray &jpeg)
{
    JpegFrame f;
    if (!jpeg.startsWith("\xFF\xD8"))
        return f;
    int i = 2;
    while (i + 4 <= jpeg.size()) {
        if (uchar(jpeg[i]) != 0xFF)
            return f;
        const int marker = uchar(jpeg[i + 1]);
        const int length = qFromBigEndian<quint16>(jpeg.constData() + i + 2);
        if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC) {
            f.marker = marker;
            f.precision = uchar(jpeg[i + 4]);
            f.height = qFromBigEndian<quint16>(jpeg.constData() + i + 5);
            f.width = qFromBigEndian<quint16>(jpeg.constData() + i + 7);
            f.components = uchar(jpeg[i + 9]);
            return f;
        }
        i += 2 + length;
    }
    return f;
}

} // namespace

class TestPreviews : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void listHoldsTheCatalogInOrder();
    void previewFormat_data();
    void previewFormat();
    void previewsLookDifferent();
    void previewAtTwiceTheSize_data();
    void previewAtTwiceTheSize();

private:
    QList<CatalogPicture> m_pictures;
};

void TestPreviews::initTestCase()
{
    m_pictures = CatalogPicturesFromResources();
}

void TestPreviews::listHoldsTheCatalogInOrder()
{
    QStringList tags, expected;
    for (const CatalogPicture &p : m_pictures)
        tags.append(p.Tag);
    for (const ExpectedCatalogEntry &row : expectedCatalog())
        expected.append(QString::fromLatin1(row.name));
    QCOMPARE(tags, expected);
}

void TestPreviews::previewFormat_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("height");
    for (const ExpectedCatalogEntry &row : expectedCatalog())
        QTest::newRow(row.name) << row.position - 1 << row.previewHeight;
}

// Baseline JPEG, three 8-bit components, 550 wide and as high as its row says,
// and a real picture rather than a flat fill.
void TestPreviews::previewFormat()
{
    QFETCH(int, index);
    QFETCH(int, height);
    QVERIFY(index < m_pictures.size());
    const QByteArray &jpeg = m_pictures[index].Picture;
    const JpegFrame f = frameOf(jpeg);
    QCOMPARE(f.marker, 0xC0);
    QCOMPARE(f.precision, 8);
    QCOMPARE(f.components, 3);
    QCOMPARE(f.width, 550);
    QCOMPARE(f.height, height);

    QBuffer buffer;
    buffer.setData(jpeg);
    QImageReader reader(&buffer, "jpeg");
    const QImage image = reader.read();
    QVERIFY2(!image.isNull(), qPrintable(reader.errorString()));
    QCOMPARE(image.size(), QSize(550, height));
    QVERIFY(!image.isGrayscale());
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); y += 8)
        for (int x = 0; x < image.width(); x += 8)
            colours.insert(image.pixel(x, y) & 0xF0F0F0);
    QVERIFY2(colours.size() > 20, "the preview shows a design, not a flat colour");
}

// No two previews are near-copies. Two renderings of one design measure up to
// about 7 on this scale (LibreOffice against the preview, see that test); the closest
// pair of our designs (Blue Swoosh and Teal Grid, both light) measures about
// 31, so 20 flags a design that drifts towards another one well before it
// becomes a copy.
void TestPreviews::previewsLookDifferent()
{
    QList<QImage> images;
    for (const CatalogPicture &p : m_pictures)
        images.append(QImage::fromData(p.Picture, "jpeg"));
    QCOMPARE(images.size(), 18);
    double closest = 1e9;
    QString closestPair;
    for (int i = 0; i < images.size(); ++i) {
        for (int j = i + 1; j < images.size(); ++j) {
            const double d = colourDistance(images[i], images[j]);
            if (d < closest) {
                closest = d;
                closestPair = m_pictures[i].Tag + QStringLiteral(" / ") + m_pictures[j].Tag;
            }
            QVERIFY2(d > 20, qPrintable(QStringLiteral("\"%1\" and \"%2\" look alike (distance %3)")
                                            .arg(m_pictures[i].Tag, m_pictures[j].Tag)
                                            .arg(d, 0, 'f', 1)));
        }
    }
    qInfo("closest pair: %s, distance %.1f", qPrintable(closestPair), closest);
}

void TestPreviews::previewAtTwiceTheSize_data()
{
    previewFormat_data();
}

// Each preview also comes drawn at twice the size for screens of two device
// pixels per pixel: the same format, 1100 wide and twice the row's height,
// the same picture (brought down to the small one's size it matches it as
// closely as two renderings of one design do), and sharper than the small
// one blown up to its size.
void TestPreviews::previewAtTwiceTheSize()
{
    QFETCH(int, index);
    QFETCH(int, height);
    QVERIFY(index < m_pictures.size());
    QVERIFY(!m_pictures[index].Picture2x.isEmpty());
    const QByteArray jpeg = PictureBytes(m_pictures[index].Picture2x);
    const JpegFrame f = frameOf(jpeg);
    QCOMPARE(f.marker, 0xC0);
    QCOMPARE(f.precision, 8);
    QCOMPARE(f.components, 3);
    QCOMPARE(f.width, 1100);
    QCOMPARE(f.height, 2 * height);

    const QImage large = QImage::fromData(jpeg, "jpeg").convertToFormat(QImage::Format_RGB32);
    const QImage small = QImage::fromData(m_pictures[index].Picture, "jpeg").convertToFormat(QImage::Format_RGB32);
    QCOMPARE(large.size(), small.size() * 2);
    const double distance = colourDistance(large, small);
    const double sharp = HighFrequencyEnergy(large);
    const double blownUp =
        HighFrequencyEnergy(small.scaled(large.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    qInfo("colour distance %.2f; fine detail %.1f against %.1f blown up (%.2f x)", distance, sharp, blownUp,
          sharp / blownUp);
    QVERIFY2(distance < 3, qPrintable(QString::number(distance)));
    QVERIFY2(sharp > 3 * blownUp, qPrintable(QStringLiteral("%1 against %2").arg(sharp).arg(blownUp)));
}

QTEST_GUILESS_MAIN(TestPreviews)
#include "tst_previews.moc"
