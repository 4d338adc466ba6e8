#pragma once

// Notes the moment a window's first frame is finished and ends the program.
// The start-up benchmark's driver starts a program, reads that moment from
// its standard output and compares it with its own clock at the start.

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <ctime>

namespace BenchSupport {

inline long long monotonicNanoseconds()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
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
                const long long at = monotonicNanoseconds();
                std::printf("first-frame-ns %lld\n", at);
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
