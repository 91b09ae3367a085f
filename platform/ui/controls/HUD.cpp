/*
 * Shows one shared HUD view over the key window and takes it down by call or by timer. Every show
 * goes through present(), which reuses the one instance, configures it, puts it on top of the
 * window, lays it out and fades it in if nothing was showing. The state lives in hudState(), where
 * each show and dismissal raises a generation number. Timers and the fade-out's completion
 * remember the number they started with and do nothing once it has changed.
 */
#include "platform/ui/controls/HUD.h"

#include "platform/foundation/RunLoop.h"
#include "platform/ui/controls/ActivityIndicatorView.h"
#include "platform/ui/controls/VisualEffectView.h"
#include "platform/ui/core/Animator.h"
#include "platform/ui/core/Canvas.h"
#include "platform/ui/core/Window.h"
#include "platform/ui/text/Font.h"
#include "platform/ui/text/Label.h"

#include <algorithm>
#include <cmath>

namespace ui {

namespace {

// `visible` turns false when a dismissal starts, while the view may stay in its window until the
// fade ends. `hud` is kept after that for the next show.
struct Shared {
    std::shared_ptr<HUD> hud;
    bool visible = false;
    uint64_t generation = 0; // bumped by every show and dismissal
    // The platform's own look: dark text and icons on a light panel, so a
    // light background set by the app keeps them readable.
    Color background = Color::whiteColor();
    Color foreground = Color::black();
};

Shared& hudState()
{
    static Shared s;
    return s;
}

// Kept apart from Shared because reset() assigns a new Shared, which would set the count back to
// zero.
uint64_t& hudShows()
{
    static uint64_t shows = 0;
    return shows;
}

constexpr double kIconSize = 28;
constexpr double kMaxTextWidth = 200;

// The tick, "i" or cross of the message forms.
class HUDIcon : public View {
public:
    explicit HUDIcon(HUDStyle style)
        : View(Rect(0, 0, kIconSize, kIconSize))
        , m_style(style)
    {
        setUserInteractionEnabled(false);
    }
    std::string className() const override { return "HUDIcon"; }

protected:
    void drawRect(Canvas& canvas, const Rect&) override
    {
        // Read at each drawing, unlike the label's colour, which configure() copies at the show.
        const Color& c = hudState().foreground;
        Rect b = bounds();
        canvas.strokeEllipse(b.insetBy(1, 1), c, 2);
        double cx = b.midX(), cy = b.midY();
        switch (m_style) {
        case HUDStyle::Success:
            // The box is 28 wide, so its centre is (14, 14) and the tick runs from (8, 14) to (12,
            // 19) to (21, 9).
            canvas.drawLine({ cx - 6, cy }, { cx - 2, cy + 5 }, c, 2);
            canvas.drawLine({ cx - 2, cy + 5 }, { cx + 7, cy - 5 }, c, 2);
            break;
        case HUDStyle::Info:
            canvas.fillEllipse({ cx - 1.5, cy - 8, 3, 3 }, c);
            canvas.fillRect({ cx - 1, cy - 3, 2, 10 }, c);
            break;
        case HUDStyle::Error:
            canvas.drawLine({ cx - 5, cy - 5 }, { cx + 5, cy + 5 }, c, 2);
            canvas.drawLine({ cx + 5, cy - 5 }, { cx - 5, cy + 5 }, c, 2);
            break;
        // configure() uses a spinner for this style, so there is no mark to draw.
        case HUDStyle::Loading:
            break;
        }
    }

private:
    HUDStyle m_style;
};

} // namespace

HUD::HUD()
{
    // The box lies on a blur of the screen under it, as the platform's does:
    // a translucent colour set for the box then tints it instead of letting
    // the screen's text show through beside the message.
    m_backdrop = std::make_shared<VisualEffectView>(VisualEffect::blur(BlurEffectStyle::ExtraLight));
    m_backdrop->setCornerRadius(14);
    m_backdrop->setClipsToBounds(true);
    m_backdrop->setUserInteractionEnabled(false);
    addSubview(m_backdrop);
    m_panel = std::make_shared<View>();
    m_panel->setCornerRadius(14);
    m_panel->setClipsToBounds(true);
    m_label = std::make_shared<Label>();
    m_label->setFont(Font::systemFontOfSize(16));
    m_label->setTextAlignment(TextAlignment::Center);
    // Zero sets no limit on lines, so a long status wraps and layoutSubviews() makes the panel
    // taller.
    m_label->setNumberOfLines(0);
    m_panel->addSubview(m_label);
    addSubview(m_panel);
}

HUD::~HUD() = default;

View* HUD::hitTest(Point point)
{
    // A HUD on its way out (fading after a dismissal) takes no touch: what
    // it leaves uncovered is usable at once.
    if (isHidden() || (this == hudState().hud.get() && !hudState().visible))
        return nullptr;
    // Without a mask only the panel takes touches; the screen around it
    // stays usable. A mask blocks from the moment of the show, also while
    // the display is still fading in.
    if (m_mask == HUDMaskType::None) {
        View* hit = View::hitTest(point);
        // The HUD fills the window, so a hit on the HUD itself means the empty area around the
        // panel. Null passes that touch on to the views below.
        return hit == this ? nullptr : hit;
    }
    return pointInside(point) ? this : nullptr;
}

void HUD::configure(HUDStyle style, const std::string& status, HUDMaskType mask)
{
    m_style = style;
    m_status = status;
    m_mask = mask;
    // The HUD itself is the mask, so its background dims the whole window. None and Clear look the
    // same and differ only in hitTest().
    setBackgroundColor(mask == HUDMaskType::Black ? Color::black().withAlpha(0.5) : Color::clear());
    m_panel->setBackgroundColor(hudState().background);
    m_label->setTextColor(hudState().foreground);
    m_label->setText(status);
    m_label->setHidden(status.empty());
    // The instance is reused, so the icon of the last show has to go before the new one is added.
    if (m_icon)
        m_icon->removeFromSuperview();
    if (style == HUDStyle::Loading) {
        auto spinner = std::make_shared<ActivityIndicatorView>(ActivityIndicatorViewStyle::WhiteLarge);
        spinner->setColor(hudState().foreground);
        spinner->startAnimating();
        m_icon = spinner;
    } else {
        m_icon = std::make_shared<HUDIcon>(style);
    }
    m_panel->addSubview(m_icon);
    setNeedsLayout();
}

// Needs configure() to have run first, since that makes the m_icon used here.
void HUD::layoutSubviews()
{
    if (auto* w = window())
        setFrame(w->bounds());
    Rect b = bounds();
    Size iconSize = m_style == HUDStyle::Loading ? m_icon->sizeThatFits({ 0, 0 }) : Size { kIconSize, kIconSize };
    Size text = m_status.empty() ? Size {} : m_label->sizeThatFits({ kMaxTextWidth, 0 });
    double width = std::max({ 100.0, text.width + 24, iconSize.width + 24 });
    // Text of 90 by 20 under a 28 point icon gives a width of max(100, 114, 52) = 114. The height
    // sums to 16 + 28 + 8 + 20 + 16 = 88 and is raised to 100.
    double height = m_status.empty() ? 100 : std::max(100.0, 16 + iconSize.height + 8 + text.height + 16);
    Rect panel { std::round((b.size.width - width) / 2), std::round((b.size.height - height) / 2), width, height };
    m_panel->setFrame(panel);
    m_backdrop->setFrame(panel);
    // Without text the icon is centred: 28 points in a height of 100 puts its top at 36.
    double top = m_status.empty() ? (height - iconSize.height) / 2 : 16;
    m_icon->setFrame({ (width - iconSize.width) / 2, top, iconSize.width, iconSize.height });
    m_label->setFrame({ (width - text.width) / 2, top + iconSize.height + 8, text.width, text.height });
}

void HUD::present(HUDStyle style, const std::string& status, HUDMaskType mask, bool autoDismiss, double atLeast)
{
    auto& s = hudState();
    auto window = Window::keyWindow();
    // Returns before any state changes, so without a key window a show is not counted and pending
    // timers stay valid.
    if (!window)
        return;
    if (!s.hud)
        s.hud = std::make_shared<HUD>();
    auto hud = s.hud;
    // Stops a fade-out still running, which would work against this show. It comes before the
    // superview check, so a view taken out at this point is put back below.
    Animator::removeAllAnimations(hud.get());
    hud->configure(style, status, mask);
    // True on the first show, after a finished dismissal and when another window has become key.
    if (hud->superview() != window.get()) {
        hud->removeFromSuperview();
        hud->setFrame(window->bounds());
        window->addOverlay(hud);
    } else {
        window->bringSubviewToFront(hud.get());
    }
    // Frames are settled before the animation starts, so the fade changes only the alpha.
    hud->layoutIfNeeded();
    uint64_t generation = ++s.generation;
    ++hudShows();
    if (!s.visible) {
        hud->setAlpha(0);
        Animator::animate(kFadeDuration, [&] { hud->setAlpha(1); });
    } else {
        hud->setAlpha(1);
    }
    s.visible = true;
    // Five characters ask for 0.5 + 0.3 = 0.8 s, which is raised to 1.5; with atLeast = 3 the
    // message stays 3 s. atLeast may exceed kMaximumDisplayTime, as it is applied after the clamp.
    hud->m_displayTime = autoDismiss ? std::max(displayDuration(status), atLeast) : 0;
    if (autoDismiss) {
        // The timer is not withdrawn by a later show. Started at generation 4, it finds 5 after
        // the next show and leaves that display alone.
        platform::RunLoop::main().postDelayed(hud->m_displayTime, [generation] {
            if (hudState().generation == generation)
                dismiss();
        });
    }
}

void HUD::show(HUDMaskType mask) { present(HUDStyle::Loading, {}, mask, false); }
void HUD::showWithStatus(const std::string& status, HUDMaskType mask) { present(HUDStyle::Loading, status, mask, false); }
void HUD::showSuccessWithStatus(const std::string& status, HUDMaskType mask) { present(HUDStyle::Success, status, mask, true); }
void HUD::showInfoWithStatus(const std::string& status, HUDMaskType mask) { present(HUDStyle::Info, status, mask, true); }
void HUD::showErrorWithStatus(const std::string& status, HUDMaskType mask) { present(HUDStyle::Error, status, mask, true); }
void HUD::showMessage(HUDStyle style, const std::string& status, double seconds, HUDMaskType mask)
{
    present(style, status, mask, style != HUDStyle::Loading, seconds);
}

void HUD::dismiss()
{
    auto& s = hudState();
    // Raised even when nothing shows, so delayed dismissals still pending lapse as well.
    ++s.generation;
    if (!s.visible || !s.hud)
        return;
    s.visible = false;
    auto hud = s.hud;
    // The mask stops taking touches at once; the display fades out.
    hud->m_mask = HUDMaskType::None;
    Animator::removeAllAnimations(hud.get());
    uint64_t generation = s.generation;
    // The completion holds its own reference to the view. Its check keeps the view in the window
    // if a new show began during the fade.
    Animator::animate(kFadeDuration, [&] { hud->setAlpha(0); }, [hud, generation](bool) {
        if (hudState().generation == generation && !hudState().visible)
            hud->removeFromSuperview();
    });
    // Outside a window there is no fade to wait for, so the view leaves its superview at once.
    if (!hud->window())
        hud->removeFromSuperview();
}

void HUD::dismissWithDelay(double seconds)
{
    // The generation is read but not raised, so several delays can be pending for one show. The
    // first to fire dismisses, and that voids the others.
    uint64_t generation = hudState().generation;
    platform::RunLoop::main().postDelayed(std::max(0.0, seconds), [generation] {
        if (hudState().generation == generation)
            dismiss();
    });
}

bool HUD::isVisible() { return hudState().visible; }

uint64_t HUD::showCount() { return hudShows(); }

// Reaches the panel at the next show, when configure() copies it; a panel already showing keeps
// its colour.
void HUD::setBackgroundColorForAll(const Color& color) { hudState().background = color; }
void HUD::setForegroundColorForAll(const Color& color) { hudState().foreground = color; }
const Color& HUD::defaultBackgroundColor() { return hudState().background; }

double HUD::displayDuration(const std::string& status)
{
    // Counted in characters (UTF-8 lead bytes), not bytes.
    size_t chars = 0;
    for (unsigned char c : status)
        if ((c & 0xC0) != 0x80)
            ++chars;
    // 16 characters give 1.46 s, raised to 1.5; 25 give 2.0 s; from 75 on the maximum of 5 s
    // holds.
    return std::clamp(0.5 + 0.06 * double(chars), kMinimumDisplayTime, kMaximumDisplayTime);
}

Rect HUD::messageBand(const Rect& windowBounds)
{
    // The height layoutSubviews gives a message box of two lines.
    const double twoLines = 2 * std::ceil(Font::systemFontOfSize(16).lineHeight());
    // Must stay in step with the height in layoutSubviews(). With lines of 20 it is 16 + 28 + 8 +
    // 40 + 16 = 108, and in a window 667 high the top is 279.5, rounded to 280.
    const double height = std::max(100.0, 16 + kIconSize + 8 + twoLines + 16);
    const double top = std::round((windowBounds.size.height - height) / 2);
    return { windowBounds.origin.x, windowBounds.origin.y + top, windowBounds.size.width, height };
}

HUD* HUD::current()
{
    auto& s = hudState();
    // Null during the fade-out, though the view is still in its window.
    return s.visible ? s.hud.get() : nullptr;
}

void HUD::reset()
{
    auto& s = hudState();
    if (s.hud) {
        Animator::removeAllAnimations(s.hud.get());
        s.hud->removeFromSuperview();
    }
    // Also puts the shared colours back to their defaults.
    s = Shared {};
}

} // namespace ui
