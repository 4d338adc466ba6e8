#pragma once

#include <QCursor>

#include <optional>

class QWidget;

// Pointer modes of the window (its MousePointer).
namespace PointerMode {
constexpr int Default = 0; // the default arrow
constexpr int Custom = 99; // the window's custom image (its MouseIcon)
} // namespace PointerMode

// The single pointer of one window: a mode and the custom image that mode 99
// shows. The window shows the arrow in mode 0, and in mode 99 while no custom
// image has been loaded.
class WindowPointer
{
public:
    explicit WindowPointer(QWidget *window);

    int mode() const { return m_mode; }
    void setMode(int mode);

    const std::optional<QCursor> &customImage() const { return m_customImage; }
    // Keeps the mode; the window shows the image the next time mode 99 is set
    // or at once when the mode already is 99.
    void setCustomImage(const QCursor &image);

private:
    void show();

    QWidget *m_window;
    int m_mode = PointerMode::Default;
    std::optional<QCursor> m_customImage;
};
