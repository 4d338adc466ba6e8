/*
 * Keeps one window's pointer mode and custom image; each setter then re-applies the window's
 * cursor through show().
 */
#include "ui/windowpointer.h"

#include <QWidget>

WindowPointer::WindowPointer(QWidget *window) : m_window(window) {}

void WindowPointer::setMode(PointerMode mode)
{
    m_mode = mode;
    show();
}

void WindowPointer::setCustomImage(const QCursor &image)
{
    m_customImage = image;
    show();
}

void WindowPointer::show()
{
    // Custom mode with no image loaded falls back to the arrow.
    if (m_mode == PointerMode::Custom && m_customImage)
        m_window->setCursor(*m_customImage);
    else
        m_window->setCursor(Qt::ArrowCursor);
}
