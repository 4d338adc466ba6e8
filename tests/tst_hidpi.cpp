// The window on a screen of two device pixels per pixel (QT_SCALE_FACTOR=2,
// offscreen): the same layout at twice the size, the previews drawn at twice
// the size in the same box with the same clipping, the larger icon images
// and the larger hand pointer.

#include "colourdistance.h"
#include "form1fixture.h"
#include "sharpness.h"

#include <QApplication>
#include <QIcon>
#include <QLabel>
#include <QTest>
#include <QTreeWidget>

using namespace Fixture;

namespace {
const QString BuildDir = QStringLiteral(TAMBERLYN_BUILD_DIR);

QImage Decoded(const QByteArray &jpeg)
{
    return QImage::fromData(jpeg, "JPG").convertToFormat(QImage::Format_RGB32);
}

// The device pixels of a picture, whatever size it is shown at.
QImage Pixels(const QPixmap &picture)
{
    QImage image = picture.toImage().convertToFormat(QImage::Format_RGB32);
    image.setDevicePixelRatio(1);
    return image;
}
} // namespace

class TestHiDpi : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void previewForTheScreen_data();
    void previewForTheScreen();
    void windowAtTwiceTheSize();
    void everyEntryInTheSameBox_data();
    void everyEntryInTheSameBox();
    void pointerAndIconAtTwiceTheSize();
};

void TestHiDpi::initTestCase()
{
    QCOMPARE(qApp->devicePixelRatio(), 2.0);
}

void TestHiDpi::previewForTheScreen_data()
{
    QTest::addColumn<qreal>("ratio");
    QTest::addColumn<QSize>("pixels"); // of entry 12, 550 x 413

    QTest::newRow("1") << qreal(1) << QSize(550, 413);
    QTest::newRow("1.5") << qreal(1.5) << QSize(825, 620);
    QTest::newRow("2") << qreal(2) << QSize(1100, 826);
    QTest::newRow("3") << qreal(3) << QSize(1650, 1239);
}

// The catalog gives each screen the preview in its own pixels, always shown
// at the picture's own size: at 1 the picture itself as it is, at 2 the one
// drawn at twice the size as it is, in between and above brought to size.
// Without a larger picture every screen gets the picture itself.
void TestHiDpi::previewForTheScreen()
{
    QFETCH(qreal, ratio);
    QFETCH(QSize, pixels);
    const QList<CatalogPicture> pictures = CatalogPicturesFromResources();
    QCOMPARE(pictures.size(), 18);

    const QPixmap preview = Catalog(pictures).Preview(12, ratio);
    QCOMPARE(preview.size(), pixels);
    QCOMPARE(preview.devicePixelRatio(), ratio);
    QVERIFY(qAbs(preview.deviceIndependentSize().width() - 550) < 0.5);
    QVERIFY(qAbs(preview.deviceIndependentSize().height() - 413) < 0.5);
    const QImage shown = Pixels(preview);
    if (ratio == 1)
        QCOMPARE(shown, Decoded(pictures[11].Picture));
    else if (ratio == 2)
        QCOMPARE(shown, Decoded(PictureBytes(pictures[11].Picture2x)));
    else
        QVERIFY(colourDistance(shown, Decoded(pictures[11].Picture)) < 3);

    // Without a larger picture, or with one that cannot be read, every
    // screen gets the picture itself.
    for (const QString &large :
         {QString(), QStringLiteral(":/catalog/missing@2x.jpg"), QStringLiteral(":/catalog/names.txt")}) {
        QList<CatalogPicture> smallOnly = pictures;
        smallOnly[11].Picture2x = large;
        const QPixmap fallback = Catalog(smallOnly).Preview(12, ratio);
        QCOMPARE(fallback.size(), QSize(550, 413));
        QCOMPARE(fallback.devicePixelRatio(), 1.0);
    }
}

// Twice the pixels, the same layout: the window and every control keep their
// sizes in pixels of the layout, and the preview box shows the picture drawn
// at twice the size, from its top-left corner, cut at the same place as the
// picture itself is at 1.
void TestHiDpi::windowAtTwiceTheSize()
{
    Store store;
    Window window(store, BuildDir);
    Form1 &form = *window.form;
    QVERIFY(window.StartAndShow());
    QCOMPARE(form.devicePixelRatio(), 2.0);
    QCOMPARE(form.size(), QSize(536, 680));
    QCOMPARE(window.Picture1()->geometry(), QRect(8, 170, 520, 409));
    QCOMPARE(window.ListView1()->geometry(), QRect(8, 42, 520, 121));

    // The first preview, chosen at start-up before the window was shown.
    const QPixmap shown = window.Picture1()->pixmap();
    QCOMPARE(shown.devicePixelRatio(), 2.0);
    QCOMPARE(shown.size(), QSize(1100, 824));
    const QImage large = Decoded(PictureBytes(window.pictures[0].Picture2x));
    QCOMPARE(Pixels(shown), large);

    // On screen: the box's 1040 x 818 device pixels are the large picture's
    // top-left corner, pixel for pixel.
    const QImage box = Pixels(window.Picture1()->grab());
    QCOMPARE(box.size(), QSize(1040, 818));
    QCOMPARE(box, large.copy(0, 0, 1040, 818));

    // Sharper than the picture itself blown up to the same pixels.
    const QImage small = Decoded(window.pictures[0].Picture).copy(0, 0, 520, 409);
    const double blownUp =
        HighFrequencyEnergy(small.scaled(box.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    QVERIFY(HighFrequencyEnergy(box) > 3 * blownUp);
}

void TestHiDpi::everyEntryInTheSameBox_data()
{
    QTest::addColumn<int>("entry");
    QTest::addColumn<int>("height");
    QTest::newRow("Blue Swoosh, 412") << 5 << 412;
    QTest::newRow("Purple Grid, 413") << 12 << 413;
    QTest::newRow("Purple, 412") << 16 << 412;
    QTest::newRow("Teal Light Rays, 413") << 18 << 413;
}

// A selection by the keyboard shows that entry's large picture, 412 and 413
// rows high alike.
void TestHiDpi::everyEntryInTheSameBox()
{
    QFETCH(int, entry);
    QFETCH(int, height);
    Store store;
    Window window(store, BuildDir);
    QVERIFY(window.StartAndShow());
    QTreeWidget *list = window.ListView1();
    list->setCurrentItem(list->topLevelItem(entry - 1));

    const QPixmap shown = window.Picture1()->pixmap();
    QCOMPARE(shown.devicePixelRatio(), 2.0);
    QCOMPARE(shown.size(), QSize(1100, 2 * height));
    QCOMPARE(Pixels(shown), Decoded(PictureBytes(window.pictures[entry - 1].Picture2x)));
}

// The hand pointer of the program folder is its 64 x 64 image, shown at the
// size of the 32 x 32 one, with its own hotspot at the fingertip; the window
// icon offers its larger images, so a 32-pixel icon on this screen comes from
// the 128 image, not blown up from the 32 one.
void TestHiDpi::pointerAndIconAtTwiceTheSize()
{
    Store store;
    Window window(store, BuildDir);
    // The larger icon images come once the first frame is on screen.
    QVERIFY(window.StartAndShow());
    QVERIFY(window.dialogs.messages.isEmpty());

    QVERIFY(window.form->MouseIcon().has_value());
    const QCursor hand = *window.form->MouseIcon();
    QCOMPARE(hand.pixmap().size(), QSize(64, 64));
    QCOMPARE(hand.pixmap().devicePixelRatio(), 2.0);
    QCOMPARE(hand.hotSpot(), QPoint(22, 2));

    for (int side : {32, 48, 128, 256})
        QTRY_VERIFY2(window.form->windowIcon().availableSizes().contains(QSize(side, side)),
                     qPrintable(QString::number(side)));
    const QIcon icon = window.form->windowIcon();
    const QPixmap small = icon.pixmap(QSize(32, 32), 2.0);
    QCOMPARE(small.size(), QSize(64, 64));
    const QImage blownUp = QImage(QStringLiteral(":/icons/tamberlyn-32.png"))
                               .scaled(64, 64, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QVERIFY(HighFrequencyEnergy(small.toImage()) > HighFrequencyEnergy(blownUp));
}

int main(int argc, char *argv[])
{
    // Set before the application reads it.
    qputenv("QT_SCALE_FACTOR", "2");
    QApplication application(argc, argv);
    TestHiDpi test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_hidpi.moc"
