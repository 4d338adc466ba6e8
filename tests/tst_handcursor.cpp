/*
 * Checks LoadCursorFile, which turns a cursor file into a QCursor or throws a Failure whose
 * description names the damage. Each test writes bytes built by CursorFixture to HAND-M.CUR in a
 * temporary folder that init makes anew, so nothing carries over from one test to the next. The
 * tests cover the picture and hotspot of a good file, one exact description for each kind of
 * damaged header, single-byte damage and truncation that must never crash, and the choice of the
 * 64 x 64 image by device pixel ratio. A last test checks that WindowPointer shows a loaded image
 * only while it is in custom mode.
 */
#include "app/handcursor.h"
#include "core/failure.h"
#include "ui/windowpointer.h"

#include "cursorfixture.h"

#include <QPixmap>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

using namespace CursorFixture;

class TestHandCursor : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void readsPictureAndHotspot_data();
    void readsPictureAndHotspot();
    void damagedFileIsAFailure_data();
    void damagedFileIsAFailure();
    void noDamageCrashesTheReader();
    void largerImageForDenserScreens_data();
    void largerImageForDenserScreens();
    void damagedLargerImageIsAFailure_data();
    void damagedLargerImageIsAFailure();

    void customModeShowsTheImageOnlyWhenLoaded();

private:
    QString path() const { return m_folder->filePath(QStringLiteral("HAND-M.CUR")); }
    std::unique_ptr<QTemporaryDir> m_folder;
};

void TestHandCursor::init()
{
    // Replacing the pointer deletes the previous QTemporaryDir, and with it the file the last test
    // wrote.
    m_folder = std::make_unique<QTemporaryDir>();
    QVERIFY(m_folder->isValid());
}

void TestHandCursor::readsPictureAndHotspot_data()
{
    QTest::addColumn<int>("hotspotX");
    QTest::addColumn<int>("hotspotY");

    QTest::newRow("top-left corner") << 0 << 0;
    QTest::newRow("finger tip") << 7 << 9;
    // 31 is the last column and row of a 32 x 32 image, so this is the largest hotspot that is
    // still inside it.
    QTest::newRow("bottom-right corner") << 31 << 31;
}

void TestHandCursor::readsPictureAndHotspot()
{
    QFETCH(int, hotspotX);
    QFETCH(int, hotspotY);
    QVERIFY(WriteFile(path(), CursorBytes(hotspotX, hotspotY)));

    const QCursor cursor = LoadCursorFile(path());

    QCOMPARE(cursor.shape(), Qt::BitmapCursor);
    QCOMPARE(cursor.hotSpot(), QPoint(hotspotX, hotspotY));
    const QImage image = cursor.pixmap().toImage();
    QCOMPARE(image.size(), QSize(32, 32));
    // A red pixel at (4, 4) and a transparent corner at (0, 0) are what the fixture's bytes must
    // decode to, so these checks cover both the colour data and the transparency mask.
    QCOMPARE(image.pixelColor(4, 4), QColor(255, 0, 0));
    QCOMPARE(image.pixelColor(0, 0).alpha(), 0);
}

void TestHandCursor::damagedFileIsAFailure_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("described"); // what the description says is wrong

    const QByteArray good = CursorBytes(7, 9);
    // Each row copies the good file and makes exactly one change to it, so that change is the only
    // damage the reader can report.
    auto changed = [&](auto change) {
        QByteArray bytes = good;
        change(bytes);
        return bytes;
    };

    QTest::newRow("empty") << QByteArray() << QStringLiteral("it is shorter than its header");
    // Five bytes fall one short of the 6-byte header that the directory offsets below count from.
    QTest::newRow("five bytes") << good.left(5) << QStringLiteral("it is shorter than its header");
    // In the cursor file format a type of 1 marks an icon, and the reader accepts only the cursor
    // type.
    QTest::newRow("an icon, not a cursor")
        << changed([](QByteArray &b) { PutU16(b, TypeOffset, 1); }) << QStringLiteral("it is not a cursor file");
    QTest::newRow("reserved field set") << changed([](QByteArray &b) { PutU16(b, 0, 1); })
                                        << QStringLiteral("it is not a cursor file");
    QTest::newRow("no images") << changed([](QByteArray &b) { PutU16(b, CountOffset, 0); })
                               << QStringLiteral("it holds no image");
    // 6 + 10 keeps the header but only 10 of the 16 bytes of the first directory entry.
    QTest::newRow("directory cut off") << good.left(6 + 10) << QStringLiteral("its directory of images is cut off");
    // A count of 0xffff calls for 65535 entries of 16 bytes each, far more than the file holds.
    QTest::newRow("more entries than the file holds") << changed([](QByteArray &b) { PutU16(b, CountOffset, 0xffff); })
                                                      << QStringLiteral("its directory of images is cut off");
    QTest::newRow("image of size zero") << changed([](QByteArray &b) { PutU32(b, ImageSizeOffset, 0); })
                                        << QStringLiteral("its first image is empty");
    // A size of 0xffffffff runs past the end wherever the image starts.
    QTest::newRow("image past the end") << changed([](QByteArray &b) { PutU32(b, ImageSizeOffset, 0xffffffffu); })
                                        << QStringLiteral("its first image lies outside the image data of the file");
    QTest::newRow("image offset past the end")
        << changed([](QByteArray &b) { PutU32(b, ImageOffsetOffset, 0xfffffff0u); })
        << QStringLiteral("its first image lies outside the image data of the file");
    // An offset of 6 points into the directory itself, and that also counts as outside the image
    // data.
    QTest::newRow("image offset inside the directory")
        << changed([](QByteArray &b) { PutU32(b, ImageOffsetOffset, 6); })
        << QStringLiteral("its first image lies outside the image data of the file");
    // Cutting off the last 100 bytes leaves the entry's offset and size pointing past the new end
    // of the file.
    QTest::newRow("image data cut off") << good.left(good.size() - 100)
                                        << QStringLiteral("its first image lies outside the image data of the file");
    // An x of 32 is one past the last column, and the description reports the hotspot as it was
    // read, so 0xffff below appears as 65535.
    QTest::newRow("hotspot right of the image") << changed([](QByteArray &b) { PutU16(b, HotspotXOffset, 32); })
                                                << QStringLiteral("the hotspot (32, 9) lies outside the 32 x 32 image");
    QTest::newRow("hotspot below the image") << changed([](QByteArray &b) { PutU16(b, HotspotYOffset, 0xffff); })
                                             << QStringLiteral("the hotspot (7, 65535) lies outside the 32 x 32 image");
    // Every byte after the header and the first entry, from offset 22 on, becomes 0x7f, so the
    // directory stays valid but the image cannot be decoded.
    QTest::newRow("image data is not a picture")
        << changed([](QByteArray &b) { b.replace(6 + 16, b.size() - 22, QByteArray(b.size() - 22, '\x7f')); })
        << QStringLiteral("its first image cannot be read (");
}

void TestHandCursor::damagedFileIsAFailure()
{
    const auto Damage = [&](const QString &what) {
        // The path appears with native separators, as the reader puts it into its description.
        return QStringLiteral("The cursor file %1 is damaged: %2").arg(QDir::toNativeSeparators(path()), what);
    };
    QFETCH(QByteArray, bytes);
    QFETCH(QString, described);
    QVERIFY(WriteFile(path(), bytes));

    try {
        LoadCursorFile(path());
        // This line is reached only when no exception was thrown.
        QFAIL("a damaged cursor file was accepted");
    } catch (const Failure &failure) {
        // A picture the reader refuses is described in the reader's own words.
        if (described.endsWith(QLatin1Char('(')))
            QVERIFY2(failure.description().startsWith(Damage(described)), qPrintable(failure.description()));
        else
            QCOMPARE(failure.description(), Damage(described) + QStringLiteral("."));
    }
}

// Every single damage to the headers, and every cut of the file, either
// still reads or is a Failure; nothing else escapes and nothing crashes.
void TestHandCursor::noDamageCrashesTheReader()
{
    const QByteArray good = CursorBytes(7, 9);
    QList<QByteArray> damaged;
    // The first 62 bytes cover the 6-byte header, the 16-byte entry and the 40-byte bitmap header;
    // with five values each, that gives 310 variants.
    for (int at = 0; at < 6 + 16 + 40; ++at) { // directory, entry, bitmap header
        for (char value : {'\x00', '\x01', '\x7f', '\x80', '\xff'}) {
            QByteArray bytes = good;
            bytes[at] = value;
            damaged << bytes;
        }
    }
    // The cuts fall at lengths 0, 7, 14 and so on, always short of the full file.
    for (int length = 0; length < good.size(); length += 7)
        damaged << good.left(length);

    int accepted = 0;
    for (const QByteArray &bytes : std::as_const(damaged)) {
        QVERIFY(WriteFile(path(), bytes));
        try {
            // An accepted file must still give a picture with its hotspot inside it. A Failure
            // counts as a refusal, while any other exception leaves the test function and fails
            // it.
            const QCursor cursor = LoadCursorFile(path());
            QVERIFY(!cursor.pixmap().isNull());
            QVERIFY(cursor.hotSpot().x() < cursor.pixmap().width());
            QVERIFY(cursor.hotSpot().y() < cursor.pixmap().height());
            ++accepted;
        } catch (const Failure &) {
        }
    }
    // Some changes are harmless (colour count, a pixel); most are not.
    QVERIFY(accepted < damaged.size());
}

void TestHandCursor::largerImageForDenserScreens_data()
{
    QTest::addColumn<qreal>("ratio");
    QTest::addColumn<bool>("twoImages");
    QTest::addColumn<bool>("large"); // the 64 x 64 image is the pointer

    QTest::newRow("1, two images") << qreal(1) << true << false;
    // The rows put the switch to the 64 x 64 image between 1.25 and 1.5. A file with one image
    // gives the 32 x 32 image at any ratio.
    QTest::newRow("1.25, two images: nearer the small one") << qreal(1.25) << true << false;
    QTest::newRow("1.5, two images") << qreal(1.5) << true << true;
    QTest::newRow("2, two images") << qreal(2) << true << true;
    QTest::newRow("3, two images") << qreal(3) << true << true;
    QTest::newRow("2, one image") << qreal(2) << false << false;
}

// On a denser screen the larger image of the file is the pointer, shown at
// the small one's size, with the hotspot its own entry records (in its own
// pixels, as the X server takes a cursor's hotspot); without one, the small
// image as on any screen.
void TestHandCursor::largerImageForDenserScreens()
{
    QFETCH(qreal, ratio);
    QFETCH(bool, twoImages);
    QFETCH(bool, large);
    QVERIFY(WriteFile(path(), twoImages ? TwoImageCursorBytes({7, 9}, {15, 19}) : CursorBytes(7, 9)));

    const QCursor cursor = LoadCursorFile(path(), ratio);

    QCOMPARE(cursor.shape(), Qt::BitmapCursor);
    const QImage image = cursor.pixmap().toImage();
    // Either way the pointer covers 32 x 32 pixels of the layout.
    QCOMPARE(cursor.pixmap().deviceIndependentSize(), QSizeF(32, 32));
    if (large) {
        QCOMPARE(image.size(), QSize(64, 64));
        // The ratio is 2 = 64 / 32, the image's own and not the screen's, even when the screen's
        // ratio is 1.5 or 3.
        QCOMPARE(cursor.pixmap().devicePixelRatio(), 2.0);
        // The hotspot is the second entry's (15, 19), in the large image's pixels, not (7, 9)
        // doubled.
        QCOMPARE(cursor.hotSpot(), QPoint(15, 19));
        QCOMPARE(image.pixelColor(8, 8), QColor(0, 0, 255));
    } else {
        QCOMPARE(image.size(), QSize(32, 32));
        QCOMPARE(cursor.hotSpot(), QPoint(7, 9));
        QCOMPARE(image.pixelColor(4, 4), QColor(255, 0, 0));
    }
}

void TestHandCursor::damagedLargerImageIsAFailure_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("described");

    const QByteArray good = TwoImageCursorBytes({7, 9}, {15, 19});
    // 22 is where the second directory entry starts; the rows treat +4 as its hotspot x, +8 as its
    // size and +12 as its offset.
    const int second = 6 + 16;
    auto changed = [&](auto change) {
        QByteArray bytes = good;
        change(bytes);
        return bytes;
    };
    QTest::newRow("second image empty") << changed([&](QByteArray &b) { PutU32(b, second + 8, 0); })
                                        << QStringLiteral("second image is empty");
    QTest::newRow("second image past the end") << changed([&](QByteArray &b) { PutU32(b, second + 8, 0x7fffffffu); })
                                               << QStringLiteral("second image lies outside the image data");
    // An offset of 10 points into the first directory entry.
    QTest::newRow("second image inside the directory") << changed([&](QByteArray &b) { PutU32(b, second + 12, 10); })
                                                       << QStringLiteral("second image lies outside the image data");
    QTest::newRow("second hotspot outside its image")
        << changed([&](QByteArray &b) { PutU16(b, second + 4, 64); }) << QStringLiteral("hotspot (64, 19)");
    QTest::newRow("second image data is not a picture") << changed([&](QByteArray &b) {
        // The second image's offset is read from its entry, so its 40-byte bitmap header can be
        // overwritten wherever the fixture put it.
        const int at = int(qFromLittleEndian<quint32>(b.constData() + second + 12));
        b.replace(at, 40, QByteArray(40, '\x7f'));
    }) << QStringLiteral("second image cannot be read");
}

// A damaged entry is a damaged file whichever image the screen needs; the
// picture itself is only read for the image that is used.
void TestHandCursor::damagedLargerImageIsAFailure()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, described);
    QVERIFY(WriteFile(path(), bytes));

    // Damage to the picture shows only when that picture is decoded, so at ratio 1 the file must
    // still give the small image and the failure shows only at ratio 2. Damage to an entry is
    // caught at ratio 1 because the whole directory is checked.
    const bool pictureOnly = described.contains(QLatin1String("cannot be read"));
    if (pictureOnly)
        QCOMPARE(LoadCursorFile(path(), 1).pixmap().size(), QSize(32, 32));
    try {
        LoadCursorFile(path(), pictureOnly ? 2 : 1);
        QFAIL("a damaged cursor file was accepted");
    } catch (const Failure &failure) {
        // The description also carries the file path and the fixed opening, so only the damage
        // part is looked for.
        QVERIFY2(failure.description().contains(described), qPrintable(failure.description()));
    }
}

void TestHandCursor::customModeShowsTheImageOnlyWhenLoaded()
{
    QWidget window;
    WindowPointer pointer(&window);

    pointer.setMode(PointerMode::Custom);
    QCOMPARE(pointer.mode(), PointerMode::Custom);
    // Custom mode without an image falls back to the arrow rather than show an empty pointer.
    QCOMPARE(window.cursor().shape(), Qt::ArrowCursor); // no image: the arrow

    QVERIFY(WriteFile(path(), CursorBytes(7, 9)));
    pointer.setMode(PointerMode::Default);
    // Loading an image while in default mode leaves the arrow in place.
    pointer.setCustomImage(LoadCursorFile(path()));
    QCOMPARE(pointer.mode(), PointerMode::Default); // loading keeps the mode
    QCOMPARE(window.cursor().shape(), Qt::ArrowCursor);

    pointer.setMode(PointerMode::Custom);
    // Switching to custom mode after the load shows the bitmap with its hotspot.
    QCOMPARE(window.cursor().shape(), Qt::BitmapCursor);
    QCOMPARE(window.cursor().hotSpot(), QPoint(7, 9));

    pointer.setMode(PointerMode::Default);
    // Returning to default mode brings back the arrow, with the loaded image kept.
    QCOMPARE(window.cursor().shape(), Qt::ArrowCursor);
}

QTEST_MAIN(TestHandCursor)
#include "tst_handcursor.moc"
