#pragma once

#include "app/skinframework.h"
#include "app/windowpointer.h"
#include "templates/catalog.h"

#include <QCursor>
#include <QList>
#include <QString>
#include <QWidget>

class Dialogs;
class PresentationProgram;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;

// The main window. Its slots carry the handler names (Form_Load,
// PushButton7_Click, ...) and stay short: each hands the work to the folder
// that owns the behaviour. The controls are public so that the handlers of
// other folders, and the tests, reach them by name.
class Form1 : public QWidget
{
    Q_OBJECT

public:
    Form1(Dialogs &dialogs, PresentationProgram &presentationProgram, QWidget *parent = nullptr);
    ~Form1() override;

    // The controls, each with its name as objectName.
    QTreeWidget *const ListView1;
    QLabel *const Picture1;
    QGroupBox *const Frame1;
    QLineEdit *const Text1;
    QPushButton *const PushButton1;
    QPushButton *const PushButton2;
    QPushButton *const PushButton7;

    // The catalog: names and JPEG previews in catalog order, all kept in
    // memory; a preview is decoded only when it is shown. Filled from the
    // program's resources when the window is built.
    QList<CatalogPicture> ImageList1;

    // The skin engine that start-up hands the skin beside the program to.
    SkinFramework SkinFramework1;

    // The window's single pointer: MousePointer is 0 (the arrow) or 99 (the
    // custom image MouseIcon, or the arrow while none was loaded).
    int MousePointer() const;
    void setMousePointer(int mode);
    const std::optional<QCursor> &MouseIcon() const;
    void setMouseIcon(const QCursor &image);

    // Set while a creation runs, so that a second press does nothing.
    bool Busy = false;

    // The in-memory copy of "LastFolderDot": where the folder picker starts.
    QString LastFolder;

    // True once the program must end: the window was closed, or start-up found
    // no presentation program. main() then leaves without showing the window.
    bool ended() const;

    // Ends the program at once: no handler of this window runs afterwards.
    void EndProgram();

    // The 1-based catalog position of the list's selected item; 0 when the
    // list has no selected item.
    int SelectedPosition() const;

public slots:
    // Start-up and close (app/form1_lifecycle.cpp).
    void Form_Load();
    void Form_QueryUnload(bool &Cancel, int UnloadMode);
    void Form_Unload(bool &Cancel);

    // The catalog (ui/form1.cpp).
    void ListView1_ItemClick();

    // The output folder (ui/form1.cpp).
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
    void AddCatalogItem(int entry);
    // Puts the preview of catalog entry `entry` (1-based) into Picture1.
    // Throws Failure when the entry has no picture that can be shown.
    void ShowPreview(int entry);

    WindowPointer m_pointer;
    Dialogs &m_dialogs;
    PresentationProgram &m_presentationProgram;
    bool m_ended = false;
    bool m_shownBefore = false;
    // The catalog entry whose preview Picture1 shows; 0 when none.
    int m_shownEntry = 0;
    // A store that refuses "Output Folder" is told once, not on every keystroke.
    bool m_outputFolderFailureShown = false;
};
