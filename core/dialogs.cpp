/*
 * Fills in the application title as the caption, then passes each box to the platform's virtual
 * show methods.
 */
#include "core/dialogs.h"

#include "core/applicationtitle.h"

void Dialogs::message(const QString &text, const QString &caption, Icon icon)
{
    showMessage(text, caption.isEmpty() ? ApplicationTitle() : caption, icon);
}

Dialogs::BusyAnswer Dialogs::askWhenBusy(const QString &text, const std::function<void()> &switchTo)
{
    return showBusyQuestion(text, ApplicationTitle(), switchTo);
}
