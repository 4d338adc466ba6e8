#pragma once

#include "core/platform.h"

#include <memory>

class QSettings;

// A settings location kept by QSettings: the Linux configuration file, the
// Windows registry through Qt, an ini file of a test's choosing. Subclasses
// only say which store to open.
class QtSettingsLocation : public SettingsLocation
{
public:
    QString status() const override;
    std::optional<Value> read(const QString &key) const override;
    QString write(const QString &key, const QString &text) override;

protected:
    // A fresh QSettings over the whole store, the section not yet entered.
    // Opened anew for every call, so that each one sees the store as it is now.
    virtual std::unique_ptr<QSettings> open() const = 0;
};
