/*
 * Shows the stored mails of one conversation in a table and keeps that table in step with the
 * service. The requests do not hand their mails to the page: a success callback calls
 * showStoredMails, which reads the store again through readMails and reloads the table.
 * refreshMailsData asks for the first page and refresh for older mails, and both pass failures to
 * pageFailed. m_mailsArray is the state they share: the row count, the cells, the empty picture
 * and the paging mark are all worked out from it.
 */
#include "messages/mail/ZAVOMailDetailViewController.h"

#include "frame/base/ZAVOListSupport.h"
#include "frame/core/ZAVOArgumentKeys.h"
#include "frame/core/ZAVOScreenRegistry.h"
#include "frame/viewadditions/HUDZAVOAddition.h"
#include "frame/widgets/ZAVOEnterToReplyView.h"
#include "messages/cells/ZAVOMailDetailCell.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/store/Context.h"
#include "platform/ui/controls/HUD.h"
#include "platform/ui/images/Image.h"
#include "platform/ui/images/ImageView.h"
#include "service/account/Account.h"
#include "service/account/Fans.h"
#include "service/messages/Mail.h"

#include <charconv>
#include <limits>

using platform::store::key;

namespace {

constexpr double kHUDDelay = 0.5;

} // namespace

ZAVOMailDetailViewController::ZAVOMailDetailViewController() = default;

// The observer block added in viewWillAppear captures a bare this, so the registration must not
// outlive the page.
ZAVOMailDetailViewController::~ZAVOMailDetailViewController()
{
    platform::NotificationCenter::defaultCenter().removeObserver(this);
}

// Needs a shared_ptr that already owns the page: shared_from_this() throws std::bad_weak_ptr when
// called from the constructor.
std::shared_ptr<ZAVOMailDetailViewController> ZAVOMailDetailViewController::self()
{
    return std::static_pointer_cast<ZAVOMailDetailViewController>(shared_from_this());
}

// Parses into 64 bits so that a number too large for int32_t is still read and then refused by
// range. "42" gives 42; "2147483648" parses but is one above the int32_t maximum, so it gives
// none.
std::optional<int32_t> ZAVOMailDetailViewController::uidOfFansId(const std::string& fansId)
{
    int64_t value = 0;
    auto [end, error] = std::from_chars(fansId.data(), fansId.data() + fansId.size(), value);
    // from_chars stops at the first character that is no digit and still reports success, so the
    // end check is what refuses "12a". It skips no leading space and takes no plus sign, so " 12"
    // and "+12" fail too.
    if (fansId.empty() || error != std::errc() || end != fansId.data() + fansId.size() || value < 1
        || value > std::numeric_limits<int32_t>::max())
        return std::nullopt;
    return static_cast<int32_t>(value);
}

std::string ZAVOMailDetailViewController::lastUpdateDateString() const
{
    if (!m_lastUpdateDate)
        return {};
    platform::DateFormatter formatter;
    formatter.setDateFormat("yyyy/MM/dd HH:mm:ss");
    return formatter.stringFromDate(*m_lastUpdateDate);
}

// The order of the addSubview calls is the stacking order: the background goes in first, so the
// reply bar and the table with its clear background lie over it.
void ZAVOMailDetailViewController::viewDidLoad()
{
    ZAVOBaseViewController::viewDidLoad();
    titleView()->setTitle(kTitle);
    ui::Rect bounds = view()->bounds();
    double top = titleView()->bottom();
    auto back = ui::View::make<ui::ImageView>(ui::Rect { 0, top, bounds.width(), bounds.height() - top });
    back->setImage(ui::Image::imageNamed(kBackgroundImage));
    back->setContentMode(ui::ContentMode::ScaleAspectFill);
    back->setClipsToBounds(true);
    view()->addSubview(back);
    view()->addSubview(enterReplyView());
    view()->addSubview(tableView());
}

const std::shared_ptr<ZAVOEnterToReplyView>& ZAVOMailDetailViewController::enterReplyView()
{
    if (!m_enterReplyView) {
        m_enterReplyView = ui::View::make<ZAVOEnterToReplyView>();
        m_enterReplyView->setBottom(view()->bounds().height() - 5);
        // The page owns the reply bar and the bar keeps this block, so a strong pointer here would
        // be a cycle that keeps both alive. The block reads fansId() at the tap and so uses the id
        // set at that time.
        std::weak_ptr<ZAVOMailDetailViewController> weak = self();
        m_enterReplyView->setViewTapBlock([weak] {
            if (auto page = weak.lock())
                ZAVOScreenRegistry::shared().perform("ZAVOFansAction.gotoSendmailViewControllerWithFansId",
                    { { ZAVOArgumentKeys::kFansId, page->fansId() } });
        });
    }
    return m_enterReplyView;
}

const std::shared_ptr<ui::TableView>& ZAVOMailDetailViewController::tableView()
{
    if (!m_tableView) {
        double top = titleView()->bottom();
        // The table fills the gap between title and reply bar: with the title ending at 64 and the
        // bar starting at 500 it is 436 high. Asking for the bar here also builds it if it does
        // not exist yet.
        double bottom = enterReplyView()->top();
        m_tableView = ui::View::make<ui::TableView>(ui::Rect { 0, top, view()->bounds().width(), bottom - top },
            ui::TableViewStyle::Plain);
        m_tableView->setBackgroundColor(ui::Color::clear());
        m_tableView->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
        m_tableView->setAutoresizingMask(ui::AutoresizingMask::FlexibleWidth | ui::AutoresizingMask::FlexibleHeight);
        auto me = self();
        // These shared_ptrs share ownership with the page but point at its data source and
        // delegate bases.
        m_tableView->setDataSource(std::shared_ptr<ui::TableViewDataSource>(me, this));
        m_tableView->setDelegate(std::shared_ptr<ui::TableViewDelegate>(me, this));
        m_tableView->registerCell(ZAVOMailDetailCell::kReuseIdentifier, [] { return std::make_shared<ZAVOMailDetailCell>(); });
        std::weak_ptr<ZAVOMailDetailViewController> weak = me;
        ZAVOListSupport::attachPullToRefresh(*m_tableView,
            [weak] {
                auto page = weak.lock();
                return page ? page->lastUpdateDateString() : std::string();
            },
            [weak] {
                if (auto page = weak.lock())
                    page->refresh();
            });
    }
    return m_tableView;
}

void ZAVOMailDetailViewController::viewWillAppear(bool animated)
{
    ZAVOBaseViewController::viewWillAppear(animated);
    auto& center = platform::NotificationCenter::defaultCenter();
    // Removing first keeps a single registration even if the page appears twice without
    // disappearing in between; otherwise one notification would run the handler twice.
    center.removeObserver(this, kMailNotification);
    center.addObserver(this, kMailNotification, [this](const platform::Notification&) { handleNotificationsEvent(); });
    // Another conversation may have replaced this one's mails meanwhile.
    readMails();
    tableView()->reloadData();
    if (m_mailsArray.empty())
        refreshMailsData(true);
}

void ZAVOMailDetailViewController::viewDidDisappear(bool animated)
{
    ZAVOBaseViewController::viewDidDisappear(animated);
    HUDZAVOAddition::dismiss();
    platform::NotificationCenter::defaultCenter().removeObserver(this);
}

// Refills m_mailsArray only. The table takes its row count from that array, so a caller has to
// reload it afterwards, as viewWillAppear and showStoredMails do.
void ZAVOMailDetailViewController::readMails()
{
    auto uid = uidOfFansId(m_fansId);
    if (!uid) {
        m_mailsArray.clear();
        return;
    }
    // Matching the uid on either side brings in both received and sent mails. The ascending order
    // matters elsewhere: showStoredMails takes the last element as the newest, and refresh looks
    // for its mark from the front.
    m_mailsArray = platform::store::Context::defaultContext().fetch<Mail>(
        key("fromUser.uid") == int64_t(*uid) || key("toUser.uid") == int64_t(*uid),
        { platform::store::SortDescriptor("mailId", true) });
}

// Common end of both failed requests. With mails in the list it stops after the message, so they
// stay readable.
void ZAVOMailDetailViewController::pageFailed(const platform::Error& error)
{
    ZAVOListSupport::showFailureMessage(error);
    checkNoContentView();
    if (!m_mailsArray.empty())
        return;
    // No mail shown: the failure takes the empty picture's place and asks again.
    std::weak_ptr<ZAVOMailDetailViewController> weak = self();
    showLoadFailure(error, [weak] {
        if (auto page = weak.lock())
            page->refreshMailsData(true);
    }, tableView()->frame());
}

void ZAVOMailDetailViewController::refreshMailsData(bool showLoading)
{
    if (!uidOfFansId(m_fansId)) {
        checkNoContentView();
        return;
    }
    if (showLoading)
        HUDZAVOAddition::showLoading();
    std::weak_ptr<ZAVOMailDetailViewController> weak = self();
    Mail::retrieveMailByFansId(m_fansId,
        [weak] {
            auto page = weak.lock();
            if (!page)
                return;
            HUDZAVOAddition::dismissAfterDelay(kHUDDelay);
            ZAVOListSupport::stopPullToRefresh(*page->tableView());
            // The first page's callback carries no flag for older mails, so more are assumed until
            // refresh() gets an answer.
            page->m_hasMore = true;
            page->m_lastUpdateDate = platform::Date::now();
            page->hideLoadFailure();
            // Must come before checkNoContentView, which judges by m_mailsArray: with the old
            // empty array it would put up the empty picture over mails that have just arrived.
            page->showStoredMails(true);
            page->checkNoContentView();
        },
        [weak](const platform::Error& error) {
            if (auto page = weak.lock())
                page->pageFailed(error);
        });
}

void ZAVOMailDetailViewController::showStoredMails(bool scrollToNewest)
{
    readMails();
    auto& table = tableView();
    table->reloadData();
    if (scrollToNewest && !m_mailsArray.empty()) {
        // Layout after the reload settles the row positions the scroll relies on. With 20 mails
        // the target is row 19; the empty check above prevents a target of row -1.
        table->layoutIfNeeded();
        table->scrollToRowAtIndexPath({ 0, int64_t(m_mailsArray.size()) - 1 }, ui::TableViewScrollPosition::Bottom, false);
    }
}

void ZAVOMailDetailViewController::refresh()
{
    // The oldest shown mail the service numbered is the mark.
    std::optional<int64_t> mark;
    // The array ascends by mailId, so the first id of 1 or more is also the lowest such id. With
    // ids 0, 57 and 60 the loop passes over 0 and stops at 57.
    for (const auto& mail : m_mailsArray)
        if (mail->mailId() >= 1) {
            mark = mail->mailId();
            break;
        }
    // No request goes out in this case, so no callback would end the pull indicator; it is stopped
    // here.
    if (!uidOfFansId(m_fansId) || !mark) {
        ZAVOListSupport::stopPullToRefresh(*tableView());
        return;
    }
    std::weak_ptr<ZAVOMailDetailViewController> weak = self();
    Mail::retrieveMoreMailByFansId(m_fansId, *mark,
        [weak](bool hasMore) {
            auto page = weak.lock();
            if (!page)
                return;
            HUDZAVOAddition::dismissAfterDelay(kHUDDelay);
            ZAVOListSupport::stopPullToRefresh(*page->tableView());
            page->m_hasMore = hasMore;
            page->m_lastUpdateDate = platform::Date::now();
            page->checkNoContentView();
            // No scrolling to the newest here: the reader pulled to see older mails and would be
            // thrown to the bottom.
            page->showStoredMails(false);
        },
        [weak](const platform::Error& error) {
            auto page = weak.lock();
            if (!page)
                return;
            ZAVOListSupport::stopPullToRefresh(*page->tableView());
            page->pageFailed(error);
        });
}

void ZAVOMailDetailViewController::handleNotificationsEvent()
{
    std::weak_ptr<ZAVOMailDetailViewController> weak = self();
    // The reload runs in a later turn of the main queue, when the page may already be gone, hence
    // the weak pointer.
    platform::DispatchQueue::main().async([weak] {
        if (auto page = weak.lock())
            page->refreshMailsData(false);
    });
    // Both callbacks are empty because nothing on this page waits for the outcome.
    Fans::askForConversationsSuccess([](const platform::Json&) {}, [](const platform::Error&) {});
}

void ZAVOMailDetailViewController::checkNoContentView()
{
    if (!isViewLoaded())
        return;
    // Removing old pictures before the emptiness test lets this be called repeatedly: it leaves
    // one picture when there are no mails and none otherwise.
    while (ui::View* old = view()->viewWithTag(kNoContentTag))
        old->removeFromSuperview();
    if (!m_mailsArray.empty())
        return;
    auto image = ui::Image::imageNamed(kNoContentImage);
    auto picture = ui::View::make<ui::ImageView>();
    picture->setImage(image);
    // A missing image gives a size of zero rather than a null access. The size is set first so
    // that centring works with the final dimensions.
    picture->setSize(image ? image->size() : ui::Size { 0, 0 });
    picture->setCenter({ view()->bounds().midX(), view()->bounds().midY() });
    picture->setTag(kNoContentTag);
    view()->addSubview(picture);
}

int64_t ZAVOMailDetailViewController::numberOfSectionsInTableView(ui::TableView&) { return 1; }

int64_t ZAVOMailDetailViewController::numberOfRowsInSection(ui::TableView&, int64_t)
{
    return int64_t(m_mailsArray.size());
}

std::shared_ptr<ui::TableViewCell> ZAVOMailDetailViewController::cellForRowAtIndexPath(ui::TableView& tableView,
    const ui::IndexPath& indexPath)
{
    auto cell = std::dynamic_pointer_cast<ZAVOMailDetailCell>(
        tableView.dequeueReusableCell(ZAVOMailDetailCell::kReuseIdentifier));
    if (!cell)
        cell = std::make_shared<ZAVOMailDetailCell>();
    // The sign is tested before the cast, since a negative row turned into size_t would become a
    // huge index.
    if (indexPath.row >= 0 && size_t(indexPath.row) < m_mailsArray.size())
        cell->setModel(m_mailsArray[size_t(indexPath.row)]);
    cell->refresh();
    return cell;
}

// Measures the same model that cellForRowAtIndexPath shows for the row; a row outside the array
// gets height 0.
double ZAVOMailDetailViewController::heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath)
{
    if (indexPath.row < 0 || size_t(indexPath.row) >= m_mailsArray.size())
        return 0;
    return ZAVOMailDetailCell::heightForModel(m_mailsArray[size_t(indexPath.row)]);
}

double ZAVOMailDetailViewController::heightForHeaderInSection(ui::TableView&, int64_t) { return 0; }
