/*
 * Shows a card over a dimmed backdrop that asks a guest to log in or cancel. One shared view is
 * built on first use and reused: the constructor lays it out once, and each showing puts it into a
 * window and gives its buttons fresh actions. The callers' blocks live only in those actions, so a
 * tap on the backdrop, which calls hideView() directly, does not go through them.
 */
#include "frame/router/ZAVOPromptLoginView.h"

#include "frame/router/ZAVOViewControllerTransManage.h"
#include "frame/viewadditions/UILabelZAVOAdditions.h"
#include "frame/viewadditions/ZAVOColor.h"
#include "platform/ui/core/Screen.h"
#include "platform/ui/core/Window.h"
#include "platform/ui/gestures/TapGestureRecognizer.h"
#include "platform/ui/images/Image.h"
#include "platform/ui/navigation/NavigationController.h"

namespace {

const ui::Color kAccent = ZAVOColor::coral();
const ui::Color kPressedGrey = ui::Color::rgb(170, 170, 170);

// Null until sharedView() first makes the view. isShowing() and dismiss() read this holder
// directly, so neither builds a prompt just to ask about it or remove it.
std::shared_ptr<ZAVOPromptLoginView>& sharedPromptView()
{
    static std::shared_ptr<ZAVOPromptLoginView> view;
    return view;
}

// A single point of one colour, with components from 0 to 255. It serves as a highlighted
// background, since background images are set per control state here and the background colour is
// not.
std::shared_ptr<ui::Image> plainImage(int r, int g, int b)
{
    return ui::Image::imageWithColor(r / 255.0, g / 255.0, b / 255.0, 1, { 1, 1 });
}

} // namespace

// The frames depend on each other, so the order matters: the label and both buttons are placed
// from the icon, and the login button from the cancel button.
ZAVOPromptLoginView::ZAVOPromptLoginView(ui::Rect frame) : ZAVOBaseView(frame)
{
    setBackgroundColor(ui::Color::clear());

    m_backdrop = ui::View::make<ui::View>(bounds());
    m_backdrop->setBackgroundColor(ui::Color(0, 0, 0, 0.6));
    // The view owns the backdrop, which owns the recogniser.
    m_backdrop->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>([this](ui::GestureRecognizer&) { hideView(); }));
    addSubview(m_backdrop);

    double screenWidth = ui::Screen::main().bounds().width();
    // Centred across the screen, with its top at 35% of the view's height: 198.8 on a view 568
    // high.
    m_card = ui::View::make<ui::View>(ui::Rect { (screenWidth - kCardWidth) / 2, 0.35 * height(), kCardWidth, kCardHeight });
    m_card->setBackgroundColor(ui::Color::whiteColor());
    m_card->setCornerRadius(5);
    m_card->setClipsToBounds(true);
    addSubview(m_card);

    auto icon = ui::Image::imageNamed(kIconName);
    // Without the image the icon has no size, and the layout still works: the buttons then start
    // at 25 + 0 + 25 = 50.
    ui::Size iconSize = icon ? icon->size() : ui::Size {};
    m_icon = ui::View::make<ui::ImageView>(ui::Rect { 30, 25, iconSize.width, iconSize.height });
    m_icon->setImage(icon);
    m_card->addSubview(m_icon);

    m_messageLabel = ui::View::make<ui::Label>();
    m_messageLabel->setBackgroundColor(ui::Color::clear());
    m_messageLabel->setFont(ui::Font::fontWithName("HiraginoSansGB-W3", 16));
    m_messageLabel->setTextColor(ZAVOColor::purpleGrey());
    m_messageLabel->setNumberOfLines(0);
    m_messageLabel->setLineBreakMode(ui::LineBreakMode::ByWordWrapping);
    m_messageLabel->setText(kMessage);
    // Font, text and line settings must be in place before measuring. The width is limited to half
    // the card, and a height of 1e6 is in effect no limit.
    ui::Size textSize = UILabelZAVOAdditions::calLabelFrameWithBoundSize(*m_messageLabel, { kCardWidth / 2, 1e6 });
    m_messageLabel->setFrame({ m_icon->right() + 10, m_icon->top() + 10, textSize.width, textSize.height });
    m_card->addSubview(m_messageLabel);

    m_cancelButton = ui::Button::buttonWithType(ui::ButtonType::Custom);
    m_cancelButton->setFrame({ 20, m_icon->bottom() + 25, 110, 40 });
    m_cancelButton->titleLabel()->setFont(ui::Font::systemFontOfSize(14));
    m_cancelButton->setTitle(kCancelTitle);
    m_cancelButton->setBackgroundColor(ui::Color::whiteColor());
    m_cancelButton->setCornerRadius(5);
    m_cancelButton->setClipsToBounds(true);
    m_cancelButton->setBorderWidth(1);
    m_cancelButton->setBorderColor(kAccent);
    m_cancelButton->setTitleColor(kAccent);
    m_cancelButton->setTitleColor(kPressedGrey, ui::ControlState::Highlighted);
    m_cancelButton->setBackgroundImage(plainImage(238, 238, 238), ui::ControlState::Highlighted);
    m_card->addSubview(m_cancelButton);

    m_loginButton = ui::Button::buttonWithType(ui::ButtonType::Custom);
    // The cancel button ends at 20 + 110 = 130, so this one starts at 145 and ends at 255.
    m_loginButton->setFrame({ m_cancelButton->right() + 15, m_icon->bottom() + 25, 110, 40 });
    m_loginButton->titleLabel()->setFont(ui::Font::systemFontOfSize(14));
    m_loginButton->setTitle(kLoginTitle);
    m_loginButton->setCornerRadius(5);
    m_loginButton->setClipsToBounds(true);
    m_loginButton->setTitleColor(ui::Color::whiteColor());
    m_loginButton->setTitleColor(kAccent, ui::ControlState::Selected);
    m_loginButton->setBackgroundImage(ui::Image::imageNamed(kLoginBackgroundName));
    m_loginButton->setBackgroundImage(plainImage(229, 108, 108), ui::ControlState::Highlighted);
    m_card->addSubview(m_loginButton);
}

ZAVOPromptLoginView::~ZAVOPromptLoginView() = default;

// The reference is to the holder itself, which resetForTests() empties; copy the pointer to keep
// the view.
const std::shared_ptr<ZAVOPromptLoginView>& ZAVOPromptLoginView::sharedView()
{
    auto& view = sharedPromptView();
    if (!view)
        view = ui::View::make<ZAVOPromptLoginView>(ui::Screen::main().bounds());
    return view;
}

void ZAVOPromptLoginView::resetForTests()
{
    // The window holds the view as well, so dropping the pointer alone would leave the prompt on
    // screen.
    if (auto& view = sharedPromptView())
        view->removeFromSuperview();
    sharedPromptView().reset();
}

bool ZAVOPromptLoginView::isShowing()
{
    auto& view = sharedPromptView();
    return view && view->window() != nullptr;
}

// Takes the prompt away without running any block, and keeps the view for the next showing.
void ZAVOPromptLoginView::dismiss()
{
    if (auto& view = sharedPromptView())
        view->removeFromSuperview();
}

// The block runs on login only; cancelling just closes the prompt.
void ZAVOPromptLoginView::showWithActionBlock(ActionBlock block)
{
    ui::View* window = nullptr;
    // isViewLoaded() is asked first, so that looking for the window does not make the controller
    // load its view.
    if (auto top = ZAVOViewControllerTransManage::sharedInstance().topViewController(); top && top->isViewLoaded())
        window = top->view()->window();
    // A top controller that is in no window yet (the first-launch guide is
    // the root) would leave the guest without any prompt.
    if (!window)
        window = ui::Window::keyWindow().get();
    sharedView()->showOn(window, [block](bool) {
        if (block)
            block();
    }, nullptr);
}

// The block receives true for login and false for cancel. This one goes straight to the key
// window.
void ZAVOPromptLoginView::showWithCompletionBlock(CompletionBlock block)
{
    sharedView()->showOn(ui::Window::keyWindow().get(), [block](bool login) {
        if (block)
            block(login);
    }, [block] {
        if (block)
            block(false);
    });
}

// The ordinary hit-test result passes through m_hold, which has the last word and is started again
// at every showing.
ui::View* ZAVOPromptLoginView::hitTest(ui::Point point) { return m_hold.hit(this, ZAVOBaseView::hitTest(point)); }

void ZAVOPromptLoginView::showOn(ui::View* window, std::function<void(bool)> onLogin, std::function<void()> onCancel)
{
    // Without a window nothing changes: the buttons keep their earlier actions and neither
    // callback runs.
    if (!window)
        return;
    window->addSubview(shared_from_this());
    m_hold.start();

    // The view owns the buttons and they own their actions, so a strong pointer in an action would
    // form a cycle and keep the view alive.
    std::weak_ptr<ui::View> weak = weak_from_this();
    // The view is reused; without this, a tap would also run the blocks of earlier showings.
    m_loginButton->removeAllActions();
    // The prompt is hidden before the callback runs, so a screen opened by the callback does not
    // compete with it.
    m_loginButton->addAction([weak, onLogin](ui::Control&) {
        if (auto self = weak.lock())
            static_cast<ZAVOPromptLoginView&>(*self).hideView();
        if (onLogin)
            onLogin(true);
    }, ui::ControlEvent::TouchUpInside);

    m_cancelButton->removeAllActions();
    m_cancelButton->addAction([weak, onCancel](ui::Control&) {
        if (auto self = weak.lock()) {
            auto& view = static_cast<ZAVOPromptLoginView&>(*self);
            view.hideView();
            // Undoes the grey that the touch-down action below puts on the border.
            view.m_cancelButton->setBorderColor(kAccent);
        }
        if (onCancel)
            onCancel();
    }, ui::ControlEvent::TouchUpInside);
    // The title and background change by control state, but the border has one colour only, so it
    // is switched by hand. This has to come after removeAllActions(), which would otherwise remove
    // it.
    m_cancelButton->addAction([weak](ui::Control&) {
        if (auto self = weak.lock())
            static_cast<ZAVOPromptLoginView&>(*self).m_cancelButton->setBorderColor(kPressedGrey);
    }, ui::ControlEvent::TouchDown);
}
