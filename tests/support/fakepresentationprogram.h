#pragma once

#include "host/presentationprogram.h"

#include <QStringList>

#include <functional>

// Records what the program was asked to do. `installed` = false makes it
// behave as a machine without the program.
class FakePresentationProgram : public PresentationProgram
{
public:
    bool installed = true;
    QStringList calls;              // "launch", "obtain", "open <path>", "visible", "release"
    std::function<void()> onLaunch; // runs while the launch would be waiting
    bool underWay = false;          // what callsUnderWay() reports

    bool isInstalled() override;
    void launch() override;
    std::unique_ptr<PresentationSession> obtain() override;
    bool callsUnderWay() const override { return underWay; }
};
