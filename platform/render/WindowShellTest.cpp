/*
 * Drives the shell through SDL's own event queue, with no display needed. The helpers push made-up
 * mouse, text and key events; runUntilQuit() puts a quit behind them and calls run(), which
 * handles them in order and returns, so the tests look at the views afterwards. A shell's
 * destructor calls SDL_Quit, which would pull SDL from under any other shell, so the old one has
 * to go before the next is opened.
 */
#include "platform/render/WindowShell.h"

#include "platform/ui/controls/Button.h"
#include "platform/ui/lists/ScrollView.h"
#include "platform/ui/text/Keyboard.h"
#include "platform/ui/text/TextField.h"
#include "testsupport/LogLines.h"
#include "testsupport/ManualClockTest.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

namespace render {
namespace {

// The shell on SDL's display-less video driver: input events are pushed
// into SDL's queue and the shell turns them into touches and text.
class WindowShellTest : public testsupport::ManualClockTest {
protected:
    void SetUp() override
    {
        ManualClockTest::SetUp();
        ::setenv("SDL_VIDEODRIVER", "dummy", 1);
        window = ui::View::make<ui::Window>(ui::Rect { 0, 0, 200, 300 });
        // The video driver has to be chosen before open() starts SDL. Zoom 1 makes event
        // coordinates equal to points.
        shell = std::make_unique<WindowShell>(window, 1.0, "test");
        // A skip here leaves out the test's body, but TearDown still runs.
        if (!shell->open())
            GTEST_SKIP() << "SDL cannot open a dummy window: " << shell->error();
    }
    void TearDown() override
    {
        shell.reset();
        // The first responder is reached through a static call, not through the fixture, so a
        // field left focused could receive the next test's typing.
        if (auto r = ui::View::currentFirstResponder())
            r->resignFirstResponder();
        ManualClockTest::TearDown();
        ui::Keyboard::shared().reset();
    }
    static void mouse(Uint32 type, int x, int y)
    {
        SDL_Event e {};
        e.type = type;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = x, e.button.y = y;
        // SDL_Event is a union, and the shell reads a movement through its motion member, so the
        // position is set there too.
        if (type == SDL_MOUSEMOTION)
            e.motion.x = x, e.motion.y = y;
        SDL_PushEvent(&e);
    }
    static void text(const char* t)
    {
        SDL_Event e {};
        e.type = SDL_TEXTINPUT;
        // Cuts text that does not fit the event's fixed array and keeps it terminated.
        SDL_strlcpy(e.text.text, t, sizeof e.text.text);
        SDL_PushEvent(&e);
    }
    static void key(SDL_Keycode k)
    {
        SDL_Event e {};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = k;
        SDL_PushEvent(&e);
    }
    int runUntilQuit()
    {
        SDL_Event e {};
        e.type = SDL_QUIT;
        SDL_PushEvent(&e);
        return shell->run();
    }
    std::shared_ptr<ui::Window> window;
    std::unique_ptr<WindowShell> shell;
};

TEST_F(WindowShellTest, AClickIsATapAndTypingGoesToTheFirstResponder)
{
    auto button = ui::View::make<ui::Button>(ui::Rect { 10, 10, 100, 40 });
    int taps = 0;
    button->addAction([&](ui::Control&) { ++taps; }, ui::ControlEvent::TouchUpInside);
    window->addSubview(button);
    auto field = ui::View::make<ui::TextField>(ui::Rect { 10, 100, 180, 30 });
    window->addSubview(field);

    // (50, 30) lies within the button, which spans 10 to 110 by 10 to 50; (50, 115) lies within
    // the field, whose y runs from 100 to 130.
    mouse(SDL_MOUSEBUTTONDOWN, 50, 30);
    mouse(SDL_MOUSEBUTTONUP, 50, 30);
    mouse(SDL_MOUSEBUTTONDOWN, 50, 115);
    mouse(SDL_MOUSEBUTTONUP, 50, 115);
    text("ab");
    text("中");
    // The last character takes three bytes in UTF-8. Getting "ab" back shows that one backspace
    // removes all of it, not a single byte.
    key(SDLK_BACKSPACE);
    EXPECT_EQ(runUntilQuit(), 0);
    EXPECT_EQ(taps, 1);
    EXPECT_TRUE(field->isFirstResponder());
    EXPECT_EQ(field->text(), "ab");
}

TEST_F(WindowShellTest, AMouseDragScrolls)
{
    auto scroll = ui::View::make<ui::ScrollView>(ui::Rect { 0, 0, 200, 300 });
    scroll->setContentSize({ 200, 2000 });
    window->addSubview(scroll);
    mouse(SDL_MOUSEBUTTONDOWN, 100, 250);
    // Eight moves, from 240 down to 100. With the press at 250 the pointer travels 150 points up,
    // and the test asks for more than 100 of them as scrolling.
    for (int y = 240; y >= 100; y -= 20)
        mouse(SDL_MOUSEMOTION, 100, y);
    mouse(SDL_MOUSEBUTTONUP, 100, 100);
    runUntilQuit();
    EXPECT_GT(scroll->contentOffset().y, 100);
}

// A quit says why: the window closed, or a signal from outside (SDL turns
// SIGINT and SIGTERM into the same quit event).
TEST_F(WindowShellTest, AQuitSaysWhy)
{
    struct Case {
        bool windowClosed;
        const char* line;
    };
    const Case cases[] = {
        { false, "shell: asked to quit (SIGINT or SIGTERM); quitting" },
        { true, "shell: the window was closed; quitting" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        shell.reset(); // one shell (and one start of SDL) at a time
        shell = std::make_unique<WindowShell>(window, 1.0, "test");
        ASSERT_TRUE(shell->open()) << shell->error();
        // Started after open(), which logs a line of its own.
        testsupport::LogLines::start();
        // The close event has to be queued before the quit, because the reason is chosen when the
        // quit is handled.
        if (c.windowClosed) {
            SDL_Event e {};
            e.type = SDL_WINDOWEVENT;
            e.window.event = SDL_WINDOWEVENT_CLOSE;
            SDL_PushEvent(&e);
        }
        EXPECT_EQ(runUntilQuit(), 0);
        platform::log::setHook(nullptr);
        EXPECT_EQ(testsupport::LogLines::countContaining(c.line), 1u);
        // Exactly one such line in all, so the other reason was not logged as well.
        EXPECT_EQ(testsupport::LogLines::countContaining("quitting"), 1u);
    }
}

} // namespace
} // namespace render
