// The built program on a real X server under a real window manager (openbox
// on Xvfb; CTest runs it through tools/with-xvfb.sh --wm): what the window
// manager offers for the main window and for a message box, the icon images
// and the hand pointer it gets, and the window at a scale factor of 1 and 2
// with its preview region compared for sharpness.
//
// With TAMBERLYN_SCREENSHOT_DIR set, the screenshots of the window at both
// scales (frame included) are written there as screenshot-scale1.png and
// screenshot-scale2.png; tools/take-screenshots.sh does that for docs/.

#include "sharpness.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>

#include <algorithm>
#include <memory>

namespace {

const QString BuildDir = QStringLiteral(TAMBERLYN_BUILD_DIR);
const QString Program = QStringLiteral(TAMBERLYN_PROGRAM);
constexpr int WaitMs = 20000;

// The layout in pixels at scale 1: the client area and the preview box.
const QSize ClientSize(536, 680);
const QRect PreviewBox(8, 170, 520, 409);
// The centre of the Help button, and of the start button.
const QPoint HelpButton(268, 18);
const QPoint StartButton(268, 658);

// Runs xdotool; true when it succeeded, with its standard output in `output`.
bool XDoTool(const QStringList &arguments, QString *output = nullptr)
{
    QProcess tool;
    tool.start(QStringLiteral("xdotool"), arguments);
    if (!tool.waitForFinished(WaitMs) || tool.exitStatus() != QProcess::NormalExit || tool.exitCode() != 0)
        return false;
    if (output)
        *output = QString::fromLocal8Bit(tool.readAllStandardOutput()).trimmed();
    return true;
}

// One connection of our own to the X server, for what Qt does not tell:
// window manager properties and the pointer's image.
class XServer
{
public:
    XServer() : m_display(XOpenDisplay(nullptr)) {}
    ~XServer()
    {
        if (m_display)
            XCloseDisplay(m_display);
    }
    XServer(const XServer &) = delete;
    XServer &operator=(const XServer &) = delete;

    bool isOpen() const { return m_display != nullptr; }

    QList<unsigned long> cardinals(Window window, const char *property) const
    {
        QList<unsigned long> values;
        Atom type = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char *data = nullptr;
        if (XGetWindowProperty(m_display, window, atom(property), 0, 1 << 24, False, AnyPropertyType, &type, &format,
                               &count, &after, &data)
                == Success
            && data && format == 32) {
            const auto *longs = reinterpret_cast<const unsigned long *>(data);
            values = QList<unsigned long>(longs, longs + count);
        }
        if (data)
            XFree(data);
        return values;
    }

    QStringList atomNames(Window window, const char *property) const
    {
        QStringList names;
        for (unsigned long value : cardinals(window, property)) {
            char *name = XGetAtomName(m_display, Atom(value));
            names << QString::fromLatin1(name);
            XFree(name);
        }
        return names;
    }

    // The client area on the screen.
    QRect clientRect(Window window) const
    {
        XWindowAttributes attributes;
        if (!XGetWindowAttributes(m_display, window, &attributes))
            return {};
        int x = 0, y = 0;
        Window child = None;
        XTranslateCoordinates(m_display, window, DefaultRootWindow(m_display), 0, 0, &x, &y, &child);
        return QRect(x, y, attributes.width, attributes.height);
    }

    // The client area with the window manager's frame around it.
    QRect frameRect(Window window) const
    {
        const QList<unsigned long> extents = cardinals(window, "_NET_FRAME_EXTENTS"); // left, right, top, bottom
        const QRect client = clientRect(window);
        if (extents.size() != 4)
            return client;
        return client.adjusted(-int(extents[0]), -int(extents[2]), int(extents[1]), int(extents[3]));
    }

    // Asks the window manager to maximise the window, as a title bar button
    // or a key binding would.
    void requestMaximise(Window window) const
    {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = atom("_NET_WM_STATE");
        event.xclient.format = 32;
        event.xclient.data.l[0] = 1; // add
        event.xclient.data.l[1] = long(atom("_NET_WM_STATE_MAXIMIZED_VERT"));
        event.xclient.data.l[2] = long(atom("_NET_WM_STATE_MAXIMIZED_HORZ"));
        event.xclient.data.l[3] = 1; // from an application
        XSendEvent(m_display, DefaultRootWindow(m_display), False, SubstructureRedirectMask | SubstructureNotifyMask,
                   &event);
        XSync(m_display, False);
    }

    // The pointer's current image: its size and hotspot.
    std::pair<QSize, QPoint> cursor() const
    {
        XFixesCursorImage *image = XFixesGetCursorImage(m_display);
        if (!image)
            return {};
        const std::pair<QSize, QPoint> result{QSize(image->width, image->height), QPoint(image->xhot, image->yhot)};
        XFree(image);
        return result;
    }

    bool hasWindowManager() const
    {
        return !cardinals(DefaultRootWindow(m_display), "_NET_SUPPORTING_WM_CHECK").isEmpty();
    }

private:
    Atom atom(const char *name) const { return XInternAtom(m_display, name, False); }

    Display *m_display;
};

// One run of the built program at a scale factor, with a home, settings
// folder and stand-in "soffice" of its own. Ended by its process when the
// object goes.
class Run
{
public:
    // `outputFolder`, when given, is stored as the output folder beforehand
    // (screenshots then show the same text on every run).
    explicit Run(int scale, const QString &outputFolder = {})
    {
        QDir(m_dir.path()).mkpath(QStringLiteral("home/Desktop"));
        if (!outputFolder.isEmpty()) {
            QSettings stored(m_dir.filePath(QStringLiteral("config/Varnolt/Tamberlyn.conf")), QSettings::IniFormat);
            stored.setValue(QStringLiteral("Tamberlyn/Output Folder"), outputFolder);
        }
        QDir(m_dir.path()).mkpath(QStringLiteral("bin"));
        QFile standIn(m_dir.filePath(QStringLiteral("bin/soffice")));
        standIn.open(QIODevice::WriteOnly);
        standIn.write("#!/bin/sh\nexit 0\n");
        standIn.close();
        standIn.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // The presence check also looks for Impress's own files beside it.
        for (const char *name : {"libsdlo.so", "simpress"}) {
            QFile part(m_dir.filePath(QStringLiteral("bin/") + QLatin1String(name)));
            part.open(QIODevice::WriteOnly);
        }

        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        environment.insert(QStringLiteral("QT_SCALE_FACTOR"), QString::number(scale));
        environment.remove(QStringLiteral("QT_ENABLE_HIGHDPI_SCALING"));
        environment.insert(QStringLiteral("HOME"), m_dir.filePath(QStringLiteral("home")));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), m_dir.filePath(QStringLiteral("config")));
        environment.insert(QStringLiteral("PATH"),
                           m_dir.filePath(QStringLiteral("bin")) + QStringLiteral(":/usr/bin:/bin"));
        m_process.setProcessEnvironment(environment);
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.setStandardOutputFile(QProcess::nullDevice());
        m_process.start(Program, {});
    }

    ~Run()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.terminate();
            if (!m_process.waitForFinished(5000)) {
                m_process.kill();
                m_process.waitForFinished(5000);
            }
        }
    }

    Run(const Run &) = delete;
    Run &operator=(const Run &) = delete;

    // The visible windows of the program named "Tamberlyn", in stacking order.
    QList<Window> windows() const { return windowsNamed(QStringLiteral("^Tamberlyn$")); }

    // Those and its visible error reports.
    QList<Window> boxes() const { return windowsNamed(QStringLiteral("^(Tamberlyn|Application Error)$")); }

    QList<Window> windowsNamed(const QString &pattern) const
    {
        QList<Window> found;
        QString listed;
        XDoTool({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--pid"),
                 QString::number(m_process.processId()), QStringLiteral("--name"), pattern},
                &listed);
        for (const QString &id : listed.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            found << Window(id.toULong());
        return found;
    }

    // Waits for the main window (536 x 680 times the scale).
    Window mainWindow(const XServer &x, int scale) const
    {
        Window window = None;
        (void)QTest::qWaitFor(
            [&] {
                for (Window candidate : windows())
                    if (x.clientRect(candidate).size() == ClientSize * scale)
                        window = candidate;
                return window != None;
            },
            WaitMs);
        return window;
    }

    bool started() { return m_process.waitForStarted(WaitMs); }

private:
    QTemporaryDir m_dir;
    QProcess m_process;
};

QString Id(Window window)
{
    return QString::number(window);
}

QImage Grab(const QRect &rect)
{
    QImage image = QGuiApplication::primaryScreen()
                       ->grabWindow(0, rect.x(), rect.y(), rect.width(), rect.height())
                       .toImage()
                       .convertToFormat(QImage::Format_RGB32);
    image.setDevicePixelRatio(1);
    return image;
}

// A picture of the catalog in its own pixels (Qt reads a file named
// "@2x" as a picture for a ratio of 2).
QImage CatalogPicture(const QString &name)
{
    QImage image =
        QImage(BuildDir + QStringLiteral("/generated/catalog/") + name).convertToFormat(QImage::Format_RGB32);
    image.setDevicePixelRatio(1);
    return image;
}

} // namespace

class TestDesktop : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void mainWindowOffersNoMaximise();
    void messageBoxUnderTheWindowManager();
    void iconAndPointer_data();
    void iconAndPointer();
    void sharperAtTwiceTheSize();

private:
    std::unique_ptr<XServer> m_x;
};

void TestDesktop::initTestCase()
{
    m_x = std::make_unique<XServer>();
    QVERIFY2(m_x->isOpen(), "no X display: run through tools/with-xvfb.sh --wm");
    QVERIFY2(m_x->hasWindowManager(), "no window manager: run through tools/with-xvfb.sh --wm");
    QVERIFY2(QFile::exists(Program), qPrintable(Program));
}

// A fixed-size window: the window manager leaves out maximise (and resize)
// from what it offers, and a request to maximise changes nothing. Minimise
// stays.
void TestDesktop::mainWindowOffersNoMaximise()
{
    Run run(1);
    QVERIFY(run.started());
    const Window window = run.mainWindow(*m_x, 1);
    QVERIFY(window != None);

    QStringList actions;
    QVERIFY(QTest::qWaitFor(
        [&] {
            actions = m_x->atomNames(window, "_NET_WM_ALLOWED_ACTIONS");
            return !actions.isEmpty();
        },
        WaitMs));
    QVERIFY2(actions.contains(QStringLiteral("_NET_WM_ACTION_MINIMIZE")), qPrintable(actions.join(u' ')));
    QVERIFY2(actions.contains(QStringLiteral("_NET_WM_ACTION_CLOSE")), qPrintable(actions.join(u' ')));
    for (const char *refused :
         {"_NET_WM_ACTION_MAXIMIZE_HORZ", "_NET_WM_ACTION_MAXIMIZE_VERT", "_NET_WM_ACTION_RESIZE"})
        QVERIFY2(!actions.contains(QLatin1String(refused)), refused);

    m_x->requestMaximise(window);
    QTest::qWait(500); // a window manager that maximised would have done so by now
    QCOMPARE(m_x->clientRect(window).size(), ClientSize);
    const QStringList state = m_x->atomNames(window, "_NET_WM_STATE");
    QVERIFY2(!state.contains(QStringLiteral("_NET_WM_STATE_MAXIMIZED_VERT")), qPrintable(state.join(u' ')));
}

// A message box under the window manager: a transient dialog of the main
// window, fixed in size, offered no maximise, and wide enough for its caption
// beside the title bar's icon and buttons. With the stand-in office the first
// box is the report at line 118; "Done." comes last.
void TestDesktop::messageBoxUnderTheWindowManager()
{
    Run run(1);
    QVERIFY(run.started());
    const Window window = run.mainWindow(*m_x, 1);
    QVERIFY(window != None);
    QVERIFY(
        XDoTool({QStringLiteral("mousemove"), QStringLiteral("--window"), Id(window), QString::number(StartButton.x()),
                 QString::number(StartButton.y()), QStringLiteral("click"), QStringLiteral("1")}));

    // The stand-in office cannot be reached: the boxes are the reports at
    // lines 118, 120 and 122, then "Done.". The first is looked at; all are
    // answered, one after the other.
    const auto boxes = [&] {
        QList<Window> found;
        for (Window candidate : run.boxes())
            if (candidate != window)
                found << candidate;
        return found;
    };
    Window box = None;
    QVERIFY2(QTest::qWaitFor(
                 [&] {
                     box = boxes().value(0, None);
                     return box != None;
                 },
                 WaitMs),
             "no message box after the start button");
    QStringList actions;
    QVERIFY(QTest::qWaitFor(
        [&] {
            actions = m_x->atomNames(box, "_NET_WM_ALLOWED_ACTIONS");
            return !actions.isEmpty();
        },
        WaitMs));
    QVERIFY2(!actions.contains(QStringLiteral("_NET_WM_ACTION_MAXIMIZE_HORZ")), qPrintable(actions.join(u' ')));
    QVERIFY2(!actions.contains(QStringLiteral("_NET_WM_ACTION_RESIZE")), qPrintable(actions.join(u' ')));
    const QStringList type = m_x->atomNames(box, "_NET_WM_WINDOW_TYPE");
    QVERIFY2(type.value(0) == QLatin1String("_NET_WM_WINDOW_TYPE_DIALOG"), qPrintable(type.join(u' ')));
    QCOMPARE(m_x->cardinals(box, "WM_TRANSIENT_FOR").value(0), window);
    // As narrow as "Done." it was 112 pixels wide and the caption read "...".
    QVERIFY2(m_x->clientRect(box).width() >= 160, qPrintable(QString::number(m_x->clientRect(box).width())));

    int answered = 0;
    while (box != None) {
        QVERIFY(XDoTool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), Id(box), QStringLiteral("key"),
                         QStringLiteral("Return")}));
        ++answered;
        const Window gone = box;
        QVERIFY(QTest::qWaitFor([&] { return !run.boxes().contains(gone); }, WaitMs));
        // The next one, if any, comes up at once.
        box = None;
        (void)QTest::qWaitFor(
            [&] {
                box = boxes().value(0, None);
                return box != None;
            },
            2000);
        QVERIFY(answered <= 4);
    }
    QCOMPARE(answered, 4);
    QCOMPARE(run.windows().size(), 1);
}

void TestDesktop::iconAndPointer_data()
{
    QTest::addColumn<int>("scale");
    QTest::newRow("scale 1") << 1;
    QTest::newRow("scale 2") << 2;
}

// The window manager gets every icon image, up to 256 x 256; over a button
// the pointer is the hand at the screen's size, with its hotspot at the
// fingertip in the screen's pixels.
void TestDesktop::iconAndPointer()
{
    QFETCH(int, scale);
    Run run(scale);
    QVERIFY(run.started());
    const Window window = run.mainWindow(*m_x, scale);
    QVERIFY(window != None);

    // _NET_WM_ICON: width, height, then the ARGB pixels, for each image. The
    // large images follow the first frame, so the property is read until the
    // largest has come.
    QList<QImage> images;
    const auto readIcon = [&] {
        images.clear();
        const QList<unsigned long> icon = m_x->cardinals(window, "_NET_WM_ICON");
        for (qsizetype at = 0; at + 2 <= icon.size();) {
            const int width = int(icon[at]), height = int(icon[at + 1]);
            at += 2;
            if (width <= 0 || height <= 0 || at + qsizetype(width) * height > icon.size())
                break;
            QImage image(width, height, QImage::Format_ARGB32);
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x)
                    image.setPixel(x, y, uint(icon[at++]));
            images << image;
        }
        return std::any_of(images.cbegin(), images.cend(), [](const QImage &image) { return image.width() == 256; });
    };
    QTRY_VERIFY_WITH_TIMEOUT(readIcon(), 10000);
    QString listed;
    for (const QImage &image : std::as_const(images))
        listed += QStringLiteral(" %1x%2").arg(image.width()).arg(image.height());
    qInfo("icon images given to the window manager:%s", qPrintable(listed));
    // The title bar's icon at this scale, and nothing blown up past the
    // largest image; at scale 2 the 64 x 64 one comes from a larger image,
    // with more fine detail than the 32 x 32 image blown up.
    const int titleSide = 32 * scale;
    const auto titleIcon =
        std::find_if(images.cbegin(), images.cend(), [&](const QImage &image) { return image.width() == titleSide; });
    QVERIFY2(titleIcon != images.cend(), qPrintable(listed));
    for (const QImage &image : std::as_const(images))
        QVERIFY2(image.width() <= 256 && image.height() == image.width(), qPrintable(listed));
    if (scale > 1) {
        const QImage small(BuildDir + QStringLiteral("/generated/icons/tamberlyn-32.png"));
        QVERIFY(!small.isNull());
        const QImage blownUp = small.scaled(titleSide, titleSide, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        QVERIFY(HighFrequencyEnergy(*titleIcon) > 1.5 * HighFrequencyEnergy(blownUp));
    }

    const QPoint help = HelpButton * scale;
    XDoTool({QStringLiteral("mousemove"), QStringLiteral("--window"), Id(window), QString::number(help.x() - 20),
             QString::number(help.y())});
    XDoTool({QStringLiteral("mousemove"), QStringLiteral("--window"), Id(window), QString::number(help.x()),
             QString::number(help.y())});
    // The arrow before it may be 32 x 32 as well; the hand is told by its hotspot.
    std::pair<QSize, QPoint> pointer;
    const bool hand = QTest::qWaitFor(
        [&] {
            pointer = m_x->cursor();
            return pointer.first == QSize(32, 32) * scale && pointer.second == QPoint(11, 1) * scale;
        },
        WaitMs);
    QVERIFY2(hand, qPrintable(QStringLiteral("pointer %1 x %2, hotspot (%3, %4)")
                                  .arg(pointer.first.width())
                                  .arg(pointer.first.height())
                                  .arg(pointer.second.x())
                                  .arg(pointer.second.y())));
}

// The window at scale 1 and 2: the same layout at twice the size, and in
// the preview box the picture drawn at twice the size, pixel for pixel, cut
// at the same place; its fine detail several times that of the scale-1
// screenshot blown up to the same size.
void TestDesktop::sharperAtTwiceTheSize()
{
    QImage previews[3];
    for (int scale : {1, 2}) {
        Run run(scale, QStringLiteral("/home/user/Desktop/"));
        QVERIFY(run.started());
        const Window window = run.mainWindow(*m_x, scale);
        QVERIFY2(window != None, qPrintable(QStringLiteral("no %1 x %2 window at scale %3")
                                                .arg(ClientSize.width() * scale)
                                                .arg(ClientSize.height() * scale)
                                                .arg(scale)));
        // Nothing under the pointer, then the first frame painted.
        XDoTool({QStringLiteral("mousemove"), QStringLiteral("0"), QStringLiteral("0")});
        const QRect client = m_x->clientRect(window);
        const QRect box(client.topLeft() + PreviewBox.topLeft() * scale, PreviewBox.size() * scale);
        const QImage expected = CatalogPicture(scale == 1 ? QStringLiteral("01.jpg") : QStringLiteral("01@2x.jpg"))
                                    .copy(QRect(QPoint(), box.size()));
        (void)QTest::qWaitFor([&] { return Grab(box) == expected; }, WaitMs);
        previews[scale] = Grab(box);
        QCOMPARE(previews[scale], expected);

        const QString folder = qEnvironmentVariable("TAMBERLYN_SCREENSHOT_DIR");
        if (!folder.isEmpty()) {
            const QString file = QDir(folder).filePath(QStringLiteral("screenshot-scale%1.png").arg(scale));
            QVERIFY2(Grab(m_x->frameRect(window)).save(file), qPrintable(file));
            qInfo("wrote %s", qPrintable(file));
        }
    }

    const QImage blownUp = previews[1].scaled(previews[2].size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const double sharp = HighFrequencyEnergy(previews[2]);
    const double blurred = HighFrequencyEnergy(blownUp);
    qInfo("preview region: fine detail %.1f at scale 2, %.1f for scale 1 blown up (%.2f x)", sharp, blurred,
          sharp / blurred);
    QVERIFY2(sharp > 3 * blurred, qPrintable(QStringLiteral("%1 against %2").arg(sharp).arg(blurred)));
}

QTEST_MAIN(TestDesktop)
#include "tst_desktop.moc"
