#pragma once
// Touches and typing of a user, delivered to a key window on the manual
// clock: the one tap, text entry and clock step every screen test shares,
// over whichever base the test program's fixture needs (the platform's
// views sit on ManualClockTest, the app's screens on the service fixture).
// The fixture makes `window` and sets how long a tap lets the clock run by
// default (`tapSettleSeconds`), so that what a tap starts (a push, an
// alert) has shown when the test looks.
#include "platform/foundation/RunLoop.h"
#include "platform/ui/core/Window.h"
#include "platform/ui/text/TextField.h"

#include <memory>
#include <string>

namespace testsupport {

template<typename Base>
class WindowTouchTest : public Base {
protected:
    // Lets animations and delayed work run their course.
    void settle(double seconds = 1.0) { platform::RunLoop::main().advance(seconds); }

    // The middle of a view in window coordinates.
    static ui::Point centreOf(const ui::View& view)
    {
        return view.convertPointTo({ view.bounds().midX(), view.bounds().midY() }, nullptr);
    }
    // A tap in the middle of a view, laid out first as the screen shows it,
    // then `settleSeconds` on the clock (0: what the tap starts is left for
    // the test to run).
    void tapView(const ui::View& view, double settleSeconds)
    {
        window->layoutForDisplay();
        window->tap(centreOf(view));
        if (settleSeconds > 0)
            settle(settleSeconds);
    }
    void tapView(const ui::View& view) { tapView(view, tapSettleSeconds); }
    // A tap at `at` in the view's own coordinates (a row's text rather than
    // the button in its middle), laid out first, then as tapView.
    void tapViewAt(const ui::View& view, ui::Point at, double settleSeconds)
    {
        window->layoutForDisplay();
        window->tap(view.convertPointTo(at, nullptr));
        if (settleSeconds > 0)
            settle(settleSeconds);
    }

    // A tap on the field, then the text in place of what it held.
    void replaceText(ui::TextField& field, const std::string& text)
    {
        if (!field.isFirstResponder())
            tapView(field, 0.1);
        while (!field.text().empty())
            field.deleteBackward();
        field.insertText(text);
        settle(0.1);
    }
    // Types into a field as the keyboard does, one character (a whole UTF-8
    // sequence) at a time, after clearing what it holds.
    static void typeCharacters(ui::TextField& field, const std::string& typed)
    {
        field.becomeFirstResponder();
        while (field.hasText())
            field.deleteBackward();
        for (size_t i = 0; i < typed.size();) {
            unsigned char lead = static_cast<unsigned char>(typed[i]);
            size_t n = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
            field.insertText(typed.substr(i, n));
            i += n;
        }
    }

    std::shared_ptr<ui::Window> window;
    double tapSettleSeconds = 0.1;
};

} // namespace testsupport
