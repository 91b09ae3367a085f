#include "frame/base/ZAVOBaseViewController.h"

#include "frame/base/ZAVOBaseTableCell.h"
#include "frame/base/ZAVOListSupport.h"
#include "frame/core/ZAVOArgumentKeys.h"
#include "frame/core/ZAVOFrameActions.h"
#include "frame/core/ZAVOScreenRegistry.h"
#include "frame/viewadditions/HUDZAVOAddition.h"
#include "frame/viewadditions/UIScrollViewDropspin.h"
#include "frame/viewadditions/ZAVOColor.h"
#include "frame/viewadditions/ZAVOScreen.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Regex.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/controls/HUD.h"
#include "platform/ui/lists/TableView.h"
#include "platform/ui/navigation/NavigationController.h"
#include "service/account/Account.h"
#include "service/client/ZAVOBaseHttpRequest.h"
#include "service/client/ZAVONetWorkManage.h"

#include <algorithm>
#include <limits>
#include <mutex>
#include <optional>

namespace {

bool matches(const char* pattern, const std::string& text)
{
    auto regex = platform::Regex::make(pattern);
    return regex && regex->matchesWhole(text);
}

// A running count-down. It owns itself through its timer's handler until
// the last call has gone to the main loop, where it lets go of the timer.
struct CountDown {
    std::mutex mutex;
    int remaining = 0;
    bool finished = false;
    std::function<void(int)> block;
    std::unique_ptr<platform::DispatchTimerSource> source;
};

// The page that last began to come on top (its view loaded for a push, or
// it began to appear): what the HUD shows meanwhile is that page's.
std::weak_ptr<ZAVOBaseViewController> g_basePageOnTop;

} // namespace

ZAVOBaseViewController::ZAVOBaseViewController() = default;

ZAVOBaseViewController::~ZAVOBaseViewController() { platform::NotificationCenter::defaultCenter().removeObserver(this); }

void ZAVOBaseViewController::viewDidLoad()
{
    ui::ViewController::viewDidLoad();
    m_isViewDidLoad = true;
    comeOnTop();
    view()->setBackgroundColor(ZAVOColor::paleGrey());
    setNeedsStatusBarAppearanceUpdate();
    m_titleView = ui::View::make<ZAVOTitleView>(ui::Rect { 0, kTitleViewTop, ZAVOScreen::width(), kTitleViewHeight });
    if (auto* nav = navigationController()) {
        // The swipe back works although the navigation bar is hidden.
        auto& pop = nav->interactivePopGestureRecognizer();
        pop->setEnabled(true);
        pop->setDelegate(std::shared_ptr<ui::GestureRecognizerDelegate>(shared_from_this(), this));
    }

    auto& back = m_titleView->leftButton();
    back->setImage(ui::Image::imageNamed(kBackImageName));
    back->removeAllActions();
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    back->addAction([weak](ui::Control&) {
        auto self = weak.lock();
        if (!self)
            return;
        if (auto* nav = self->navigationController())
            nav->popViewController(true);
        else
            self->dismissViewController(true);
    }, ui::ControlEvent::TouchUpInside);
    view()->addSubview(m_titleView);

    if (dynamic_cast<ZAVOViewControllerProtocol*>(this)) {
        // Removed in the destructor, so the screen itself may be held plainly.
        platform::NotificationCenter::defaultCenter().addObserver(this, ZAVONetWorkManage::kNetWorkChangeNotification,
            [this](const platform::Notification& notification) { netChangeed(notification); });
    }
}

namespace {

// The rows a page shows say what they say as of now ("12秒前发帖"): each
// shown row of every list on the page draws itself again from its model.
void redrawRowsShownUnder(ui::View& view)
{
    if (auto* table = dynamic_cast<ui::TableView*>(&view))
        for (auto& cell : table->visibleCells())
            if (auto row = std::dynamic_pointer_cast<ZAVOBaseTableCell>(cell); row && row->model())
                row->refresh();
    for (auto& child : std::vector(view.subviews()))
        redrawRowsShownUnder(*child);
}

} // namespace

void ZAVOBaseViewController::viewWillAppear(bool animated)
{
    ui::ViewController::viewWillAppear(animated);
    comeOnTop();
    reportPage(ZAVOFrameActions::kPageBegin);
    // Shown again (back from a pushed page, another tab): relative times
    // and what the pages above changed show as they are now.
    if (m_hasAppeared && isViewLoaded())
        redrawRowsShownUnder(*view());
    m_hasAppeared = true;
}

void ZAVOBaseViewController::viewDidAppear(bool animated)
{
    ui::ViewController::viewDidAppear(animated);
    showHeldResult();
}

void ZAVOBaseViewController::viewDidDisappear(bool animated)
{
    ui::ViewController::viewDidDisappear(animated);
    if (showsOwnLoading())
        HUDZAVOAddition::dismiss();
    reportPage(ZAVOFrameActions::kPageEnd);
}

// A page's time on top starts when its view loads for a push or when it
// begins to appear, and ends when the next page's starts. The HUD shown in
// that time is the page's: a page that leaves takes its own loading form
// away, never a form the page that comes shows (the page comes before the
// one it covers has disappeared). A message, its own or not, stays its full
// time over whichever page is shown: the result of a page that closes is
// read on the page under it.
void ZAVOBaseViewController::comeOnTop()
{
    auto previous = g_basePageOnTop.lock();
    auto self = std::static_pointer_cast<ZAVOBaseViewController>(weak_from_this().lock());
    if (!self || previous == self)
        return;
    if (previous)
        previous->m_hudShowsUntil = ui::HUD::showCount();
    g_basePageOnTop = self;
    m_hudShowsFrom = ui::HUD::showCount();
    m_hudShowsUntil = std::numeric_limits<uint64_t>::max();
}

bool ZAVOBaseViewController::showsOwnLoading() const
{
    auto* hud = ui::HUD::current();
    if (!ui::HUD::isVisible() || !hud || hud->style() != ui::HUDStyle::Loading)
        return false;
    const uint64_t shown = ui::HUD::showCount();
    return shown > m_hudShowsFrom && shown <= m_hudShowsUntil;
}

bool ZAVOBaseViewController::isOnTop() const
{
    auto top = g_basePageOnTop.lock();
    if (top.get() == this)
        return true;
    // The page last on top left without another coming in its place (it was
    // shown over this one without covering it): a page still shown is on
    // top again.
    return isViewVisible() && (!top || !top->isViewLoaded() || !top->view()->window());
}

ZAVOBaseViewController::ResultPlace ZAVOBaseViewController::resultPlace() const
{
    if (!isViewLoaded() || isOnTop())
        return ResultPlace::Now;
    // A closing page's result is read on the page that appears.
    if (isMovingFromParentViewController() || isBeingDismissed())
        return ResultPlace::Now;
    // Covered by a page it comes back to: pushed over it, presented from it
    // or from its container, or another tab.
    if (parentViewController() || presentedViewController())
        return ResultPlace::Held;
    return ResultPlace::Dropped;
}

void ZAVOBaseViewController::showResult(ui::HUDStyle style, const std::string& status)
{
    switch (resultPlace()) {
    case ResultPlace::Now:
        m_heldResult.reset();
        HUDZAVOAddition::showResult(style, status);
        break;
    case ResultPlace::Held:
        if (style != ui::HUDStyle::Loading)
            m_heldResult.emplace(style, status);
        break;
    case ResultPlace::Dropped:
        break;
    }
}

void ZAVOBaseViewController::showHeldResult()
{
    if (!m_heldResult || !isOnTop())
        return;
    // A message showing now (a closing page's result) has its time first.
    auto* hud = ui::HUD::current();
    if (ui::HUD::isVisible() && hud && hud->style() != ui::HUDStyle::Loading) {
        std::weak_ptr<ui::ViewController> weak = weak_from_this();
        platform::RunLoop::main().postDelayed(hud->displayTime(), [weak] {
            if (auto self = std::static_pointer_cast<ZAVOBaseViewController>(weak.lock()))
                self->showHeldResult();
        });
        return;
    }
    auto [style, status] = std::move(*m_heldResult);
    m_heldResult.reset();
    showResult(style, status);
}

ZAVOBaseViewController::ErrorBlock ZAVOBaseViewController::errorBlock() const
{
    auto owner = weak_from_this().lock();
    if (!owner)
        return ZAVOBaseView::standardErrorBlock();
    std::weak_ptr<ui::ViewController> weak = std::const_pointer_cast<ui::ViewController>(owner);
    return [weak](const std::optional<platform::Error>& error) {
        auto page = std::static_pointer_cast<ZAVOBaseViewController>(weak.lock());
        if (!page)
            return;
        std::string message = error ? error->localizedDescription() : std::string();
        if (!message.empty())
            page->showResult(ui::HUDStyle::Error, message);
        else if (page->resultPlace() == ResultPlace::Now)
            HUDZAVOAddition::dismiss();
    };
}

void ZAVOBaseViewController::showLoadFailure(const std::optional<platform::Error>& error, std::function<void()> retry,
    std::optional<ui::Rect> area, ui::View* host)
{
    auto message = ZAVOListSupport::loadFailureText(error);
    if (!message || !isViewLoaded())
        return;
    ui::View* into = host ? host : view().get();
    const ui::Rect frame = area.value_or(getFullFrameWithoutTitleView());
    if (!m_loadFailureView)
        m_loadFailureView = ui::View::make<ZAVOLoadFailureView>(frame);
    m_loadFailureView->setFrame(frame);
    m_loadFailureView->setMessage(*message);
    std::weak_ptr<ui::View> shown = m_loadFailureView;
    m_loadFailureView->setRetryBlock([shown, retry = std::move(retry)] {
        if (auto failure = shown.lock())
            failure->setHidden(true);
        if (retry)
            retry();
    });
    // Pulled like the page's list, unless it lies on a list that pulls.
    auto* list = dynamic_cast<ui::ScrollView*>(into);
    if (!list || !UIScrollViewDropspin::pullToRefreshView(*list))
        m_loadFailureView->setPullToRetry();
    if (m_loadFailureView->superview() != into)
        into->addSubview(m_loadFailureView);
    else
        into->bringSubviewToFront(m_loadFailureView.get());
    m_loadFailureView->setHidden(false);
    m_loadFailureView->setNeedsLayout();
}

void ZAVOBaseViewController::firstLoadFailed(const platform::Error& error, std::function<void()> reload,
    const std::string& text, std::optional<ui::Rect> area, ui::View* host)
{
    if (error.code == platform::Error::kCancelled) {
        ZAVOListSupport::dismissLoading();
        return;
    }
    if (text.empty())
        errorBlock()(error);
    else
        showResult(ui::HUDStyle::Error, text);
    showLoadFailure(error, [reload = std::move(reload)] {
        HUDZAVOAddition::showLoading();
        if (reload)
            reload();
    }, area, host);
}

void ZAVOBaseViewController::hideLoadFailure()
{
    if (m_loadFailureView)
        m_loadFailureView->setHidden(true);
}

void ZAVOBaseViewController::objectCame()
{
    ZAVOListSupport::dismissLoading();
    hideLoadFailure();
}

void ZAVOBaseViewController::objectLoadFailed(const platform::Error& error, bool objectShown, std::function<void()> reload)
{
    if (objectShown)
        errorBlock()(error);
    else
        firstLoadFailed(error, std::move(reload));
}

void ZAVOBaseViewController::reportPage(const char* action)
{
    std::string title = m_titleView ? m_titleView->title() : std::string();
    ZAVOScreenRegistry::shared().perform(action, { { ZAVOArgumentKeys::kTitle, title } });
}

void ZAVOBaseViewController::netChangeed(const platform::Notification& notification)
{
    const auto& info = notification.userInfo;
    auto status = info.is_object() ? info.find(ZAVONetWorkManage::kNetWorkStatueKey) : info.end();
    if (info.is_object() && status != info.end() && status->is_string() && status->get<std::string>() == "UnReachable")
        return;
    if (auto* hook = dynamic_cast<ZAVOViewControllerProtocol*>(this)) {
        // A page out of sight (home under a page opened at launch) reloads
        // in the background, leaving a slot for the page in view.
        std::optional<ZAVOBaseHttpRequest::BackgroundScope> outOfSight;
        if (isViewDidDisappear())
            outOfSight.emplace();
        hook->refresh();
    }
}

bool ZAVOBaseViewController::isViewDidDisappear() const
{
    return isViewLoaded() && const_cast<ZAVOBaseViewController*>(this)->view()->window() == nullptr;
}

bool ZAVOBaseViewController::checkAndPromptIsGuestAccount()
{
    if (!Account::isGuestAccount())
        return false;
    ZAVOScreenRegistry::shared().perform(ZAVOFrameActions::kGotoLogin);
    return true;
}

ui::Rect ZAVOBaseViewController::getFullFrameWithoutTitleView()
{
    ui::Rect frame = view()->bounds();
    double top = m_titleView ? m_titleView->bottom() : 0;
    frame.origin.y = top;
    frame.size.height -= top;
    return frame;
}

std::shared_ptr<ui::Button> ZAVOBaseViewController::shopCarButton()
{
    auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
    button->setFrame({ view()->width() - 50, ZAVOScreen::height() - 105, 40, 40 });
    button->setBackgroundColor(ui::Color(1.0, 211 / 255.0, 0, 0.8));
    button->setImage(ui::Image::imageNamed(kShopCarImageName));
    button->setCornerRadius(button->width() / 2);
    button->setClipsToBounds(true);
    view()->addSubview(button);
    button->removeAllActions();
    button->addAction([](ui::Control&) { ZAVOScreenRegistry::shared().perform(ZAVOFrameActions::kGoToShopCarViewController); },
        ui::ControlEvent::TouchUpInside);
    return button;
}

void ZAVOBaseViewController::appendShopCarButton()
{
    auto button = shopCarButton();
    if (hidesBottomBarWhenPushed())
        button->setTop(ZAVOScreen::height() - 10 - button->height());
    view()->addSubview(button);
}

std::shared_ptr<ui::Toolbar> ZAVOBaseViewController::getInputAccessoryView()
{
    auto toolbar = ui::View::make<ui::Toolbar>();
    toolbar->sizeToFit();
    toolbar->setFrame({ 0, 0, ZAVOScreen::width(), 28 });
    auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
    button->setFrame({ 0, 0, 35, 16 });
    button->setImage(ui::Image::imageNamed(kHideKeyboardImageName));
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    button->addAction([weak](ui::Control&) {
        if (auto self = std::static_pointer_cast<ZAVOBaseViewController>(weak.lock()))
            self->dismissKeyBoard();
    }, ui::ControlEvent::TouchUpInside);
    toolbar->setItems({ ui::BarButtonItem::withSystemItem(ui::BarButtonSystemItem::FlexibleSpace),
                          ui::BarButtonItem::withCustomView(button) },
        true);
    return toolbar;
}

// ASCII digits only: ICU's \d also takes full-width digits and those of
// other scripts, which the service does not read as a phone number.
bool ZAVOBaseViewController::checkPhoneNumber(const std::string& text) { return matches("^(1[0-9])[0-9]{9}$", text); }

bool ZAVOBaseViewController::checkPositiveNumber(const std::string& text)
{
    // ASCII digits only: a pattern's \d would also take full-width ones,
    // which no amount reader reads.
    return !text.empty() && text.front() != '0'
        && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

void ZAVOBaseViewController::startTimerWithSecond(int seconds, std::function<void(int residual)> residualBlock)
{
    auto countDown = std::make_shared<CountDown>();
    countDown->remaining = seconds;
    countDown->block = std::move(residualBlock);
    // Ticks may overlap on the concurrent queue: the count is read, handed
    // to the main loop and lowered under one lock, so the calls arrive in
    // order.
    countDown->source = std::make_unique<platform::DispatchTimerSource>(platform::DispatchQueue::global(), 0, 1, [countDown] {
        std::lock_guard lock(countDown->mutex);
        if (countDown->finished)
            return;
        if (countDown->remaining >= 1) {
            int residual = countDown->remaining % 60;
            platform::DispatchQueue::main().async([countDown, residual] {
                if (countDown->block)
                    countDown->block(residual);
            });
            --countDown->remaining;
            return;
        }
        countDown->finished = true;
        platform::DispatchQueue::main().async([countDown] {
            countDown->source.reset();
            if (countDown->block)
                countDown->block(countDown->remaining);
        });
    });
}
