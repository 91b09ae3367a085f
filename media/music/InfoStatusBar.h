#pragma once
// InfoStatusBar: the now-playing bar, 20 points high at the top of the
// window above every screen, in pink with white text. It fades in and out
// over 0.4 s; a tap runs its action once and hides it.
//
// The phone lays it in a window of its own at the status bar's level; here
// its "overlay window" is an overlay view of the key window (the stand-in
// windows have no levels), made on show and dropped when the bar has faded
// out.
#include "platform/ui/core/View.h"

#include <functional>
#include <memory>
#include <string>

namespace ui {
class Label;
class TapGestureRecognizer;
}

class InfoStatusBar final : public ui::View {
public:
    using ActionBlock = std::function<void()>;
    static constexpr double kHeight = 20;
    static constexpr double kFadeSeconds = 0.4;

    static const std::shared_ptr<InfoStatusBar>& sharedView();
    static void resetForTests();
    static void showInfoWithStatus(const std::string& status, ActionBlock action);
    static bool isVisible();
    static void dismiss();

    explicit InfoStatusBar(ui::Rect frame);
    std::string className() const override { return "InfoStatusBar"; }

    void showWithStatus(const std::string& status, const ui::Color& barColor, const ui::Color& textColor);
    void dismissBar();
    void handleTouchEvent(ui::GestureRecognizer& recognizer);

    const std::shared_ptr<ui::Label>& stringLabel();
    const std::shared_ptr<ui::View>& overlayWindow();
    const std::shared_ptr<ui::View>& topBar();
    bool visible() const { return m_isVisible; }
    const ActionBlock& actionBlock() const { return m_actionBlock; }

    // Whether the bar hides the status bar's clock and battery.
    bool coversStatusBar() const { return m_coversStatusBar; }

private:
    void coverStatusBar(bool cover);

    std::shared_ptr<ui::Label> m_stringLabel;
    std::shared_ptr<ui::View> m_overlayWindow;
    std::shared_ptr<ui::View> m_topBar;
    ActionBlock m_actionBlock;
    bool m_isVisible = false;
    bool m_coversStatusBar = false;
};
