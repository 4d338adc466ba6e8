// The main window: layout, catalog and preview, start-up and close.

#include "core/errorreport.h"
#include "core/failure.h"
#include "ui/help.h"

#include "archivewriter.h"
#include "catalogtable.h"
#include "filebytes.h"
#include "form1fixture.h"

#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QFontInfo>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <cstdio>

using namespace Fixture;

namespace {

// The eighteen names in catalog order, from the tests' one catalog table.
const QStringList CatalogNames = [] {
    // Built once during static initialization, before any test runs, so every test compares
    // against the same ordered list of names.
    QStringList names;
    for (const ExpectedCatalogEntry &entry : expectedCatalog())
        names << QString::fromUtf8(entry.name);
    return names;
}();

// Reads column 0 of each top-level row in display order, so comparing the result with CatalogNames
// checks both the names and their order. A list with no rows gives an empty list.
QStringList ListedNames(const QTreeWidget *list)
{
    QStringList names;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        names << list->topLevelItem(i)->text(0);
    return names;
}

// Converted to RGB32 so it can be compared pixel for pixel with Decoded, which converts the same
// way. A label without a pixmap gives a null image.
QImage Shown(const QLabel *picture)
{
    return picture->pixmap().toImage().convertToFormat(QImage::Format_RGB32);
}

// Bytes that do not decode as JPEG give a null image, and converting a null image leaves it null.
QImage Decoded(const QByteArray &jpeg)
{
    return QImage::fromData(jpeg, "JPG").convertToFormat(QImage::Format_RGB32);
}

// position counts from 1, like the catalog, so position 16 clicks top-level item 15. The list
// scrolls first so that a row below the visible area has a rectangle inside the viewport. The
// click lands at that rectangle's centre, in viewport coordinates.
void ClickItem(QTreeWidget *list, int position)
{
    QTreeWidgetItem *item = list->topLevelItem(position - 1);
    list->scrollToItem(item);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(item).center());
}

} // namespace

// Each test that builds a window makes its own Store and Window, so settings and recorded dialogs
// do not carry over from one test to the next. The slots fall into four groups: layout and
// keyboard, catalog and preview, start-up, and closing.
class TestForm1 : public QObject
{
    Q_OBJECT

private slots:
    void controlRectangles_data();
    void controlRectangles();
    void windowFrame();
    void fontsAndColours();
    void focusAndTabOrder();
    void keysPressTheFocusedButton_data();
    void keysPressTheFocusedButton();
    void focusedRowShowsAMark();
    void centredWhenShown();

    void catalogAfterStartUp();
    void clickShowsThatEntrysPicture_data();
    void clickShowsThatEntrysPicture();
    void purpleShowsTheSixteenthPicture();
    void keyboardMoveShowsThePreview();
    void clickingTheSelectedItemAgain();
    void emptyImageList();
    void unreadablePreview();

    void startUpOutputFolder_data();
    void startUpOutputFolder();
    void desktopNotAvailable();
    void unreadableStoreAtStartUp();
    void noPresentationProgramEndsBeforeShowing();

    void closingEndsAndWritesNothing();
    void closingDuringACallEndsTheProgramAtOnce();
};

// Rectangles are given in the parent's coordinates, so Text1 and PushButton7 are relative to
// Frame1. Text1 starts at x 16 and is 440 wide, so it ends at 456, leaving 8 pixels before
// PushButton7 at 464. Down the form, each control ends a few pixels above the next one: 35 before
// 42, 163 before 170, 579 before 584, 637 before 645. PushButton1 ends at 672, inside the form's
// height of 680.
void TestForm1::controlRectangles_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("parentName");
    QTest::addColumn<QRect>("pixels");

    QTest::newRow("PushButton2") << "PushButton2"
                                 << "Form1" << QRect(8, 8, 520, 27);
    QTest::newRow("ListView1") << "ListView1"
                               << "Form1" << QRect(8, 42, 520, 121);
    QTest::newRow("Picture1") << "Picture1"
                              << "Form1" << QRect(8, 170, 520, 409);
    QTest::newRow("Frame1") << "Frame1"
                            << "Form1" << QRect(8, 584, 520, 53);
    QTest::newRow("Text1") << "Text1"
                           << "Frame1" << QRect(16, 20, 440, 23);
    QTest::newRow("PushButton7") << "PushButton7"
                                 << "Frame1" << QRect(464, 20, 40, 23);
    QTest::newRow("PushButton1") << "PushButton1"
                                 << "Form1" << QRect(8, 645, 520, 27);
}

// StartAndShow is used so that the geometry checked is the geometry of the visible window.
void TestForm1::controlRectangles()
{
    QFETCH(QString, name);
    QFETCH(QString, parentName);
    QFETCH(QRect, pixels);

    Store store;
    Window window(store);
    QVERIFY(window.StartAndShow());

    auto *control = window.form->findChild<QWidget *>(name);
    QVERIFY(control);
    QCOMPARE(control->parentWidget()->objectName(), parentName);
    QCOMPARE(control->geometry(), pixels);
    QVERIFY(control->isVisible());
    // Picture1 and Frame1 are only required to be visible; every other control in the table must
    // also be enabled.
    if (name != QLatin1String("Picture1") && name != QLatin1String("Frame1"))
        QVERIFY(control->isEnabled());
}

// Equal minimum and maximum sizes fix the window at 536 by 680. Together with the missing maximize
// hint, this leaves the user no way to enlarge it.
void TestForm1::windowFrame()
{
    Store store;
    Window window(store);
    Form1 &form = *window.form;
    window.Form_Load();

    QCOMPARE(form.size(), QSize(536, 680));
    QCOMPARE(form.minimumSize(), QSize(536, 680));
    QCOMPARE(form.maximumSize(), QSize(536, 680));
    const Qt::WindowFlags flags = form.windowFlags();
    QVERIFY(flags.testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
    QVERIFY(flags.testFlag(Qt::WindowSystemMenuHint));
    QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
    QCOMPARE(form.windowTitle(), QStringLiteral("Tamberlyn"));
    // Screen readers meet a window named by its caption, not a filler panel.
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(&form);
    QVERIFY(accessible);
    QCOMPARE(accessible->role(), QAccessible::Window);
    QCOMPARE(accessible->text(QAccessible::Name), QStringLiteral("Tamberlyn"));
    QCOMPARE(window.PushButton1()->text(), QStringLiteral("Start Creating Sample Presentation"));
    QCOMPARE(window.PushButton2()->text(), QStringLiteral("Help"));
    QCOMPARE(window.PushButton7()->text(), QStringLiteral("..."));
    QCOMPARE(window.Frame1()->title(), QStringLiteral("Save Presentations To This Folder"));
}

// There is no Form_Load here, so these fonts and colours are the ones the window has once it is
// constructed.
void TestForm1::fontsAndColours()
{
    Store store;
    Window window(store);
    Form1 &form = *window.form;

    // The requested family and point size are compared exactly. QFontInfo then reports the family
    // the font system actually matched, which can differ from the one requested.
    const auto checkFont = [](const QWidget *control, qreal pointSize) {
        const QFont font = control->font();
        QCOMPARE(font.families().value(0), QStringLiteral("Arial"));
        QCOMPARE(font.pointSizeF(), pointSize);
        QVERIFY(font.bold());
        // Arial, or the metric twin installed in its place.
        const QString resolved = QFontInfo(font).family();
        QVERIFY2(resolved == QLatin1String("Arial") || resolved == QLatin1String("Liberation Sans"),
                 qPrintable(resolved));
    };
    checkFont(&form, 9);
    checkFont(window.ListView1(), 9);
    checkFont(window.Frame1(), 9);
    checkFont(window.Text1(), 9);
    checkFont(window.PushButton1(), 11.25);
    checkFont(window.PushButton2(), 11.25);
    checkFont(window.PushButton7(), 11.25);

    // The white Window colour is only painted when autoFillBackground is on, so both settings are
    // checked for the form and for the frame.
    QVERIFY(form.autoFillBackground());
    QCOMPARE(form.palette().color(QPalette::Window), QColor(Qt::white));
    QVERIFY(window.Frame1()->autoFillBackground());
    QCOMPARE(window.Frame1()->palette().color(QPalette::Window), QColor(Qt::white));
    for (const QPushButton *button : {window.PushButton1(), window.PushButton2(), window.PushButton7()})
        QCOMPARE(button->palette().color(QPalette::Button), QColor(Qt::white));
    QCOMPARE(window.Picture1()->backgroundRole(), QPalette::Base);
}

// The list holds the focus after start-up. Five presses of Tab must visit the four other controls
// and come back to the list, which shows the cycle has exactly these five stops.
void TestForm1::focusAndTabOrder()
{
    Store store;
    Window window(store);
    Form1 &form = *window.form;
    window.Form_Load();
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QTRY_COMPARE(QApplication::focusWidget(), window.ListView1());

    // The preview box and the frame never hold the focus.
    const QList<QWidget *> order{window.PushButton1(), window.PushButton2(), window.Text1(), window.PushButton7(),
                                 window.ListView1()};
    for (QWidget *expected : order) {
        // Each key goes to whichever widget holds the focus now, so every step starts where the
        // last one ended. QTRY_COMPARE waits because the focus change can arrive through the event
        // loop.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QTRY_COMPARE(QApplication::focusWidget()->objectName(), expected->objectName());
    }
}

// Nine rows pair each of the three buttons with each of the three keys and expect that button to
// be clicked. The last two rows expect no click at all.
void TestForm1::keysPressTheFocusedButton_data()
{
    QTest::addColumn<QString>("focused");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("pressed"); // the button that must be clicked once; empty: none

    const struct
    {
        const char *name;
        int key;
    } keys[] = {{"Return", Qt::Key_Return}, {"Enter", Qt::Key_Enter}, {"Space", Qt::Key_Space}};
    for (const char *button : {"PushButton1", "PushButton2", "PushButton7"})
        for (const auto &key : keys)
            QTest::addRow("%s, %s", button, key.name)
                << QString::fromLatin1(button) << key.key << QString::fromLatin1(button);
    // Enter elsewhere presses no button: there is no default button.
    QTest::newRow("Text1, Return") << QStringLiteral("Text1") << int(Qt::Key_Return) << QString();
    QTest::newRow("ListView1, Return") << QStringLiteral("ListView1") << int(Qt::Key_Return) << QString();
}

// Enter and Space each press the focused push button once, and what that
// button does happens: the creation, the help notice, the folder picker.
void TestForm1::keysPressTheFocusedButton()
{
    QFETCH(QString, focused);
    QFETCH(int, key);
    QFETCH(QString, pressed);

    Store store;
    Window window(store, Pictures(CatalogNames));
    Form1 &form = *window.form;
    window.Form_Load();
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    // Focus is given with TabFocusReason, as if the user had tabbed to the control.
    QWidget *target = form.findChild<QWidget *>(focused);
    QVERIFY(target);
    target->setFocus(Qt::TabFocusReason);
    QTRY_COMPARE(QApplication::focusWidget(), target);

    // One spy per button, held through a shared pointer because a QSignalSpy cannot be copied into
    // the list.
    QList<std::pair<QString, QSharedPointer<QSignalSpy>>> spies;
    for (QPushButton *button : {window.PushButton1(), window.PushButton2(), window.PushButton7()})
        spies.append({button->objectName(), QSharedPointer<QSignalSpy>::create(button, &QPushButton::clicked)});

    QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));

    // Every button's count is checked, so a key that clicked a second button as well as the
    // focused one would fail the test.
    for (const auto &[name, spy] : spies)
        QCOMPARE(spy->count(), name == pressed ? 1 : 0);
    const QStringList texts = window.dialogs.texts();
    if (pressed == QLatin1String("PushButton1")) {
        // No templates.dat in the window's program folder: the creation says so.
        QCOMPARE(texts.size(), 1);
        QVERIFY2(texts[0].contains(QStringLiteral("templates.dat")), qPrintable(texts[0]));
    } else if (pressed == QLatin1String("PushButton2")) {
        QCOMPARE(texts, QStringList{HelpNoticeText()});
    } else if (pressed == QLatin1String("PushButton7")) {
        // The folder picker is recorded as a browse, not as a message, so it adds no text.
        QCOMPARE(window.dialogs.browses.size(), 1);
        QVERIFY(texts.isEmpty());
    } else {
        QVERIFY(texts.isEmpty());
        QVERIFY(window.dialogs.browses.isEmpty());
    }
}

// The row with the keyboard focus carries a dotted frame in the colour of its
// text while the list has the focus, however it got it, and none otherwise.
void TestForm1::focusedRowShowsAMark()
{
    Store store;
    Window window(store, Pictures(CatalogNames));
    Form1 &form = *window.form;
    window.Form_Load();
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QTreeWidget *list = window.ListView1();
    QTRY_COMPARE(QApplication::focusWidget(), list);

    // Pixels of the text colour on the line just inside the row's top edge,
    // where neither the highlight nor the text of the row draws that colour.
    const auto markPixels = [list](int position) {
        const QRect row = list->visualItemRect(list->topLevelItem(position - 1));
        const QImage image = list->viewport()->grab().toImage();
        const qreal ratio = image.devicePixelRatio();
        const bool selected = list->topLevelItem(position - 1)->isSelected();
        const QColor ink = list->palette().color(selected ? QPalette::HighlightedText : QPalette::Text);
        int count = 0;
        // Starting two pixels in from the left and stopping three pixels short of right() skips
        // the row's ends.
        for (int x = row.left() + 2; x < row.right() - 2; ++x)
            count += image.pixelColor(QPoint(x, row.top() + 1) * ratio) == ink;
        return std::pair(count, row.width());
    };

    // Focused at start-up, on the selected first row.
    auto [marked, width] = markPixels(1);
    QVERIFY2(marked > width / 4, qPrintable(QStringLiteral("%1 of %2").arg(marked).arg(width)));
    // Row 2 does not hold the keyboard focus, so it must show no mark at all.
    QCOMPARE(markPixels(2).first, 0);

    // The focus elsewhere: no mark.
    window.PushButton1()->setFocus(Qt::TabFocusReason);
    QTRY_COMPARE(QApplication::focusWidget(), window.PushButton1());
    QCOMPARE(markPixels(1).first, 0);

    // Back by a click on another row: the mark moves with the focus.
    ClickItem(list, 3);
    QTRY_COMPARE(QApplication::focusWidget(), list);
    QCOMPARE(markPixels(1).first, 0);
    QVERIFY(markPixels(3).first > width / 4);
}

// A tolerance of one pixel allows for rounding when the spare space is odd. For example, an
// available width of 1365 leaves 829 pixels beside the 536-wide form, which cannot be split
// evenly.
void TestForm1::centredWhenShown()
{
    Store store;
    Window window(store);
    Form1 &form = *window.form;
    QVERIFY(window.StartAndShow());

    const QRect available = form.screen()->availableGeometry();
    QVERIFY(qAbs(form.geometry().center().x() - available.center().x()) <= 1);
    if (form.height() <= available.height())
        QVERIFY(qAbs(form.geometry().center().y() - available.center().y()) <= 1);
    else // taller than the screen: the title bar stays reachable
        QCOMPARE(form.geometry().top(), available.top());
}

// The picture count is checked before Form_Load, so the window holds the catalog from the moment
// it is constructed.
void TestForm1::catalogAfterStartUp()
{
    Store store;
    Window window(store);
    // The catalog the program carries.
    QCOMPARE(window.pictures.size(), CatalogNames.size());
    window.Form_Load();

    QCOMPARE(window.ListView1()->columnCount(), 1);
    QCOMPARE(window.ListView1()->headerItem()->text(0), QStringLiteral("Presentations"));
    QCOMPARE(window.ListView1()->columnWidth(0), 467); // 7000 twips
    QCOMPARE(ListedNames(window.ListView1()), CatalogNames);
    // SelectedPosition counts from 1, like ClickItem, so 1 is the first row.
    QCOMPARE(window.SelectedPosition(), 1);
    QVERIFY(window.ListView1()->topLevelItem(0)->isSelected());
    // Right after start-up, with no click, the preview already shows the first entry's picture.
    QCOMPARE(Shown(window.Picture1()), Decoded(window.pictures[0].Picture));
    QVERIFY(window.dialogs.messages.isEmpty());
}

// One row per catalog entry, named by its position and name. Each row carries that entry's preview
// height; the width is expected to be 550 for every entry.
void TestForm1::clickShowsThatEntrysPicture_data()
{
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("height");
    for (const ExpectedCatalogEntry &entry : expectedCatalog())
        QTest::addRow("%d %s", entry.position, entry.name) << entry.position << entry.previewHeight;
}

// Every entry of the catalog the program carries shows its own picture,
// drawn unscaled from the top-left corner and cut off by the box.
void TestForm1::clickShowsThatEntrysPicture()
{
    QFETCH(int, position);
    QFETCH(int, height);

    Store store;
    Window window(store);
    QVERIFY(window.StartAndShow());

    ClickItem(window.ListView1(), position);
    QCOMPARE(window.SelectedPosition(), position);
    const QImage shown = Shown(window.Picture1());
    QCOMPARE(shown.size(), QSize(550, height));
    QCOMPARE(shown, Decoded(window.pictures[position - 1].Picture));
    QCOMPARE(window.Picture1()->size(), QSize(520, 409));
    QVERIFY(!window.Picture1()->hasScaledContents());
    QCOMPARE(window.Picture1()->alignment(), Qt::AlignLeft | Qt::AlignTop);

    // The top-left pixel of the box is the top-left pixel of the picture.
    const QImage onScreen = window.Picture1()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(onScreen.size(), QSize(520, 409));
    QCOMPARE(onScreen.pixel(0, 0), shown.pixel(0, 0));
    QCOMPARE(onScreen.pixel(519, 408), shown.pixel(519, 408));
}

// "Purple" sorts before "Purple Texture" but is the 16th entry: the list keeps
// catalog order and maps a click by position.
void TestForm1::purpleShowsTheSixteenthPicture()
{
    // Uses the fixture's pictures, so the preview can be checked against Jpeg(16) and its 36 by 26
    // size.
    Store store;
    Window window(store, Pictures(CatalogNames));
    QVERIFY(window.StartAndShow());

    QCOMPARE(window.ListView1()->topLevelItem(15)->text(0), QStringLiteral("Purple"));
    ClickItem(window.ListView1(), 16);
    QCOMPARE(Shown(window.Picture1()), Decoded(Jpeg(16)));
    QCOMPARE(Shown(window.Picture1()).size(), QSize(36, 26));
    // The list order is unchanged after the click, so clicking did not sort the list.
    QCOMPARE(ListedNames(window.ListView1()), CatalogNames);
}

// Down moves from row 1 to row 2, End jumps to 18, the last of the eighteen rows, and Home goes
// back to 1. Each move changes the preview without any click.
void TestForm1::keyboardMoveShowsThePreview()
{
    Store store;
    Window window(store, Pictures(CatalogNames));
    Form1 &form = *window.form;
    window.Form_Load();
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QTRY_COMPARE(QApplication::focusWidget(), window.ListView1());

    QTest::keyClick(window.ListView1(), Qt::Key_Down);
    QCOMPARE(window.SelectedPosition(), 2);
    QCOMPARE(Shown(window.Picture1()), Decoded(Jpeg(2)));
    QTest::keyClick(window.ListView1(), Qt::Key_End);
    QCOMPARE(window.SelectedPosition(), 18);
    QCOMPARE(Shown(window.Picture1()), Decoded(Jpeg(18)));
    QTest::keyClick(window.ListView1(), Qt::Key_Home);
    QCOMPARE(Shown(window.Picture1()), Decoded(Jpeg(1)));
}

void TestForm1::clickingTheSelectedItemAgain()
{
    Store store;
    Window window(store, Pictures(CatalogNames));
    QVERIFY(window.StartAndShow());

    ClickItem(window.ListView1(), 5);
    // With the box cleared, only a handler that runs again on a second click on the same row can
    // put the picture back.
    window.Picture1()->clear(); // so that showing it again can be seen
    ClickItem(window.ListView1(), 5);
    QCOMPARE(Shown(window.Picture1()), Decoded(Jpeg(5)));
    QCOMPARE(window.SelectedPosition(), 5);
    QCOMPARE(window.ListView1()->topLevelItem(4)->text(0), QStringLiteral("Blue Swoosh"));
    QVERIFY(window.dialogs.messages.isEmpty());
}

void TestForm1::emptyImageList()
{
    Store store;
    Window window(store, QList<CatalogPicture>{});
    Form1 &form = *window.form;
    QVERIFY(window.StartAndShow());

    QCOMPARE(window.ListView1()->topLevelItemCount(), 0);
    QCOMPARE(window.ListView1()->headerItem()->text(0), QStringLiteral("Presentations"));
    QVERIFY(window.Picture1()->pixmap().isNull());
    // The point 20, 10 lies in the viewport of a list that has no rows, so this click hits no
    // item.
    QTest::mouseClick(window.ListView1()->viewport(), Qt::LeftButton, {}, QPoint(20, 10));
    // The handler itself, as the list would raise it, on a list without items.
    QVERIFY(QMetaObject::invokeMethod(&form, "ListView1_ItemClick"));
    QVERIFY(window.Picture1()->pixmap().isNull());
    // 0 means that no row is selected.
    QCOMPARE(window.SelectedPosition(), 0);
    QVERIFY(window.dialogs.messages.isEmpty());
    // The rest of start-up still ran.
    QCOMPARE(window.Text1()->text(), Desktop + QDir::separator());
}

// A picture that cannot be decoded is reported at start-up under line 140 and
// leaves the box blank; later clicks on it say nothing.
void TestForm1::unreadablePreview()
{
    Store store;
    QList<CatalogPicture> pictures = Pictures(CatalogNames);
    pictures[0].Picture = QByteArrayLiteral("not a picture");
    Window window(store, pictures);
    Form1 &form = *window.form;
    window.Form_Load();

    QCOMPARE(window.dialogs.messages.size(), 1);
    QCOMPARE(window.dialogs.messages[0].text,
             ErrorReportText(QStringLiteral("The preview picture of \"Blue and Purple Rays\" could not be read."),
                             HandlerLocation(QStringLiteral("Form_Load")), 140));
    QVERIFY(window.Picture1()->pixmap().isNull());
    QCOMPARE(window.ListView1()->topLevelItemCount(), 18);
    QCOMPARE(window.Text1()->text(), Desktop + QDir::separator());

    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // Row 2 is clicked first so that going back to row 1 is a real change. Going back clears the
    // box and adds no second report.
    ClickItem(window.ListView1(), 2);
    QCOMPARE(Shown(window.Picture1()), Decoded(Jpeg(2)));
    ClickItem(window.ListView1(), 1);
    QVERIFY(window.Picture1()->pixmap().isNull());
    QCOMPARE(window.dialogs.messages.size(), 1);
}

// shown is both the text Text1 must hold after start-up and the value the store must hold
// afterwards.
void TestForm1::startUpOutputFolder_data()
{
    QTest::addColumn<bool>("stored");
    QTest::addColumn<QString>("storedValue");
    QTest::addColumn<QString>("shown");

    QTest::newRow("empty store: desktop with one separator") << false << QString() << Desktop + QDir::separator();
    QTest::newRow("stored empty text stays empty") << true << QString() << QString();
    QTest::newRow("stored folder that does not exist")
        << true << QStringLiteral("/no/such/folder/") << QStringLiteral("/no/such/folder/");
    QTest::newRow("stored without trailing separator")
        << true << QStringLiteral("/home/user/Work") << QStringLiteral("/home/user/Work");
    QTest::newRow("stored text that is no path")
        << true << QStringLiteral("half-typed, \"odd\" = ; text") << QStringLiteral("half-typed, \"odd\" = ; text");
}

// After start-up, the store holds the output folder key in every row, including the row where it
// started empty, and LastFolderKey is never written.
void TestForm1::startUpOutputFolder()
{
    QFETCH(bool, stored);
    QFETCH(QString, storedValue);
    QFETCH(QString, shown);

    Store store;
    // Only rows with stored set write the key. The row that stores empty text keeps it empty
    // rather than falling back to the desktop folder.
    if (stored)
        store.set(SettingsStore::OutputFolderKey, storedValue);
    Window window(store);
    window.Form_Load();

    QCOMPARE(window.Text1()->text(), shown);
    QVERIFY(store.has(SettingsStore::OutputFolderKey));
    QCOMPARE(store.value(SettingsStore::OutputFolderKey), shown);
    QVERIFY(!store.has(SettingsStore::LastFolderKey));
    QVERIFY(window.dialogs.messages.isEmpty());
    QVERIFY(!window.form->ended());
}

// With the special folders cleared, the desktop folder cannot be looked up. That failure is
// reported as a warning, and it leaves Text1 empty even though the store held a folder, which is
// itself left unchanged.
void TestForm1::desktopNotAvailable()
{
    Store store;
    store.set(SettingsStore::OutputFolderKey, QStringLiteral("/home/user/Work/"));
    Window window(store, Pictures(CatalogNames));
    window.specialFolders.folders.clear();
    window.Form_Load();

    QCOMPARE(window.dialogs.messages.size(), 1);
    const FakeDialogs::Message &report = window.dialogs.messages[0];
    QVERIFY2(report.text.contains(At(QStringLiteral("Form_Load"), 142)), qPrintable(report.text));
    QCOMPARE(report.caption, QStringLiteral("Application Error"));
    QCOMPARE(report.icon, Dialogs::Icon::Warning);
    QCOMPARE(window.Text1()->text(), QString());
    // The stored value is left alone, and start-up went on to its last step.
    QCOMPARE(store.value(SettingsStore::OutputFolderKey), QStringLiteral("/home/user/Work/"));
    QCOMPARE(window.ListView1()->topLevelItemCount(), 18);
    QVERIFY(!window.form->ended());
}

void TestForm1::unreadableStoreAtStartUp()
{
    Store store;
    // breakIt makes the store fail when read. The report must name the Output Folder setting, and
    // Text1 is left empty.
    store.breakIt();
    Window window(store);
    window.Form_Load();

    QCOMPARE(window.dialogs.messages.size(), 1);
    QVERIFY2(window.dialogs.messages[0].text.contains(At(QStringLiteral("Form_Load"), 142)),
             qPrintable(window.dialogs.messages[0].text));
    QVERIFY(window.dialogs.messages[0].text.contains(QStringLiteral("Output Folder")));
    QCOMPARE(window.Text1()->text(), QString());
}

void TestForm1::noPresentationProgramEndsBeforeShowing()
{
    Store store;
    Window window(store, Pictures(CatalogNames));
    // With the presentation program marked as not installed, start-up ends the form before it is
    // ever shown. Exactly one message appears, with no icon.
    window.program.installed = false;
    window.Form_Load();

    QVERIFY(window.form->ended());
    QVERIFY(!window.form->isVisible());
    QCOMPARE(window.dialogs.messages.size(), 1);
    QCOMPARE(window.dialogs.messages[0].icon, Dialogs::Icon::None);
    // The notice must not contain this name.
    QVERIFY(!window.dialogs.messages[0].text.contains(QStringLiteral("Brisenwold")));
    // Everything before the check had been set up.
    QCOMPARE(window.ListView1()->topLevelItemCount(), 18);
    QCOMPARE(window.Text1()->text(), Desktop + QDir::separator());
}

void TestForm1::closingEndsAndWritesNothing()
{
    Store store;
    Window window(store);
    Form1 &form = *window.form;
    QVERIFY(window.StartAndShow());
    // The settings file exists after start-up and is then removed, so any write while closing, or
    // after closing, would bring it back.
    QVERIFY(QFile::exists(store.file()));
    QVERIFY(QFile::remove(store.file()));

    QVERIFY(form.close());
    QVERIFY(form.ended());
    QVERIFY(window.dialogs.messages.isEmpty());
    QVERIFY(!QFile::exists(store.file()));

    // Once ended, no handler of the window runs.
    window.Text1()->setText(QStringLiteral("/after/close/"));
    window.PushButton7()->click();
    QVERIFY(window.dialogs.browses.isEmpty());
    QVERIFY(!QFile::exists(store.file()));
}

// Closing the window while a call to the presentation program is under way
// ends the process there and then: the call's thread is inside the program's
// libraries, which the process must not tear down around it. Seen from
// outside, in a process of its own that this test starts again.
void TestForm1::closingDuringACallEndsTheProgramAtOnce()
{
    // The same test program runs twice. Without the variable, it starts itself again with the
    // variable set, and that second process takes this branch.
    const char *const Child = "TAMBERLYN_CLOSE_DURING_CALL";
    if (qEnvironmentVariableIsSet(Child)) {
        Store store;
        Window window(store);
        // A templates.dat holding one entry of 100 bytes lets the creation get as far as launching
        // the presentation program.
        QVERIFY(writeFile(window.programFile(QStringLiteral("templates.dat")),
                          ArchiveWriter::build({QByteArray(100, 'a')})));
        QVERIFY(window.StartAndShow());
        const QTemporaryDir output;
        window.Text1()->setText(output.path());
        // The launch hook marks a call as under way, schedules the close for 100 milliseconds
        // later, and then blocks in a nested event loop that nothing quits. The process can only
        // leave that loop by ending.
        window.program.onLaunch = [&window] {
            window.program.underWay = true;
            // The timer is parented to the form and fires inside the nested loop, so the close
            // arrives while the call is still under way.
            QTimer::singleShot(100, window.form.get(), [&window] {
                std::printf("CHILD closing\n");
                // Flushed at once so the line reaches the parent even though the process ends
                // without its usual teardown.
                std::fflush(stdout);
                window.form->close();
            });
            // The window waits for the call, handling its events.
            QEventLoop wait;
            wait.exec();
            std::printf("CHILD the wait came back\n");
        };
        // The count is taken before the click. The line printed after the click must never appear,
        // because the process is expected to end inside the wait.
        const qsizetype before = window.dialogs.messages.size();
        window.PushButton1()->click();
        std::printf("CHILD %lld boxes after closing\n",
                    static_cast<long long>(window.dialogs.messages.size() - before));
        return;
    }
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(Child), QStringLiteral("1"));
    child.setProcessEnvironment(environment);
    // Only this test function is named, so the child process runs nothing else.
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("closingDuringACallEndsTheProgramAtOnce")});
    // The child would stay in the wait for good if closing did not end it, so the 60-second limit
    // turns a hang into a failure.
    QVERIFY(child.waitForFinished(60000));
    // Without the line ends' carriage returns of Windows' text mode.
    const QString output = QString::fromLocal8Bit(child.readAllStandardOutput()).remove(QLatin1Char('\r'));
    // A normal exit with code 0 shows the process ended on purpose rather than by crashing.
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    QCOMPARE(child.exitCode(), 0);
    // It ended inside the wait: nothing after the close ran, nothing more was
    // shown, and no test result was written.
    QCOMPARE(output.split(QLatin1Char('\n')).filter(QStringLiteral("CHILD ")), QStringList{"CHILD closing"});
    // QtTest prints a Totals: line when a run finishes, so its absence shows the child never got
    // back to the test framework.
    QVERIFY2(!output.contains(QStringLiteral("Totals:")), qPrintable(output));
}

QTEST_MAIN(TestForm1)
#include "tst_form1.moc"
