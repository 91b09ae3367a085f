#pragma once
// ui::HUD: the transient progress and message display shown over the key
// window: a loading form (spinner with an optional status text), and the
// success, info and error forms (an icon and a text) that go away by
// themselves after a time that grows with the text. An optional mask covers
// the window and keeps touches away from the screen while the display shows.
// There is one display at a time; a new show replaces what shows and cancels
// a pending delayed dismissal.
//
// isVisible() is true from a show until a dismissal starts (the fade-out
// that follows no longer counts).
#include "platform/ui/core/Color.h"
#include "platform/ui/core/View.h"

#include <cstdint>
#include <memory>
#include <string>

namespace ui {

class Label;

enum class HUDMaskType {
    None,  // touches reach the screen around the display
    Clear, // a clear mask takes every touch
    Black, // a dimmed mask takes every touch
};

enum class HUDStyle { Loading, Success, Info, Error };

class HUD : public View {
public:
    static constexpr double kFadeDuration = 0.15;
    static constexpr double kMinimumDisplayTime = 1.5;
    static constexpr double kMaximumDisplayTime = 5.0;

    // Loading form.
    static void show(HUDMaskType mask = HUDMaskType::None);
    static void showWithStatus(const std::string& status, HUDMaskType mask = HUDMaskType::None);
    // Message forms; each dismisses itself after displayDuration(status).
    static void showSuccessWithStatus(const std::string& status, HUDMaskType mask = HUDMaskType::None);
    static void showInfoWithStatus(const std::string& status, HUDMaskType mask = HUDMaskType::None);
    static void showErrorWithStatus(const std::string& status, HUDMaskType mask = HUDMaskType::None);
    // A message form (success, info or error) that stays at least `seconds`
    // (a text that asks for longer gets displayDuration(status)); a loading
    // style shows the loading form.
    static void showMessage(HUDStyle style, const std::string& status, double seconds, HUDMaskType mask = HUDMaskType::None);
    static void dismiss();
    // Dismisses after `seconds`, unless something is shown meanwhile.
    static void dismissWithDelay(double seconds);
    static bool isVisible();
    // How many shows there have been since the start (never goes back, not
    // even on reset), so a caller can tell whether what shows now was shown
    // within a stretch of time it marked.
    static uint64_t showCount();

    // Looks shared by every display.
    static void setBackgroundColorForAll(const Color& color);
    static void setForegroundColorForAll(const Color& color);
    static const Color& defaultBackgroundColor();

    // How long a message form stays: longer for longer texts.
    static double displayDuration(const std::string& status);
    // The band across the middle of a window of `windowBounds` that the
    // box of a message of one or two lines covers. What must stay usable
    // while a message passes (a page's "retry", say) keeps out of it.
    static Rect messageBand(const Rect& windowBounds);

    // The display now on screen (tests), or null.
    static HUD* current();
    // Takes everything down at once (tests).
    static void reset();

    HUDStyle style() const { return m_style; }
    const std::string& status() const { return m_status; }
    // How long the message form shown stays from its show; 0 for the
    // loading form.
    double displayTime() const { return m_displayTime; }
    HUDMaskType maskType() const { return m_mask; }
    View* panel() const { return m_panel.get(); }
    // The blur the box lies on.
    View* backdrop() const { return m_backdrop.get(); }

    HUD();
    ~HUD() override;
    std::string className() const override { return "HUD"; }
    View* hitTest(Point point) override;

protected:
    void layoutSubviews() override;

private:
    static void present(HUDStyle style, const std::string& status, HUDMaskType mask, bool autoDismiss, double atLeast = 0);
    void configure(HUDStyle style, const std::string& status, HUDMaskType mask);

    HUDStyle m_style = HUDStyle::Loading;
    std::string m_status;
    HUDMaskType m_mask = HUDMaskType::None;
    double m_displayTime = 0;
    std::shared_ptr<View> m_backdrop;
    std::shared_ptr<View> m_panel;
    std::shared_ptr<View> m_icon;
    std::shared_ptr<Label> m_label;
};

} // namespace ui
