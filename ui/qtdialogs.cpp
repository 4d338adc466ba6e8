#include "ui/qtdialogs.h"

#include "ui/addfolder.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGuiApplication>
#include <QIcon>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>
#include <QSpacerItem>
#include <QStringList>

#include <algorithm>

namespace {

// Our messages break lines with CR LF, and the error report with a lone CR;
// a Qt label breaks them only at LF.
QString DisplayText(QString text)
{
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

// Qt wraps any message wider than about half the screen; a message whose
// lines fit comfortably is shown with its lines as written, as a system
// message box shows them. Returns the width that takes, or 0 to let Qt wrap.
int UnwrappedWidth(const QString &text, const QFont &font, const QWidget *owner)
{
    const QScreen *screen = owner ? owner->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return 0;
    const QFontMetrics metrics(font);
    int widest = 0;
    for (const QString &line : text.split(QLatin1Char('\n')))
        widest = std::max(widest, metrics.horizontalAdvance(line));
    return widest <= screen->availableGeometry().width() * 3 / 4 ? widest + 1 : 0;
}

// The window manager writes the caption in the box's title bar, beside the
// window icon and its buttons, in a bold face about the size of the
// program's font. A box only as wide as "Done." left no room for
// "Tamberlyn", which came out as "...". This is the width that holds the
// caption beside four title-bar items (icon, and up to three buttons) of a
// line and a half each, and one more for the label's padding.
int CaptionWidth(const QString &caption, const QWidget *box)
{
    QFont font = box->font();
    font.setBold(true);
    const QFontMetrics metrics(font);
    const int titleBarItem = metrics.height() * 3 / 2;
    return metrics.horizontalAdvance(caption) + 5 * titleBarItem;
}

// QMessageBox sizes itself to its layout on every show; a row of its own,
// empty but as wide as the caption needs, makes the layout that wide.
void KeepCaptionWhole(QMessageBox &box)
{
    auto *grid = qobject_cast<QGridLayout *>(box.layout());
    if (!grid)
        return;
    const QMargins margins = grid->contentsMargins();
    const int width = CaptionWidth(box.windowTitle(), &box) - margins.left() - margins.right();
    grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Fixed, QSizePolicy::Minimum), grid->rowCount(), 0, 1,
                  grid->columnCount());
}

} // namespace

void QtDialogs::setMainWindow(QWidget *window)
{
    m_mainWindow = window;
}

QString QtDialogs::browseForFolder(QWidget *owner, const QString &prompt, const QString &initialFolder)
{
    return AddFolder::BrowseForFolder(owner, prompt, initialFolder);
}

void QtDialogs::showMessage(const QString &text, const QString &caption, Icon icon)
{
    QWidget *owner = QApplication::activeModalWidget();
    if (!owner && m_mainWindow && m_mainWindow->isVisible()) {
        // Another program may have put its window in front meanwhile (the
        // office showing a template): the box comes up in front of it, with
        // the window it belongs to.
        owner = m_mainWindow;
        if (!owner->isActiveWindow()) {
            owner->raise();
            owner->activateWindow();
        }
    }
    if (!owner)
        owner = QApplication::activeWindow();
    const QString shown = DisplayText(text);
    // A box is neither minimised nor maximised: its title bar offers the
    // system menu and the close button only.
    QMessageBox box(icon == Icon::Warning ? QMessageBox::Warning : QMessageBox::NoIcon, caption, shown, QMessageBox::Ok,
                    owner,
                    Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                        | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    box.setObjectName(QStringLiteral("MessageBox"));
    // Descriptions and paths are shown as they are, never read as markup.
    box.setTextFormat(Qt::PlainText);
    if (auto *label = box.findChild<QLabel *>(QStringLiteral("qt_msgbox_label"))) {
        if (const int width = UnwrappedWidth(shown, label->font(), owner))
            label->setMinimumWidth(width);
    }
    // A plain OK, without the desktop theme's picture on it.
    if (QAbstractButton *ok = box.button(QMessageBox::Ok))
        ok->setIcon(QIcon());
    KeepCaptionWhole(box);
    box.exec();
}
