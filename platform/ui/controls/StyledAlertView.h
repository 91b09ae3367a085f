#pragma once
// ui::StyledAlertView: a styled modal alert (the kind of alert component
// the platform's apps use beside the system one): a white panel with a
// coloured circle holding an icon on its top edge, a title, a subtitle, the
// added buttons and a close button in the head colour, over a backdrop that
// darkens, blurs or leaves the screen as it is. It comes in with one of
// seven animations, may close on a tap outside the panel or by itself
// after a duration, and reports every close to its dismissal callback.
// No tap begun within AlertTouchHold's time of its coming acts on it (a
// button or a close), nor a later tap of the quick run of taps that opened
// it.
//
// The view itself is the backdrop; showCustom() adds it over the presenting
// screen's view (the key window when there is no screen).
#include "platform/ui/controls/AlertTouchHold.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/core/Color.h"
#include "platform/ui/core/View.h"
#include "platform/ui/images/Image.h"
#include "platform/ui/text/Label.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {
class Timer;
}

namespace ui {

class ViewController;
class ImageView;

class StyledAlertView : public View {
public:
    enum class BackgroundType { Shadow = 0, Blur = 1, Transparent = 2 };
    enum class ShowAnimation {
        FadeIn = 0,
        SlideInFromBottom = 1,
        SlideInFromTop = 2,
        SlideInFromLeft = 3,
        SlideInFromRight = 4,
        SlideInFromCenter = 5,
        SlideInToCenter = 6,
    };

    static constexpr double kPanelWidth = 240;
    static constexpr double kCircleSize = 56;
    static constexpr double kButtonHeight = 35;
    static constexpr double kShowDuration = 0.3;
    static constexpr double kHideDuration = 0.2;

    StyledAlertView();
    ~StyledAlertView() override;

    bool shouldDismissOnTapOutside() const { return m_dismissOnTapOutside; }
    void setShouldDismissOnTapOutside(bool dismiss) { m_dismissOnTapOutside = dismiss; }
    BackgroundType backgroundType() const { return m_backgroundType; }
    void setBackgroundType(BackgroundType type) { m_backgroundType = type; }
    ShowAnimation showAnimationType() const { return m_showAnimation; }
    void setShowAnimationType(ShowAnimation animation) { m_showAnimation = animation; }
    // Runs once whenever the alert closes (a button, a tap outside, the
    // timer or hideView()).
    void setDismissHandler(std::function<void()> handler) { m_dismissHandler = std::move(handler); }

    // A button above the close button; its action runs, then the alert
    // closes.
    std::shared_ptr<Button> addButton(const std::string& title, std::function<void()> action);

    // Shows the alert over `presenter`'s view with the icon in a circle of
    // `color`, the title, the subtitle and a close button titled
    // `closeButtonTitle` (none when that title is empty and a duration
    // closes the alert); a duration above 0 closes it after that many
    // seconds.
    void showCustom(ViewController* presenter, std::shared_ptr<Image> image, const Color& color, const std::string& title,
        const std::string& subtitle, const std::string& closeButtonTitle, double duration);
    void hideView();
    bool isVisible() const { return m_visible; }

    // The parts, once shown.
    const std::shared_ptr<View>& panel() const { return m_panel; }
    const std::shared_ptr<View>& circleView() const { return m_circle; }
    const std::shared_ptr<Label>& titleLabel() const { return m_title; }
    const std::shared_ptr<Label>& subtitleLabel() const { return m_subtitle; }
    // Added buttons in order, then the close button.
    const std::vector<std::shared_ptr<Button>>& buttons() const { return m_buttons; }

    View* hitTest(Point point) override;
    void touchesBegan(const std::vector<Touch>& touches) override;
    void touchesEnded(const std::vector<Touch>& touches) override;
    std::string className() const override { return "StyledAlertView"; }

private:
    void layoutPanel(double width, double height);

    bool m_dismissOnTapOutside = false;
    BackgroundType m_backgroundType = BackgroundType::Shadow;
    ShowAnimation m_showAnimation = ShowAnimation::SlideInFromTop;
    std::function<void()> m_dismissHandler;
    std::vector<std::shared_ptr<Button>> m_buttons;
    std::shared_ptr<View> m_panel;
    std::shared_ptr<View> m_circle;
    std::shared_ptr<ImageView> m_icon;
    std::shared_ptr<Label> m_title;
    std::shared_ptr<Label> m_subtitle;
    std::shared_ptr<platform::Timer> m_timer;
    bool m_visible = false;
    bool m_closing = false;
    AlertTouchHold m_hold;
    // The last tap that ended on the alert: its number in a run of quick
    // taps (0: none since it showed), and whether that run began before the
    // alert showed (the double tap whose first tap opened it).
    int m_lastTapCount = 0;
    bool m_inOpeningRun = false;
    // When the touch now ending on the alert began.
    double m_touchBeganAt = 0;
};

} // namespace ui
