// The main window's fonts on the Windows platform itself, as start-up leaves
// them with the shipped skin: what each control resolves to (QFontInfo), what
// the list hands its rows, and what the controls written in the window's font
// really put on the screen. QFontInfo alone cannot tell: it reported bold for
// text that the rasterizer drew in the regular weight.

#include "form1fixture.h"

#include "core/platform.h"
#include "templates/mainhelpers.h"

#include <QDir>
#include <QFontInfo>
#include <QHeaderView>
#include <QScreen>
#include <QStyleOptionViewItem>
#include <QTest>

namespace {

using Fixture::Store;
using Fixture::Window;

// How a control's text comes out on screen.
struct Resolved
{
    QString family;
    qreal pointSize = 0;
    bool bold = false;
};

Resolved Resolve(const QFont &font)
{
    const QFontInfo info(font);
    return {info.family(), info.pointSizeF(), info.bold()};
}

// The font the list hands its item delegate for a row, as the view itself
// fills the option before painting.
class RowOption : public QTreeWidget
{
public:
    static QFont of(const QTreeWidget *list)
    {
        // Named through this class, called on the list itself.
        const auto initOption = &RowOption::initViewItemOption;
        QStyleOptionViewItem option;
        (list->*initOption)(&option);
        const QModelIndex row = list->model()->index(0, 0);
        const QVariant own = row.data(Qt::FontRole);
        return own.isValid() ? qvariant_cast<QFont>(own).resolve(option.font) : option.font;
    }
};

} // namespace

class TestWinFonts : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void controlFont_data();
    void controlFont();
    void drawnBold_data();
    void drawnBold();
    void screenshot();

private:
    std::unique_ptr<Store> m_store;
    std::unique_ptr<Window> m_window;
};

void TestWinFonts::initTestCase()
{
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("windows"));
    m_store = std::make_unique<Store>();
    // The build folder is a program folder with the shipped skin.
    m_window = std::make_unique<Window>(*m_store, QStringLiteral(TAMBERLYN_BUILD_DIR));
    // The output folder as on a first start: the desktop of this Windows.
    m_store->set(SettingsStore::OutputFolderKey, Main::DesktopFolder(*PlatformSpecialFolders()));
    QVERIFY(m_window->StartAndShow());
    QCOMPARE(m_window->ListView1()->topLevelItemCount(), 18);
}

void TestWinFonts::cleanupTestCase()
{
    m_window.reset();
    m_store.reset();
}

void TestWinFonts::controlFont_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<qreal>("pointSize");
    // Every control is Arial (or its metric twin where Arial is mapped to
    // it) and bold.
    QTest::newRow("window") << QStringLiteral("Form1") << 9.0;
    QTest::newRow("list") << QStringLiteral("ListView1") << 9.0;
    QTest::newRow("list rows") << QStringLiteral("ListView1 rows") << 9.0;
    QTest::newRow("list header") << QStringLiteral("ListView1 header") << 9.0;
    QTest::newRow("frame caption") << QStringLiteral("Frame1") << 9.0;
    QTest::newRow("text box") << QStringLiteral("Text1") << 9.0;
    QTest::newRow("Start Creating Sample Presentation") << QStringLiteral("PushButton1") << 11.25;
    QTest::newRow("Help") << QStringLiteral("PushButton2") << 11.25;
    QTest::newRow("...") << QStringLiteral("PushButton7") << 11.25;
}

void TestWinFonts::controlFont()
{
    QFETCH(QString, control);
    QFETCH(qreal, pointSize);
    const Window &window = *m_window;
    QFont font;
    if (control == QLatin1String("Form1"))
        font = window.form->font();
    else if (control == QLatin1String("ListView1 rows"))
        font = RowOption::of(window.ListView1());
    else if (control == QLatin1String("ListView1 header"))
        font = window.ListView1()->header()->font();
    else
        font = window.form->findChild<QWidget *>(control)->font();

    const Resolved resolved = Resolve(font);
    const QString seen = QStringLiteral("%1, %2 pt, %3")
                             .arg(resolved.family)
                             .arg(resolved.pointSize)
                             .arg(resolved.bold ? QStringLiteral("bold") : QStringLiteral("regular"));
    qInfo("%s: %s (asked for %s)", qPrintable(control), qPrintable(seen), qPrintable(font.toString()));
    QVERIFY2(resolved.family == QLatin1String("Arial") || resolved.family == QLatin1String("Liberation Sans"),
             qPrintable(seen));
    QVERIFY2(qAbs(resolved.pointSize - pointSize) < 0.01, qPrintable(seen));
    QVERIFY2(resolved.bold, qPrintable(seen));
}

void TestWinFonts::drawnBold_data()
{
    // `holder` is the control whose font is the text's; `shown` the one whose
    // surface shows it, within `area` (whole, when empty).
    QTest::addColumn<QString>("holder");
    QTest::addColumn<QString>("shown");
    QTest::newRow("list rows") << QStringLiteral("ListView1") << QStringLiteral("ListView1 rows");
    QTest::newRow("list header") << QStringLiteral("ListView1 header") << QStringLiteral("ListView1 header");
    QTest::newRow("frame caption") << QStringLiteral("Frame1") << QStringLiteral("Frame1 caption");
    QTest::newRow("text box") << QStringLiteral("Text1") << QStringLiteral("Text1");
}

// Drawn as it is, the text carries clearly more ink than drawn again with the
// same font in the regular weight.
void TestWinFonts::drawnBold()
{
    QFETCH(QString, holder);
    QFETCH(QString, shown);
    const Window &window = *m_window;
    QWidget *fontHolder = holder == QLatin1String("ListView1 header") ? window.ListView1()->header()
                                                                      : window.form->findChild<QWidget *>(holder);
    QVERIFY(fontHolder);
    const auto draw = [&] {
        if (shown == QLatin1String("ListView1 rows"))
            return window.ListView1()->viewport()->grab().toImage();
        if (shown == QLatin1String("ListView1 header"))
            return window.ListView1()->header()->grab().toImage();
        if (shown == QLatin1String("Frame1 caption")) // the strip above the text box
            return window.Frame1()->grab(QRect(0, 0, window.Frame1()->width(), window.Text1()->y())).toImage();
        return window.Text1()->grab().toImage();
    };
    // Dark pixels: the text's strokes on the light controls.
    const auto ink = [](const QImage &image) {
        int dark = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                dark += qGray(image.pixel(x, y)) < 128;
        return dark;
    };

    const QFont own = fontHolder->font();
    const int asShown = ink(draw());
    QFont regular = own;
    regular.setWeight(QFont::Normal);
    fontHolder->setFont(regular);
    const int asRegular = ink(draw());
    fontHolder->setFont(own);
    QCOMPARE(ink(draw()), asShown);

    qInfo("%s: %d dark pixels as shown, %d in the regular weight", qPrintable(shown), asShown, asRegular);
    QVERIFY(asRegular > 0);
    QVERIFY2(asShown > asRegular * 1.15, "drawn in the regular weight");
}

// With TAMBERLYN_SCREENSHOT_DIR set, the window's client area as Windows
// draws it is written there as screenshot-windows.png.
void TestWinFonts::screenshot()
{
    const QString folder = qEnvironmentVariable("TAMBERLYN_SCREENSHOT_DIR");
    if (folder.isEmpty())
        QSKIP("TAMBERLYN_SCREENSHOT_DIR is not set");
    Form1 &form = *m_window->form;
    form.raise();
    form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form, 60000));
    // The last paint on the screen before it is read back.
    form.repaint();
    QCoreApplication::processEvents();
    const QRect area = form.geometry();
    const QPixmap shot = form.screen()->grabWindow(0, area.x(), area.y(), area.width(), area.height());
    const QString file = QDir(folder).filePath(QStringLiteral("screenshot-windows.png"));
    QVERIFY2(shot.save(file), qPrintable(file));
    qInfo("wrote %s", qPrintable(file));
}

QTEST_MAIN(TestWinFonts)
#include "tst_win_fonts.moc"
