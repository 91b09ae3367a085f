/*
 * Builds the chooser's controls, springs them in and out, and passes the chosen action to the
 * router. Construction parks the three action buttons and the backdrop below the bottom edge;
 * being added to a host schedules the entry. A tap on an action button goes through act, which
 * routes and then removes the view, while the close button starts the exit, whose completion
 * removes it. Both ways end in removeFromSuperview, where the remove block runs. Captions are not
 * moved on their own: placeCaptions derives them from the buttons, so it has to follow each change
 * of a button's position.
 */
#include "community/compose/ZAVOSendView.h"

#include "community/ZAVOBoardAction.h"
#include "frame/core/ZAVOArgumentKeys.h"
#include "frame/core/ZAVOScreenArguments.h"
#include "frame/router/ZAVOViewControllerTransManage.h"
#include "frame/viewadditions/ZAVOColor.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/ui/core/Animator.h"
#include "platform/ui/core/Screen.h"
#include "platform/ui/images/Image.h"
#include "platform/ui/text/Font.h"

#include <climits>
#include <numbers>

namespace {

// The values are the indexes the constructor gives its button list, so the two orders must change
// together.
enum Action { kTopic, kQuestion, kVideo };

// Angles are in radians. -4π is two whole turns, so an action button comes to rest upright. The
// close button goes to -3π/2 (-270°) on entry and to 9π/4 (405°, which looks like 45°) on exit.
constexpr double kSpinTurns = -4 * std::numbers::pi;
constexpr double kCloseTurn = -3 * std::numbers::pi / 2;
constexpr double kCloseBack = 9 * std::numbers::pi / 4;

void spin(const std::shared_ptr<ui::View>& view, double to)
{
    ui::SpringAnimation rotation;
    rotation.property = ui::AnimatedProperty::Rotation;
    rotation.to = { to };
    rotation.bounciness = 8;
    rotation.speed = 2;
    ui::Animator::add(view, "rotation", rotation);
}

} // namespace

ZAVOSendView::ZAVOSendView(uint32_t fromType)
    : ZAVOBaseView(ui::Screen::main().bounds())
    , m_sendFromType(fromType)
{
    // Added before the buttons and captions so that it lies beneath them.
    m_backToolBar = ui::View::make<ui::Toolbar>();
    addSubview(m_backToolBar);
    m_sendTopicButton = makeButton("sendTopic", kActionSize);
    m_sendQuestionButton = makeButton("sendQuestion", kActionSize);
    m_sendVideoButton = makeButton("sendVideo", kActionSize);
    m_cancelButton = makeButton("sendClose", kCloseSize);
    m_sendTopicLabel = makeCaption("发帖");
    m_sendQuestionLabel = makeCaption("提问");
    m_sendVideoLabel = makeCaption("视频");
    int which = 0;
    // The lambda copies the index, so topic keeps 0, question 1 and video 2 after the counter
    // moves on. It holds a bare this because a shared pointer would form a cycle from view to
    // button to handler and back.
    for (auto* button : { &m_sendTopicButton, &m_sendQuestionButton, &m_sendVideoButton }) {
        (*button)->addAction([this, which](ui::Control&) { act(which); }, ui::ControlEvent::TouchUpInside);
        ++which;
    }
    m_cancelButton->addAction([this](ui::Control&) { hidenWithAnimation(); }, ui::ControlEvent::TouchUpInside);
    // Comes last because the layout dereferences every control made above.
    ZAVOautoLayoutSubViews();
}

ZAVOSendView::~ZAVOSendView() = default;

std::shared_ptr<ZAVOSendView> ZAVOSendView::makeWithArguments(const ZAVOScreenArguments& arguments)
{
    int64_t fromType = arguments.integer(ZAVOArgumentKeys::kFromType).value_or(0);
    // A value that does not fit uint32_t becomes 0 instead of wrapping: -1 and 4294967296 both
    // give 0, while 4294967295 is kept.
    auto chooser = ui::View::make<ZAVOSendView>(fromType < 0 || fromType > UINT32_MAX ? 0u : uint32_t(fromType));
    chooser->setBoardId(arguments.integer(ZAVOArgumentKeys::kBoardId).value_or(-1));
    chooser->setCityString(arguments.text(ZAVOArgumentKeys::kCityString));
    chooser->setDateString(arguments.text(ZAVOArgumentKeys::kDateString));
    if (auto block = arguments.any<std::function<void()>>(ZAVOArgumentKeys::kRemoveBlock))
        chooser->setRemoveBlock(*block);
    return chooser;
}

std::shared_ptr<ui::Button> ZAVOSendView::makeButton(const char* image, double size)
{
    auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
    button->setImage(ui::Image::imageNamed(image));
    button->setFrame({ 0, 0, size, size });
    addSubview(button);
    return button;
}

std::shared_ptr<ui::Label> ZAVOSendView::makeCaption(const char* text)
{
    auto label = ui::View::make<ui::Label>();
    label->setFont(ui::Font::fontWithName("HiraginoSansGB-W3", 12));
    label->setTextColor(ZAVOColor::purpleGrey());
    label->setText(text);
    // The label needs its final width here, since placeCaptions centres it under its button
    // without sizing it again.
    label->sizeToFit();
    addSubview(label);
    return label;
}

// Puts each caption 10 below its button, on the same centre line, from the button's frame at the
// time of the call. A button with its bottom at 220.5 gets a caption starting at 230.5.
void ZAVOSendView::placeCaptions()
{
    const std::pair<ui::Label*, ui::Button*> pairs[] = { { m_sendTopicLabel.get(), m_sendTopicButton.get() },
        { m_sendQuestionLabel.get(), m_sendQuestionButton.get() }, { m_sendVideoLabel.get(), m_sendVideoButton.get() } };
    for (auto [label, button] : pairs) {
        label->setCenterX(button->centerX());
        label->setTop(button->bottom() + 10);
    }
}

void ZAVOSendView::ZAVOautoLayoutSubViews()
{
    // Made as high as the screen; a host that gives it less room (a page
    // below the status bar) keeps the close button on its bottom edge and
    // the hidden buttons below it.
    using namespace ui::AutoresizingMask;
    // Starts one full height down, just out of sight; the entry brings its top to 0.
    m_backToolBar->setFrame({ 0, height(), width(), height() });
    m_backToolBar->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
    m_cancelButton->setCenterX(width() / 2);
    m_cancelButton->setBottom(height());
    m_cancelButton->setAutoresizingMask(FlexibleLeftMargin | FlexibleRightMargin | FlexibleTopMargin);
    for (auto* button : { m_sendQuestionButton.get(), m_sendTopicButton.get(), m_sendVideoButton.get() }) {
        button->setCenterX(width() / 2);
        // With its top on the bottom edge, a button is wholly below the visible area.
        button->setTop(height());
        button->setAutoresizingMask(FlexibleLeftMargin | FlexibleRightMargin | FlexibleTopMargin);
    }
    for (auto* label : { m_sendTopicLabel.get(), m_sendQuestionLabel.get(), m_sendVideoLabel.get() })
        label->setAutoresizingMask(FlexibleLeftMargin | FlexibleRightMargin | FlexibleTopMargin);
    placeCaptions();
}

void ZAVOSendView::didMoveToSuperview()
{
    ZAVOBaseView::didMoveToSuperview();
    // This hook also runs on removal, when there is no superview and nothing to schedule.
    if (!superview())
        return;
    std::weak_ptr<ZAVOSendView> weak = std::static_pointer_cast<ZAVOSendView>(shared_from_this());
    platform::DispatchQueue::main().after(kShowDelay, [weak] {
        // During the delay the chooser may have been released, taken out of its host, or shown by
        // a direct call; each case cancels the entry. The flag also stops a second timer if the
        // view was added twice within the delay.
        auto chooser = weak.lock();
        if (chooser && chooser->superview() && !chooser->m_shown)
            chooser->showWithAnimation();
    });
}

void ZAVOSendView::showWithAnimation()
{
    // Set when the entry starts, not when it ends, and not cleared on exit, so adding the same
    // chooser to a host again does not schedule another entry.
    m_shown = true;
    // Read now rather than at construction, because the host may have resized the view since. For
    // a height of 600, c is 300: topic spans 145.5 to 220.5, question 262.5 to 337.5 and video
    // 379.5 to 454.5, which leaves gaps of 42.
    double c = height() / 2;
    std::weak_ptr<ZAVOSendView> weak = std::static_pointer_cast<ZAVOSendView>(shared_from_this());
    auto move = [weak](ui::Button* button, double top, bool allowInteraction, ui::AnimationCurve curve) {
        ui::AnimationOptions options;
        options.curve = curve;
        options.allowUserInteraction = allowInteraction;
        ui::Animator::animateWithSpring(0.6, 0, 0.63, 0, options, [weak, button, top] {
            // The bare button pointer is used only once the lock succeeds, as the chooser owns the
            // button. Placing the captions inside the animation block makes them travel with it.
            if (auto chooser = weak.lock()) {
                button->setTop(top);
                chooser->placeCaptions();
            }
        });
    };
    move(m_sendQuestionButton.get(), c - kActionSize / 2, false, ui::AnimationCurve::EaseIn);
    spin(m_sendQuestionButton, kSpinTurns);
    move(m_sendTopicButton.get(), c - 154.5, true, ui::AnimationCurve::EaseInOut);
    spin(m_sendTopicButton, kSpinTurns);
    move(m_sendVideoButton.get(), c + 79.5, true, ui::AnimationCurve::EaseInOut);
    spin(m_sendVideoButton, kSpinTurns);
    std::weak_ptr<ui::View> bar = m_backToolBar;
    ui::Animator::animate(0.3, [bar] {
        if (auto b = bar.lock())
            b->setTop(0);
    });
    spin(m_cancelButton, kCloseTurn);
}

void ZAVOSendView::hidenWithAnimation()
{
    spin(m_cancelButton, kCloseBack);
    // This is a centre, not a top: 57.5 less half of the 75 button puts its top 20 below the edge.
    double hiddenCenter = height() + kHiddenBelow;
    std::weak_ptr<ZAVOSendView> weak = std::static_pointer_cast<ZAVOSendView>(shared_from_this());
    for (auto* button : { m_sendQuestionButton.get(), m_sendTopicButton.get(), m_sendVideoButton.get() }) {
        ui::AnimationOptions options;
        options.curve = ui::AnimationCurve::EaseOut;
        ui::Animator::animateWithSpring(0.8, 0, 0.63, 0, options, [weak, button, hiddenCenter] {
            if (auto chooser = weak.lock()) {
                button->setCenterY(hiddenCenter);
                chooser->placeCaptions();
            }
        });
    }
    std::weak_ptr<ui::View> bar = m_backToolBar;
    // The fade lasts 0.8 s like the buttons' springs, so its completion can stand for the end of
    // the whole exit. An interrupted fade reports finished as false and leaves the chooser in its
    // host.
    ui::Animator::animate(0.8, [bar] {
        if (auto b = bar.lock())
            b->setAlpha(0);
    }, [weak](bool finished) {
        if (auto chooser = weak.lock(); chooser && finished)
            chooser->removeFromSuperview();
    });
}

void ZAVOSendView::removeFromSuperview()
{
    if (m_removeBlock) {
        // The block runs from a local copy, so it may replace the stored one while running. It
        // comes before the base call, so it still finds the chooser in its host.
        auto block = m_removeBlock;
        block();
    }
    ZAVOBaseView::removeFromSuperview();
}

void ZAVOSendView::act(int which)
{
    // Kept alive until the action is done: leaving drops the host's hold.
    auto keep = shared_from_this();
    auto& router = ZAVOViewControllerTransManage::sharedInstance();
    switch (which) {
    case kTopic:
        router.gotoSendTopiceViewControllerWithBoardId(m_boardId, m_cityString, m_dateString);
        break;
    case kQuestion:
        // -1 means no board, so the guide opens without question information; any other id has it
        // built from board, city and date.
        if (m_boardId != -1)
            router.goToAskGuideViewControllerWithQuestionInfo(
                ZAVOBoardAction::getQuestionInfoFromBoardId(m_boardId, m_cityString, m_dateString));
        else
            router.goToAskGuideViewControllerWithQuestionInfo(std::nullopt);
        break;
    case kVideo:
        router.gotoSendVideoTopiceViewControllerWithBoardId(m_boardId, m_cityString, m_dateString);
        break;
    default:
        break;
    }
    // Follows the routing, so the remove block runs after the router has been called.
    removeFromSuperview();
}
