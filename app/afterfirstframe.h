#pragma once

#include <functional>

class QWidget;

// Runs `work` once, when the window's first frame is on the screen: after the
// expose that painted it has been handled, and behind every event already
// waiting. What the first frame does not need can wait there, so that the
// window comes up sooner. Nothing runs if the window is never painted.
void AfterFirstFrame(QWidget *window, std::function<void()> work);
