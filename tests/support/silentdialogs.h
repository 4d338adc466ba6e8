#pragma once

#include "core/dialogs.h"

// Shows nothing and picks nothing: for runs that look only at files, such as
// the fuzz target and the benchmarks.
class SilentDialogs : public Dialogs
{
public:
    QString browseForFolder(QWidget *, const QString &, const QString &) override { return {}; }

protected:
    void showMessage(const QString &, const QString &, Icon) override {}
    BusyAnswer showBusyQuestion(const QString &, const QString &, const std::function<void()> &) override
    {
        return BusyAnswer::Cancel;
    }
};
