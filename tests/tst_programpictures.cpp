// The program's own pictures and skin as the build writes them and start-up
// takes them: the icon from the resources as the window gets it, the hand
// cursor and the default skin in the program folder.

#include "app/applicationicon.h"

#include <QApplication>
#include <QFile>
#include <QImageReader>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>
#include <QtEndian>
#include <QtTest>

namespace {
const QString BuildDir = QStringLiteral(TAMBERLYN_BUILD_DIR);
}

class TestProgramPictures : public QObject
{
    Q_OBJECT

private slots:
    void iconSizes_data();
    void iconSizes();
    void cursorFileFormat();
    void cursorHotspotIsTheFingertip_data();
    void cursorHotspotIsTheFingertip();
    void largerCursorIsTheSameHand();
    void skinStylesThePushButtons();
};

void TestProgramPictures::iconSizes_data()
{
    QTest::addColumn<int>("size");
    for (int size : {32, 48, 128, 256})
        QTest::newRow(qPrintable(QString::number(size))) << size;
}

void TestProgramPictures::iconSizes()
{
    QFETCH(int, size);
    const QIcon application = ApplicationIcon({32, 48, 128, 256});
    QVERIFY(application.availableSizes().contains(QSize(size, size)));
    const QImage icon = application.pixmap(QSize(size, size), 1.0).toImage();
    QCOMPARE(icon.size(), QSize(size, size));
    QVERIFY(icon.hasAlphaChannel());
    // Transparent corners around an opaque tile.
    QCOMPARE(qAlpha(icon.pixel(0, 0)), 0);
    QCOMPARE(qAlpha(icon.pixel(size / 2, size / 2)), 255);
}

namespace {

// Image `index` of the cursor file, read by Qt's own reader.
QImage CursorImage(const QString &path, int index)
{
    QImageReader reader(path, "cur");
    if (index > 0 && !reader.jumpToImage(index))
        return {};
    return reader.read().convertToFormat(QImage::Format_ARGB32);
}

} // namespace

// The Windows cursor layout: an icon directory of type 2 whose entries carry
// the hotspots, the 32 x 32 pointer and the same pointer at 64 x 64 for
// screens of two device pixels per pixel, the pictures one after the other
// up to the end of the file, and both readable by Qt's reader.
void TestProgramPictures::cursorFileFormat()
{
    QFile f(BuildDir + QStringLiteral("/HAND-M.CUR"));
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray cur = f.readAll();
    QVERIFY(cur.size() > 6 + 2 * 16);
    const char *d = cur.constData();
    QCOMPARE(qFromLittleEndian<quint16>(d + 0), quint16(0));
    QCOMPARE(qFromLittleEndian<quint16>(d + 2), quint16(2));
    QCOMPARE(qFromLittleEndian<quint16>(d + 4), quint16(2));
    qint64 expectedOffset = 6 + 2 * 16;
    for (int index = 0; index < 2; ++index) {
        const char *entry = d + 6 + 16 * index;
        const int side = 32 << index;
        QCOMPARE(uchar(entry[0]), uchar(side));
        QCOMPARE(uchar(entry[1]), uchar(side));
        const quint32 bytes = qFromLittleEndian<quint32>(entry + 8);
        const quint32 offset = qFromLittleEndian<quint32>(entry + 12);
        QCOMPARE(qint64(offset), expectedOffset);
        expectedOffset += bytes;

        const QImage image = CursorImage(f.fileName(), index);
        QCOMPARE(image.size(), QSize(side, side));
    }
    QCOMPARE(expectedOffset, qint64(cur.size()));
}

void TestProgramPictures::cursorHotspotIsTheFingertip_data()
{
    QTest::addColumn<int>("index");
    QTest::newRow("32 x 32") << 0;
    QTest::newRow("64 x 64") << 1;
}

// The hotspot sits on the topmost painted row of the picture (the tip of the
// pointing finger), on a painted pixel.
void TestProgramPictures::cursorHotspotIsTheFingertip()
{
    QFETCH(int, index);
    QFile f(BuildDir + QStringLiteral("/HAND-M.CUR"));
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray cur = f.readAll();
    const int hx = qFromLittleEndian<quint16>(cur.constData() + 6 + 16 * index + 4);
    const int hy = qFromLittleEndian<quint16>(cur.constData() + 6 + 16 * index + 6);
    const QImage image = CursorImage(f.fileName(), index);
    QVERIFY(!image.isNull());
    const int scale = image.width() / 32;
    int top = -1;
    for (int y = 0; y < image.height() && top < 0; ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) > 128) {
                top = y;
                break;
            }
    QVERIFY(top >= 0);
    QVERIFY2(qAbs(hy - top) <= scale, qPrintable(QStringLiteral("hotspot row %1, fingertip row %2").arg(hy).arg(top)));
    QVERIFY2(qAlpha(image.pixel(hx, top)) > 128 || qAlpha(image.pixel(hx, top + scale)) > 128, "hotspot on the finger");
    // A narrow tip: one finger, not the whole hand, reaches the top.
    int width = 0;
    for (int x = 0; x < image.width(); ++x)
        width += qAlpha(image.pixel(x, top + scale)) > 128;
    QVERIFY(width > 0 && width <= 6 * scale);
}

// The 64 x 64 pointer is the same hand drawn at twice the size: brought down
// to 32 x 32 it covers the same pixels as the small one, and its hotspot is
// the small one's doubled. Drawn, not blown up: it has edges a scaled-up
// copy of the small one would not.
void TestProgramPictures::largerCursorIsTheSameHand()
{
    const QString path = BuildDir + QStringLiteral("/HAND-M.CUR");
    const QImage small = CursorImage(path, 0);
    const QImage large = CursorImage(path, 1);
    QCOMPARE(large.size(), QSize(64, 64));
    const QImage down = large.scaled(32, 32, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    int differing = 0;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            differing += qAbs(qAlpha(small.pixel(x, y)) - qAlpha(down.pixel(x, y))) > 96;
    QVERIFY2(differing <= 16, qPrintable(QStringLiteral("%1 pixels differ").arg(differing)));

    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray cur = f.readAll();
    for (int field : {4, 6})
        QCOMPARE(qFromLittleEndian<quint16>(cur.constData() + 6 + 16 + field),
                 quint16(2 * qFromLittleEndian<quint16>(cur.constData() + 6 + field)));

    const QImage up = small.scaled(64, 64, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QVERIFY(large != up);
    // Fully opaque outline pixels: the drawn hand has a crisp one-pixel
    // outline at every size; the blown-up copy's outline is smeared over two.
    const auto crispOutline = [](const QImage &image) {
        int dark = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QRgb p = image.pixel(x, y);
                dark += qAlpha(p) == 255 && qGray(p) < 40;
            }
        return dark;
    };
    qInfo("crisp outline pixels: drawn %d, blown up %d; %d pixels differ from the small one", crispOutline(large),
          crispOutline(up), differing);
    QVERIFY2(crispOutline(large) > crispOutline(up),
             qPrintable(QStringLiteral("%1 against %2").arg(crispOutline(large)).arg(crispOutline(up))));
}

// The skin parses, sets the caption font, and makes a button look different
// from Qt's own; hover, pressed and focus each get a rule.
void TestProgramPictures::skinStylesThePushButtons()
{
    QFile f(BuildDir + QStringLiteral("/x/o.cjs"));
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QString sheet = QString::fromUtf8(f.readAll());
    for (const char *state : {"QPushButton:hover", "QPushButton:pressed", "QPushButton:focus"})
        QVERIFY2(sheet.contains(QLatin1String(state)), state);

    QTest::failOnWarning(QRegularExpression(QStringLiteral("[Ss]tyle ?[Ss]heet")));
    QWidget plain, skinned;
    for (QWidget *w : {&plain, &skinned}) {
        // The buttons sit on a white window, as in the program.
        const QString window = QStringLiteral("QWidget#window { background: white; }");
        w->setObjectName(QStringLiteral("window"));
        w->setStyleSheet(w == &skinned ? sheet + QLatin1Char('\n') + window : window);
        auto *layout = new QVBoxLayout(w);
        auto *button = new QPushButton(QStringLiteral("Start Creating Sample Presentation"), w);
        button->setObjectName(QStringLiteral("button"));
        layout->addWidget(button);
        w->resize(520, 60);
        w->ensurePolished();
        button->ensurePolished();
    }
    auto *button = skinned.findChild<QPushButton *>(QStringLiteral("button"));
    QCOMPARE(button->font().family(), QStringLiteral("Arial"));
    QCOMPARE(button->font().pointSizeF(), 11.25);
    QVERIFY(button->font().bold());

    const QImage a = plain.grab().toImage();
    const QImage b = skinned.grab().toImage();
    QCOMPARE(a.size(), b.size());
    QVERIFY(a != b);
}

QTEST_MAIN(TestProgramPictures)
#include "tst_programpictures.moc"
