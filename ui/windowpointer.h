#pragma once

#include <QCursor>

#include <optional>

class QWidget;

// Pointer modes of the window (its MousePointer), with their numbers.
enum class PointerMode {
    Default = 0, // the default arrow
    Custom = 99, // the window's custom image (its MouseIcon)
};

// The single pointer of one window: a mode and the custom image that mode
// Custom shows. The window shows the arrow in mode Default, and in mode Custom
// while no custom image has been loaded.
class WindowPointer
{
public:
    explicit WindowPointer(QWidget *window);

    PointerMode mode() const { return m_mode; }
    void setMode(PointerMode mode);

    const std::optional<QCursor> &customImage() const { return m_customImage; }
    // Keeps the mode; the window shows the image the next time mode Custom is
    // set, or at once when the mode already is Custom.
    void setCustomImage(const QCursor &image);

private:
    void show();

    QWidget *m_window;
    PointerMode m_mode = PointerMode::Default;
    std::optional<QCursor> m_customImage;
};
