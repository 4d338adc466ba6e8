#pragma once

// Notes the moment a window's first frame is finished and ends the program.
// The start-up benchmark's driver starts a program, reads that moment from
// its standard output and compares it with its own clock at the start. The
// peak resident set up to that moment follows, read once the moment is taken.

#include "benchclock.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <ctime>

namespace BenchSupport {

// VmHWM of /proc/self/status in KiB, or -1.
inline long long peakResidentKiB()
{
    std::FILE *status = std::fopen("/proc/self/status", "r");
    if (!status)
        return -1;
    long long kib = -1;
    char line[256];
    while (std::fgets(line, sizeof line, status))
        if (std::sscanf(line, "VmHWM: %lld kB", &kib) == 1)
            break;
    std::fclose(status);
    return kib;
}

// Watches one top-level window. Its first paint comes while the expose is
// handled, ahead of the children's and of the flush; a zero timer started
// there fires once that whole expose has been handled and the frame is on the
// (offscreen or X) surface. Only then is the moment taken.
class FirstFrame : public QObject
{
public:
    explicit FirstFrame(QWidget *window) : m_window(window) { window->installEventFilter(this); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_window && event->type() == QEvent::Paint && !m_painted) {
            m_painted = true;
            QTimer::singleShot(0, this, [this] {
                const long long at = BenchClock::monotonicNanoseconds();
                std::printf("first-frame-ns %lld\n", at);
                std::printf("first-frame-peak-kib %lld\n", peakResidentKiB());
                std::fflush(stdout);
                m_window->removeEventFilter(this);
                QCoreApplication::exit(0);
            });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget *m_window;
    bool m_painted = false;
};

} // namespace BenchSupport
