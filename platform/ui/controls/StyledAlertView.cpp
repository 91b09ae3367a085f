/*
 * Builds a modal alert over a host view, animates it in and routes every way of closing through
 * one path. Buttons gathered by addButton() are placed only by showCustom(), so they must be added
 * before it; showCustom() then creates the parts, stacks them, centres the panel and starts the
 * touch hold, the entrance and any timer. Button actions, outside taps and the timer all end in
 * hideView(), which fades the alert out, removes it and then calls the dismissal handler. The
 * touch methods use the hold and the tap count to ignore taps that were not meant for the alert.
 */
#include "platform/ui/controls/StyledAlertView.h"

#include "platform/foundation/RunLoop.h"
#include "platform/ui/controls/VisualEffectView.h"
#include "platform/ui/core/Animator.h"
#include "platform/ui/core/ViewController.h"
#include "platform/ui/core/Window.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/text/TextLayout.h"

namespace ui {

namespace {
constexpr double kMargin = 12;
constexpr double kSpacing = 6;
} // namespace

StyledAlertView::StyledAlertView() : View(Rect {}) {}

StyledAlertView::~StyledAlertView()
{
    // There is no timer when the alert was shown without a duration or has already begun to close.
    if (m_timer)
        m_timer->invalidate();
}

std::shared_ptr<Button> StyledAlertView::addButton(const std::string& title, std::function<void()> action)
{
    auto button = View::make<Button>(Rect { 0, 0, kPanelWidth - 2 * kMargin, kButtonHeight });
    button->setTitle(title);
    button->setTitleColor(Color::whiteColor());
    button->titleLabel()->setFont(Font::boldSystemFontOfSize(14));
    button->setCornerRadius(3);
    // The alert owns the button and the button owns this action, so capturing a shared pointer to
    // the alert here would form a cycle that never frees either.
    button->addAction(
        [this, action = std::move(action)](Control&) {
            // The action may release the last outside reference to the alert, and hideView() still
            // has to run after it.
            auto keep = shared_from_this();
            if (action)
                action();
            // Does nothing if the action has already closed the alert itself.
            hideView();
        },
        ControlEvent::TouchUpInside);
    m_buttons.push_back(button);
    return button;
}

void StyledAlertView::showCustom(ViewController* presenter, std::shared_ptr<Image> image, const Color& color, const std::string& title,
    const std::string& subtitle, const std::string& closeButtonTitle, double duration)
{
    std::shared_ptr<View> host = presenter ? presenter->view() : nullptr;
    if (!host)
        host = Window::keyWindow();
    // Without a host, or while already shown or still fading out, the call changes nothing and the
    // dismissal handler is not run.
    if (!host || m_visible)
        return;
    Rect area = host->bounds();
    // The frame must be set before layoutPanel(), which centres the panel in these bounds.
    setFrame(area);
    setAutoresizingMask(AutoresizingMask::FlexibleWidth | AutoresizingMask::FlexibleHeight);

    switch (m_backgroundType) {
    case BackgroundType::Shadow: setBackgroundColor(Color::white(0, 0.7)); break;
    case BackgroundType::Blur: {
        auto blur = View::make<VisualEffectView>(VisualEffect::blur(BlurEffectStyle::Dark), Rect { 0, 0, area.width(), area.height() });
        // Touches on the blurred area have to land on the alert itself for an outside tap to be
        // noticed.
        blur->setUserInteractionEnabled(false);
        addSubview(blur);
        break;
    }
    case BackgroundType::Transparent: setBackgroundColor(Color::clear()); break;
    }

    // The height is provisional; the real one is known once the texts and buttons have been
    // stacked.
    m_panel = View::make(Rect { 0, 0, kPanelWidth, 100 });
    m_panel->setBackgroundColor(Color::whiteColor());
    m_panel->setCornerRadius(5);
    addSubview(m_panel);

    m_circle = View::make(Rect { 0, 0, kCircleSize, kCircleSize });
    m_circle->setBackgroundColor(color);
    m_circle->setCornerRadius(kCircleSize / 2);
    m_circle->setBorderColor(Color::whiteColor());
    m_circle->setBorderWidth(2);
    m_icon = View::make<ImageView>(Rect { 0, 0, kCircleSize * 0.6, kCircleSize * 0.6 });
    m_icon->setImage(std::move(image));
    m_icon->setContentMode(ContentMode::ScaleAspectFit);
    m_icon->setCornerRadius(kCircleSize * 0.12);
    m_icon->setClipsToBounds(true);
    m_icon->setCenter({ kCircleSize / 2, kCircleSize / 2 });
    m_circle->addSubview(m_icon);

    double inner = kPanelWidth - 2 * kMargin;
    m_title = View::make<Label>(Rect { kMargin, 0, inner, 0 });
    m_title->setFont(Font::boldSystemFontOfSize(20));
    m_title->setTextColor(Color::white(0.3));
    m_title->setTextAlignment(TextAlignment::Center);
    m_title->setText(title);
    m_subtitle = View::make<Label>(Rect { kMargin, 0, inner, 0 });
    m_subtitle->setFont(Font::systemFontOfSize(14));
    m_subtitle->setTextColor(Color::white(0.3));
    m_subtitle->setTextAlignment(TextAlignment::Center);
    // Zero lines means no limit, so a long message wraps and makes the panel taller.
    m_subtitle->setNumberOfLines(0);
    m_subtitle->setLineBreakMode(LineBreakMode::ByWordWrapping);
    m_subtitle->setText(subtitle);
    m_panel->addSubview(m_title);
    m_panel->addSubview(m_subtitle);

    // A notice that closes by itself without a close title has no close
    // button: an empty pink bar would read as a fault.
    if (!closeButtonTitle.empty() || duration <= 0)
        addButton(closeButtonTitle, nullptr);
    // The head colour is known only now, so it replaces any background given to a button since
    // addButton().
    for (auto& b : m_buttons) {
        b->setBackgroundColor(color);
        m_panel->addSubview(b);
    }

    // Top to bottom: room for the lower half of the circle, title,
    // subtitle, buttons.
    double y = kCircleSize / 2 + kSpacing;
    // An empty title takes neither height nor the gap below it, so the subtitle starts at y = 34
    // in its place.
    m_title->setHeight(title.empty() ? 0 : m_title->sizeThatFits({ inner, 0 }).height);
    m_title->setTop(y);
    y = m_title->bottom() + (title.empty() ? 0 : kSpacing);
    m_subtitle->setHeight(subtitle.empty() ? 0 : m_subtitle->sizeThatFits({ inner, 0 }).height);
    m_subtitle->setTop(y);
    y = m_subtitle->bottom() + kMargin;
    for (auto& b : m_buttons) {
        b->setFrame({ kMargin, y, inner, kButtonHeight });
        y += kButtonHeight + kSpacing;
    }
    // Below the last button the 6-point gap is swapped for the 12-point margin. With an empty
    // title and a subtitle of height h, the panel is h + 46 high without buttons and h + 134 with
    // two.
    layoutPanel(kPanelWidth, m_buttons.empty() ? y : y - kSpacing + kMargin);
    // The circle is a sibling added after the panel, so it lies over the panel's top edge. It does
    // not follow the panel by itself, which is why the animations below move and scale both.
    addSubview(m_circle);

    // shared_from_this() requires that the alert is already owned by a shared pointer.
    host->addSubview(shared_from_this());
    m_visible = true;
    m_hold.start();
    // Forgets taps from before this showing, so that a first tap with a count above 1 is
    // recognised as the tail of an older run.
    m_lastTapCount = 0;
    m_inOpeningRun = false;

    // The way in.
    Point centre = m_panel->center();
    // The circle's centre is on the panel's top edge, so this is minus half the panel height: -100
    // for a panel 200 high.
    auto circleOffset = m_circle->center().y - centre.y;
    auto place = [this, circleOffset](Point c) {
        m_panel->setCenter(c);
        m_circle->setCenter({ c.x, c.y + circleOffset });
    };
    auto scale = [this](double s) {
        m_panel->setTransform(AffineTransform::scale(s, s));
        m_circle->setTransform(AffineTransform::scale(s, s));
    };
    std::function<void()> animations;
    auto slideFrom = [&](Point start) {
        place(start);
        animations = [place, centre] { place(centre); };
    };
    // Panel and circle each scale about their own centre while the whole alert fades in; a start
    // of 0.1 grows into place and 1.5 shrinks into it.
    auto grow = [&](double from) {
        scale(from);
        setAlpha(0);
        animations = [this, scale] {
            scale(1);
            setAlpha(1);
        };
    };
    switch (m_showAnimation) {
    case ShowAnimation::FadeIn:
        setAlpha(0);
        animations = [this] { setAlpha(1); };
        break;
    // Each slide starts a full panel size beyond the edge, measured at the panel's centre. In a
    // 480-point-high host a 200-point panel starts centred at y = 680, its top at 580.
    case ShowAnimation::SlideInFromBottom: slideFrom({ centre.x, area.height() + m_panel->height() }); break;
    case ShowAnimation::SlideInFromTop: slideFrom({ centre.x, -m_panel->height() }); break;
    case ShowAnimation::SlideInFromLeft: slideFrom({ -m_panel->width(), centre.y }); break;
    case ShowAnimation::SlideInFromRight: slideFrom({ area.width() + m_panel->width(), centre.y }); break;
    case ShowAnimation::SlideInFromCenter: grow(0.1); break;
    case ShowAnimation::SlideInToCenter: grow(1.5); break;
    }
    Animator::animate(kShowDuration, animations);

    if (duration > 0) {
        // A weak reference lets the alert be freed while the timer is pending. The duration counts
        // from here, so it includes the time of the entrance.
        std::weak_ptr<View> weak = weak_from_this();
        m_timer = platform::Timer::scheduled(duration, false, [weak](platform::Timer&) {
            if (auto self = std::static_pointer_cast<StyledAlertView>(weak.lock()))
                self->hideView();
        });
    }
}

void StyledAlertView::layoutPanel(double width, double height)
{
    Rect b = bounds();
    // The circle stands 28 points above the panel, so moving the panel down 14 centres the two
    // together: in a height of 480, a 200-point panel spans 154 to 354 and the circle starts at
    // 126, leaving 126 points above and below.
    m_panel->setFrame({ (b.width() - width) / 2, (b.height() - height) / 2 + kCircleSize / 4, width, height });
    // With all four margins flexible, the panel keeps its size when the backdrop is resized; the
    // circle gets the same mask to stay with it.
    m_panel->setAutoresizingMask(AutoresizingMask::FlexibleLeftMargin | AutoresizingMask::FlexibleRightMargin
        | AutoresizingMask::FlexibleTopMargin | AutoresizingMask::FlexibleBottomMargin);
    m_circle->setCenter({ m_panel->centerX(), m_panel->top() });
    m_circle->setAutoresizingMask(m_panel->autoresizingMask());
}

void StyledAlertView::hideView()
{
    // m_visible stays true during the fade, so m_closing is what stops a second call from starting
    // another fade and running the handler twice.
    if (!m_visible || m_closing)
        return;
    m_closing = true;
    if (m_timer)
        m_timer->invalidate();
    m_timer.reset();
    // Captured by both closures, this keeps the alert alive until the fade has finished, even
    // after the host has let go of it.
    auto self = std::static_pointer_cast<StyledAlertView>(shared_from_this());
    Animator::animate(
        kHideDuration, [self] { self->setAlpha(0); },
        [self](bool) {
            self->removeFromSuperview();
            self->m_visible = false;
            self->m_closing = false;
            // The flags are cleared first, so the handler sees isVisible() as false. Calling a
            // copy lets the handler replace itself through setDismissHandler() while it runs.
            if (auto handler = self->m_dismissHandler)
                handler();
        });
}

// The hold has the final say on which view is hit, so it governs the buttons as well as the
// backdrop.
View* StyledAlertView::hitTest(Point point) { return m_hold.hit(this, View::hitTest(point)); }

void StyledAlertView::touchesBegan(const std::vector<Touch>& touches)
{
    if (!touches.empty())
        m_touchBeganAt = touches.front().timestamp;
}

void StyledAlertView::touchesEnded(const std::vector<Touch>& touches)
{
    if (!m_dismissOnTapOutside || touches.empty() || !m_panel)
        return;
    // The second (third, ...) tap of a quick run whose earlier tap the
    // alert did not see began before it showed: the double tap that opened
    // it, aimed at the page however long the alert took to come. The
    // message is not closed unread.
    const Touch& touch = touches.front();
    bool followsSeenTap = m_lastTapCount > 0 && touch.tapCount == m_lastTapCount + 1;
    // If the first tap opened the alert, the second arrives with count 2 after 0 seen and marks
    // the run; a third (3 after 2) inherits the mark. A double tap made wholly on the alert counts
    // 1, then 2, and stays unmarked; any new single tap clears the mark.
    m_inOpeningRun = touch.tapCount > 1 && (followsSeenTap ? m_inOpeningRun : true);
    // Updated after the comparison but before the return, so that ignored taps still link to the
    // ones that follow.
    m_lastTapCount = touch.tapCount;
    if (m_inOpeningRun)
        return;
    // Nor by one begun while it came (and was still coming in): the rest
    // of a double tap, however long the alert took after the first.
    if (!m_hold.takes(m_touchBeganAt))
        return;
    // Taken in the panel's own coordinates to match its bounds, so a tap on the panel's text or
    // padding leaves the alert open.
    Point p = touch.location(m_panel.get());
    if (!m_panel->bounds().contains(p))
        hideView();
}

} // namespace ui
