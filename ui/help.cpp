#include "ui/help.h"

#include "core/dialogs.h"
#include "core/errorreport.h"

QString HelpNoticeText()
{
    return QStringLiteral("Templates are made in PowerPoint 2007.") + QStringLiteral("\r\n")
           + QStringLiteral("For best compatibility result, you must have Powerpoint 2007 or later installed.");
}

void ShowHelpNotice(Dialogs &dialogs)
{
    HandlerSteps steps(dialogs, QStringLiteral("PushButton2_Click"));
    // No caption of our own: the box carries the application title.
    steps.run(100, [&] { dialogs.message(HelpNoticeText()); });
}
