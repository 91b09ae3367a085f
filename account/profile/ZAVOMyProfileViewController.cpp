/*
 * Builds a scrolling page of stacked blocks whose views are made on first access, so code here
 * reaches them through the accessors. Loading the view places the blocks and requests the
 * configuration that decides the tools. Each appearance ends in refreshData, at once for a guest
 * and after the profile request for a member, whether it succeeds or fails. The balances are read
 * from Account::me() at that moment, so a refresh needs no arguments.
 */
#include "account/profile/ZAVOMyProfileViewController.h"

#include "account/ZAVOAccountPageSupport.h"
#include "account/profile/ZAVOMyPersonalModuleView.h"
#include "account/profile/ZAVOProfileHeadView.h"
#include "frame/base/ZAVOTitleView.h"
#include "frame/core/ZAVONotifications.h"
#include "frame/router/ZAVOViewControllerTransManage.h"
#include "frame/viewadditions/ZAVOScreen.h"
#include "platform/ui/core/Screen.h"
#include "service/account/Account.h"
#include "service/system/SysConfig.h"

namespace {

// Taller than 55: at 55 the tiles' art touches the line above.
constexpr double kModuleHeight = 72;
constexpr double kWelfareHeight = 150;
constexpr double kMoneyHeight = 80;
constexpr double kToolsHeight = 80;
constexpr double kTabBarHeight = 49;

using ZAVOAccountPageSupport::router;

std::shared_ptr<ui::View> whiteBlock(double height)
{
    // The origin is provisional: callers move the block with setTop or setFrame.
    auto block = ui::View::make<ui::View>(ui::Rect { 0, 0, ZAVOScreen::width(), height });
    block->setBackgroundColor(ui::Color::white(1));
    return block;
}

using Tiles = std::vector<ZAVOToolsActionSmallViewLayout::Info>;

Tiles toolTiles()
{
    return {
        { "小工具", "小工具", std::nullopt, [] { router().goToToolsViewController(); } },
        { "排行榜", "排行榜", std::nullopt, [] { router().goToRankViewController(); } },
        { "省钱淘", "禾禾商城", std::nullopt, [] { router().goToHomeMarketViewController(); } },
    };
}

} // namespace

ZAVOMyProfileViewController::ZAVOMyProfileViewController() = default;

bool ZAVOMyProfileViewController::showsSongs(const std::optional<std::string>& blackList)
{
    if (!blackList || blackList->empty())
        return true;
    size_t start = 0;
    // Compares whole elements without trimming. For "518,521" the first comma is at 3, "518"
    // differs, start becomes 4 and the rest, "521", matches, so the result is false. "5210" and
    // "521 " match nothing and give true.
    for (;;) {
        size_t comma = blackList->find(',', start);
        if (blackList->compare(start, comma == std::string::npos ? std::string::npos : comma - start, kClientCode) == 0)
            return false;
        if (comma == std::string::npos)
            return true;
        // After a trailing comma start equals the string's length, which find and compare both
        // accept; the last element is then empty and matches nothing.
        start = comma + 1;
    }
}

std::vector<ZAVOToolsActionSmallViewLayout::Info> ZAVOMyProfileViewController::toolsForConfiguration(const SysConfig* config)
{
    // A configuration request that stored none leaves the block empty.
    if (!config)
        return {};
    Tiles tiles = toolTiles();
    // The songs go in front, making four tiles instead of three; asynToolsLayourWithArray takes
    // its line count from the list, so both cases fill one row.
    if (showsSongs(config->verBlackLlistIosOptional()))
        tiles.insert(tiles.begin(), { "禾禾儿歌", "儿歌", std::nullopt, [] { router().goToZAVOMusicViewControllerWithBoardId(kSongsBoardId); } });
    return tiles;
}

// --- views made on first access --------------------------------------------

const std::shared_ptr<ui::ScrollView>& ZAVOMyProfileViewController::scrollView()
{
    if (!m_scrollView) {
        m_scrollView = ui::View::make<ui::ScrollView>();
        m_scrollView->setBackgroundColor(ui::Color::clear());
        m_scrollView->addSubview(headView());
        m_scrollView->addSubview(moduleView());
        m_scrollView->addSubview(welfareView());
        m_scrollView->addSubview(moneyView());
        m_scrollView->addSubview(toolsView());
    }
    return m_scrollView;
}

const std::shared_ptr<ZAVOProfileHeadView>& ZAVOMyProfileViewController::headView()
{
    if (!m_headView) {
        m_headView = ui::View::make<ZAVOProfileHeadView>(ui::Rect { 0, 0, ZAVOScreen::width(), ZAVOProfileHeadView::kHeight });
        // The account is checked at the tap, not when the header is made, because the same header
        // stays in place across a login or logout.
        m_headView->setViewTapBlock([] {
            if (Account::isGuestAccount()) {
                router().gotoLogin();
                return;
            }
            if (auto me = Account::me())
                router().goToProfileViewControllerWithAccountUid(me->uid(), false);
        });
    }
    return m_headView;
}

const std::shared_ptr<ZAVOMyPersonalModuleView>& ZAVOMyProfileViewController::moduleView()
{
    if (!m_moduleView)
        m_moduleView = ui::View::make<ZAVOMyPersonalModuleView>(ui::Rect { 0, 0, ZAVOScreen::width(), kModuleHeight });
    return m_moduleView;
}

const std::shared_ptr<ui::View>& ZAVOMyProfileViewController::welfareView()
{
    // The button is made together with its block, so welfareButton() returns null until this
    // accessor has run.
    if (!m_welfareView) {
        m_welfareView = whiteBlock(kWelfareHeight);
        m_welfareButton = ui::View::make<ui::Button>();
        auto image = ui::Image::imageNamed("wekfare");
        m_welfareButton->setImage(image, ui::ControlState::Normal);
        ui::Size size = image ? image->size() : ui::Size { 0, 0 };
        // Centres the button at the image's own size: an image of 300 by 100 on a screen 375 wide
        // sits at x 37.5 and y 25. A missing image gives a button of zero size.
        m_welfareButton->setFrame({ (ZAVOScreen::width() - size.width) / 2, (kWelfareHeight - size.height) / 2, size.width, size.height });
        m_welfareButton->addAction([](ui::Control&) { router().goToWelfareViewController(); }, ui::ControlEvent::TouchUpInside);
        m_welfareView->addSubview(m_welfareButton);
    }
    return m_welfareView;
}

const std::shared_ptr<ui::View>& ZAVOMyProfileViewController::moneyView()
{
    if (!m_moneyView)
        m_moneyView = whiteBlock(kMoneyHeight);
    return m_moneyView;
}

const std::shared_ptr<ui::View>& ZAVOMyProfileViewController::toolsView()
{
    if (!m_toolsView)
        m_toolsView = whiteBlock(kToolsHeight);
    return m_toolsView;
}

// --- life cycle --------------------------------------------------------------

void ZAVOMyProfileViewController::viewDidLoad()
{
    ZAVOBaseViewController::viewDidLoad();
    titleView()->setTitle("个人中心");
    titleView()->leftButton()->setHidden(true);
    ui::Rect bounds = view()->bounds();
    double top = titleView()->bottom();
    view()->addSubview(scrollView());
    scrollView()->setFrame({ 0, top, bounds.width(), bounds.height() - top });
    // The strip behind the tab bar covers the scroller's lowest points.
    auto strip = whiteBlock(kTabBarHeight);
    strip->setFrame({ 0, bounds.height() - kTabBarHeight, ZAVOScreen::width(), kTabBarHeight });
    // Added after the scroller, so that it lies on top of it.
    view()->addSubview(strip);
    scrollView()->setScrollEnabled(true);
    scrollView()->setAlwaysBounceVertical(true);
    // The content height is the screen's, not the sum of the blocks; check it when adding a block
    // or changing a height.
    scrollView()->setContentSize(ui::Screen::main().bounds().size);
    reLayOutSubViews();
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    m_logoutObserver = platform::NotificationCenter::defaultCenter().observe(ZAVONotifications::kUserLogOutFinish,
        [weak](const platform::Notification&) {
            if (auto page = std::static_pointer_cast<ZAVOMyProfileViewController>(weak.lock()))
                page->refreshData();
        });
}

void ZAVOMyProfileViewController::viewWillAppear(bool animated)
{
    ZAVOBaseViewController::viewWillAppear(animated);
    if (Account::isGuestAccount()) {
        refreshData();
        return;
    }
    auto me = Account::me();
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    auto self = [weak] { return std::static_pointer_cast<ZAVOMyProfileViewController>(weak.lock()); };
    auto errorBlock = this->errorBlock();
    // Until the reply comes the page keeps what it showed before; on a first appearance the
    // balance block is still empty. Without a stored account the uid sent is 0.
    Account::retrieveProfileWithUid(me ? me->uid() : 0, [self](const std::shared_ptr<Account>&) {
        if (auto page = self())
            page->refreshData();
    }, [self, errorBlock](const platform::Error& error) {
        auto page = self();
        if (!page)
            return;
        errorBlock(error);
        page->refreshData();
    });
}

void ZAVOMyProfileViewController::refreshData()
{
    headView()->refresh();
    // Loops over a copy, because removing a subview changes the list being walked. The clearing
    // must come before initassetsLayout, which only adds: otherwise a second refresh would leave
    // four tiles instead of two.
    for (auto& subview : std::vector<std::shared_ptr<ui::View>>(moneyView()->subviews()))
        subview->removeFromSuperview();
    initassetsLayout();
}

void ZAVOMyProfileViewController::reLayOutSubViews()
{
    // Goes from top to bottom, since each block starts from the bottom of the one above. With a
    // header of 110 the shop tiles start at 110.5 and end at 182.5, and the welfare block starts
    // at 187.5. The scroller is clear, so the gaps show what lies behind it.
    moduleView()->setTop(headView()->bottom() + 0.5);
    welfareView()->setTop(moduleView()->bottom() + 5);
    moneyView()->setTop(welfareView()->bottom() + 0.5);
    toolsView()->setTop(moneyView()->bottom() + 0.5);
    // Starts a request whose tiles are added without removing earlier ones, so this method must
    // run once per view.
    initToolsLayout();
}

void ZAVOMyProfileViewController::initassetsLayout()
{
    auto me = Account::me();
    Tiles tiles {
        { "金币", std::nullopt, std::to_string(me ? me->coins() : 0), [] { router().goToGoldCoinMarketViewController(); } },
        { "禾币", std::nullopt, std::to_string(me ? me->zcoins() : 0), [] { router().gotoMyZavCoinsViewController(); } },
    };
    // Replaces the previous layout, so a pointer obtained from assetsLayout() must not be kept
    // across a refresh. Without an account both tiles show "0".
    m_assetsLayout = std::make_unique<ZAVOToolsActionSmallViewLayout>(tiles, moneyView()->height());
    for (const auto& tile : m_assetsLayout->toolsActionSmallViewsArry())
        moneyView()->addSubview(tile);
}

void ZAVOMyProfileViewController::initToolsLayout()
{
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    auto self = [weak] { return std::static_pointer_cast<ZAVOMyProfileViewController>(weak.lock()); };
    SysConfig::retrieveSysConfigSuccess([self] {
        auto page = self();
        if (!page)
            return;
        // The raw pointer is used only within this expression, while the result of sysConfig() is
        // still alive.
        Tiles tiles = toolsForConfiguration(SysConfig::sysConfig().get());
        // With no tiles no layout is made, and toolsLayout() stays null.
        if (!tiles.empty())
            page->asynToolsLayourWithArray(tiles);
    }, [self](const platform::Error&) {
        if (auto page = self())
            page->asynToolsLayourWithArray(toolTiles());
    });
}

void ZAVOMyProfileViewController::asynToolsLayourWithArray(const Tiles& tiles)
{
    m_toolsLayout = std::make_unique<ZAVOToolsActionSmallViewLayout>(tiles, toolsView()->height());
    // One row holds the whole list, so the count must not be zero; the success path checks for
    // that and the failure path passes three tiles.
    m_toolsLayout->setLineCount(static_cast<unsigned>(tiles.size()));
    for (const auto& tile : m_toolsLayout->toolsActionSmallViewsArry())
        toolsView()->addSubview(tile);
}
