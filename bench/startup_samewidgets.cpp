// The start-up benchmark's fair anchor: a window holding the main window's
// widgets and doing nothing else. The catalog list with its eighteen names,
// the first preview decoded from the program's resources, the frame with its
// text box, three buttons, all in the window's fonts, at 536 x 680; no skin,
// icon, cursor, settings or check for the presentation program. Shown and
// ended after its first frame, as the program is.
//
// Built a second time with SAMEWIDGETS_WITH_ICON: the same window with the
// program's window icon, given as start-up gives it (the two small images
// before the window is shown, all four after its first frame), to tell what
// the icon costs on a platform from what the program adds.
//
// Built with SAMEWIDGETS_WITH_PRESENCE_CHECK (the Windows edition): the same
// window that first creates PowerPoint's automation object and lets go of it,
// as the program's start-up check must before its window is shown. Under COM
// that starts PowerPoint's server process, a cost of the platform that no
// window of the program's can leave out.

#include "firstframe.h"
#include "ui/windowfont.h"

#ifdef SAMEWIDGETS_WITH_ICON
#include "app/afterfirstframe.h"
#include "app/applicationicon.h"
#endif
#ifdef SAMEWIDGETS_WITH_PRESENCE_CHECK
#include "windows/presencecheck.h"
#endif

#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QFont>
#include <QGroupBox>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QTreeWidget>

namespace {

QByteArray ResourceBytes(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("the anchor needs %s from the program's resources", qPrintable(path));
    return file.readAll();
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QWidget window;
    window.setFixedSize(536, 680);
    window.setFont(ArialBold(9));
    QPalette white = window.palette();
    white.setColor(QPalette::Window, Qt::white);
    window.setPalette(white);
    window.setAutoFillBackground(true);

    QPushButton help(QStringLiteral("Help"), &window);
    help.setGeometry(8, 8, 520, 27);
    QTreeWidget list(&window);
    list.setGeometry(8, 42, 520, 121);
    list.setRootIsDecorated(false);
    list.setHeaderLabels({QStringLiteral("Presentations")});
    list.setColumnWidth(0, 467);
    const QList<QByteArray> names = ResourceBytes(QStringLiteral(":/catalog/names.txt")).split('\n');
    for (const QByteArray &name : names)
        if (!name.isEmpty())
            list.addTopLevelItem(new QTreeWidgetItem(QStringList{QString::fromUtf8(name)}));
    list.setCurrentItem(list.topLevelItem(0));

    QLabel picture(&window);
    picture.setGeometry(8, 170, 520, 409);
    picture.setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QByteArray jpeg = ResourceBytes(QStringLiteral(":/catalog/01.jpg"));
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "jpg");
    reader.setAutoDetectImageFormat(false);
    picture.setPixmap(QPixmap::fromImage(reader.read()));

    QGroupBox frame(QStringLiteral("Save Presentations To This Folder"), &window);
    frame.setGeometry(8, 584, 520, 53);
    QLineEdit text(&frame);
    text.setGeometry(16, 20, 440, 23);
    QPushButton browse(QStringLiteral("..."), &frame);
    browse.setGeometry(464, 20, 40, 23);
    QPushButton start(QStringLiteral("Start Creating Sample Presentation"), &window);
    start.setGeometry(8, 645, 520, 27);
    for (QPushButton *button : {&help, &browse, &start})
        button->setFont(ArialBold(11.25));

#ifdef SAMEWIDGETS_WITH_ICON
    window.setWindowIcon(ApplicationIcon({32, 48}));
    AfterFirstFrame(&window, [&window] { window.setWindowIcon(ApplicationIcon({32, 48, 128, 256})); });
#endif
#ifdef SAMEWIDGETS_WITH_PRESENCE_CHECK
    if (!CreateAndReleasePowerPoint())
        qFatal("the anchor needs PowerPoint.Application registered");
#endif
    BenchSupport::FirstFrame firstFrame(&window);
    window.show();
    return application.exec();
}
