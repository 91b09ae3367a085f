/*
 * Shows one line of text in a bar across the top of the key window and runs a callback when it is
 * tapped. The static calls work on a single shared bar, which builds its overlay, background and
 * label on first use. A show attaches the overlay, fades the label in and hides the status bar; a
 * tap or a dismissal starts a fade-out, and the end of that fade takes the views down. m_isVisible
 * ties the two together: it changes as soon as a show or hide begins, so a fade that ends late can
 * tell it has been overtaken.
 */
#include "media/music/InfoStatusBar.h"

#include "frame/viewadditions/ZAVOScreen.h"
#include "platform/ui/core/Animator.h"
#include "platform/ui/core/Application.h"
#include "platform/ui/core/Window.h"
#include "platform/ui/gestures/TapGestureRecognizer.h"
#include "platform/ui/images/Image.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/text/Label.h"

namespace {

// The bar stands in its own overlay, which the bar also holds: taken out
// of it before it goes, so that the two do not keep each other alive.
struct Slot {
    std::shared_ptr<InfoStatusBar> bar;
    ~Slot()
    {
        if (bar)
            bar->removeFromSuperview();
    }
};

// Returns the holder by reference, so callers can fill or empty it as well as read it. It is empty
// until sharedView() first runs.
std::shared_ptr<InfoStatusBar>& slot()
{
    static Slot held;
    return held.bar;
}

} // namespace

// Makes the bar on first use, and again once resetForTests() has emptied the slot. The constructor
// leaves interaction off, so it is switched on here.
const std::shared_ptr<InfoStatusBar>& InfoStatusBar::sharedView()
{
    if (!slot()) {
        slot() = ui::View::make<InfoStatusBar>(ui::Rect { 0, 0, ZAVOScreen::width(), kHeight });
        slot()->setUserInteractionEnabled(true);
    }
    return slot();
}

// Takes a shown bar down at once, without the fade. The status bar is given back first, because
// the flag that says this bar hid it is lost with the bar.
void InfoStatusBar::resetForTests()
{
    if (auto& bar = slot()) {
        bar->coverStatusBar(false);
        if (bar->m_overlayWindow)
            bar->m_overlayWindow->removeFromSuperview();
        bar->removeFromSuperview();
        bar.reset();
    }
}

InfoStatusBar::InfoStatusBar(ui::Rect frame)
    : ui::View(frame)
{
    setBackgroundColor(ui::Color::clear());
    setUserInteractionEnabled(false);
    setAutoresizingMask(ui::AutoresizingMask::FlexibleWidth | ui::AutoresizingMask::FlexibleHeight);
}

const std::shared_ptr<ui::View>& InfoStatusBar::overlayWindow()
{
    if (!m_overlayWindow) {
        m_overlayWindow = ui::View::make<ui::View>(ui::Rect { 0, 0, ZAVOScreen::width(), kHeight });
        m_overlayWindow->setBackgroundColor(ui::Color::clear());
        m_overlayWindow->setUserInteractionEnabled(false);
        m_overlayWindow->setAutoresizingMask(ui::AutoresizingMask::FlexibleWidth | ui::AutoresizingMask::FlexibleHeight);
    }
    return m_overlayWindow;
}

const std::shared_ptr<ui::View>& InfoStatusBar::topBar()
{
    if (!m_topBar) {
        m_topBar = ui::View::make<ui::View>(ui::Rect { 0, 0, ZAVOScreen::width(), kHeight });
        auto picture = ui::View::make<ui::ImageView>(m_topBar->bounds());
        picture->setImage(ui::Image::imageNamed("顶部音乐状态条"));
        m_topBar->addSubview(picture);
        overlayWindow()->addSubview(m_topBar);
    }
    return m_topBar;
}

// The label outlives its background: dismissBar() drops m_topBar but keeps m_stringLabel. So the
// parent is checked on each call and the label moved to the current background, which topBar()
// builds, with the overlay, when there is none.
const std::shared_ptr<ui::Label>& InfoStatusBar::stringLabel()
{
    if (!m_stringLabel) {
        m_stringLabel = ui::View::make<ui::Label>();
        m_stringLabel->setFont(ui::Font::boldSystemFontOfSize(12));
        m_stringLabel->setTextAlignment(ui::TextAlignment::Left);
        m_stringLabel->setNumberOfLines(0);
        m_stringLabel->setBackgroundColor(ui::Color::clear());
        m_stringLabel->setTextColor(ui::Color::rgb(191, 191, 191));
    }
    if (m_stringLabel->superview() != topBar().get())
        topBar()->addSubview(m_stringLabel);
    return m_stringLabel;
}

void InfoStatusBar::showInfoWithStatus(const std::string& status, ActionBlock action)
{
    auto& bar = sharedView();
    bar->overlayWindow()->setUserInteractionEnabled(true);
    bar->setUserInteractionEnabled(true);
    // Stored before the show, since showWithStatus() adds the tap recognizer only when an action
    // is set.
    bar->m_actionBlock = std::move(action);
    bar->showWithStatus(status, ui::Color::rgb(255, 128, 171), ui::Color::whiteColor());
}

// Reads the slot rather than sharedView(), so asking does not create a bar. The answer is already
// false while the bar is still fading out.
bool InfoStatusBar::isVisible()
{
    return slot() && slot()->m_isVisible;
}

void InfoStatusBar::dismiss()
{
    auto bar = slot();
    if (!bar)
        return;
    auto& label = bar->stringLabel();
    // The loop walks a copy, because each removal changes the label's own list.
    auto recognizers = label->gestureRecognizers();
    for (auto& r : recognizers)
        label->removeGestureRecognizer(r.get());
    bar->overlayWindow()->setUserInteractionEnabled(false);
    bar->setUserInteractionEnabled(false);
    label->setUserInteractionEnabled(false);
    bar->m_actionBlock = nullptr;
    bar->dismissBar();
}

void InfoStatusBar::showWithStatus(const std::string& status, const ui::Color& barColor, const ui::Color& textColor)
{
    // From here on, a fade-out still under way leaves the views in place when it ends.
    m_isVisible = true;
    auto& overlay = overlayWindow();
    // A finished fade leaves the bar without a parent and the overlay dropped, so both links are
    // made again when missing. With no key window the overlay stays unattached until a later show
    // finds one.
    if (!superview())
        overlay->addSubview(shared());
    if (!overlay->superview()) {
        if (auto window = ui::Window::keyWindow())
            window->addOverlay(overlay);
    }
    overlay->setHidden(false);
    coverStatusBar(true);
    topBar()->setHidden(false);
    // An earlier fade-out may have left the background transparent. It returns at full strength at
    // once; only the label fades in.
    topBar()->setAlpha(1);
    topBar()->setBackgroundColor(barColor);
    auto& label = stringLabel();
    label->setFrame(status.empty() ? ui::Rect {} : ui::Rect { 0, 0, ZAVOScreen::width(), kHeight });
    label->setAlpha(0);
    label->setHidden(false);
    label->setText(status);
    label->setTextColor(textColor);
    ui::Animator::animate(kFadeSeconds, [label] { label->setAlpha(1); });
    if (m_actionBlock) {
        label->setUserInteractionEnabled(true);
        // Held weakly, since the bar owns the label and the label its recognizers; a strong
        // pointer here would close a cycle.
        auto weak = std::weak_ptr<InfoStatusBar>(std::static_pointer_cast<InfoStatusBar>(shared()));
        label->addGestureRecognizer(ui::GestureRecognizer::make<ui::TapGestureRecognizer>([weak](ui::GestureRecognizer& r) {
            if (r.state() != ui::GestureRecognizerState::Recognized)
                return;
            if (auto self = weak.lock())
                self->handleTouchEvent(r);
        }));
    }
}

// The phone lays the bar's window above the status bar; here the clock is
// drawn last, over every view, so it is hidden while the bar stands in its
// place (and given back as it was when the bar has gone).
void InfoStatusBar::coverStatusBar(bool cover)
{
    auto& app = ui::Application::shared();
    // The flag is set only when the bar itself hid the status bar. If a screen had already hidden
    // it, the flag stays false and the bar's going does not bring it back. Repeated shows change
    // nothing more.
    if (cover && !m_coversStatusBar && !app.isStatusBarHidden()) {
        app.setStatusBarHidden(true);
        m_coversStatusBar = true;
    } else if (!cover && m_coversStatusBar) {
        app.setStatusBarHidden(false);
        m_coversStatusBar = false;
    }
}

// Switches off touches and removes the recognizer before the action runs, so the same tap cannot
// start it a second time.
void InfoStatusBar::handleTouchEvent(ui::GestureRecognizer& recognizer)
{
    overlayWindow()->setUserInteractionEnabled(false);
    setUserInteractionEnabled(false);
    auto& label = stringLabel();
    label->setUserInteractionEnabled(false);
    label->removeGestureRecognizer(&recognizer);
    // Kept alive while it runs: the action may show the bar again.
    auto keep = shared();
    // A copy is run, so a show from inside the action can replace m_actionBlock without destroying
    // the function being executed.
    if (auto action = m_actionBlock)
        action();
    dismissBar();
    m_actionBlock = nullptr;
}

// Marks the bar hidden at once and leaves the dismantling to the end of the fade. Without an
// overlay there is nothing on screen to fade.
void InfoStatusBar::dismissBar()
{
    m_isVisible = false;
    if (!m_overlayWindow)
        return;
    auto label = m_stringLabel;
    auto bar = m_topBar;
    auto overlay = m_overlayWindow;
    std::weak_ptr<InfoStatusBar> weak = std::static_pointer_cast<InfoStatusBar>(shared());
    ui::Animator::animate(
        kFadeSeconds,
        [label, bar] {
            if (label)
                label->setAlpha(0);
            if (bar)
                bar->setAlpha(0);
        },
        [weak, bar, overlay](bool) {
            auto self = weak.lock();
            // A show during the fade keeps the bar.
            if (!self || self->m_isVisible)
                return;
            if (bar)
                bar->removeFromSuperview();
            if (overlay)
                overlay->removeFromSuperview();
            // The members are cleared only if they still hold the views this fade began with; the
            // next show then builds new ones.
            if (self->m_topBar == bar)
                self->m_topBar.reset();
            if (self->m_overlayWindow == overlay)
                self->m_overlayWindow.reset();
            // With its parent gone, the bar will be added to the new overlay by the next show.
            self->removeFromSuperview();
            self->coverStatusBar(false);
        });
}
