#include "ui/qtdialogs.h"

#include "ui/addfolder.h"

#include <QAbstractButton>
#include <QApplication>
#include <QIcon>
#include <QLabel>
#include <QMessageBox>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>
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

} // namespace

void QtDialogs::setMainWindow(QWidget *window)
{
    m_mainWindow = window;
}

QString QtDialogs::browseForFolder(QWidget *owner, const QString &prompt,
                                   const QString &initialFolder)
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
    QMessageBox box(icon == Icon::Warning ? QMessageBox::Warning : QMessageBox::NoIcon, caption,
                    shown, QMessageBox::Ok, owner);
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
    box.exec();
}
