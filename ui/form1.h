#pragma once

#include "templates/catalog.h"
#include "templates/creationworkflow.h"
#include "ui/windowpointer.h"

#include <QCursor>
#include <QString>
#include <QWidget>

#include <optional>

struct Environment;
class PresentationProgram;
class QAccessibleInterface;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;

// The main window. Its slots carry the handler names (PushButton7_Click,
// Text1_Change, ...) and stay short: each hands the work to the folder that
// owns the behaviour. The controls and the window's state are its own; each
// control has its name as objectName. Start-up and close (app/) reach the
// window only through the few members below.
class Form1 : public QWidget, public CreationInputs
{
    Q_OBJECT

public:
    Form1(const Environment &environment, PresentationProgram &presentationProgram, Catalog catalog,
          QWidget *parent = nullptr);
    ~Form1() override;

    // ---- What start-up does with the window, step by step ----
    // The catalog list's column: its header text, then its width in twips.
    void AddCatalogColumn(const QString &header);
    void SetCatalogColumnWidth(int twips);
    // The entries of ImageList1 (the items the list holds: catalogItemCount()).
    int CatalogSize() const;
    // Adds entry `entry` (1-based) of ImageList1 to the list.
    void AddCatalogItem(int entry);
    // Puts the preview of catalog entry `entry` (1-based) into Picture1.
    // Throws Failure when the entry has no picture that can be shown.
    void ShowPreview(int entry);
    // Puts start-up's output folder into Text1. `storedAlready`: the store
    // holds exactly this text under "Output Folder", so the change this
    // raises has nothing to write.
    void SetOutputFolderText(const QString &text, bool storedAlready = false);

    // The window's single pointer: MousePointer is Default (the arrow) or
    // Custom (the custom image MouseIcon, or the arrow while none was loaded).
    PointerMode MousePointer() const;
    const std::optional<QCursor> &MouseIcon() const;
    void setMouseIcon(const QCursor &image);

    // True once the program must end: the window was closed, or start-up found
    // no presentation program. main() then leaves without showing the window.
    bool ended() const;

    // What the creation reads from the window, at the step that needs it.
    QString outputFolderText() const override;
    int catalogItemCount() const override;
    int selectedPosition() const override;
    QString selectedName() const override;

    // Ends the program at once: no handler of this window runs afterwards.
    void EndProgram();

signals:
    // A close was asked for; a handler may set `cancel`. Then, unless one
    // did, the window unloads.
    void queryUnload(bool &cancel, int unloadMode);
    void unload(bool &cancel);

private slots:
    // The catalog.
    void ListView1_ItemClick();

    // The output folder.
    void Text1_Change();
    void PushButton7_Click();

    // The creation and the help notice.
    void PushButton1_Click();
    void PushButton2_Click();

    // The pointer rules: raised while the pointer moves over each part.
    void PushButton1_MouseMove();
    void PushButton2_MouseMove();
    void PushButton7_MouseMove();
    void Form_MouseMove();
    void ListView1_MouseMove();
    void Frame1_MouseMove();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void BuildControls();
    void ConnectHandlers();
    void setMousePointer(PointerMode mode);
    // Device pixels per pixel of the screen the preview is shown on.
    qreal PreviewPixelRatio() const;

    QTreeWidget *const ListView1;
    QLabel *const Picture1;
    QGroupBox *const Frame1;
    QLineEdit *const Text1;
    QPushButton *const PushButton1;
    QPushButton *const PushButton2;
    QPushButton *const PushButton7;

    // The catalog, all kept in memory.
    const Catalog ImageList1;

    // Set while a creation runs, so that a second press does nothing.
    bool Busy = false;

    // The in-memory copy of "LastFolderDot": where the folder picker starts.
    QString LastFolder;

    WindowPointer m_pointer;
    const Environment &m_environment;
    PresentationProgram &m_presentationProgram;
    bool m_ended = false;
    bool m_shownBefore = false;
    // The catalog entry whose preview Picture1 shows; 0 when none. And the
    // device pixel ratio it was decoded for.
    int m_shownEntry = 0;
    qreal m_shownPixelRatio = 0;
    // A store that refuses "Output Folder" is told once, not on every keystroke.
    bool m_outputFolderFailureShown = false;
    // Set only while start-up puts a text into Text1 that the store already
    // holds as it is.
    std::optional<QString> m_outputFolderInStore;
};

// Screen readers take a plain top-level QWidget for a filler inside some
// other window; with this accessibility factory installed
// (QAccessible::installFactory), Form1 is announced as a window, by its
// caption. Start-up installs it once for the process, before the window is
// built.
QAccessibleInterface *MainWindowAccessible(const QString &className, QObject *object);
