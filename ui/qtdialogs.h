#pragma once

#include "core/dialogs.h"

// The real message boxes and folder picker.
class QtDialogs : public Dialogs
{
public:
    QString browseForFolder(QWidget *owner, const QString &prompt,
                            const QString &initialFolder) override;

protected:
    void showMessage(const QString &text, const QString &caption, Icon icon) override;
};
