#include "ui/form1.h"

#include "core/dialogs.h"
#include "core/environment.h"
#include "core/errorreport.h"
#include "core/failure.h"
#include "core/settingsstore.h"
#include "templates/creationworkflow.h"
#include "ui/help.h"
#include "ui/picturebox.h"
#include "ui/windowfont.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTreeWidget>
#include <QWindow>

#include <limits>

namespace {

// The layout is kept in twips, as it was drawn; 15 twips make one pixel at
// 96 dots per inch. A length that is not a whole number of pixels takes the
// nearest one.
constexpr int TwipsPerPixel = 15;

int Pixels(int twips)
{
    return (twips + TwipsPerPixel / 2) / TwipsPerPixel;
}

QRect TwipsRect(int left, int top, int width, int height)
{
    return QRect(Pixels(left), Pixels(top), Pixels(width), Pixels(height));
}

void SetColor(QWidget *widget, QPalette::ColorRole role, const QColor &color)
{
    QPalette palette = widget->palette();
    palette.setColor(role, color);
    widget->setPalette(palette);
}

// Draws a dotted frame inside the row that holds the keyboard focus while the
// list has it. Styles such as Fusion draw their focus frame only after a Tab,
// so a list focused at start-up or by a click showed no mark at all.
class FocusMarkDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::paint(painter, option, index);
        if (!(option.state & QStyle::State_HasFocus))
            return;
        const QPalette::ColorRole ink =
            option.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text;
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing, false);
        painter->setPen(QPen(option.palette.color(ink), 1, Qt::DotLine));
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(option.rect.adjusted(1, 1, -2, -2));
        painter->restore();
    }
};

} // namespace

QAccessibleInterface *MainWindowAccessible(const QString &className, QObject *object)
{
    if (className == QLatin1String("Form1") && object && object->isWidgetType())
        return new QAccessibleWidget(static_cast<QWidget *>(object), QAccessible::Window);
    return nullptr;
}

Form1::Form1(const Environment &environment, PresentationProgram &presentationProgram, Catalog catalog, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                          | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      ListView1(new QTreeWidget(this)),
      Picture1(new QLabel(this)),
      Frame1(new QGroupBox(this)),
      Text1(new QLineEdit(Frame1)),
      PushButton1(new QPushButton(this)),
      PushButton2(new QPushButton(this)),
      PushButton7(new QPushButton(Frame1)),
      ImageList1(std::move(catalog)),
      m_pointer(this),
      m_environment(environment),
      m_presentationProgram(presentationProgram)
{
    BuildControls();
    ConnectHandlers();
}

Form1::~Form1()
{
    // The controls outlive this part of the window while QWidget deletes
    // them; nothing they say then may reach a handler.
    for (QObject *control : std::initializer_list<QObject *>{ListView1, Text1, PushButton1, PushButton2, PushButton7})
        control->disconnect(this);
}

void Form1::BuildControls()
{
    setObjectName(QStringLiteral("Form1"));
    setFixedSize(TwipsRect(0, 0, 8040, 10200).size());
    setAutoFillBackground(true);
    SetColor(this, QPalette::Window, Qt::white);
    setFont(ArialBold(9));

    const QFont buttonFont = ArialBold(11.25);
    // Screen readers name each button by its caption; the description says
    // what a press does.
    const struct
    {
        QPushButton *button;
        const char *name;
        QString caption;
        QString description;
    } buttons[] = {
        {PushButton1, "PushButton1", QStringLiteral("Start Creating Sample Presentation"),
         QStringLiteral("Writes the selected template into the output folder and opens it.")},
        {PushButton2, "PushButton2", QStringLiteral("Help"),
         QStringLiteral("Says which presentation program the templates need.")},
        {PushButton7, "PushButton7", QStringLiteral("..."), QStringLiteral("Picks the output folder.")},
    };
    for (const auto &entry : buttons) {
        entry.button->setObjectName(QLatin1String(entry.name));
        entry.button->setText(entry.caption);
        entry.button->setAccessibleDescription(entry.description);
        entry.button->setFont(buttonFont);
        SetColor(entry.button, QPalette::Button, Qt::white);
        // Enter presses the focused button, as Space does: outside a dialog Qt
        // gives Enter to auto-default buttons only.
        entry.button->setAutoDefault(true);
    }

    PushButton2->setGeometry(TwipsRect(120, 120, 7800, 405));

    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->setGeometry(TwipsRect(120, 630, 7800, 1815));
    ListView1->setFont(ArialBold(9));
    // No columns until start-up adds "Presentations".
    ListView1->setColumnCount(0);
    ListView1->setRootIsDecorated(false);
    ListView1->setItemsExpandable(false);
    ListView1->setUniformRowHeights(true);
    ListView1->setSelectionMode(QAbstractItemView::SingleSelection);
    ListView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // An item's position is its catalog entry: the list is never re-ordered.
    ListView1->setSortingEnabled(false);
    ListView1->header()->setSectionsMovable(false);
    ListView1->header()->setStretchLastSection(false);
    ListView1->header()->setSectionsClickable(false);
    ListView1->setItemDelegate(new FocusMarkDelegate(ListView1));
    ListView1->setAccessibleName(QStringLiteral("Presentations"));
    ListView1->setAccessibleDescription(QStringLiteral("The templates on offer; the selected one is shown below."));

    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture1->setGeometry(TwipsRect(120, 2550, 7800, 6135));
    Picture1->setAutoFillBackground(true);
    Picture1->setBackgroundRole(QPalette::Base);
    // The preview is drawn at its own size from the top-left corner; what
    // reaches past the box is cut off.
    Picture1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Picture1->setScaledContents(false);
    Picture1->setFocusPolicy(Qt::NoFocus);
    // A picture box: the skin's colours pass it by.
    MarkAsPictureBox(Picture1);
    Picture1->setAccessibleDescription(QStringLiteral("Preview of the selected template."));

    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setTitle(QStringLiteral("Save Presentations To This Folder"));
    Frame1->setGeometry(TwipsRect(120, 8760, 7800, 795));
    Frame1->setAutoFillBackground(true);
    SetColor(Frame1, QPalette::Window, Qt::white);

    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setGeometry(TwipsRect(240, 300, 6600, 345));
    Text1->setMaxLength(std::numeric_limits<int>::max());
    // Named as the frame around it reads; a text box has no caption of its own.
    Text1->setAccessibleName(QStringLiteral("Save Presentations To This Folder"));
    Text1->setAccessibleDescription(QStringLiteral("The folder the template file is written to."));
    PushButton7->setGeometry(TwipsRect(6960, 300, 600, 345));

    PushButton1->setGeometry(TwipsRect(120, 9675, 7800, 405));

    // Lowest tab index first; the preview box and the frame never take the focus.
    setTabOrder(ListView1, PushButton1);
    setTabOrder(PushButton1, PushButton2);
    setTabOrder(PushButton2, Text1);
    setTabOrder(Text1, PushButton7);
}

void Form1::ConnectHandlers()
{
    // Every handler is reached through `handle`, so none runs once the program
    // has ended.
    const auto handle = [this](void (Form1::*handler)()) {
        return [this, handler] {
            if (!m_ended)
                (this->*handler)();
        };
    };
    connect(ListView1, &QTreeWidget::itemClicked, this, handle(&Form1::ListView1_ItemClick));
    // A keyboard move of the selection shows its preview, as a click does.
    connect(ListView1, &QTreeWidget::currentItemChanged, this, handle(&Form1::ListView1_ItemClick));
    connect(Text1, &QLineEdit::textChanged, this, handle(&Form1::Text1_Change));
    connect(PushButton1, &QPushButton::clicked, this, handle(&Form1::PushButton1_Click));
    connect(PushButton2, &QPushButton::clicked, this, handle(&Form1::PushButton2_Click));
    connect(PushButton7, &QPushButton::clicked, this, handle(&Form1::PushButton7_Click));

    // Pointer moves without a pressed button reach only widgets that track them.
    setMouseTracking(true);
    for (QWidget *watched :
         {static_cast<QWidget *>(PushButton1), static_cast<QWidget *>(PushButton2), static_cast<QWidget *>(PushButton7),
          ListView1->viewport(), ListView1->header()->viewport(), static_cast<QWidget *>(Frame1)}) {
        watched->setMouseTracking(true);
        watched->installEventFilter(this);
        // A move that a control leaves unused would travel on to its parent
        // and raise the parent's handler after the control's own.
        watched->setAttribute(Qt::WA_NoMousePropagation);
    }
    // The text box and the preview box have no pointer handler: a move over
    // them must not reach the window's background handler.
    Text1->setAttribute(Qt::WA_NoMousePropagation);
    Picture1->setAttribute(Qt::WA_NoMousePropagation);
}

bool Form1::ended() const
{
    return m_ended;
}

void Form1::EndProgram()
{
    m_ended = true;
    // Leaves every running event loop, nested ones included.
    QCoreApplication::exit(0);
}

int Form1::selectedPosition() const
{
    const QTreeWidgetItem *selected = ListView1->currentItem();
    if (!selected)
        return 0;
    return ListView1->indexOfTopLevelItem(const_cast<QTreeWidgetItem *>(selected)) + 1;
}

// The creation reads the window's state at the step that needs it.
QString Form1::outputFolderText() const
{
    return Text1->text();
}

int Form1::catalogItemCount() const
{
    return ListView1->topLevelItemCount();
}

QString Form1::selectedName() const
{
    const QTreeWidgetItem *selected = ListView1->currentItem();
    return selected ? selected->text(0) : QString();
}

void Form1::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_shownBefore || event->spontaneous())
        return;
    m_shownBefore = true;
    if (const QScreen *where = screen())
        setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size(), where->availableGeometry()));
    ListView1->setFocus(Qt::OtherFocusReason);
}

void Form1::closeEvent(QCloseEvent *event)
{
    bool cancel = false;
    emit queryUnload(cancel, 0);
    if (!cancel)
        emit unload(cancel);
    event->setAccepted(!cancel);
}

void Form1::mouseMoveEvent(QMouseEvent *event)
{
    QWidget::mouseMoveEvent(event);
    if (!m_ended)
        Form_MouseMove();
}

bool Form1::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseMove && !m_ended) {
        if (watched == PushButton1)
            PushButton1_MouseMove();
        else if (watched == PushButton2)
            PushButton2_MouseMove();
        else if (watched == PushButton7)
            PushButton7_MouseMove();
        else if (watched == Frame1)
            Frame1_MouseMove();
        else if (watched == ListView1->viewport() || watched == ListView1->header()->viewport())
            ListView1_MouseMove();
    }
    return QWidget::eventFilter(watched, event);
}

// ---- The catalog ----------------------------------------------------------

void Form1::AddCatalogColumn(const QString &header)
{
    ListView1->setHeaderLabels({header});
}

void Form1::SetCatalogColumnWidth(int twips)
{
    ListView1->setColumnWidth(0, Pixels(twips));
}

int Form1::CatalogSize() const
{
    return ImageList1.size();
}

void Form1::AddCatalogItem(int entry)
{
    if (entry < 1 || entry > ImageList1.size())
        throw Failure(QStringLiteral("There is no catalog entry %1.").arg(entry));
    auto *item = new QTreeWidgetItem(QStringList{ImageList1.Name(entry)});
    item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemNeverHasChildren);
    ListView1->addTopLevelItem(item);
    if (!ListView1->currentItem()) {
        // The list selects its first item by itself; the preview of entry 1 is
        // shown by start-up, not by this selection.
        const QSignalBlocker quiet(ListView1);
        ListView1->setCurrentItem(item);
    }
}

qreal Form1::PreviewPixelRatio() const
{
    // Before the window first shows it has no screen of its own yet: it will
    // come up on the one it is centred on.
    if (const QWindow *shownOn = windowHandle())
        return shownOn->devicePixelRatio();
    return screen() ? screen()->devicePixelRatio() : 1.0;
}

void Form1::ShowPreview(int entry)
{
    // A click selects on the press and clicks on the release: the picture on
    // show is already this entry's, and decoding it again would only cost time.
    const qreal pixelRatio = PreviewPixelRatio();
    if (entry == m_shownEntry && pixelRatio == m_shownPixelRatio && !Picture1->pixmap().isNull())
        return;
    m_shownEntry = 0;
    // The picture on show hands its memory to the next one; a picture that
    // cannot be read leaves the box blank.
    QPixmap shown = Picture1->pixmap();
    Picture1->clear();
    QPixmap picture;
    try {
        picture = ImageList1.Preview(entry, pixelRatio, std::move(shown));
    } catch (const Failure &) {
        Picture1->setAccessibleName(QString());
        throw;
    }
    Picture1->setPixmap(picture);
    // A screen reader names the picture after the template it shows, and
    // tells the change when another is selected.
    Picture1->setAccessibleName(ImageList1.Name(entry));
    m_shownEntry = entry;
    m_shownPixelRatio = pixelRatio;
}

void Form1::ListView1_ItemClick()
{
    if (ListView1->topLevelItemCount() == 0)
        return;
    const int position = selectedPosition();
    if (position == 0)
        return;
    try {
        ShowPreview(position);
    } catch (const Failure &) {
        // This handler has no report: a picture that cannot be shown leaves
        // the box blank.
        Picture1->clear();
    }
}

// ---- The output folder ----------------------------------------------------

void Form1::SetOutputFolderText(const QString &text, bool storedAlready)
{
    if (storedAlready)
        m_outputFolderInStore = text;
    Text1->setText(text);
    // Only the change raised just now may be spared: every later one is written.
    m_outputFolderInStore.reset();
}

void Form1::Text1_Change()
{
    // Writing back the very text the store holds would change nothing anyone
    // can see, yet rewrite the settings file.
    if (m_outputFolderInStore && *m_outputFolderInStore == Text1->text())
        return;
    try {
        SettingsStore::SaveSetting(m_environment.settings, SettingsStore::OutputFolderKey, Text1->text());
        m_outputFolderFailureShown = false;
    } catch (const Failure &failure) {
        // Said once, not on every keystroke; said again only after the store
        // has worked in between.
        if (m_outputFolderFailureShown)
            return;
        m_outputFolderFailureShown = true;
        m_environment.dialogs.message(QStringLiteral("The output folder could not be remembered for the next start.")
                                          + QStringLiteral("\r\n") + failure.description(),
                                      QString(), Dialogs::Icon::Warning);
    }
}

void Form1::PushButton7_Click()
{
    HandlerSteps steps(m_environment.dialogs, QStringLiteral("PushButton7_Click"));
    QString chosen;
    steps.run(100, [this] {
        LastFolder = SettingsStore::GetSetting(m_environment.settings, SettingsStore::LastFolderKey, QString());
    });
    steps.run(100, [&] {
        chosen = m_environment.dialogs.browseForFolder(this, QStringLiteral("Please select folder:"), LastFolder);
    });
    if (chosen.isEmpty()) // 102: cancelled, or no path could be had
        return;
    steps.run(104, [&] { LastFolder = chosen; });
    steps.run(104, [&] { SettingsStore::SaveSetting(m_environment.settings, SettingsStore::LastFolderKey, chosen); });
    // The platform's separator: "\" on Windows, "/" elsewhere.
    if (!chosen.endsWith(QDir::separator()))
        steps.run(106, [&] { Text1->setText(chosen + QDir::separator()); });
    else
        steps.run(108, [&] { Text1->setText(chosen); });
}

// ---- The creation, the help notice and the pointer rules ------------------

void Form1::PushButton1_Click()
{
    CreateSamplePresentation(*this, m_environment, m_presentationProgram, Busy, QStringLiteral("PushButton1_Click"));
}

void Form1::PushButton2_Click()
{
    ShowHelpNotice(m_environment.dialogs);
}

// The pointer rules: the hand over the push buttons, the arrow over the rest
// of the window; each sets the window's one mode.
void Form1::PushButton1_MouseMove()
{
    setMousePointer(PointerMode::Custom);
}

void Form1::PushButton2_MouseMove()
{
    setMousePointer(PointerMode::Custom);
}

void Form1::PushButton7_MouseMove()
{
    setMousePointer(PointerMode::Custom);
}

void Form1::Form_MouseMove()
{
    setMousePointer(PointerMode::Default);
}

void Form1::ListView1_MouseMove()
{
    setMousePointer(PointerMode::Default);
}

void Form1::Frame1_MouseMove()
{
    setMousePointer(PointerMode::Default);
}

PointerMode Form1::MousePointer() const
{
    return m_pointer.mode();
}

void Form1::setMousePointer(PointerMode mode)
{
    m_pointer.setMode(mode);
}

const std::optional<QCursor> &Form1::MouseIcon() const
{
    return m_pointer.customImage();
}

void Form1::setMouseIcon(const QCursor &image)
{
    m_pointer.setCustomImage(image);
}
