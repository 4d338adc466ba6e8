#pragma once

// PowerPoint's windows as a test sees them: the calls that Windows' rules on
// the foreground concern are recorded, since Wine does not enforce those
// rules. Letting PowerPoint take the foreground is still passed on.

#include "host/powerpoint_win.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <mutex>
#include <vector>

class RecordingWindows : public PowerPointWindows
{
public:
    // Runs on the automation thread when PowerPoint is let take the foreground;
    // its text is recorded with the call.
    std::function<QString()> atAllowing;

    HRESULT allowForeground(IUnknown *application) override
    {
        const QString seen = atAllowing ? atAllowing() : QString();
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_allowed << (application ? QStringLiteral("allowed ") + seen : QStringLiteral("allowed nothing"));
        return PowerPointWindows::allowForeground(application);
    }

    bool bringForward(DWORD thread) override
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_broughtForward.push_back(thread);
        return true;
    }

    QStringList allowed() const
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        return m_allowed;
    }

    std::vector<DWORD> broughtForward() const
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        return m_broughtForward;
    }

private:
    mutable std::mutex m_mutex;
    QStringList m_allowed;
    std::vector<DWORD> m_broughtForward;
};
