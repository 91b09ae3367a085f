#pragma once
// render::WindowShell: the desktop window that shows the app's key window,
// a phone screen of the device size (optionally zoomed). It turns the mouse
// into touches (press, drag, release; the wheel into a short drag), typed
// text, input-method composition and the delete and return keys into the
// first responder's input, runs the main run loop between events, and
// redraws when View::displayGeneration() moves.
#include "platform/ui/core/Window.h"

#include <memory>
#include <string>

namespace render {

class WindowShell {
public:
    explicit WindowShell(std::shared_ptr<ui::Window> window, double zoom = 1.0, std::string title = "zavo");
    ~WindowShell();
    WindowShell(const WindowShell&) = delete;
    WindowShell& operator=(const WindowShell&) = delete;

    // Whether a display is there to open a window on ($DISPLAY or
    // $WAYLAND_DISPLAY).
    static bool displayAvailable();

    // Opens the window; false (with the reason in error()) when SDL cannot.
    bool open();
    // Runs until the window is closed; returns the exit code.
    int run();
    const std::string& error() const { return m_error; }

private:
    struct State;
    void redraw();
    void handleEvents(bool& running);

    std::shared_ptr<ui::Window> m_window;
    double m_zoom;
    std::string m_title;
    std::string m_error;
    std::unique_ptr<State> m_state;
};

} // namespace render
