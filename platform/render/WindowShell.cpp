/*
 * Shows a ui::Window in an SDL desktop window and feeds SDL's input back to it. open() starts SDL
 * and creates what drawing needs, and has to succeed before run(). run() then repeats one pass:
 * drain the events, run the main loop once, redraw if the display generation has moved, sleep.
 * redraw() paints into a cairo surface at the screen's scale, copies that to a texture and
 * stretches it over the window, so the zoom changes the window's size but not the number of pixels
 * drawn.
 */
#include "platform/render/WindowShell.h"

#include "platform/foundation/Logger.h"
#include "platform/foundation/RunLoop.h"
#include "platform/render/Renderer.h"
#include "platform/ui/core/Application.h"
#include "platform/ui/core/Screen.h"
#include "platform/ui/core/View.h"

#include <SDL2/SDL.h>
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace render {

namespace {
constexpr double kWheelStep = 40; // points dragged per wheel notch
// The mouse press and the wheel's made-up drag use different touch ids, so their sequences stay
// distinct.
constexpr int64_t kMouseTouch = 1;
constexpr int64_t kWheelTouch = 2;
} // namespace

struct WindowShell::State {
    struct WindowDeleter {
        void operator()(SDL_Window* w) const { SDL_DestroyWindow(w); }
    };
    struct RendererDeleter {
        void operator()(SDL_Renderer* r) const { SDL_DestroyRenderer(r); }
    };
    struct TextureDeleter {
        void operator()(SDL_Texture* t) const { SDL_DestroyTexture(t); }
    };
    struct SurfaceDeleter {
        void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
    };

    // Keep this order. Members are destroyed last to first, so the texture goes before its
    // renderer and the renderer before its window.
    std::unique_ptr<SDL_Window, WindowDeleter> window;
    std::unique_ptr<SDL_Renderer, RendererDeleter> renderer;
    std::unique_ptr<SDL_Texture, TextureDeleter> texture;
    std::unique_ptr<cairo_surface_t, SurfaceDeleter> surface;
    int pixelWidth = 0, pixelHeight = 0;
    double scale = 2;
    bool mouseDown = false;
    bool closeAsked = false; // the window's close button (or the window manager)
    // The generation that is on screen; run() redraws when the current one differs.
    uint64_t drawnGeneration = 0;
    bool sdlStarted = false;
};

// A zoom of zero or less becomes 1, since handleEvents divides by it.
WindowShell::WindowShell(std::shared_ptr<ui::Window> window, double zoom, std::string title)
    : m_window(std::move(window)), m_zoom(zoom > 0 ? zoom : 1), m_title(std::move(title)), m_state(std::make_unique<State>())
{
}

WindowShell::~WindowShell()
{
    // The flag is copied out because the state goes first: its SDL objects must be destroyed while
    // SDL is still running. SDL_Quit is called only if SDL_Init succeeded.
    bool started = m_state->sdlStarted;
    m_state.reset();
    if (started)
        SDL_Quit();
}

bool WindowShell::displayAvailable()
{
    // A variable that is set but empty counts as not set.
    auto set = [](const char* name) {
        const char* v = std::getenv(name);
        return v && *v;
    };
    return set("DISPLAY") || set("WAYLAND_DISPLAY");
}

bool WindowShell::open()
{
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        m_error = SDL_GetError();
        return false;
    }
    // Set right after SDL_Init, so the destructor shuts SDL down even when a later step here
    // fails.
    m_state->sdlStarted = true;
    ui::Rect bounds = m_window->bounds();
    // The desktop window follows the zoom: 200 points at zoom 1.5 make it 300 wide. The texture
    // and surface below follow the screen's scale instead.
    int w = static_cast<int>(std::lround(bounds.width() * m_zoom));
    int h = static_cast<int>(std::lround(bounds.height() * m_zoom));
    m_state->window.reset(SDL_CreateWindow(m_title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, SDL_WINDOW_ALLOW_HIGHDPI));
    if (!m_state->window) {
        m_error = SDL_GetError();
        return false;
    }
    m_state->renderer.reset(SDL_CreateRenderer(m_state->window.get(), -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC));
    // Falls back to software drawing where no accelerated renderer with vsync can be had.
    if (!m_state->renderer)
        m_state->renderer.reset(SDL_CreateRenderer(m_state->window.get(), -1, SDL_RENDERER_SOFTWARE));
    if (!m_state->renderer) {
        m_error = SDL_GetError();
        return false;
    }
    // SDL reads this hint when a texture is created, so it has to be set before SDL_CreateTexture.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    m_state->scale = ui::Screen::main().scale();
    m_state->pixelWidth = static_cast<int>(std::lround(bounds.width() * m_state->scale));
    m_state->pixelHeight = static_cast<int>(std::lround(bounds.height() * m_state->scale));
    // SDL's ARGB8888 and cairo's ARGB32 both hold a pixel in a 32-bit word with alpha in the top
    // byte, so redraw() can copy rows without converting them. Change the two formats together.
    m_state->texture.reset(SDL_CreateTexture(m_state->renderer.get(), SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, m_state->pixelWidth,
        m_state->pixelHeight));
    m_state->surface.reset(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, m_state->pixelWidth, m_state->pixelHeight));
    if (!m_state->texture) {
        m_error = SDL_GetError();
        return false;
    }
    // Turns on the text and composition events that handleEvents passes to the first responder;
    // run() turns them off when it ends.
    SDL_StartTextInput();
    platform::log::info("shell: window {}x{} points, zoom {}, scale {}", bounds.width(), bounds.height(), m_zoom, m_state->scale);
    return true;
}

void WindowShell::redraw()
{
    m_state->drawnGeneration = ui::View::displayGeneration();
    cairo_surface_t* s = m_state->surface.get();
    // A new context for each frame starts unscaled, so the scaling below does not pile up.
    cairo_t* cr = cairo_create(s);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_paint(cr);
    cairo_scale(cr, m_state->scale, m_state->scale);
    Renderer::drawWindow(*m_window, cr, m_state->scale);
    cairo_destroy(cr);
    // Finishes pending drawing before the surface's bytes are read directly. The stride goes along
    // with them because cairo may pad its rows.
    cairo_surface_flush(s);
    SDL_UpdateTexture(m_state->texture.get(), nullptr, cairo_image_surface_get_data(s), cairo_image_surface_get_stride(s));
    SDL_RenderClear(m_state->renderer.get());
    // With no rectangles given, the whole texture is stretched over the whole window.
    SDL_RenderCopy(m_state->renderer.get(), m_state->texture.get(), nullptr, nullptr);
    SDL_RenderPresent(m_state->renderer.get());
    // Drawing lays views out, which may move the generation; what is on
    // screen is now current.
    m_state->drawnGeneration = ui::View::displayGeneration();
}

// Drains SDL's queue. A quit only clears `running`: events queued behind it are still handled, and
// run() finishes its pass before it stops.
void WindowShell::handleEvents(bool& running)
{
    SDL_Event e;
    // From window coordinates to points: x = 100 at zoom 2 is point 50.
    auto point = [this](int x, int y) { return ui::Point { x / m_zoom, y / m_zoom }; };
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
        case SDL_QUIT:
            // SDL turns SIGINT and SIGTERM into this quit too: without a
            // line here an app stopped from outside left no trace at all.
            platform::log::info("shell: {}; quitting",
                m_state->closeAsked ? "the window was closed" : "asked to quit (SIGINT or SIGTERM)");
            running = false;
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.button == SDL_BUTTON_LEFT) {
                m_state->mouseDown = true;
                m_window->sendTouch(ui::TouchPhase::Began, point(e.button.x, e.button.y), kMouseTouch);
            }
            break;
        case SDL_MOUSEMOTION:
            // Movement without a press is only hovering and makes no touch.
            if (m_state->mouseDown)
                m_window->sendTouch(ui::TouchPhase::Moved, point(e.motion.x, e.motion.y), kMouseTouch);
            break;
        case SDL_MOUSEBUTTONUP:
            // A release counts only after a press still in force; one that follows a loss of focus
            // is ignored, as its touch was already cancelled.
            if (e.button.button == SDL_BUTTON_LEFT && m_state->mouseDown) {
                m_state->mouseDown = false;
                m_window->sendTouch(ui::TouchPhase::Ended, point(e.button.x, e.button.y), kMouseTouch);
            }
            break;
        case SDL_MOUSEWHEEL: {
            if (m_state->mouseDown)
                break;
            int mx = 0, my = 0;
            SDL_GetMouseState(&mx, &my);
            ui::Point from = point(mx, my);
            // Wheel down scrolls the content up: a drag upwards.
            ui::Point to { from.x - e.wheel.x * kWheelStep, from.y + e.wheel.y * kWheelStep };
            // The whole drag is sent at once. One notch down (wheel.y = -1) at (100, 150) begins
            // there, moves through y = 130 to 110 and ends at 110.
            m_window->sendTouch(ui::TouchPhase::Began, from, kWheelTouch);
            m_window->sendTouch(ui::TouchPhase::Moved, { (from.x + to.x) / 2, (from.y + to.y) / 2 }, kWheelTouch);
            m_window->sendTouch(ui::TouchPhase::Moved, to, kWheelTouch);
            m_window->sendTouch(ui::TouchPhase::Ended, to, kWheelTouch);
            break;
        }
        case SDL_TEXTINPUT:
            if (auto responder = ui::View::currentFirstResponder())
                responder->insertText(e.text.text);
            break;
        case SDL_TEXTEDITING:
            if (auto responder = ui::View::currentFirstResponder())
                responder->setMarkedText(e.edit.text);
            break;
        case SDL_KEYDOWN:
            // Only the editing keys are handled here. Characters arrive as SDL_TEXTINPUT, so
            // inserting them here as well would enter them twice.
            if (auto responder = ui::View::currentFirstResponder()) {
                if (e.key.keysym.sym == SDLK_BACKSPACE)
                    responder->deleteBackward();
                else if (e.key.keysym.sym == SDLK_RETURN || e.key.keysym.sym == SDLK_KP_ENTER)
                    responder->keyReturn();
            }
            break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                // The release may never reach this window once the focus is gone, so the touch is
                // cancelled rather than left open.
                if (m_state->mouseDown)
                    m_window->cancelAllTouches();
                m_state->mouseDown = false;
            } else if (e.window.event == SDL_WINDOWEVENT_MINIMIZED) {
                ui::Application::shared().enterBackground();
            } else if (e.window.event == SDL_WINDOWEVENT_RESTORED) {
                ui::Application::shared().enterForeground();
            } else if (e.window.event == SDL_WINDOWEVENT_CLOSE) {
                // Only noted, for the log line. The loop ends on the SDL_QUIT that SDL sends when
                // its last window closes.
                m_state->closeAsked = true;
            } else if (e.window.event == SDL_WINDOWEVENT_EXPOSED) {
                // Makes the comparison in run() differ, so the uncovered window is painted again
                // though no view has changed.
                m_state->drawnGeneration = 0;
            }
            break;
        default: break;
        }
    }
}

int WindowShell::run()
{
    auto& loop = platform::RunLoop::main();
    bool running = true;
    redraw();
    while (running) {
        handleEvents(running);
        // Does not wait here: the sleep below is SDL's, so that input can end it early.
        loop.runOnce(0);
        if (ui::View::displayGeneration() != m_state->drawnGeneration)
            redraw();
        // Sleep until input or the next timer, at most a frame.
        double wait = std::clamp(loop.secondsUntilNextTimer(), 0.0, 1.0 / 60);
        // With a null event SDL leaves the input in its queue for handleEvents. A timer due in 5
        // ms gives a wait of 5, an overdue one 0, and with none near the limit is 16.
        SDL_WaitEventTimeout(nullptr, static_cast<int>(wait * 1000));
    }
    SDL_StopTextInput();
    return 0;
}

} // namespace render
