#include "core/dialogs.h"

#include "core/applicationtitle.h"

void Dialogs::message(const QString &text, const QString &caption, Icon icon)
{
    showMessage(text, caption.isEmpty() ? ApplicationTitle() : caption, icon);
}
