#pragma once

#include "core/dialogs.h"

#include <QList>
#include <QStringList>

#include <functional>

// Records every message box and answers folder pickers from a queue, so a
// test can check exactly what the user would have seen.
class FakeDialogs : public Dialogs
{
public:
    struct Message
    {
        QString text;
        QString caption;
        Icon icon;
    };

    struct Browse
    {
        QWidget *owner;
        QString prompt;
        QString initialFolder;
    };

    // A busy box answered: the answers given, in order, Switch To included.
    enum class BusyButton { SwitchTo, Retry, Cancel };
    struct BusyQuestion
    {
        QString text;
        QString caption;
        QList<BusyButton> pressed;
    };

    QList<Message> messages;
    QList<BusyQuestion> busyQuestions;
    QList<BusyButton> busyAnswers; // taken from the front; none left = Cancel
    QList<Browse> browses;
    QStringList browseAnswers;            // taken from the front; empty = cancel
    std::function<void()> onMessage;      // runs while a box would be open
    std::function<void()> onBusyQuestion; // runs while the busy box would be open
    std::function<void()> onBrowse;       // runs while the picker would be open
    bool failNextBrowse = false;          // the picker itself fails

    QStringList texts() const;
    QString browseForFolder(QWidget *owner, const QString &prompt, const QString &initialFolder) override;

protected:
    void showMessage(const QString &text, const QString &caption, Icon icon) override;
    BusyAnswer showBusyQuestion(const QString &text, const QString &caption,
                                const std::function<void()> &switchTo) override;
};
