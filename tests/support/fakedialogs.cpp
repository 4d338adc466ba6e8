/*
 * Stands in for the program's dialogs: every call is logged in a public list, answers come from
 * queues, and optional hooks run while a box would be open.
 */
#include "fakedialogs.h"

#include "core/failure.h"

QStringList FakeDialogs::texts() const
{
    QStringList result;
    for (const Message &message : messages)
        result << message.text;
    return result;
}

QString FakeDialogs::browseForFolder(QWidget *owner, const QString &prompt, const QString &initialFolder)
{
    // The call is logged before the hook and before the forced failure, so a failing picker still
    // counts as shown.
    browses.append({owner, prompt, initialFolder});
    if (onBrowse)
        onBrowse();
    if (failNextBrowse) {
        failNextBrowse = false;
        throw Failure(QStringLiteral("The folder picker could not be shown."));
    }
    // An empty queue answers like Cancel, with an empty folder.
    return browseAnswers.isEmpty() ? QString() : browseAnswers.takeFirst();
}

void FakeDialogs::showMessage(const QString &text, const QString &caption, Icon icon)
{
    messages.append({text, caption, icon});
    if (onMessage)
        onMessage();
}

// Switch To runs its action and the box stays up for the next answer.
Dialogs::BusyAnswer FakeDialogs::showBusyQuestion(const QString &text, const QString &caption,
                                                  const std::function<void()> &switchTo)
{
    busyQuestions.append({text, caption, {}});
    if (onBusyQuestion)
        onBusyQuestion();
    for (;;) {
        // Once the queue runs dry, the answer is Cancel, so the loop always ends.
        const BusyButton button = busyAnswers.isEmpty() ? BusyButton::Cancel : busyAnswers.takeFirst();
        busyQuestions.last().pressed.append(button);
        if (button == BusyButton::Retry)
            return BusyAnswer::Retry;
        if (button == BusyButton::Cancel)
            return BusyAnswer::Cancel;
        // Switch To keeps the box up: its action runs, and the next queued answer is read.
        switchTo();
    }
}
