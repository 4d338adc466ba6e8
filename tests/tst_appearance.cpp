/*
 * Tests ApplySkin, which dresses a window from a skin file found under a program folder, and the
 * making of the application title from a product name. Each skin test builds a SkinnedWindow whose
 * controls start White and lays out files in a temporary folder that init renews for every run. It
 * then calls ApplySkin with the real SkinFramework or with RecordingSkinFramework, and checks the
 * engine calls, background colours, style sheet and a screen grab. initTestCase first sets the
 * palette's Button colour to ButtonFace, and these checks depend on it. The title tests expect
 * names cut at a space to at most 40 characters, and a Failure that keeps the old title when no
 * cut fits.
 */
#include "app/appearance.h"
#include "app/skinframework.h"
#include "core/applicationtitle.h"
#include "core/failure.h"
#include "core/programfolder.h"
#include "ui/picturebox.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

namespace {

// Every control SkinnedWindow paints starts White, so a control still White after ApplySkin is one
// the skin left alone.
const QColor White(255, 255, 255);
// Unlike any default, so that a wrong colour role shows.
const QColor ButtonFace(0x4a, 0x7b, 0x2c);

// A window with one control of every kind that matters to the skin.
struct SkinnedWindow
{
    // Children of frame are placed inside it and the rest on form; the screen-grab checks rely on
    // this fixed geometry. button and list get no White, so their colours come from the palette
    // and are recorded before skinning rather than assumed.
    SkinnedWindow()
    {
        // 300 by 200 leaves the point (295, 195) outside every child: frame and list end at x 210,
        // button and picture at x 290, and list at y 190.
        form.resize(300, 200);
        frame = new QGroupBox(QStringLiteral("Frame"), &form);
        // The form point (160, 13) falls in the frame at local (150, 3), to the right of its
        // title, and skinFileBringsButtonFace samples it.
        frame->setGeometry(10, 10, 200, 120);
        label = new QLabel(QStringLiteral("Label"), frame);
        label->setGeometry(10, 20, 60, 20);
        option = new QRadioButton(QStringLiteral("Option"), frame);
        option->setGeometry(10, 45, 80, 20);
        check = new QCheckBox(QStringLiteral("Check"), frame);
        check->setGeometry(10, 70, 80, 20);
        text = new QLineEdit(frame);
        text->setGeometry(100, 20, 90, 20);
        button = new QPushButton(QStringLiteral("Button"), &form);
        button->setGeometry(220, 10, 70, 25);
        picture = new QLabel(&form);
        picture->setGeometry(220, 50, 70, 70);
        // The tests expect this label, once marked, to keep White after a skin, while the unmarked
        // label above takes the button face.
        MarkAsPictureBox(picture);
        list = new QTreeWidget(&form);
        list->setGeometry(10, 140, 200, 50);
        for (QWidget *control : std::initializer_list<QWidget *>{&form, frame, label, option, check, text, picture})
            SetBackColor(control, White);
    }

    // These controls must turn ButtonFace once a skin file is found, usable or not. The method is
    // const, so &form is a pointer to const and is cast back.
    QList<QWidget *> takingButtonFace() const { return {const_cast<QWidget *>(&form), frame, label, option, check}; }
    // These controls must keep their colours under a skin; for the tree the viewport is taken, as
    // that widget paints the item area.
    QList<QWidget *> keepingTheirColours() const { return {text, button, picture, list->viewport()}; }

    QWidget form;
    QGroupBox *frame;
    QLabel *label;
    QRadioButton *option;
    QCheckBox *check;
    QLineEdit *text;
    QPushButton *button;
    QLabel *picture;
    QTreeWidget *list;
};

// Writes down every call the window makes on its skin engine.
class RecordingSkinFramework : public SkinFramework
{
public:
    QStringList calls;
    // failAt is matched as a prefix of each call's text; when it is empty, no call throws.
    QString failAt; // a call that throws, as a broken engine would

    bool LoadSkin(const QString &path, const QString &schemeName) override
    {
        // Each override records before forwarding, so a call that throws is still listed and never
        // reaches the base engine.
        record(QStringLiteral("LoadSkin(%1, \"%2\")").arg(path, schemeName));
        return SkinFramework::LoadSkin(path, schemeName);
    }
    quint32 ApplyOptions() const override
    {
        const quint32 flags = SkinFramework::ApplyOptions();
        // ApplyOptions is const, hence the cast; the value logged is what the base engine
        // returned, for example "ApplyOptions() = 6".
        const_cast<RecordingSkinFramework *>(this)->record(QStringLiteral("ApplyOptions() = %1").arg(flags));
        return flags;
    }
    void SetApplyOptions(quint32 flags) override
    {
        record(QStringLiteral("SetApplyOptions(%1)").arg(flags));
        SkinFramework::SetApplyOptions(flags);
    }
    void SetOption(Option option, bool value) override
    {
        record(QStringLiteral("SetOption(%1, %2)").arg(int(option)).arg(value ? "true" : "false"));
        SkinFramework::SetOption(option, value);
    }
    void ApplyWindow(QWidget *window) override
    {
        record(QStringLiteral("ApplyWindow(%1)").arg(window->objectName()));
        SkinFramework::ApplyWindow(window);
    }

private:
    // Appends first, then throws Failure when the text starts with failAt: failAt "SetOption(5"
    // matches "SetOption(5, true)", which thus stays the last entry.
    void record(const QString &call)
    {
        calls << call;
        if (!failAt.isEmpty() && call.startsWith(failAt))
            throw Failure(QStringLiteral("The skin engine failed."));
    }
};

} // namespace

class TestAppearance : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void noSkinFileChangesNothing_data();
    void noSkinFileChangesNothing();
    void skinFileBringsButtonFace_data();
    void skinFileBringsButtonFace();
    void fiveEngineCallsInOrder();
    void failingEngineCallEndsTheSkin();

    void applicationTitle_data();
    void applicationTitle();
    void titleThatCannotBeCutIsAFailure_data();
    void titleThatCannotBeCutIsAFailure();

private:
    // This is the path under the temporary folder that ApplySkin is given; writeSkin creates
    // folder x before writing to it.
    QString skinPath() const { return m_folder->filePath(SkinFileName); }
    bool writeSkin(const QByteArray &bytes);

    std::unique_ptr<QTemporaryDir> m_folder;
};

void TestAppearance::initTestCase()
{
    QPalette palette = QApplication::palette();
    palette.setColor(QPalette::Button, ButtonFace);
    QApplication::setPalette(palette);
}

void TestAppearance::init()
{
    m_folder = std::make_unique<QTemporaryDir>();
    QVERIFY(m_folder->isValid());
}

// Returns false when folder x cannot be made, the file cannot be opened or not all bytes are
// written. An empty array writes 0 of 0 bytes and leaves an empty file.
bool TestAppearance::writeSkin(const QByteArray &bytes)
{
    if (!QDir(m_folder->path()).mkpath(QStringLiteral("x")))
        return false;
    QFile file(skinPath());
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

void TestAppearance::noSkinFileChangesNothing_data()
{
    QTest::addColumn<QString>("layout"); // what lies beside the program

    // An empty layout means nothing is created, a trailing slash means folders, "a->b" means a
    // symbolic link a aimed at b, and anything else means a file holding a style sheet.
    QTest::newRow("no x folder") << QString();
    QTest::newRow("empty x folder") << QStringLiteral("x/");
    QTest::newRow("o.cjs is a folder") << QStringLiteral("x/o.cjs/");
    QTest::newRow("x is a file") << QStringLiteral("x");
#ifndef Q_OS_WIN // QFile::link makes a shell shortcut there, not a link
    QTest::newRow("o.cjs is a dangling link") << QStringLiteral("x/o.cjs->gone");
#endif
}

void TestAppearance::noSkinFileChangesNothing()
{
    QFETCH(QString, layout);
    QDir folder(m_folder->path());
    if (layout.endsWith(QLatin1Char('/'))) {
        QVERIFY(folder.mkpath(layout));
    } else if (layout.contains(QStringLiteral("->"))) {
        // "x/o.cjs->gone" splits into the link x/o.cjs and the target gone, which is never
        // created, so the link dangles.
        const QStringList link = layout.split(QStringLiteral("->"));
        QVERIFY(folder.mkpath(QStringLiteral("x")));
        QVERIFY(QFile::link(folder.filePath(link[1]), folder.filePath(link[0])));
    } else if (!layout.isEmpty()) {
        // For "x" the parent path is ".", which already exists; the file x then takes the place a
        // folder x would need.
        QVERIFY(folder.mkpath(QFileInfo(layout).path()));
        QFile file(folder.filePath(layout));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("QPushButton { color: red; }");
    }

    SkinnedWindow window;
    RecordingSkinFramework engine;
    ApplySkin(&window.form, engine, m_folder->path());

    QCOMPARE(engine.calls, QStringList());
    for (QWidget *control : window.takingButtonFace() + QList<QWidget *>{window.text, window.picture})
        QCOMPARE(BackColor(control), White);
    QCOMPARE(window.form.styleSheet(), QString());
}

void TestAppearance::skinFileBringsButtonFace_data()
{
    QTest::addColumn<QByteArray>("skin");
    QTest::addColumn<bool>("usable");

    QTest::newRow("a usable skin") << QByteArray("QPushButton { border: 1px solid #303030; }\n") << true;
    QTest::newRow("empty file") << QByteArray() << false;
    QTest::newRow("blank") << QByteArray(" \n\t\n") << false;
    QTest::newRow("not UTF-8") << QByteArray("QLabel { font-family: \"Caf\xe9\"; }") << false;
    // The explicit size 16 keeps the bytes after the first NUL, which the char-pointer constructor
    // alone would drop.
    QTest::newRow("binary") << QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16) << false;
    QTest::newRow("cut off") << QByteArray("QPushButton { border: 1px solid") << false;
    QTest::newRow("not a style sheet") << QByteArray("[Skin]\nName=Blue\n") << false;
}

// The button face arrives for every row, usable or not; only a usable file also becomes the form's
// style sheet.
void TestAppearance::skinFileBringsButtonFace()
{
    QFETCH(QByteArray, skin);
    QFETCH(bool, usable);
    QVERIFY(writeSkin(skin));

    SkinnedWindow window;
    window.form.setObjectName(QStringLiteral("Form1"));
    QList<QColor> keptColours;
    for (QWidget *control : window.keepingTheirColours())
        keptColours << BackColor(control);
    SkinFramework engine;
    ApplySkin(&window.form, engine, m_folder->path());

    for (QWidget *control : window.takingButtonFace())
        QCOMPARE(BackColor(control), ButtonFace);
    for (int i = 0; i < keptColours.size(); ++i)
        QVERIFY2(BackColor(window.keepingTheirColours()[i]) == keptColours[i],
                 qPrintable(window.keepingTheirColours()[i]->metaObject()->className()));
    QCOMPARE(BackColor(window.picture), White);
    QCOMPARE(BackColor(window.text), White);

    QCOMPARE(window.form.styleSheet(), usable ? QString::fromUtf8(skin) : QString());
    // The engine itself says whether it could use the file.
    QCOMPARE(SkinFramework().LoadSkin(skinPath(), QString()), usable);

    // The colour shows on screen, not just in the palette.
    const QImage shot = window.form.grab().toImage();
    // (295, 195) lies outside every child and (160, 13) inside the frame, so both pixels show
    // painted backgrounds.
    QCOMPARE(shot.pixelColor(295, 195), ButtonFace);         // the window's background
    QCOMPARE(shot.pixelColor(10 + 150, 10 + 3), ButtonFace); // the frame, beside its title
}

void TestAppearance::fiveEngineCallsInOrder()
{
    QVERIFY(writeSkin("QPushButton { border: 1px solid #303030; }"));
    SkinnedWindow window;
    window.form.setObjectName(QStringLiteral("Form1"));
    RecordingSkinFramework engine;
    // The qualified call skips the recording override, so this setup is not listed and the engine
    // starts out holding 6.
    engine.SkinFramework::SetApplyOptions(6); // flags the engine already holds are kept

    ApplySkin(&window.form, engine, m_folder->path());

    // The 6 read back is written again as 7, so the flags held stay and 1 is added; LoadSkin gets
    // an empty scheme name.
    QCOMPARE(engine.calls, (QStringList{
                               QStringLiteral("LoadSkin(%1, \"\")").arg(skinPath()),
                               QStringLiteral("ApplyOptions() = 6"),
                               QStringLiteral("SetApplyOptions(7)"),
                               QStringLiteral("SetOption(5, true)"),
                               QStringLiteral("SetOption(10, true)"),
                               QStringLiteral("ApplyWindow(Form1)"),
                           }));
    QCOMPARE(window.form.styleSheet(), QStringLiteral("QPushButton { border: 1px solid #303030; }"));
}

// The fourth call throws; ApplySkin passes the Failure on and stops before ApplyWindow with no
// style sheet set, while the colours it set earlier remain.
void TestAppearance::failingEngineCallEndsTheSkin()
{
    QVERIFY(writeSkin("QPushButton { border: 1px solid #303030; }"));
    SkinnedWindow window;
    window.form.setObjectName(QStringLiteral("Form1"));
    RecordingSkinFramework engine;
    engine.failAt = QStringLiteral("SetOption(5");

    QVERIFY_THROWS_EXCEPTION(Failure, ApplySkin(&window.form, engine, m_folder->path()));

    QCOMPARE(engine.calls.size(), 4); // the rest of the calls are skipped
    QCOMPARE(engine.calls.last(), QStringLiteral("SetOption(5, true)"));
    QCOMPARE(window.form.styleSheet(), QString());
    for (QWidget *control : window.takingButtonFace())
        QCOMPARE(BackColor(control), ButtonFace); // colours already set stay set
}

void TestAppearance::applicationTitle_data()
{
    QTest::addColumn<QString>("productName");
    QTest::addColumn<QString>("title");

    const QString forty = QStringLiteral("Tamberlyn Presentation Design Templates1");     // 40
    const QString fortyOne = QStringLiteral("Tamberlyn Presentation Design Templates 7"); // 41
    QCOMPARE(forty.size(), 40);
    QCOMPARE(fortyOne.size(), 41);

    QTest::newRow("the product name") << QStringLiteral("Tamberlyn") << QStringLiteral("Tamberlyn");
    QTest::newRow("empty") << QString() << QString();
    // Up to 40 characters a name is kept whole, spaces or not. Beyond that it is cut at a space,
    // and spaces before the cut are dropped, as the trailing-space row shows.
    QTest::newRow("40 characters") << forty << forty;
    QTest::newRow("40 characters, no space") << QString(40, QLatin1Char('T')) << QString(40, QLatin1Char('T'));
    QTest::newRow("41 characters with spaces") << fortyOne << QStringLiteral("Tamberlyn Presentation Design Templates");
    QTest::newRow("41 characters, trailing space") << forty + QLatin1Char(' ') << forty;
    QTest::newRow("several words go") << QStringLiteral(
        "Tamberlyn Presentation Design Templates for PowerPoint 2007 and later")
                                      << QStringLiteral("Tamberlyn Presentation Design Templates");
    // The kept part is exactly 40 characters; the three spaces after it are dropped while the
    // double space inside stays.
    QTest::newRow("spaces run together") << QStringLiteral("Tamberlyn Presentation Design  Templates   for")
                                         << QStringLiteral("Tamberlyn Presentation Design  Templates");
    // The only space within the first 40 characters follows "T", so the title shrinks to one
    // character rather than failing.
    QTest::newRow("one short word before a long one")
        << QStringLiteral("T ") + QString(45, QLatin1Char('x')) << QStringLiteral("T");
}

void TestAppearance::applicationTitle()
{
    QFETCH(QString, productName);
    QFETCH(QString, title);

    const QString made = ApplicationTitleFor(productName);

    QCOMPARE(made, title);
    QVERIFY(made.size() <= 40);
}

void TestAppearance::titleThatCannotBeCutIsAFailure_data()
{
    QTest::addColumn<QString>("productName");

    // With no space in 41 characters, or the first space only after 43 characters, no cut can
    // reach 40.
    QTest::newRow("41 characters, no space") << QString(41, QLatin1Char('T'));
    QTest::newRow("a long first word") << QString(43, QLatin1Char('T')) + QStringLiteral(" Templates");
}

// SetApplicationTitle must throw a Failure with a description and leave the title read by
// ApplicationTitle as it was.
void TestAppearance::titleThatCannotBeCutIsAFailure()
{
    QFETCH(QString, productName);
    const QString before = ApplicationTitle();

    try {
        SetApplicationTitle(productName);
        QFAIL("a title that cannot be cut was accepted");
    } catch (const Failure &failure) {
        QVERIFY(!failure.description().isEmpty());
    }
    QCOMPARE(ApplicationTitle(), before);
}

QTEST_MAIN(TestAppearance)
#include "tst_appearance.moc"
