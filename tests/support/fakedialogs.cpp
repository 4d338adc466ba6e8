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
    browses.append({owner, prompt, initialFolder});
    if (onBrowse)
        onBrowse();
    if (failNextBrowse) {
        failNextBrowse = false;
        throw Failure(QStringLiteral("The folder picker could not be shown."));
    }
    return browseAnswers.isEmpty() ? QString() : browseAnswers.takeFirst();
}

void FakeDialogs::showMessage(const QString &text, const QString &caption, Icon icon)
{
    messages.append({text, caption, icon});
    if (onMessage)
        onMessage();
}
