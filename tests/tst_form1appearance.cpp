/*
 * Checks how the main window looks and behaves at start-up. A skin file beside the program decides
 * whether the form and its frame take the palette's button colour or stay white, and the skin the
 * build ships must be one the engine accepts. The pointer switches between the arrow and the hand
 * cursor as the mouse crosses the controls, and a damaged cursor file is reported without stopping
 * start-up. Help shows a fixed notice. initTestCase sets an application-wide Button colour before
 * any test runs, so each later test can tell that colour role apart from white.
 */
#include "app/appearance.h"
#include "app/handcursor.h"
#include "core/applicationtitle.h"
#include "ui/windowpointer.h"

#include "cursorfixture.h"
#include "form1fixture.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

// The window's look at start-up (skin, colours, title, hand cursor), its
// pointer while the user moves over it, and its Help button.
class TestForm1Appearance : public QObject
{
    Q_OBJECT

private slots:
    // The palette is set once, before any test, and it holds for every window the later tests
    // build.
    void initTestCase();

    void skinBringsButtonFace_data();
    void skinBringsButtonFace();
    void shippedSkinIsUsable();

    void pointerFollowsTheControls_data();
    void pointerFollowsTheControls();
    void damagedCursorFileIsReportedAtLine108();

    void helpShowsTheNotice();
};

namespace {

// The button colour, chosen so that a control painted in the Button role can be told apart from a
// white one.
const QColor ButtonFace(0x4a, 0x7b, 0x2c);

// Creates the parent folders first, so nested names such as "x/o.cjs" can be written. It returns
// false if the file cannot be written.
bool WriteProgramFile(const Fixture::Window &window, const QString &name, const QByteArray &bytes)
{
    const QString path = window.programFile(name);
    QDir().mkpath(QFileInfo(path).path());
    return CursorFixture::WriteFile(path, bytes);
}

} // namespace

void TestForm1Appearance::initTestCase()
{
    // Unlike white and unlike any default, so that the colour role shows.
    QPalette palette = QApplication::palette();
    palette.setColor(QPalette::Button, ButtonFace);
    QApplication::setPalette(palette);
}

void TestForm1Appearance::skinBringsButtonFace_data()
{
    QTest::addColumn<QString>("skinPath"); // empty: no skin; ends in "/": a folder
    QTest::addColumn<QByteArray>("skin");
    QTest::addColumn<bool>("buttonFace");

    QTest::newRow("no skin") << QString() << QByteArray() << false;
    // A folder with the skin's name counts as no skin, so the form stays white.
    QTest::newRow("o.cjs is a folder") << QStringLiteral("x/o.cjs/") << QByteArray() << false;
    QTest::newRow("a usable skin") << QStringLiteral("x/o.cjs")
                                   << QByteArray("QPushButton { border: 2px solid #202020; }") << true;
    // Bytes the style engine cannot use still bring in the button colour: what decides is a
    // readable file at that path, not whether its content is usable.
    QTest::newRow("a skin the engine cannot use") << QStringLiteral("x/o.cjs") << QByteArray("\xff\xfe\0\0", 4) << true;
}

void TestForm1Appearance::skinBringsButtonFace()
{
    QFETCH(QString, skinPath);
    QFETCH(QByteArray, skin);
    QFETCH(bool, buttonFace);
    Fixture::Store store;
    Fixture::Window window(store);
    if (skinPath.endsWith(QLatin1Char('/')))
        QVERIFY(QDir().mkpath(window.programFile(skinPath)));
    else if (!skinPath.isEmpty())
        QVERIFY(WriteProgramFile(window, skinPath, skin));

    window.Form_Load();

    // No row, not even the unusable skin, may raise any dialog.
    QCOMPARE(window.dialogs.texts(), QStringList());
    const QColor expected = buttonFace ? ButtonFace : QColor(Qt::white);
    QCOMPARE(BackColor(window.form.get()), expected);
    QCOMPARE(BackColor(window.Frame1()), expected);
    // The picture box and the text box never take the button colour, whatever the skin.
    QVERIFY(BackColor(window.Picture1()) != ButtonFace);
    QVERIFY(BackColor(window.Text1()) != ButtonFace);

    window.form->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.form.get()));
    const QImage shot = window.form->grab().toImage();
    // Pixels read from a grab of the form check what is actually painted, not only the palette.
    // One is taken near the form's bottom-right corner and one in the frame's title row.
    QCOMPARE(shot.pixelColor(window.form->width() - 3, window.form->height() - 3), expected);
    const QPoint frameTitleRow = window.Frame1()->geometry().topRight() + QPoint(-20, 3);
    QCOMPARE(shot.pixelColor(frameTitleRow), expected);
}

// The skin the build puts beside the program is one our engine can use.
void TestForm1Appearance::shippedSkinIsUsable()
{
    QFile shipped(QStringLiteral(TAMBERLYN_BUILD_DIR "/x/o.cjs"));
    QVERIFY2(shipped.open(QIODevice::ReadOnly), qPrintable(shipped.errorString()));
    const QByteArray skin = shipped.readAll();
    Fixture::Store store;
    Fixture::Window window(store);
    QVERIFY(WriteProgramFile(window, SkinFileName, skin));

    window.Form_Load();

    // The form's style sheet must be the shipped file's text exactly, read as UTF-8, and it brings
    // in the button colour.
    QCOMPARE(window.form->styleSheet(), QString::fromUtf8(skin));
    QCOMPARE(BackColor(window.form.get()), ButtonFace);
}

void TestForm1Appearance::pointerFollowsTheControls_data()
{
    QTest::addColumn<bool>("cursorFile");
    QTest::newRow("with HAND-M.CUR") << true;
    QTest::newRow("without HAND-M.CUR") << false;
}

// Each row is run with and without the cursor file. Start-up must raise no dialog in either case,
// and a MouseIcon is present only when the file was written.
void TestForm1Appearance::pointerFollowsTheControls()
{
    QFETCH(bool, cursorFile);
    Fixture::Store store;
    Fixture::Window window(store);
    if (cursorFile)
        QVERIFY(WriteProgramFile(window, HandCursorFileName, CursorFixture::CursorBytes(7, 9)));
    Form1 &form = *window.form;
    window.Form_Load();
    QCOMPARE(window.dialogs.texts(), QStringList());
    QCOMPARE(form.MouseIcon().has_value(), cursorFile);
    QCOMPARE(form.MousePointer(), PointerMode::Default); // loading the image keeps the mode
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));

    const auto centreOf = [&](QWidget *control) { return control->mapTo(&form, control->rect().center()); };
    // Where the pointer goes, in this order, and the mode it leaves there.
    const QList<std::pair<const char *, QPoint>> path{
        {"background", QPoint(form.width() - 3, form.height() - 3)},
        {"PushButton1", centreOf(window.PushButton1())},
        {"ListView1", centreOf(window.ListView1()->viewport())},
        {"PushButton2", centreOf(window.PushButton2())},
        {"Text1", centreOf(window.Text1())},
        {"Picture1", centreOf(window.Picture1())},
        {"Frame1", window.Frame1()->geometry().topRight() + QPoint(-20, 3)},
        {"PushButton7", centreOf(window.PushButton7())},
        {"Picture1 again", centreOf(window.Picture1()) + QPoint(5, 5)},
        {"background again", QPoint(3, form.height() / 2)},
    };
    const PointerMode arrow = PointerMode::Default;
    const PointerMode hand = PointerMode::Custom;
    // Paired by index with path: the hand over the buttons, the text box and the picture box; the
    // arrow over the background, the list and the frame's title row.
    const QList<PointerMode> modes{arrow, hand, arrow, hand, hand, hand, arrow, hand, hand, arrow};

    for (int i = 0; i < path.size(); ++i) {
        const char *where = path[i].first;
        QTest::mouseMove(form.windowHandle(), path[i].second);
        QTRY_VERIFY2(form.MousePointer() == modes[i], where);
        const QCursor shown = form.cursor();
        // Without the cursor file, Custom mode has no image to show, so the plain arrow is still
        // drawn.
        if (modes[i] == PointerMode::Custom && cursorFile) {
            QVERIFY2(shown.shape() == Qt::BitmapCursor, where);
            QCOMPARE(shown.hotSpot(), QPoint(7, 9));
        } else {
            QVERIFY2(shown.shape() == Qt::ArrowCursor, where);
        }
    }
}

void TestForm1Appearance::damagedCursorFileIsReportedAtLine108()
{
    Fixture::Store store;
    Fixture::Window window(store);
    // Only the first 30 bytes of a cursor with its hot spot at 7, 9, cut short so that the file
    // cannot be read as a cursor.
    QVERIFY(WriteProgramFile(window, HandCursorFileName, CursorFixture::CursorBytes(7, 9).left(30)));

    window.Form_Load();

    QCOMPARE(window.dialogs.messages.size(), 1);
    QVERIFY(window.dialogs.messages[0].text.contains(Fixture::At(QStringLiteral("Form_Load"), 108)));
    QVERIFY(window.dialogs.messages[0].text.contains(QStringLiteral("HAND-M.CUR")));
    // A failed load leaves no mouse icon set.
    QVERIFY(!window.form->MouseIcon().has_value());
    // Start-up went on with the catalog.
    QCOMPARE(window.ListView1()->topLevelItemCount(), window.pictures.size());
}

void TestForm1Appearance::helpShowsTheNotice()
{
    Fixture::Store store;
    Fixture::Window window(store);
    QVERIFY(window.StartAndShow());

    // A real mouse click on the button, rather than a direct call to its handler.
    QTest::mouseClick(window.PushButton2(), Qt::LeftButton);

    QTRY_COMPARE(window.dialogs.messages.size(), 1);
    QCOMPARE(window.dialogs.messages[0].text,
             QStringLiteral("Templates are made in PowerPoint 2007.\r\n"
                            "For best compatibility result, you must have Powerpoint 2007 or later installed."));
    QCOMPARE(window.dialogs.messages[0].caption, QStringLiteral("Tamberlyn"));
    QCOMPARE(window.dialogs.messages[0].icon, Dialogs::Icon::None);
}

QTEST_MAIN(TestForm1Appearance)
#include "tst_form1appearance.moc"
