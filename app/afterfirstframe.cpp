#include "app/afterfirstframe.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

namespace {

class FirstFrameWatch : public QObject
{
public:
    FirstFrameWatch(QWidget *window, std::function<void()> work)
        : QObject(window),
          m_window(window),
          m_work(std::move(work))
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_window && event->type() == QEvent::Paint && !m_painted) {
            m_painted = true;
            m_window->removeEventFilter(this);
            // The window's own paint comes first in the expose that draws the
            // frame; the children and the flush follow. An event posted now
            // at low priority comes after all of that.
            QCoreApplication::postEvent(this, new QEvent(QEvent::User), Qt::LowEventPriority);
        }
        return QObject::eventFilter(watched, event);
    }

    void customEvent(QEvent *event) override
    {
        if (event->type() != QEvent::User)
            return;
        const std::function<void()> work = std::move(m_work);
        deleteLater();
        work();
    }

private:
    QWidget *m_window;
    std::function<void()> m_work;
    bool m_painted = false;
};

} // namespace

void AfterFirstFrame(QWidget *window, std::function<void()> work)
{
    new FirstFrameWatch(window, std::move(work));
}
