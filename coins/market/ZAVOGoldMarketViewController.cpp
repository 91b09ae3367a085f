/*
 * Runs a shop page where ticked gifts are paid for from the account's coins. An appearance starts
 * the load, which fetches the coins and, once they prove usable, the gifts; that reply replaces
 * the list, clears the ticks and redraws the table. A tap on a row flips the flag on its Gift, and
 * the count, total and button state are worked out again from those flags, while a second list
 * keeps the ticking order for the exchange page. Callbacks hold the page weakly, so a reply or tap
 * that comes after it is gone does nothing.
 */
#include "coins/market/ZAVOGoldMarketViewController.h"

#include "coins/ZAVOCoinLedger.h"
#include "coins/ZAVOCoinsPalette.h"
#include "coins/market/ZAVOGoldMarketTableCell.h"
#include "coins/market/ZAVOReceiveAddressViewController.h"
#include "frame/router/ZAVOViewControllerTransManage.h"
#include "frame/viewadditions/HUDZAVOAddition.h"
#include "frame/viewadditions/ZAVOColor.h"
#include "platform/foundation/Logger.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Url.h"
#include "platform/ui/controls/HUD.h"
#include "platform/ui/core/Screen.h"
#include "platform/ui/text/Font.h"
#include "service/account/Account.h"
#include "service/coins/Gift.h"
#include "service/support/ZAVOEntityListImport.h"

#include <algorithm>

namespace {

using Router = ZAVOViewControllerTransManage;

ui::Color violet() { return ZAVOColor::purpleGrey(); }
using ZAVOCoinsPalette::orange;

// The one place that sets the font of the page's three text lines; a caller chooses size and
// colour, and layoutPage() gives each label its frame later.
std::shared_ptr<ui::Label> pageLabel(double size, const ui::Color& colour)
{
    auto label = ui::View::make<ui::Label>();
    label->setFont(ui::Font::fontWithName("HiraginoSansGB-W3", size));
    label->setTextColor(colour);
    return label;
}

} // namespace

ZAVOGoldMarketViewController::ZAVOGoldMarketViewController() = default;

ZAVOGoldMarketViewController::~ZAVOGoldMarketViewController() = default;

// Needs the page to be owned by a shared_ptr already, because shared_from_this() throws otherwise.
// The getters that call it therefore cannot run from the constructor.
std::weak_ptr<ZAVOGoldMarketViewController> ZAVOGoldMarketViewController::weakSelf()
{
    return std::static_pointer_cast<ZAVOGoldMarketViewController>(shared_from_this());
}

// Built on the first call and kept, like the other view getters here, so any method may ask for a
// view without caring who came first. The frame leaves 5 free at the right edge: on a screen 320
// wide it runs from 255 to 315.
const std::shared_ptr<ui::Button>& ZAVOGoldMarketViewController::rightButton()
{
    if (!m_rightButton) {
        m_rightButton = ui::View::make<ui::Button>(ui::Rect { ui::Screen::main().bounds().width() - 65, 0, 60, 44 });
        m_rightButton->setBackgroundColor(ui::Color::clear());
        m_rightButton->setTitle("金币规则");
        m_rightButton->setTitleColor(ui::Color::whiteColor());
        m_rightButton->titleLabel()->setFont(ui::Font::fontWithName("HiraginoSansGB-W3", 12));
        auto weak = weakSelf();
        m_rightButton->addAction(
            [weak](ui::Control&) {
                auto self = weak.lock();
                if (!self)
                    return;
                // Set before the router is called, so that viewWillAppear() finds it on the way
                // back and keeps the list and its ticks.
                self->m_isEnterSubViewController = true;
                Router::sharedInstance().gotoWebViewControllerWithUrl(Router::webSiteAddress(kRulesPath), std::nullopt);
            },
            ui::ControlEvent::TouchUpInside);
    }
    return m_rightButton;
}

const std::shared_ptr<ui::Label>& ZAVOGoldMarketViewController::myCoinsLabel()
{
    if (!m_myCoinsLabel)
        m_myCoinsLabel = pageLabel(12, violet());
    return m_myCoinsLabel;
}

const std::shared_ptr<ui::TableView>& ZAVOGoldMarketViewController::tableView()
{
    if (!m_tableView) {
        m_tableView = ui::View::make<ui::TableView>(ui::Rect {});
        m_tableView->setBackgroundColor(ui::Color::clear());
        m_tableView->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
        m_tableView->setAutoresizingMask(ui::AutoresizingMask::FlexibleWidth | ui::AutoresizingMask::FlexibleHeight);
        m_tableView->registerCell(ZAVOGoldMarketTableCell::kReuseIdentifier, [] { return std::make_shared<ZAVOGoldMarketTableCell>(); });
        // The aliasing constructor gives a pointer to the interface part of this page that shares
        // the page's own reference count. Wrapping the bare this pointer would start a second
        // count and delete the page twice.
        auto self = shared_from_this();
        m_tableView->setDataSource(std::shared_ptr<ui::TableViewDataSource>(self, this));
        m_tableView->setDelegate(std::shared_ptr<ui::TableViewDelegate>(self, this));
    }
    return m_tableView;
}

const std::shared_ptr<ui::Label>& ZAVOGoldMarketViewController::infoLabel()
{
    if (!m_infoLabel)
        m_infoLabel = pageLabel(12, violet());
    return m_infoLabel;
}

const std::shared_ptr<ui::Label>& ZAVOGoldMarketViewController::totalCoinsLabel()
{
    if (!m_totalCoinsLabel)
        m_totalCoinsLabel = pageLabel(14, orange());
    return m_totalCoinsLabel;
}

// Starts disabled and grey, the state checkExchangeButton() gives for a total of 0, so the button
// is right before anything is loaded.
const std::shared_ptr<ui::Button>& ZAVOGoldMarketViewController::exchangeButton()
{
    if (!m_exchangeButton) {
        m_exchangeButton = ui::View::make<ui::Button>(ui::Rect { 0, 0, 80, 30 });
        m_exchangeButton->setTitle("兑换");
        m_exchangeButton->setTitleColor(ui::Color::whiteColor());
        // The disabled state gets its own white title, so only the background tells the two states
        // apart.
        m_exchangeButton->setTitleColor(ui::Color::whiteColor(), ui::ControlState::Disabled);
        m_exchangeButton->titleLabel()->setFont(ui::Font::fontWithName("HiraginoSansGB-W6", 16));
        // Half the height of 30, which makes the ends full half circles.
        m_exchangeButton->setCornerRadius(15);
        m_exchangeButton->setClipsToBounds(true);
        m_exchangeButton->setEnabled(false);
        m_exchangeButton->setBackgroundColor(ZAVOColor::grey());
        auto weak = weakSelf();
        m_exchangeButton->addAction(
            [weak](ui::Control&) {
                if (auto self = weak.lock())
                    self->exchange();
            },
            ui::ControlEvent::TouchUpInside);
    }
    return m_exchangeButton;
}

void ZAVOGoldMarketViewController::viewDidLoad()
{
    ZAVOBaseViewController::viewDidLoad();
    titleView()->setTitle("金币商城");
    titleView()->addSubview(rightButton());
    view()->addSubview(myCoinsLabel());
    view()->addSubview(tableView());
    view()->addSubview(infoLabel());
    view()->addSubview(totalCoinsLabel());
    view()->addSubview(exchangeButton());
    // Must come before checkStatus(), which reads the coins from m_me and shows 0 without it. The
    // account is taken once here; loadData() does nothing while it is null.
    m_me = Account::me();
    checkStatus();
}

// Stacks the page from the title bar down: a strip of 30 for the coins, the table, and a foot of
// 45 for the totals. With a title bar ending at 64 on a page 568 high, the table runs from 94 to
// 523 and the foot is centred on 545.5. The table comes first because the other rows are placed
// from its edges, and the max keeps its height from going negative on a very low page.
void ZAVOGoldMarketViewController::layoutPage()
{
    ui::Rect page = view()->bounds();
    double top = titleView()->bottom() + 30;
    tableView()->setFrame({ 0, top, page.width(), std::max(0.0, page.height() - 45 - top) });
    myCoinsLabel()->sizeToFit();
    myCoinsLabel()->setLeft(15);
    myCoinsLabel()->setCenterY(tableView()->top() - 15);
    double line = tableView()->bottom() + 22.5;
    infoLabel()->sizeToFit();
    infoLabel()->setLeft(15);
    infoLabel()->setCenterY(line);
    totalCoinsLabel()->sizeToFit();
    // Depends on the width infoLabel() has just been fitted to, so the two labels must be sized
    // and placed in this order.
    totalCoinsLabel()->setLeft(infoLabel()->right() + 15);
    totalCoinsLabel()->setCenterY(line);
    exchangeButton()->setRight(page.width() - 15);
    exchangeButton()->setCenterY(line);
}

void ZAVOGoldMarketViewController::viewWillAppear(bool animated)
{
    ZAVOBaseViewController::viewWillAppear(animated);
    layoutPage();
    if (!m_isEnterSubViewController)
        loadData();
    // The balance is the account's, which an exchange made meanwhile lowered.
    checkStatus();
    // Cleared only after it was read above, so it excuses a single appearance; coming back from a
    // page that something else pushed loads again.
    m_isEnterSubViewController = false;
}

void ZAVOGoldMarketViewController::viewDidAppear(bool animated)
{
    ZAVOBaseViewController::viewDidAppear(animated);
    registerForNotifications();
}

// Runs at each appearance, but the token kept in m_observer lets only the first one subscribe; a
// second subscription would do the work twice for each notification.
void ZAVOGoldMarketViewController::registerForNotifications()
{
    if (m_observer)
        return;
    auto weak = weakSelf();
    m_observer = platform::NotificationCenter::defaultCenter().observe(ZAVOReceiveAddressViewController::kCoinsChangedNotification, [weak](const platform::Notification&) {
        // Put off to the main run loop, so the table is not rebuilt inside the call that posts the
        // notification. The page may go in between, hence the second lock.
        platform::RunLoop::main().post([weak] {
            auto self = weak.lock();
            if (!self)
                return;
            // The ticks go first, since both the totals and the redrawn cells are read from the
            // gifts' flags.
            self->clearSelected();
            self->checkStatus();
            self->tableView()->reloadData();
        });
    });
}

// Chains two requests under one m_loading flag: the gifts are asked for only after a usable
// balance, and the flag falls only when the gifts arrive or either step fails. Every failure ends
// in loadFailed(), which lowers the flag so that a later load can start.
void ZAVOGoldMarketViewController::loadData()
{
    // One load at a time: an appearance while one runs starts none.
    if (m_loading || !m_me)
        return;
    m_loading = true;
    HUDZAVOAddition::showLoading();
    auto weak = weakSelf();
    auto failed = [weak](const platform::Error& error) {
        if (auto self = weak.lock())
            self->loadFailed(error);
    };
    m_me->syncMyCoinsSuccess(
        [weak, failed](int64_t coins) {
            auto self = weak.lock();
            if (!self)
                return;
            // A balance that does not fit 32 bits is a reply we cannot use.
            auto balance = ZAVOCoinLedger::balanceOf(coins);
            if (!balance) {
                platform::log::warn("gold market: coin count out of range: {}", coins);
                self->loadFailed(ZAVOEntityListImport::badReplyError());
                return;
            }
            // Stored on the account before the gifts are asked for, so the new balance stays even
            // if the second request fails.
            self->m_me->setCoins(*balance);
            self->checkGoldLabel();
            Gift::retrieveGiftsSuccess(
                [weak](const std::vector<std::shared_ptr<Gift>>& gifts) {
                    auto self = weak.lock();
                    if (!self)
                        return;
                    self->m_loading = false;
                    self->hideLoadFailure();
                    self->m_gifts = gifts;
                    // Works on the list assigned just above, so it must follow that assignment; it
                    // also drops the ticking order, which still points at the old gifts.
                    self->clearSelected();
                    self->checkStatus();
                    self->tableView()->reloadData();
                    HUDZAVOAddition::dismissAfterDelay(0.5);
                },
                failed);
        },
        failed);
}

// The common end of a failed load. A cancelled request only takes the loading message away; other
// errors show a message, and with an empty list also a failure view over the table whose retry
// calls loadData() again.
void ZAVOGoldMarketViewController::loadFailed(const platform::Error& error)
{
    m_loading = false;
    if (error.code == platform::Error::kCancelled) {
        HUDZAVOAddition::dismiss();
        return;
    }
    HUDZAVOAddition::showResult(ui::HUDStyle::Error, "获取积分榜失败");
    // Gifts shown stay; without any the list's area tells the failure.
    if (!m_gifts.empty())
        return;
    auto weak = weakSelf();
    showLoadFailure(error, [weak] {
        if (auto self = weak.lock())
            self->loadData();
    }, tableView()->frame());
}

// Counted from the flags on the gifts, not from m_selectedGiftsArray, so it is right even before
// toggleSelectedButtonAtIndexPath() has updated that list.
int64_t ZAVOGoldMarketViewController::selectedCount() const
{
    return ZAVOCoinLedger::selectedCount(m_gifts);
}

int64_t ZAVOGoldMarketViewController::totalCoins() const
{
    return ZAVOCoinLedger::totalCoins(m_gifts);
}

// Call this after each change to the ticks or the coins; the three parts recompute from m_gifts
// and m_me and keep nothing of their own.
void ZAVOGoldMarketViewController::checkStatus()
{
    resetInfoLabelText();
    checkExchangeButton();
    checkGoldLabel();
}

void ZAVOGoldMarketViewController::resetInfoLabelText()
{
    infoLabel()->setText(std::to_string(selectedCount()) + "件商品，需要金币: ");
    totalCoinsLabel()->setText(std::to_string(totalCoins()));
    // New text changes the width of the first label, and the total stands to its right, so the
    // foot is laid out again once there is a view to measure against.
    if (isViewLoaded())
        layoutPage();
}

// Compares the total with the balance, 0 without an account. With 1260 coins a total of 1260
// enables the button, while 1261 and 0 both leave it grey.
void ZAVOGoldMarketViewController::checkExchangeButton()
{
    bool enabled = ZAVOCoinLedger::canExchange(m_me ? m_me->coins() : 0, totalCoins());
    exchangeButton()->setEnabled(enabled);
    exchangeButton()->setBackgroundColor(enabled ? ui::Color::rgb(72, 190, 106) : ZAVOColor::grey());
}

void ZAVOGoldMarketViewController::checkGoldLabel()
{
    myCoinsLabel()->setText("我的金币: " + std::to_string(m_me ? m_me->coins() : 0));
    myCoinsLabel()->sizeToFit();
}

void ZAVOGoldMarketViewController::clearSelected()
{
    for (auto& gift : m_gifts)
        if (gift->isSelected())
            gift->setIsSelected(false);
    // Back to no list at all, which differs from the empty list left when the user unticks the
    // last gift.
    m_selectedGiftsArray.reset();
}

// Flips the flag on the gift, refreshes the totals, then brings the ticking order in line. A row
// outside the list, or a gift without a usable price, changes nothing.
void ZAVOGoldMarketViewController::toggleSelectedButtonAtIndexPath(const ui::IndexPath& indexPath)
{
    if (indexPath.row < 0 || size_t(indexPath.row) >= m_gifts.size())
        return;
    auto gift = m_gifts[size_t(indexPath.row)];
    if (!ZAVOCoinLedger::isTickable(*gift)) {
        platform::log::warn("gold market: gift {} has no usable price", gift->giftId());
        return;
    }
    gift->setIsSelected(!gift->isSelected());
    checkStatus();
    auto weak = weakSelf();
    // Reads the flag when it runs, not when it was posted, so two quick taps end on the right
    // picture. Without a cell for that row the cast gives null and nothing is drawn;
    // cellForRowAtIndexPath() sets the tick when the row is next built.
    platform::RunLoop::main().post([weak, indexPath, gift] {
        auto self = weak.lock();
        if (!self)
            return;
        if (auto cell = std::dynamic_pointer_cast<ZAVOGoldMarketTableCell>(self->tableView()->cellForRowAtIndexPath(indexPath)))
            cell->selectButton()->setSelected(gift->isSelected());
    });
    if (!m_selectedGiftsArray) {
        m_selectedGiftsArray.emplace();
        m_selectedGiftsArray->reserve(1);
    }
    auto& selected = *m_selectedGiftsArray;
    if (gift->isSelected())
        selected.push_back(gift);
    else
        selected.erase(std::remove(selected.begin(), selected.end(), gift), selected.end());
}

void ZAVOGoldMarketViewController::openGiftDetail(const std::shared_ptr<Gift>& gift)
{
    // Only a web address opens; anything else does nothing.
    if (!gift || gift->taobaoUrl().empty() || !platform::Url(gift->taobaoUrl()).isWebAddress())
        return;
    m_isEnterSubViewController = true;
    Router::sharedInstance().gotoWebViewControllerWithUrl(gift->taobaoUrl(), gift->giftDesc());
}

// Hands over a copy of the ticking order, so clearing the ticks later leaves this vector as it
// was. The flag set first keeps the ticks for a return without an exchange.
void ZAVOGoldMarketViewController::exchange()
{
    m_isEnterSubViewController = true;
    Router::sharedInstance().goToReceiveAddressViewController(m_selectedGiftsArray.value_or(std::vector<std::shared_ptr<Gift>> {}));
}

int64_t ZAVOGoldMarketViewController::numberOfRowsInSection(ui::TableView&, int64_t)
{
    return int64_t(m_gifts.size());
}

double ZAVOGoldMarketViewController::heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath)
{
    // A negative row turns into a huge unsigned number, so the one comparison below covers both
    // ends and yields a null model.
    auto row = size_t(indexPath.row);
    return ZAVOGoldMarketTableCell::heightForModel(row < m_gifts.size() ? m_gifts[row] : nullptr);
}

std::shared_ptr<ui::TableViewCell> ZAVOGoldMarketViewController::cellForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath)
{
    auto cell = std::dynamic_pointer_cast<ZAVOGoldMarketTableCell>(
        tableView.dequeueReusableCell(ZAVOGoldMarketTableCell::kReuseIdentifier, indexPath));
    if (!cell)
        cell = std::make_shared<ZAVOGoldMarketTableCell>();
    auto row = size_t(indexPath.row);
    auto gift = row < m_gifts.size() ? m_gifts[row] : nullptr;
    cell->setModel(gift);
    cell->selectButton()->setSelected(gift && gift->isSelected());
    // Cells are reused: the old row's actions go first.
    cell->selectButton()->removeAllActions();
    cell->giftButton()->removeAllActions();
    auto weak = weakSelf();
    // A strong pointer here would make the cell own a button whose action owns the cell, and
    // neither would ever be freed.
    std::weak_ptr<ui::TableViewCell> weakCell = cell;
    cell->selectButton()->addAction(
        [weak, weakCell](ui::Control&) {
            auto self = weak.lock();
            auto shown = weakCell.lock();
            if (!self || !shown)
                return;
            // The row the cell shows now, not the one it was made for.
            if (auto path = self->tableView()->indexPathForCell(shown.get()))
                self->toggleSelectedButtonAtIndexPath(*path);
        },
        ui::ControlEvent::TouchUpInside);
    // Unlike the tick, this action is tied to the gift itself and is replaced when the cell is
    // reused. If the gift is gone or the row had none, lock() gives null and openGiftDetail()
    // returns at once.
    std::weak_ptr<Gift> weakGift = gift;
    cell->giftButton()->addAction(
        [weak, weakGift](ui::Control&) {
            if (auto self = weak.lock())
                self->openGiftDetail(weakGift.lock());
        },
        ui::ControlEvent::TouchUpInside);
    // Comes last, after the model and the tick are set.
    cell->refresh();
    return cell;
}
