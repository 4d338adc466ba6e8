#pragma once

#include "host/uno/officeautomation.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

// Stands in for the office's automation: records every call, counts the
// references the program holds, and fails where a test tells it to.
class FakeOffice
{
public:
    // "connect <pipe>", "load <path>", "show", "release document",
    // "release desktop", in the order they came.
    QStringList calls;
    // Desktops and documents handed out and not yet released.
    int held = 0;
    // Connection attempts answered "not listening" before one succeeds;
    // negative: the office never listens.
    int notListeningFor = 0;
    // A failure, with the office's message, when not empty.
    QString connectFailure;
    QString loadFailure;
    QString showFailure;
    // Runs inside each connection attempt.
    std::function<void()> onConnect;

    // A connector over this office, as the module would give one.
    std::unique_ptr<OfficeAutomation::Connector> connector();
};
