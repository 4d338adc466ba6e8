#pragma once

#include <QString>

#include <functional>

class QWidget;

// Every message box and the folder picker go through this interface, so that
// tests answer them ahead of time and another platform can bring its own.
class Dialogs
{
public:
    enum class Icon { None, Warning };
    enum class BusyAnswer { Retry, Cancel };

    virtual ~Dialogs() = default;

    // A modal box with a single OK button. An empty caption stands for the
    // application title, as for every box without a caption of its own.
    void message(const QString &text, const QString &caption = {}, Icon icon = Icon::None);

    // A box about another program that keeps turning our calls away, with
    // the buttons Switch To, Retry and Cancel, and the application title as
    // its caption; returns once it is answered. It stays in front of the main
    // window without blocking it, so that the main window can still be
    // closed. Switch To runs `switchTo` and leaves the box up, so that the
    // user can finish in the other program and come back to choose; closing
    // the box is Cancel.
    BusyAnswer askWhenBusy(const QString &text, const std::function<void()> &switchTo);

    // A modal folder picker. Returns the chosen folder without a trailing
    // separator ("/" keeps its own), or the empty text when cancelled.
    virtual QString browseForFolder(QWidget *owner, const QString &prompt, const QString &initialFolder) = 0;

protected:
    virtual void showMessage(const QString &text, const QString &caption, Icon icon) = 0;
    virtual BusyAnswer showBusyQuestion(const QString &text, const QString &caption,
                                        const std::function<void()> &switchTo) = 0;
};
