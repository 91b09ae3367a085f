/*
 * Runs the coin exchange page: a table bound to the stored ZCoinsPay records of the current
 * account, with a two-button bar below it. refresh and retrieveMore ask the service for pages,
 * while the rows follow the store through the fetched results controller's callbacks, which end in
 * checkNoContentView. m_curPage and m_moreToLoad carry the paging state between these steps. Both
 * buttons go through retrieveUserBindInfo, where m_fetchingPayExt lets one payout fetch run at a
 * time, and its result picks the next page. Callbacks hold the page weakly, so a late reply finds
 * either a live page or none.
 */
#include "coins/account/ZAVOMyZACoinsViewController.h"

#include "coins/account/ZAVOExchangeCell.h"
#include "frame/base/ZAVOListSupport.h"
#include "frame/core/ZAVOArgumentKeys.h"
#include "frame/core/ZAVOScreenRegistry.h"
#include "frame/router/ZAVOViewControllerTransManage.h"
#include "frame/viewadditions/HUDZAVOAddition.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/store/Context.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/HUD.h"
#include "platform/ui/images/Image.h"
#include "platform/ui/images/ImageView.h"
#include "service/account/Account.h"
#include "service/account/CurrentUser.h"
#include "service/coins/ZCoinsPay.h"

using platform::store::Context;
using platform::store::FetchedResultsController;
using platform::store::FetchRequest;
using platform::store::key;
using platform::store::SortDescriptor;

namespace {

// The 119 taken off the table's height in tableView() is this 55 plus the 64 left free at the top,
// so the two places must change together.
constexpr double kBarHeight = 55;

ui::Color backgroundGrey() { return ui::Color::white(240 / 255.0); }

std::shared_ptr<ui::Button> barButton(ui::Rect frame, const std::string& title)
{
    auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
    button->setFrame(frame);
    button->setBackgroundColor(ui::Color::clear());
    button->setTitle(title);
    button->titleLabel()->setFont(ui::Font::systemFontOfSize(14));
    button->setTitleColor(ui::Color::rgb(70, 193, 122));
    // The highlighted colour equals the normal one, so the title keeps its colour while pressed.
    button->setTitleColor(ui::Color::rgb(70, 193, 122), ui::ControlState::Highlighted);
    return button;
}


// Turns a callback's weak reference into the page, or null once the page is gone. The returned
// pointer keeps the page alive until the callback has finished with it, so callers test it once
// and then use it freely.
std::shared_ptr<ZAVOMyZACoinsViewController> lockCoinsPage(const std::weak_ptr<ui::ViewController>& weak)
{
    return std::dynamic_pointer_cast<ZAVOMyZACoinsViewController>(weak.lock());
}

} // namespace

ZAVOMyZACoinsViewController::ZAVOMyZACoinsViewController() = default;

ZAVOMyZACoinsViewController::~ZAVOMyZACoinsViewController()
{
    // Observers are keyed by `this`, the same key registerForNotifications passes, so the
    // registration ends with the page.
    platform::NotificationCenter::defaultCenter().removeObserver(this);
}

// Built on first use, because the store callbacks and checkNoContentView reach the table through
// here as well as viewDidLoad. It needs the page to be owned by a shared_ptr already, since
// shared_from_this fails otherwise; it must not be called from the constructor.
std::shared_ptr<ui::TableView> ZAVOMyZACoinsViewController::tableView()
{
    if (!m_tableView) {
        ui::Rect bounds = view()->bounds();
        // In a view 667 high the table runs from 64 to 612, which is where the 55-point bar
        // begins.
        m_tableView = ui::View::make<ui::TableView>(ui::Rect { 0, 64, bounds.width(), bounds.height() - 119 }, ui::TableViewStyle::Plain);
        m_tableView->setBackgroundColor(ui::Color::clear());
        m_tableView->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
        m_tableView->registerCell(ZAVOExchangeCell::kReuseIdentifier, [] { return std::make_shared<ZAVOExchangeCell>(); });
        auto self = std::static_pointer_cast<ZAVOMyZACoinsViewController>(shared_from_this());
        // The aliasing constructor yields a pointer to the interface that shares the page's own
        // ownership count instead of starting a second one, which would delete the page twice.
        m_tableView->setDataSource(std::shared_ptr<ui::TableViewDataSource>(self, this));
        m_tableView->setDelegate(std::shared_ptr<ui::TableViewDelegate>(self, this));
    }
    return m_tableView;
}

// Creates the query on first use and runs it at once, so callers get a controller that has already
// fetched. The account uid is read at that moment and stays in the predicate for as long as this
// page lives.
const std::shared_ptr<FetchedResultsController>& ZAVOMyZACoinsViewController::fetchedResultsController()
{
    if (!m_fetchedResultsController) {
        // The cache name is the same for each account while the predicate holds the uid, so a
        // cache left by an earlier page could describe another user's list.
        FetchedResultsController::deleteCacheWithName(kCacheName);
        // No fetch limit: a limit would hide every record past the first
        // page the service sent.
        auto request = FetchRequest::of<ZCoinsPay>(key("uid") == currentAccountUid(), { SortDescriptor("payId", false) });
        request.fetchBatchSize = kBatchSize;
        m_fetchedResultsController = std::make_shared<FetchedResultsController>(std::move(request),
            Context::defaultContext(), std::string(), kCacheName);
        auto self = std::static_pointer_cast<ZAVOMyZACoinsViewController>(shared_from_this());
        m_fetchedResultsController->setDelegate(std::shared_ptr<platform::store::FetchedResultsControllerDelegate>(self, this));
        m_fetchedResultsController->performFetch();
    }
    return m_fetchedResultsController;
}

void ZAVOMyZACoinsViewController::viewDidLoad()
{
    ZAVOTableViewController::viewDidLoad();
    registerForNotifications();
    titleView()->setTitle("禾币兑换");
    view()->setBackgroundColor(backgroundGrey());
    view()->addSubview(tableView());
    appendChangeCashButtons();
}

void ZAVOMyZACoinsViewController::viewWillAppear(bool animated)
{
    ZAVOTableViewController::viewWillAppear(animated);
    // The HUD is shown just for an empty list; with stored rows to look at, the reload runs
    // quietly behind them.
    if (!hasData())
        HUDZAVOAddition::showLoading();
    refresh();
    // Read again at each appearance, so payout data stored while another page was on top counts
    // for the next tap on "兑换金币". It may be null, which sends that tap through a fetch.
    m_userPayExt = UserPayExt::curUserPayExt();
    checkNoContentView();
}

void ZAVOMyZACoinsViewController::registerForNotifications()
{
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    platform::NotificationCenter::defaultCenter().addObserver(this, kCashChangeFinishNotification,
        [weak](const platform::Notification&) {
            if (auto self = lockCoinsPage(weak))
                self->refresh();
        });
}

void ZAVOMyZACoinsViewController::appendChangeCashButtons()
{
    ui::Rect bounds = view()->bounds();
    auto bar = ui::View::make<ui::View>(ui::Rect { 0, bounds.height() - kBarHeight, bounds.width(), kBarHeight });
    bar->setBackgroundColor(ui::Color::whiteColor());
    bar->setClipsToBounds(true);
    auto top = ui::View::make<ui::View>(ui::Rect { 0, 0, bounds.width(), 0.5 });
    top->setBackgroundColor(backgroundGrey());
    // The hairline lies under the buttons added next and still shows, because barButton gives them
    // a clear background.
    bar->addSubview(top);
    const double half = bounds.width() / 2;
    m_cashButton = barButton({ 0, 0, half, kBarHeight }, "兑换集分宝");
    m_changeButton = barButton({ half, 0, half, kBarHeight }, "兑换金币");
    bar->addSubview(m_cashButton);
    bar->addSubview(m_changeButton);
    auto middle = ui::View::make<ui::View>(ui::Rect { half, 0, 0.5, kBarHeight });
    middle->setBackgroundColor(backgroundGrey());
    bar->addSubview(middle);
    view()->addSubview(bar);

    // The page owns the buttons and the buttons own these actions; a strong capture would close a
    // cycle and keep the page from being freed.
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    m_cashButton->addAction([weak](ui::Control&) {
        if (auto self = lockCoinsPage(weak))
            self->cashOutTapped();
    }, ui::ControlEvent::TouchUpInside);
    m_changeButton->addAction([weak](ui::Control&) {
        if (auto self = lockCoinsPage(weak))
            self->exchangeTapped();
    }, ui::ControlEvent::TouchUpInside);
}

// Reloads from page 1. The first-page reply does not say whether more follows, so success assumes
// it does and sets the next page to 2; checkNoContentView still hides the load-more control when
// the list is empty.
void ZAVOMyZACoinsViewController::refresh()
{
    m_curPage = 1;
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    auto success = refreshSuccessBlock();
    auto failure = refreshFailureBlock();
    ZCoinsPay::retrieveZCoinsPayWithCurPage(1,
        [weak, success] {
            if (auto self = lockCoinsPage(weak)) {
                self->m_curPage = 2;
                self->m_moreToLoad = true;
            }
            // Runs after the paging fields are set, so whatever it triggers sees the new values.
            // It also runs when the page is gone.
            success();
        },
        [failure](const platform::Error& error) { failure(error); });
}

// Asks for the page m_curPage points at and steps on only when it arrives: after a refresh it
// requests page 2 and leaves 3. A failure leaves the counter alone, so the next attempt asks for
// the same page again.
void ZAVOMyZACoinsViewController::retrieveMore()
{
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    auto success = retrieveMoreSuccessBlock();
    auto failure = retrieveMoreFailureBlock();
    ZCoinsPay::retrieveMoreZCoinsPayWithCurPage(m_curPage,
        [weak, success](bool hasMore) {
            if (auto self = lockCoinsPage(weak)) {
                ++self->m_curPage;
                self->m_moreToLoad = hasMore;
            }
            success(hasMore);
        },
        [weak, failure](const platform::Error& error) {
            failure(error);
            if (auto self = lockCoinsPage(weak))
                ZAVOListSupport::stopPullToRefresh(*self->tableView());
        });
}

// Makes the footer and the load-more control agree with the list. Rows present: no picture, and
// load-more follows m_moreToLoad. No rows: the picture becomes the footer and load-more is off
// whatever m_moreToLoad says. Repeated calls on an empty list reuse the same picture.
void ZAVOMyZACoinsViewController::checkNoContentView()
{
    auto table = tableView();
    if (hasData()) {
        // The rows of a reply reach the table a turn after its callback, so
        // what the last page said is kept here rather than read from the
        // table then.
        table->setTableFooterView(nullptr);
        m_noContentView.reset();
        ZAVOListSupport::setLoadMoreShowing(*table, m_moreToLoad);
        return;
    }
    if (!m_noContentView) {
        auto picture = ui::View::make<ui::ImageView>(ui::Rect { 0, 0, view()->width(), view()->height() / 2 });
        picture->setImage(ui::Image::imageNamed(ZAVOListSupport::kNoContentImageName));
        picture->setContentMode(ui::ContentMode::Center);
        m_noContentView = picture;
    }
    table->setTableFooterView(m_noContentView);
    ZAVOListSupport::setLoadMoreShowing(*table, false);
}

void ZAVOMyZACoinsViewController::retrieveUserBindInfo(std::function<void(const UserPayExt::Ptr& payExt)> block)
{
    // A call made while a fetch is running is dropped together with its block. Both buttons share
    // this flag, so the first tap decides which page opens.
    if (m_fetchingPayExt)
        return;
    m_fetchingPayExt = true;
    HUDZAVOAddition::showLoading();
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    UserPayExt::retrieveUserPayExtWithUid(static_cast<int32_t>(currentAccountUid()),
        [weak, block = std::move(block)](const UserPayExt::Ptr& payExt) {
            // Comes before the check for the page, so the HUD goes away even if the page was
            // closed during the fetch.
            HUDZAVOAddition::dismiss();
            auto self = lockCoinsPage(weak);
            if (!self)
                return;
            // Cleared before the block runs, so the block could start another fetch.
            self->m_fetchingPayExt = false;
            // A null row means no payout data; the block still hears of it, but a row known
            // earlier is kept.
            if (payExt)
                self->m_userPayExt = payExt;
            if (block)
                block(payExt);
        },
        [weak](const platform::Error& error) {
            // Without this reset a single failure would leave both buttons dead until the page is
            // opened anew.
            if (auto self = lockCoinsPage(weak))
                self->m_fetchingPayExt = false;
            ZAVOListSupport::showFailureMessage(error);
        });
}

void ZAVOMyZACoinsViewController::bindPhone(int16_t bindType)
{
    ZAVOScreenRegistry::shared().perform(kBindPhoneAction, { { ZAVOArgumentKeys::kBindType, int64_t(bindType) } });
}

void ZAVOMyZACoinsViewController::cashOutTapped()
{
    // Fetches even when m_userPayExt is known, so the choice rests on the account name in the
    // reply and not on an older row.
    retrieveUserBindInfo([](const UserPayExt::Ptr& payExt) {
        auto& router = ZAVOViewControllerTransManage::sharedInstance();
        if (!payExt)
            bindPhone(kBindForCashOut);
        else if (!payExt->accountName().empty())
            router.goToCashCoinsViewController();
        else
            router.goToBindAliPayForCoinsViewController();
    });
}

void ZAVOMyZACoinsViewController::exchangeTapped()
{
    // Any known payout row is enough here; unlike the cash-out, an exchange does not look at the
    // account name.
    if (m_userPayExt) {
        ZAVOViewControllerTransManage::sharedInstance().goToChangeCoinsViewController();
        return;
    }
    retrieveUserBindInfo([](const UserPayExt::Ptr& payExt) {
        if (payExt)
            ZAVOViewControllerTransManage::sharedInstance().goToChangeCoinsViewController();
        else
            bindPhone(kBindForExchange);
    });
}

int64_t ZAVOMyZACoinsViewController::numberOfRowsInSection(ui::TableView&, int64_t section)
{
    // The sign is tested before the cast, as a negative section would turn into a huge size_t. A
    // section the results do not have counts as zero rows.
    const auto& sections = fetchedResultsController()->sections();
    return section >= 0 && static_cast<size_t>(section) < sections.size()
        ? static_cast<int64_t>(sections[static_cast<size_t>(section)].numberOfObjects())
        : 0;
}

std::shared_ptr<ui::TableViewCell> ZAVOMyZACoinsViewController::cellForRowAtIndexPath(ui::TableView& tableView,
    const ui::IndexPath& indexPath)
{
    // The static cast relies on tableView() registering ZAVOExchangeCell under this identifier;
    // registering another type there would make it undefined behaviour.
    auto cell = std::static_pointer_cast<ZAVOExchangeCell>(tableView.dequeueReusableCell(ZAVOExchangeCell::kReuseIdentifier, indexPath));
    cell->setCoinsPay(fetchedResultsController()->objectAt<ZCoinsPay>({ size_t(indexPath.section), size_t(indexPath.row) }));
    return cell;
}

double ZAVOMyZACoinsViewController::heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&)
{
    // Passing null works because the row height does not depend on the record.
    return ZAVOExchangeCell::heightForCoinsPay(nullptr);
}

void ZAVOMyZACoinsViewController::controllerWillChangeContent(FetchedResultsController&)
{
    // Opens the batch that controllerDidChangeContent closes; the section and row changes in
    // between are applied as one update, so the two calls must stay paired.
    tableView()->beginUpdates();
}

void ZAVOMyZACoinsViewController::controllerDidChangeSection(FetchedResultsController&,
    const platform::store::SectionInfo&, size_t sectionIndex, platform::store::ChangeType type)
{
    ZAVOListSupport::applySectionChange(*tableView(), sectionIndex, type);
}

void ZAVOMyZACoinsViewController::controllerDidChangeObject(FetchedResultsController&,
    const platform::store::ObjectPtr&, std::optional<platform::store::IndexPath> indexPath,
    platform::store::ChangeType type, std::optional<platform::store::IndexPath> newIndexPath)
{
    ZAVOListSupport::applyObjectChange(*tableView(), indexPath, type, newIndexPath);
}

void ZAVOMyZACoinsViewController::controllerDidChangeContent(FetchedResultsController&)
{
    tableView()->endUpdates();
    // Has to follow endUpdates, so the footer is swapped outside the batch and judged by the
    // finished list.
    checkNoContentView();
}
