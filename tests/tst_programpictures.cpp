// The program's own pictures and skin as the build writes them: the icon in the
// resources, the hand cursor and the default skin in the program folder.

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
    void cursorHotspotIsTheFingertip();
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
    const QImage icon(QStringLiteral(":/icons/tamberlyn-%1.png").arg(size));
    QCOMPARE(icon.size(), QSize(size, size));
    QVERIFY(icon.hasAlphaChannel());
    // Transparent corners around an opaque tile.
    QCOMPARE(qAlpha(icon.pixel(0, 0)), 0);
    QCOMPARE(qAlpha(icon.pixel(size / 2, size / 2)), 255);
}

// The Windows cursor layout: an icon directory of type 2 whose one entry
// carries the hotspot, and a 32 x 32 picture Qt's reader accepts.
void TestProgramPictures::cursorFileFormat()
{
    QFile f(BuildDir + QStringLiteral("/HAND-M.CUR"));
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray cur = f.readAll();
    QVERIFY(cur.size() > 22);
    const char *d = cur.constData();
    QCOMPARE(qFromLittleEndian<quint16>(d + 0), quint16(0));
    QCOMPARE(qFromLittleEndian<quint16>(d + 2), quint16(2));
    QCOMPARE(qFromLittleEndian<quint16>(d + 4), quint16(1));
    QCOMPARE(uchar(d[6]), uchar(32));
    QCOMPARE(uchar(d[7]), uchar(32));
    const quint32 bytes = qFromLittleEndian<quint32>(d + 14);
    const quint32 offset = qFromLittleEndian<quint32>(d + 18);
    QCOMPARE(qint64(offset) + bytes, qint64(cur.size()));

    QImageReader reader(f.fileName());
    const QImage image = reader.read();
    QVERIFY2(!image.isNull(), qPrintable(reader.errorString()));
    QCOMPARE(image.size(), QSize(32, 32));
}

// The hotspot sits on the topmost painted row of the picture (the tip of the
// pointing finger), on a painted pixel.
void TestProgramPictures::cursorHotspotIsTheFingertip()
{
    QFile f(BuildDir + QStringLiteral("/HAND-M.CUR"));
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray cur = f.readAll();
    const int hx = qFromLittleEndian<quint16>(cur.constData() + 10);
    const int hy = qFromLittleEndian<quint16>(cur.constData() + 12);
    const QImage image = QImage::fromData(cur, "cur").convertToFormat(QImage::Format_ARGB32);
    QVERIFY(!image.isNull());
    int top = -1;
    for (int y = 0; y < image.height() && top < 0; ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) > 128) {
                top = y;
                break;
            }
    QVERIFY(top >= 0);
    QVERIFY2(qAbs(hy - top) <= 1, qPrintable(QStringLiteral("hotspot row %1, fingertip row %2").arg(hy).arg(top)));
    QVERIFY2(qAlpha(image.pixel(hx, top)) > 128 || qAlpha(image.pixel(hx, top + 1)) > 128, "hotspot on the finger");
    // A narrow tip: one finger, not the whole hand, reaches the top.
    int width = 0;
    for (int x = 0; x < image.width(); ++x)
        width += qAlpha(image.pixel(x, top + 1)) > 128;
    QVERIFY(width > 0 && width <= 6);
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
