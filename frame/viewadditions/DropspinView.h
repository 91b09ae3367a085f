#pragma once
// DropspinView: the pull-to-refresh band of every list. It sits in a 60-point
// band above a scroll view's content (attached through
// UIScrollViewDropspin), follows the content offset, and moves through
// three states: stopped; triggered (pulled past the band while the finger
// is down); loading (released while triggered), when the owner's action
// runs 0.55 s later and the list stays scrolled so that the band shows.
// While the user pulls, a thin red arc (CircleView) grows in the middle of
// the band; while loading it spins; stopAnimating() fades it into the app's
// logo and lets the band slide away.
//
// Titles and subtitles are kept per state but not drawn (the band shows
// only the arc, the logo and a custom view per state when one is set).
//
// The band follows the scroll view through ScrollView::observe() while it
// shows; the content inset slides over 0.3 s on the run loop's clock (the
// platform animates the inset; the content follows a shrinking top inset as
// the platform's resting scroll view does). Main thread only.
#include "frame/viewadditions/CircleView.h"
#include "platform/ui/core/Geometry.h"
#include "platform/ui/core/View.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/lists/ScrollViewObservation.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {
class Timer;
}

namespace ui {
class ScrollView;
}

class DropspinView : public ui::View {
public:
    enum State : unsigned { kStateStopped = 0, kStateTriggered = 1, kStateLoading = 2, kStateAll = 10 };
    // Above the content; the only position the app uses.
    static constexpr unsigned kPositionTop = 0;

    static constexpr double kHeight = 60;
    static constexpr double kCircleSize = 25;
    static constexpr double kActionDelay = 0.55;
    static constexpr double kInsetDuration = 0.3;
    static constexpr double kFadeDuration = 0.25;
    static constexpr const char* kRotateAnimationKey = "rotateAnimation";
    static constexpr const char* kLogoImageName = "加载logo";

    using ActionHandler = std::function<void()>;

    explicit DropspinView(ui::Rect frame);
    ~DropspinView() override;

    // Loading started from code: at rest at the top the list first scrolls
    // to show the band; the action does not run.
    void startAnimating();
    // Fades the arc into the logo, then stops (the inset slides back) and
    // resets the arc. Nothing unless loading.
    void stopAnimating();
    void triggerRefresh();

    // A missing value is stored as ""; kStateAll sets the three states.
    void setTitle(const std::optional<std::string>& title, unsigned state);
    void setSubtitle(const std::optional<std::string>& subtitle, unsigned state);
    void setCustomView(std::shared_ptr<ui::View> view, unsigned state);
    const std::vector<std::string>& titles() const { return m_titles; }
    const std::vector<std::string>& subtitles() const { return m_subtitles; }
    // Null where a state has no view.
    const std::vector<std::shared_ptr<ui::View>>& viewForState() const { return m_viewForState; }

    unsigned state() const { return m_state; }
    void setState(unsigned state);
    unsigned position() const { return m_position; }
    void setPosition(unsigned position) { m_position = position; }

    bool isAnimating() const { return m_isAnimating; }
    bool wasTriggeredByUser() const { return m_wasTriggeredByUser; }
    bool isRoating() const { return m_isRoating; }
    bool isObserving() const;
    double originalTopInset() const { return m_originalTopInset; }
    void setOriginalTopInset(double inset) { m_originalTopInset = inset; }
    double originalBottomInset() const { return m_originalBottomInset; }
    void setOriginalBottomInset(double inset) { m_originalBottomInset = inset; }

    ui::ScrollView* scrollView() const;
    void setScrollView(ui::ScrollView& scrollView);
    const ActionHandler& pullToRefreshActionHandler() const { return m_actionHandler; }
    void setPullToRefreshActionHandler(ActionHandler handler) { m_actionHandler = std::move(handler); }

    const std::shared_ptr<CircleView>& circleView() const { return m_circleView; }
    const std::shared_ptr<ui::ImageView>& logoImgView() const { return m_logoImgView; }

    // Following the scroll view (one registration per key).
    void startObserving();
    void stopObserving();

    // The steps below are the band's own; public as on the platform.
    void scrollViewDidScroll(ui::Point contentOffset);
    void setScrollViewContentInsetForLoading();
    void resetScrollViewContentInset();
    void setScrollViewContentInset(const ui::EdgeInsets& inset);
    void roateCircleView();
    void stopCircleView();

    std::string className() const override { return "DropspinView"; }

protected:
    void layoutSubviews() override;
    void willMoveToSuperview(ui::View* newSuperview) override;

private:
    void setInsetAtOnce(const ui::EdgeInsets& inset);
    void slideInsetStep();
    void cancelInsetSlide();

    std::weak_ptr<ui::View> m_scrollView;
    ActionHandler m_actionHandler;
    unsigned m_state = kStateStopped;
    unsigned m_position = kPositionTop;
    double m_originalTopInset = 0;
    double m_originalBottomInset = 0;
    bool m_isAnimating = false;
    bool m_wasTriggeredByUser = true;
    bool m_isRoating = false;
    std::vector<std::string> m_titles;
    std::vector<std::string> m_subtitles;
    std::vector<std::shared_ptr<ui::View>> m_viewForState;
    std::shared_ptr<CircleView> m_circleView;
    std::shared_ptr<ui::ImageView> m_logoImgView;
    ui::ScrollViewObservation m_offsetObservation;
    ui::ScrollViewObservation m_sizeObservation;
    ui::ScrollViewObservation m_frameObservation;
    // The inset slide in progress.
    std::shared_ptr<platform::Timer> m_insetTimer;
    ui::EdgeInsets m_slideFrom;
    ui::EdgeInsets m_slideTo;
    double m_slideStart = 0;
};
