#pragma once

#include <QString>

class QWidget;

// Every message box and the folder picker go through this interface, so that
// tests answer them ahead of time and another platform can bring its own.
class Dialogs
{
public:
    enum class Icon { None, Warning };

    virtual ~Dialogs() = default;

    // A modal box with a single OK button. An empty caption stands for the
    // application title, as for every box without a caption of its own.
    void message(const QString &text, const QString &caption = {}, Icon icon = Icon::None);

    // A modal folder picker. Returns the chosen folder without a trailing
    // separator ("/" keeps its own), or the empty text when cancelled.
    virtual QString browseForFolder(QWidget *owner, const QString &prompt, const QString &initialFolder) = 0;

protected:
    virtual void showMessage(const QString &text, const QString &caption, Icon icon) = 0;
};
