#pragma once

#include "core/dialogs.h"

#include <QPointer>
#include <QWidget>

// The real message boxes and folder picker.
class QtDialogs : public Dialogs
{
public:
    // The window that boxes belong to when no other window of ours is active.
    void setMainWindow(QWidget *window);

    QString browseForFolder(QWidget *owner, const QString &prompt, const QString &initialFolder) override;

protected:
    void showMessage(const QString &text, const QString &caption, Icon icon) override;
    BusyAnswer showBusyQuestion(const QString &text, const QString &caption,
                                const std::function<void()> &switchTo) override;

private:
    // The window a box belongs to, brought to the front with it.
    QWidget *boxOwner() const;

    QPointer<QWidget> m_mainWindow;
};
