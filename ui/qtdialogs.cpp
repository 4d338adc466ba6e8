#include "ui/qtdialogs.h"

#include "ui/addfolder.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QDialogButtonBox>
#include <QEventLoop>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGuiApplication>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QSpacerItem>
#include <QStringList>
#include <QStyle>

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

// A message box of the desktop's usual shape: the icon, if any, beside the
// text and an OK button below, fixed in size, with the text's lines as written
// and the whole caption in the title bar. Built from a plain dialog so that
// its size is ours to set. The grid (icon over two rows, a spacer of 7 pixels
// beside an icon or 15 without, the buttons across the bottom) is the one
// QMessageBoxPrivate::setupLayout() builds in Qt 6.4 (qtbase,
// src/widgets/dialogs/qmessagebox.cpp), the Qt both editions are built with.
class MessageDialog : public QDialog
{
public:
    MessageDialog(QWidget *owner, const QString &caption, const QString &text, bool warning)
        : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                             | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
          m_text(new QLabel(text, this)),
          m_layout(new QGridLayout(this))
    {
        // A box is neither minimised nor maximised: its title bar offers the
        // system menu and the close button only (the flags above).
        setObjectName(QStringLiteral("MessageDialog"));
        setWindowTitle(caption);
        setModal(true);

        // Descriptions and paths are shown as they are, never read as markup.
        m_text->setObjectName(QStringLiteral("Text"));
        m_text->setTextFormat(Qt::PlainText);
        m_text->setTextInteractionFlags(
            Qt::TextInteractionFlags(style()->styleHint(QStyle::SH_MessageBox_TextInteractionFlags, nullptr, this)));
        m_text->setAlignment(Qt::AlignVCenter | Qt::AlignLeft);

        auto *icon = new QLabel(this);
        icon->setObjectName(QStringLiteral("Icon"));
        icon->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        if (warning) {
            const int side = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
            icon->setPixmap(style()
                                ->standardIcon(QStyle::SP_MessageBoxWarning, nullptr, this)
                                .pixmap(QSize(side, side), devicePixelRatio()));
            m_layout->addWidget(icon, 0, 0, 2, 1, Qt::AlignTop);
        }
        icon->setVisible(warning);

        auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
        buttons->setCenterButtons(style()->styleHint(QStyle::SH_MessageBox_CenterButtons, nullptr, this));
        // A plain OK, without the desktop theme's picture on it.
        buttons->button(QDialogButtonBox::Ok)->setIcon(QIcon());
        connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

        const int column = warning ? 1 : 0;
        m_layout->addItem(new QSpacerItem(warning ? 7 : 15, 1, QSizePolicy::Fixed, QSizePolicy::Fixed), 0, column, 2,
                          1);
        m_layout->addWidget(m_text, 0, column + 1);
        m_layout->addWidget(buttons, 2, 0, 1, m_layout->columnCount());
        m_layout->setSizeConstraint(QLayout::SetNoConstraint);

        // Ctrl+C copies the caption, the text and the buttons, as a system
        // box does, for a report sent by mail.
        auto *copy = new QAction(this);
        copy->setShortcut(QKeySequence::Copy);
        connect(copy, &QAction::triggered, this, [this] {
            const QString rule = QStringLiteral("---------------------------\n");
            QStringList buttonTexts;
            for (const QAbstractButton *button : findChild<QDialogButtonBox *>()->buttons())
                buttonTexts << button->text().remove(QLatin1Char('&'));
            QGuiApplication::clipboard()->setText(rule + windowTitle() + QLatin1Char('\n') + rule + m_text->text()
                                                  + QLatin1Char('\n') + rule + buttonTexts.join(QStringLiteral("   "))
                                                  + QLatin1Char('\n') + rule);
        });
        addAction(copy);
        setAccessibleDescription(text);
    }

protected:
    void showEvent(QShowEvent *event) override
    {
        fitToText();
        QDialog::showEvent(event);
        // Screen readers announce the box as they announce a system alert.
        QAccessibleEvent alert(this, QAccessible::Alert);
        QAccessible::updateAccessibility(&alert);
    }

private:
    // Lines that fit in three quarters of the screen stand as written (ours:
    // Qt's box breaks the help notice's second line in two). Longer text
    // wraps at Qt's width for a message box, and a word longer than that
    // stretches the box up to Qt's widest; both limits are
    // QMessageBoxPrivate::updateSize()'s in Qt 6.4 (qmessagebox.cpp,
    // "softLimit" and "hardLimit", outside macOS). The caption's room is ours
    // (CaptionWidth), wider than the 50 pixels Qt adds to the caption there.
    void fitToText()
    {
        const QScreen *shownOn = screen();
        const int screenWidth = shownOn ? shownOn->availableGeometry().width() : 1024;
        const QFontMetrics metrics(m_text->font());
        int widest = 0;
        for (const QString &line : m_text->text().split(QLatin1Char('\n')))
            widest = std::max(widest, metrics.horizontalAdvance(line));

        int width = 0;
        if (widest <= screenWidth * 3 / 4) {
            m_text->setWordWrap(false);
            m_text->setMinimumWidth(widest + 1);
            width = layoutMinimumWidth();
        } else {
            m_text->setWordWrap(true);
            // softLimit: half the screen, at most 500 pixels.
            width = std::max(std::min(screenWidth / 2, 500), layoutMinimumWidth());
            // hardLimit: a word longer than that still leaves the box on the
            // screen, which a small screen may fill.
            const int widestBox = screenWidth <= 1024 ? screenWidth : std::min(screenWidth - 480, 1000);
            width = std::min(width, widestBox);
        }
        width = std::max(width, CaptionWidth(windowTitle(), this));
        m_layout->activate();
        const int height = m_layout->hasHeightForWidth() ? m_layout->totalHeightForWidth(width)
                                                         : m_layout->totalMinimumSize().height();
        setFixedSize(width, height);
    }

    int layoutMinimumWidth()
    {
        m_layout->activate();
        return m_layout->totalMinimumSize().width();
    }

    QLabel *const m_text;
    QGridLayout *const m_layout;
};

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
    MessageDialog box(boxOwner(), caption, DisplayText(text), icon == Icon::Warning);
    box.exec();
}

// The busy box: the message box with the warning icon and three buttons in
// the order of OLE's own busy box. Switch To leaves it up. It blocks no
// window: closing the main window, which a modal box would refuse, still
// ends the program while the box is up.
Dialogs::BusyAnswer QtDialogs::showBusyQuestion(const QString &text, const QString &caption,
                                                const std::function<void()> &switchTo)
{
    MessageDialog box(boxOwner(), caption, DisplayText(text), true);
    auto *buttons = box.findChild<QDialogButtonBox *>();
    buttons->disconnect(&box);
    buttons->clear();
    // The roles only place the buttons; what each does is connected below.
    QPushButton *switchButton = buttons->addButton(QStringLiteral("Switch To"), QDialogButtonBox::YesRole);
    QPushButton *retry = buttons->addButton(QStringLiteral("Retry"), QDialogButtonBox::AcceptRole);
    QPushButton *cancel = buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    switchButton->setObjectName(QStringLiteral("SwitchTo"));
    retry->setObjectName(QStringLiteral("Retry"));
    cancel->setObjectName(QStringLiteral("Cancel"));
    retry->setDefault(true);
    QObject::connect(switchButton, &QPushButton::clicked, &box, [&switchTo] { switchTo(); });
    QObject::connect(retry, &QPushButton::clicked, &box, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, &box, &QDialog::reject);
    box.setWindowModality(Qt::NonModal);
    QEventLoop answered;
    QObject::connect(&box, &QDialog::finished, &answered, &QEventLoop::quit);
    box.show();
    answered.exec();
    return box.result() == QDialog::Accepted ? BusyAnswer::Retry : BusyAnswer::Cancel;
}

QWidget *QtDialogs::boxOwner() const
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
    return owner;
}
