/*
 * Runs a user's profile page: it loads the account, fills the header, and puts beneath it either
 * the dynamic block or, for shop owners, two tabs over a sideways pager. A load goes from
 * `refresh` through `setCurrentAccount` and `refreshVendor` to `refreshData`, which adds the views
 * the user type needs and then lays out. Views are made on first access, so the layout checks the
 * plain members to see what exists. `m_loaded` and `m_currentUserType` decide which layout applies
 * and must be set before `refreshData` runs. Callbacks hold the page weakly, as replies can
 * outlive it.
 */
#include "account/profile/ZAVOAccountProfileViewController.h"

#include "account/ZAVOAccountPageSupport.h"
#include "account/profile/ZAVOAccountAction.h"
#include "account/profile/ZAVOAccountProfileHeadView.h"
#include "account/profile/ZAVOProfileDynamicInfoView.h"
#include "frame/base/ZAVOBaseViewWithTableView.h"
#include "frame/base/ZAVOListSupport.h"
#include "frame/core/ZAVOArgumentKeys.h"
#include "frame/core/ZAVONotifications.h"
#include "frame/core/ZAVOScreenRegistry.h"
#include "frame/router/ZAVOViewControllerTransManage.h"
#include "frame/viewadditions/HUDZAVOAddition.h"
#include "frame/widgets/ZAVOFollowAction.h"
#include "frame/viewadditions/ZAVOColor.h"
#include "frame/viewadditions/ZAVOScreen.h"
#include "frame/widgets/ZAVOTopSegementView.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/controls/AlertController.h"
#include "platform/ui/controls/HUD.h"
#include "platform/ui/core/Animator.h"
#include "platform/ui/core/Screen.h"
#include "service/account/Account.h"
#include "service/shop/Vendor.h"

#include <algorithm>

namespace {

constexpr double kBarButtonWidth = 80;
constexpr double kShopTabHeight = 35;
constexpr uint32_t kShopPageCount = 2;
// This index has to match both the order of the tab titles and the order of the pager's pages,
// where the list sits one page width to the right.
constexpr uint32_t kShopTabIndex = 1;

using ZAVOAccountPageSupport::router;

} // namespace

ZAVOAccountProfileViewController::ZAVOAccountProfileViewController() = default;

ZAVOAccountProfileViewController::~ZAVOAccountProfileViewController()
{
    // The observer is registered under this address in `viewDidLoad`, so the entry must go before
    // the address becomes invalid.
    platform::NotificationCenter::defaultCenter().removeObserver(this);
}

// --- views made on first access --------------------------------------------

const std::shared_ptr<ui::ScrollView>& ZAVOAccountProfileViewController::scrollView()
{
    // The first call builds the whole chain: the scroll view asks for the content view, which asks
    // for the header. This cannot move to the constructor, because `shared_from_this` works only
    // once a shared pointer owns the page.
    if (!m_scrollView) {
        m_scrollView = ui::View::make<ui::ScrollView>();
        m_scrollView->setBackgroundColor(ui::Color::clear());
        m_scrollView->setAlwaysBounceVertical(true);
        m_scrollView->setShowsHorizontalScrollIndicator(false);
        m_scrollView->setDelegate(std::dynamic_pointer_cast<ui::ScrollViewDelegate>(shared_from_this()));
        m_scrollView->addSubview(contentView());
    }
    return m_scrollView;
}

const std::shared_ptr<ui::View>& ZAVOAccountProfileViewController::contentView()
{
    if (!m_contentView) {
        m_contentView = ui::View::make<ui::View>();
        m_contentView->setBackgroundColor(ui::Color::clear());
        m_contentView->addSubview(headView());
    }
    return m_contentView;
}

const std::shared_ptr<ZAVOAccountProfileHeadView>& ZAVOAccountProfileViewController::headView()
{
    if (!m_headView) {
        m_headView = ui::View::make<ZAVOAccountProfileHeadView>();
        std::weak_ptr<ui::ViewController> weak = weak_from_this();
        m_headView->setViewTapBlock([weak] {
            auto self = std::dynamic_pointer_cast<ZAVOAccountProfileViewController>(weak.lock());
            // Ownership is checked at the tap and not when the block is set, because the header is
            // made before an account has arrived and a login can change the answer.
            if (self && self->m_currentAccount && self->m_currentAccount->isMe())
                self->changeBackgroundImage();
        });
    }
    return m_headView;
}

const std::shared_ptr<ZAVOProfileDynamicInfoView>& ZAVOAccountProfileViewController::dynamicInfoView()
{
    if (!m_dynamicInfoView) {
        m_dynamicInfoView = ui::View::make<ZAVOProfileDynamicInfoView>();
        // The block may be made after the account is known, so it takes the current one here.
        // Later changes reach it through `setCurrentAccount`.
        m_dynamicInfoView->setCurrentAccount(m_currentAccount);
        std::weak_ptr<ui::ViewController> weak = weak_from_this();
        // Puts back the type read when the profile was loaded. `refreshVendor` and `refreshData`
        // read the account's type while the layout reads `m_currentUserType`, so the two have to
        // agree.
        m_dynamicInfoView->setNetRequestFinishBlock([weak] {
            auto self = std::dynamic_pointer_cast<ZAVOAccountProfileViewController>(weak.lock());
            if (self && self->m_currentAccount)
                self->m_currentAccount->setUserType(self->m_currentUserType);
        });
    }
    return m_dynamicInfoView;
}

const std::shared_ptr<ui::Toolbar>& ZAVOAccountProfileViewController::bottomToolBar()
{
    if (!m_bottomToolBar) {
        m_bottomToolBar = ui::View::make<ui::Toolbar>();
        // Only the message button is added here. The follow button joins in `refresh` once a
        // profile has come, since its look depends on the account.
        m_bottomToolBar->addSubview(messageButton());
    }
    return m_bottomToolBar;
}

const std::shared_ptr<ui::Button>& ZAVOAccountProfileViewController::messageButton()
{
    if (!m_messageButton) {
        m_messageButton = ui::View::make<ui::Button>();
        m_messageButton->setImage(ui::Image::imageNamed("topicReply"));
        m_messageButton->setTitle("私信");
        m_messageButton->titleLabel()->setFont(ui::Font::fontWithName("HiraginoSansGB-W3", 14));
        m_messageButton->setTitleColor(ZAVOColor::red());
        m_messageButton->setTitleEdgeInsets({ 0, 5, 0, 0 });
        std::weak_ptr<ui::ViewController> weak = weak_from_this();
        m_messageButton->addAction(
            [weak](ui::Control&) {
                if (auto self = std::dynamic_pointer_cast<ZAVOAccountProfileViewController>(weak.lock()))
                    self->openMail();
            },
            ui::ControlEvent::TouchUpInside);
    }
    return m_messageButton;
}

const std::shared_ptr<ui::Button>& ZAVOAccountProfileViewController::followButton()
{
    if (!m_followButton) {
        m_followButton = ui::View::make<ui::Button>();
        m_followButton->titleLabel()->setFont(ui::Font::fontWithName("HiraginoSansGB-W3", 14));
        m_followButton->setTitleColor(ZAVOColor::red());
        m_followButton->setTitleColor(ZAVOColor::purpleGrey(), ui::ControlState::Selected);
        // Title only: the pictures named like the titles are the follow
        // lists' 44-point badges, which carry their own text and would crowd
        // the title out of the bar button ("已…").
        m_followButton->setTitle("关注");
        m_followButton->setTitle("已关注", ui::ControlState::Selected);
        std::weak_ptr<ui::ViewController> weak = weak_from_this();
        m_followButton->addAction(
            [weak](ui::Control&) {
                if (auto self = std::dynamic_pointer_cast<ZAVOAccountProfileViewController>(weak.lock()))
                    self->updateFollowState();
            },
            ui::ControlEvent::TouchUpInside);
        // Must come after `m_followButton` is assigned, because the method returns at once while
        // that member is null. For the same reason earlier calls, such as the one in
        // `viewWillAppear`, have no effect until the button exists.
        setFollowButtonState();
    }
    return m_followButton;
}

const std::shared_ptr<ZAVOTopSegementView>& ZAVOAccountProfileViewController::topSegementView()
{
    if (!m_topSegementView) {
        std::weak_ptr<ui::ViewController> weak = weak_from_this();
        m_topSegementView = ui::View::make<ZAVOTopSegementView>(ui::Rect { 0, 0, ZAVOScreen::width(), kShopTabHeight }, [weak](uint32_t index) {
            auto self = std::dynamic_pointer_cast<ZAVOAccountProfileViewController>(weak.lock());
            // The tabs are made before the pager, so the pager is tested here.
            if (self && self->m_vendorDetailScrollView) {
                auto& pager = *self->m_vendorDetailScrollView;
                // Tab 1 on a pager 320 wide moves to x 320. This is the way from tab to page;
                // `scrollViewDidEndDecelerating` handles the way back after a swipe.
                pager.setContentOffset({ index * pager.width(), 0 }, false);
            }
        });
        m_topSegementView->setBackgroundColor(ui::Color::whiteColor());
        m_topSegementView->refreshMenusWithTitleArray({ "动态", "店铺" });
    }
    return m_topSegementView;
}

const std::shared_ptr<ui::ScrollView>& ZAVOAccountProfileViewController::vendorDetailScrollView()
{
    if (!m_vendorDetailScrollView) {
        m_vendorDetailScrollView = ui::View::make<ui::ScrollView>();
        m_vendorDetailScrollView->setBackgroundColor(ui::Color::clear());
        m_vendorDetailScrollView->setDelegate(std::dynamic_pointer_cast<ui::ScrollViewDelegate>(shared_from_this()));
        m_vendorDetailScrollView->setPagingEnabled(true);
        // A tap on the status bar scrolls the whole page, never a pane.
        m_vendorDetailScrollView->setScrollsToTop(false);
        m_vendorDetailScrollView->setShowsHorizontalScrollIndicator(false);
        m_vendorDetailScrollView->setShowsVerticalScrollIndicator(false);
        // A content height of 0 leaves nothing to scroll vertically, so the pager moves sideways
        // and up and down belongs to the page. The layout sets the width again from the real
        // bounds.
        m_vendorDetailScrollView->setContentSize({ ZAVOScreen::width() * kShopPageCount, 0 });
        m_vendorDetailContentView = ui::View::make<ui::View>();
        m_vendorDetailScrollView->addSubview(m_vendorDetailContentView);
        // For a shop owner the dynamic block lives inside the pager's first page; for an ordinary
        // user `refreshData` puts it straight into the page's content.
        m_vendorDetailContentView->addSubview(dynamicInfoView());
        // The list comes from the registry and can be null, in which case the second page stays
        // empty.
        if (auto& list = venderShopTableView())
            m_vendorDetailContentView->addSubview(list);
    }
    return m_vendorDetailScrollView;
}

const std::shared_ptr<ui::View>& ZAVOAccountProfileViewController::venderShopTableView()
{
    // Made once, with the shop known at that moment: later look-ups replace
    // `vendor` but not the list's shop.
    if (!m_venderShopTableViewMade) {
        // A flag is used and not a null test, because the registry may give no view and that
        // result has to stick too. `refreshData` reads the same flag to learn whether the list is
        // about to be made.
        m_venderShopTableViewMade = true;
        ZAVOScreenArguments arguments;
        // Without a shop the argument is left out altogether, and the list is still made.
        if (m_vendor)
            arguments.set(ZAVOArgumentKeys::kVendor, platform::store::ObjectPtr(m_vendor));
        m_venderShopTableView = ZAVOScreenRegistry::shared().makeView("ZAVOVenderShopTableView", arguments);
        if (auto list = std::dynamic_pointer_cast<ZAVOBaseViewWithTableView>(m_venderShopTableView)) {
            list->setScrollToTop(false);
            // The pane runs under the bottom bar: its last goods scroll up
            // clear of the bar, and a list too short to scroll leaves a drag
            // to the page around it.
            if (auto& table = list->tableview()) {
                auto inset = table->contentInset();
                inset.bottom = kBottomBarHeight;
                table->setContentInset(inset);
                table->setAlwaysBounceVertical(false);
            }
            // Dismisses the look-up's loading HUD and asks for the first page.
            list->refreshWithShowLoading(false);
        }
    }
    return m_venderShopTableView;
}

// Makes the title bar button for the account as it is now: settings on one's own page, the action
// menu on another's. The choice is fixed in the button, so `setCurrentAccount` makes a new one
// each time. It ends 5 short of the screen's right edge (-65 + 60).
std::shared_ptr<ui::Button> ZAVOAccountProfileViewController::makeRightButton()
{
    auto button = ui::View::make<ui::Button>(ui::Rect { ZAVOScreen::width() - 65, 0, 60, 44 });
    button->titleLabel()->setFont(ui::Font::fontWithName("HiraginoSansGB-W3", 15));
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    if (m_currentAccount && m_currentAccount->isMe()) {
        button->setTitle("设置");
        button->addAction([](ui::Control&) { router().goToPersonalDataViewControllerShowFinishButton(false); },
            ui::ControlEvent::TouchUpInside);
    } else {
        button->setImage(ui::Image::imageNamed(kMoreImageName));
        button->addAction(
            [weak](ui::Control&) {
                auto self = std::dynamic_pointer_cast<ZAVOAccountProfileViewController>(weak.lock());
                // Guests get the prompt in place of the menu, so the report and block actions
                // behind it are not reached by a guest from here.
                if (self && !self->checkAndPromptIsGuestAccount())
                    self->showActionPicker();
            },
            ui::ControlEvent::TouchUpInside);
    }
    return button;
}

// --- life --------------------------------------------------------------------

void ZAVOAccountProfileViewController::viewDidLoad()
{
    ZAVOBaseViewController::viewDidLoad();
    titleView()->setTitle("");
    titleView()->transBackgroundToClear();
    view()->addSubview(scrollView());
    // The scroll view fills the whole page, title bar area included, so the title bar has to be
    // lifted above it to stay visible and take taps.
    view()->bringSubviewToFront(titleView().get());
    refresh();
    view()->addSubview(bottomToolBar());
    // The bar stays hidden until `setCurrentAccount` gets an account that is not the user's own.
    bottomToolBar()->setHidden(true);
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    // A login can turn the shown user into oneself or change the relation to them, so the profile
    // is asked for again.
    platform::NotificationCenter::defaultCenter().addObserver(this, ZAVONotifications::kUserLogInFinish, [weak](const platform::Notification&) {
        if (auto self = std::dynamic_pointer_cast<ZAVOAccountProfileViewController>(weak.lock()))
            self->refresh();
    });
    ZAVOAutolayoutSubViews();
}

void ZAVOAccountProfileViewController::viewWillAppear(bool animated)
{
    ZAVOBaseViewController::viewWillAppear(animated);
    if (m_currentAccount)
        headView()->setCurrentAccount(m_currentAccount);
    // A follow or unfollow made on a page above changed the stored relation.
    setFollowButtonState();
}

// Loads the profile, and is run again by a login or by the retry under the header. Success and
// failure both end in a layout, either through `refreshVendor` or through `showHeaderAlone`.
void ZAVOAccountProfileViewController::refresh()
{
    // No user to ask for: the header alone, nothing sent.
    if (m_uid < 1) {
        showHeaderAlone();
        return;
    }
    ui::HUD::showWithStatus("加载中");
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    Account::retrieveProfileWithUid(
        m_uid,
        [weak](const Account::Ptr& account) {
            auto self = std::dynamic_pointer_cast<ZAVOAccountProfileViewController>(weak.lock());
            if (!self)
                return;
            HUDZAVOAddition::dismiss();
            // An answer without an account counts as a failure to decode: the stored user fills
            // the header and the retry is offered.
            if (!account) {
                self->showHeaderAlone();
                self->showRetry(platform::Error(platform::Error::kURLErrorDomain, platform::Error::kCannotDecode));
                return;
            }
            // Set ahead of the steps below, because the layout shows nothing under the header
            // without it. It is not taken back, so a later failed load leaves the shown profile
            // alone.
            self->m_loaded = true;
            self->hideLoadFailure();
            self->setCurrentAccount(account);
            // Repeated loads come through here as well, and the button must be added to the bar
            // just once.
            if (!self->followButton()->superview())
                self->bottomToolBar()->addSubview(self->followButton());
            // A login on this page changes whose relation the look shows.
            self->setFollowButtonState();
            // Has to be stored before `refreshVendor`, whose path can lay the page out at once and
            // picks the layout by this value.
            self->m_currentUserType = account->userType();
            self->refreshVendor();
        },
        [weak](const platform::Error& error) {
            auto self = std::dynamic_pointer_cast<ZAVOAccountProfileViewController>(weak.lock());
            if (!self)
                return;
            self->errorBlock()(error);
            // Comes before `showRetry`, which measures the header's bottom edge and needs the
            // header laid out.
            self->showHeaderAlone();
            self->showRetry(error);
        });
}

void ZAVOAccountProfileViewController::showRetry(const platform::Error& error)
{
    // A profile shown stays; before one came, the page under the header
    // says so and asks again.
    if (m_loaded)
        return;
    ui::Rect page = view()->bounds();
    // The header's bottom is converted into the page's coordinates, so a scrolled page is measured
    // rightly. On a view 568 high with the header's bottom at 244, the notice starts at 244 and is
    // 324 high.
    const double top = headView()->convertRectTo(headView()->bounds(), view().get()).maxY();
    page.origin.y = top;
    page.size.height -= top;
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    showLoadFailure(error, [weak] {
        if (auto self = std::dynamic_pointer_cast<ZAVOAccountProfileViewController>(weak.lock()))
            self->refresh();
    }, page);
}

void ZAVOAccountProfileViewController::showHeaderAlone()
{
    // The header may show what the store knows of this user, but `m_currentAccount` is left alone:
    // the right button, the bottom bar and the tap on the header still wait for a loaded profile.
    if (m_uid >= 1)
        if (auto stored = Account::account(m_uid))
            headView()->setCurrentAccount(stored);
    ZAVOAutolayoutSubViews();
}

// Hands the account to the views that already exist and makes no header, dynamic block or bar for
// it. Those made later fetch the account themselves or are given it by `refreshData`.
void ZAVOAccountProfileViewController::setCurrentAccount(const std::shared_ptr<Account>& account)
{
    m_currentAccount = account;
    if (m_headView)
        m_headView->setCurrentAccount(account);
    // The old button's title and action belong to the earlier account or login state, so it is
    // taken off before a new one is added; otherwise the two would lie on top of each other.
    if (m_rightButton) {
        m_rightButton->removeFromSuperview();
        m_rightButton.reset();
    }
    m_rightButton = makeRightButton();
    titleView()->addSubview(m_rightButton);
    if (m_dynamicInfoView)
        m_dynamicInfoView->setCurrentAccount(account);
    if (m_bottomToolBar)
        m_bottomToolBar->setHidden(!account || account->isMe());
}

// Shop owners need two look-ups in a row, uid to shop id and shop id to shop, before the tabs are
// built. Other users, or no account, go straight to `refreshData`.
void ZAVOAccountProfileViewController::refreshVendor()
{
    if (!m_currentAccount || !isShopOwnerType(m_currentAccount->userType())) {
        refreshData();
        return;
    }
    ui::HUD::showWithStatus("加载中");
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    // Either failure still builds both tabs, the list then without a shop.
    // The tabs come first: the list's first load dismisses the HUD, which
    // would otherwise take the error away as soon as it shows.
    auto failed = [weak](const platform::Error& error) {
        auto self = std::dynamic_pointer_cast<ZAVOAccountProfileViewController>(weak.lock());
        if (!self)
            return;
        self->refreshData();
        self->errorBlock()(error);
    };
    Vendor::gerVendorIdByUid(
        m_currentAccount->uid(),
        [weak, failed](const std::string& vendorId) {
            // If the page has gone there is nobody to show the shop to, so the second request is
            // not sent.
            if (!weak.lock())
                return;
            Vendor::getVendorDetailWithVendorId(
                vendorId,
                [weak](const std::shared_ptr<Vendor>& vendor) {
                    auto self = std::dynamic_pointer_cast<ZAVOAccountProfileViewController>(weak.lock());
                    if (!self)
                        return;
                    // Stored before `refreshData`, because the shop list is made in there and
                    // takes `m_vendor` just at that moment.
                    self->m_vendor = vendor;
                    self->refreshData();
                },
                failed);
        },
        failed);
}

// Adds the views the user type calls for, then lays out. It runs after every successful load, so
// each view is added only if it is not yet in the content view.
void ZAVOAccountProfileViewController::refreshData()
{
    headView()->setCurrentAccount(m_currentAccount);
    // -1 stands for no account. It differs from 0, so the ordinary dynamic block is not added.
    int16_t type = m_currentAccount ? m_currentAccount->userType() : -1;
    if (type == 0 && dynamicInfoView()->superview() != contentView().get())
        contentView()->addSubview(dynamicInfoView());
    if (isShopOwnerType(type)) {
        // The list's first load dismisses the look-up's HUD; a list made on
        // an earlier load, or none registered, would leave it spinning.
        bool listLoadsNow = !m_venderShopTableViewMade;
        // The tabs must exist before the pager does: the layout tests the pager's pointer alone
        // and then uses the tabs as well.
        if (topSegementView()->superview() != contentView().get())
            contentView()->addSubview(topSegementView());
        if (vendorDetailScrollView()->superview() != contentView().get())
            contentView()->addSubview(vendorDetailScrollView());
        // The HUD is left for the list to dismiss only if the list was made in this very call and
        // is a table view that was told to load. In the other cases it is dismissed here.
        if (!listLoadsNow || !std::dynamic_pointer_cast<ZAVOBaseViewWithTableView>(m_venderShopTableView))
            HUDZAVOAddition::dismiss();
    }
    ZAVOAutolayoutSubViews();
    // Comes after the layout because the tab callback multiplies the index by the pager's width,
    // and before the layout that product would be 0, the first page.
    if (isShopOwnerType(type) && m_showShop)
        topSegementView()->setSelectedIndex(kShopTabIndex);
}

// Places everything from the top down, with `contentHeight` as the running bottom edge. It can be
// run at any time after the view exists: parts not made yet are skipped, and until a profile has
// loaded the content is just the header.
void ZAVOAccountProfileViewController::ZAVOAutolayoutSubViews()
{
    ui::Rect bounds = view()->bounds();
    scrollView()->setFrame(bounds);
    headView()->setFrame({ 0, 0, bounds.width(), ZAVOAccountProfileHeadView::kHeight });
    double contentHeight = ZAVOAccountProfileHeadView::kHeight;
    // An ordinary user's content ends 49 below the block: room for the bottom bar.
    if (m_loaded && m_currentUserType == 0 && m_dynamicInfoView) {
        m_dynamicInfoView->setFrame({ 0, contentHeight, bounds.width(), ZAVOProfileDynamicInfoView::kHeight });
        contentHeight += ZAVOProfileDynamicInfoView::kHeight + kBottomBarHeight;
    }
    // A shop owner's: tabs, then a pager one screen high (less the tabs and
    // the title bar) whose first page cuts the dynamic block to its height;
    // the content ends at the pager's bottom.
    if (m_loaded && isShopOwnerType(m_currentUserType) && m_vendorDetailScrollView) {
        const double width = bounds.width();
        // With the header at 244, the tabs run from 244 to 279 and the pager starts at 279.5,
        // leaving half a point between them.
        m_topSegementView->setFrame({ 0, contentHeight, width, kShopTabHeight });
        const double pagerTop = contentHeight + kShopTabHeight + 0.5;
        // In a view 568 high with a title bar ending at 64, the pager is 568 - 35 - 64 = 469 high
        // and the content ends at 748.5. Scrolled fully, by 180.5, the tabs rest at 63.5, right
        // under the title bar, and the pager fills the rest. The `max` keeps a very small view
        // from giving a negative height.
        const double pagerHeight = std::max(0.0, bounds.height() - kShopTabHeight - titleView()->frame().maxY());
        m_vendorDetailScrollView->setFrame({ 0, pagerTop, width, pagerHeight });
        m_vendorDetailScrollView->setContentSize({ width * kShopPageCount, 0 });
        m_vendorDetailContentView->setFrame({ 0, 0, width * kShopPageCount, pagerHeight });
        dynamicInfoView()->setFrame({ 0, 0, width, ZAVOProfileDynamicInfoView::kHeight });
        // One page width to the right, to match the second tab. The pointer is read directly, as
        // the accessor would make the list if it were not there.
        if (m_venderShopTableView)
            m_venderShopTableView->setFrame({ width, 0, width, pagerHeight });
        contentHeight = pagerTop + pagerHeight;
    }
    contentView()->setFrame({ 0, 0, bounds.width(), contentHeight });
    scrollView()->setContentSize({ bounds.width(), contentHeight });
    if (m_bottomToolBar) {
        m_bottomToolBar->setFrame({ 0, bounds.height() - kBottomBarHeight, bounds.width(), kBottomBarHeight });
        // The two buttons are centred at a quarter and three quarters of the bar. On a bar 320
        // wide, follow starts at 80 - 40 = 40 and message at 240 - 40 = 200.
        double centre = bounds.width() / 2;
        if (m_followButton)
            m_followButton->setFrame({ centre * 0.5 - kBarButtonWidth / 2, 0, kBarButtonWidth, kBottomBarHeight });
        messageButton()->setFrame({ centre * 1.5 - kBarButtonWidth / 2, 0, kBarButtonWidth, kBottomBarHeight });
    }
    view()->layoutIfNeeded();
}

void ZAVOAccountProfileViewController::scrollViewDidScroll(ui::ScrollView& scroll)
{
    // This page is the delegate of the pager too, and the pager's sideways movement must not
    // stretch the header or fade the title bar.
    if (&scroll != m_scrollView.get())
        return;
    double y = scroll.contentOffset().y;
    // Above the top the header is stretched, and below it the title bar fades in. The inset is
    // taken off first: at y -30 with a top inset of 20 the pull is 10, and at -10 it comes out
    // negative, which the header treats as 0.
    if (y < 0)
        headView()->scrolloffset(-(y + scroll.contentInset().top));
    else
        titleView()->transBackGroundToDefaultColorWithAlpha(std::min(y / kTitleFadeDistance, 1.0));
}

void ZAVOAccountProfileViewController::scrollViewDidEndDecelerating(ui::ScrollView& scroll)
{
    // After a swipe between the pages the tabs catch up with the pager. The page's own scroll view
    // reports here as well and is ignored.
    if (&scroll == m_vendorDetailScrollView.get() && m_topSegementView)
        m_topSegementView->followPager(scroll, kShopPageCount);
}

// --- follow bar and user menu -------------------------------------------------

void ZAVOAccountProfileViewController::setFollowButtonState()
{
    if (!m_followButton || !m_currentAccount)
        return;
    switch (m_currentAccount->followStatus()) {
    case 0:
        m_followButton->setSelected(false);
        break;
    case 1:
        // The title is set again because an earlier mutual follow may have left "互相关注" on the
        // selected state.
        m_followButton->setTitle("已关注", ui::ControlState::Selected);
        m_followButton->setSelected(true);
        break;
    case 2:
        m_followButton->setTitle("互相关注", ui::ControlState::Selected);
        m_followButton->setSelected(true);
        break;
    // An unknown status leaves the button as it is.
    default:
        break;
    }
}

void ZAVOAccountProfileViewController::updateFollowState()
{
    // Acts on the look the bar shows: a later load of the profile does not
    // change the look, so the stored status may say otherwise.
    const bool unfollow = m_followButton && m_followButton->isSelected();
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    // `unfollow` is copied into both callbacks. By the time the message is chosen,
    // `setFollowButtonState` may already have flipped the button, and the message has to name the
    // action that was asked for.
    auto success = [weak, unfollow] {
        auto self = std::dynamic_pointer_cast<ZAVOAccountProfileViewController>(weak.lock());
        if (!self)
            return;
        // The relation was asked again with the change: the bar and the
        // header's counts show the service's.
        self->setFollowButtonState();
        if (self->m_currentAccount)
            self->headView()->setCurrentAccount(self->m_currentAccount);
        HUDZAVOAddition::showResult(ui::HUDStyle::Success, unfollow ? "取消关注成功" : "加关注成功");
    };
    auto failure = [unfollow](const platform::Error& error) {
        ZAVOListSupport::showFailureMessage(error, unfollow ? "取消关注失败" : "加关注失败");
    };
    // Without an account the uid passed on is 0.
    ZAVOFollowAction::perform(m_currentAccount ? m_currentAccount->uid() : 0, unfollow, success, failure);
}

void ZAVOAccountProfileViewController::openMail()
{
    // Writing a message needs a real login, so a guest is sent to the login page and the tap is
    // not carried on afterwards.
    if (Account::isGuestAccount()) {
        router().gotoLogin();
        return;
    }
    if (m_currentAccount)
        ZAVOAccountAction::goToMailDetailViewControllerWithFansId(std::to_string(m_currentAccount->uid()));
}

void ZAVOAccountProfileViewController::showActionPicker()
{
    auto alert = ui::AlertController::alertControllerWithTitle(std::nullopt, std::nullopt, ui::AlertControllerStyle::ActionSheet);
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    // Wraps a member function as an alert action. The page is looked up again when the action is
    // chosen, so an open sheet does not keep it alive.
    auto call = [weak](void (ZAVOAccountProfileViewController::*operation)()) {
        return [weak, operation](ui::AlertAction&) {
            if (auto self = std::dynamic_pointer_cast<ZAVOAccountProfileViewController>(weak.lock()))
                ((*self).*operation)();
        };
    };
    alert->addAction(ui::AlertAction::make("取消", ui::AlertActionStyle::Cancel));
    alert->addAction(ui::AlertAction::make("举报(他/她)", ui::AlertActionStyle::Default, call(&ZAVOAccountProfileViewController::reportAccount)));
    alert->addAction(ui::AlertAction::make("屏蔽私信", ui::AlertActionStyle::Default, call(&ZAVOAccountProfileViewController::closeOffAccount)));
    presentViewController(alert, true);
}

void ZAVOAccountProfileViewController::reportAccount()
{
    router().goToReportViewController(m_currentAccount);
}

void ZAVOAccountProfileViewController::closeOffAccount()
{
    ui::HUD::showWithStatus("加载中");
    // The error block is copied before the request, so neither callback refers to the page and the
    // result can be reported after it is gone.
    auto failure = errorBlock();
    Account::closeOffUserWithUserUid(
        m_uid, [] { HUDZAVOAddition::showResult(ui::HUDStyle::Success, "屏蔽私信成功"); },
        [failure](const platform::Error& error) { failure(error); });
}

// --- background photo -------------------------------------------------------

void ZAVOAccountProfileViewController::changeBackgroundImage()
{
    if (!ui::ImagePickerController::isSourceTypeAvailable(ui::ImagePickerSourceType::Camera)) {
        presentPicker(ui::ImagePickerSourceType::PhotoLibrary);
        return;
    }
    auto sheet = ui::AlertController::alertControllerWithTitle(std::string("更换背景"), std::string(), ui::AlertControllerStyle::ActionSheet);
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    auto pick = [weak](ui::ImagePickerSourceType source) {
        return [weak, source](ui::AlertAction&) {
            if (auto self = std::dynamic_pointer_cast<ZAVOAccountProfileViewController>(weak.lock()))
                self->presentPicker(source);
        };
    };
    sheet->addAction(ui::AlertAction::make("取消", ui::AlertActionStyle::Cancel));
    sheet->addAction(ui::AlertAction::make("拍照", ui::AlertActionStyle::Default, pick(ui::ImagePickerSourceType::Camera)));
    sheet->addAction(ui::AlertAction::make("相册", ui::AlertActionStyle::Default, pick(ui::ImagePickerSourceType::PhotoLibrary)));
    presentViewController(sheet, true);
}

void ZAVOAccountProfileViewController::presentPicker(ui::ImagePickerSourceType source)
{
    auto picker = ui::ViewController::make<ui::ImagePickerController>();
    picker->setSourceType(source);
    // Editing lets the user crop, which is why the picked info may hold an edited image beside the
    // original.
    picker->setAllowsEditing(true);
    picker->setDelegate(std::dynamic_pointer_cast<ui::ImagePickerControllerDelegate>(shared_from_this()));
    presentViewController(picker, true);
}

void ZAVOAccountProfileViewController::imagePickerControllerDidCancel(ui::ImagePickerController& picker)
{
    picker.dismissViewController(true);
}

void ZAVOAccountProfileViewController::imagePickerControllerDidFinishPickingMediaWithInfo(ui::ImagePickerController& picker,
    const ui::ImagePickerMediaInfo& info)
{
    // The user's crop wins, and the original is used if there is none.
    auto picked = info.editedImage ? info.editedImage : info.originalImage;
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    // The upload waits until the picker has closed, so that its HUD and the header's dissolve
    // happen on the visible page.
    picker.dismissViewController(true, [weak, picked] {
        if (auto self = std::dynamic_pointer_cast<ZAVOAccountProfileViewController>(weak.lock()))
            self->uploadBackground(picked);
    });
}

// Shrinks or stretches the picture to the header's size, uploads it for the logged-in user and
// shows the same picture when the upload has succeeded. The header keeps its old background if
// anything fails.
void ZAVOAccountProfileViewController::uploadBackground(const std::shared_ptr<ui::Image>& picked)
{
    // The header's laid-out size is the target size, for example 320 by 244. Before the first
    // layout it could be empty, which the check below catches.
    ui::Size header = headView()->bounds().size;
    auto me = Account::me();
    // A picture without area (or that did not decode) is not sent.
    if (!picked || picked->size().width <= 0 || picked->size().height <= 0 || header.width <= 0 || header.height <= 0 || !me) {
        HUDZAVOAddition::dismiss();
        return;
    }
    auto scaled = picked->resized(header, 1.0);
    if (!scaled) {
        HUDZAVOAddition::dismiss();
        return;
    }
    ui::HUD::showWithStatus("上传中", ui::HUDMaskType::Clear);
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    // The upload is given a function and not finished data, so it can ask for the JPEG at the
    // quality it wants. The function holds `scaled`, which keeps the picture alive for as long as
    // it may be called.
    me->uploadBGImage([scaled](double quality) { return scaled->jpegData(quality); },
        [weak, scaled] {
            // Done before the page is looked up, so the HUD goes away even if the user has left
            // the page meanwhile.
            HUDZAVOAddition::dismiss();
            auto self = std::dynamic_pointer_cast<ZAVOAccountProfileViewController>(weak.lock());
            if (!self)
                return;
            auto head = self->headView();
            // Shows the picture already in memory with no new download. The header is held
            // strongly in the block so that it lasts until the dissolve has run it.
            ui::Animator::transition(head, ZAVOAccountProfileHeadView::kDissolve, ui::AnimationTransition::CrossDissolve,
                [head, scaled] { head->setBackImg(scaled); });
        },
        [weak](const platform::Error& error) {
            if (auto self = std::dynamic_pointer_cast<ZAVOAccountProfileViewController>(weak.lock()))
                self->errorBlock()(error);
        });
}
