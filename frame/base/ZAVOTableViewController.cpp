/*
 * Connects one table to paged loading. viewDidLoad attaches the pull-to-refresh and load-more
 * controls, and the four blocks handed to a request bring screen and controls up to date when it
 * ends. The blocks meet in commonAction, which stops load-more and has the subclass check for an
 * empty list. Whether more can be loaded depends on the rows the table has at that moment, so a
 * subclass must give the table its new rows before it runs a success block.
 */
#include "frame/base/ZAVOTableViewController.h"

#include "frame/viewadditions/HUDZAVOAddition.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/ui/lists/InfiniteScrollingView.h"

void ZAVOTableViewController::viewDidLoad()
{
    ZAVOBaseViewController::viewDidLoad();
    auto table = aTableView();
    if (!table)
        return;
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    // The controls ask for the screen and the date text when they need them; once the screen is
    // gone they get null and an empty string.
    ZAVOListSupport::attachHookControls(*table, [weak] { return weak.lock().get(); },
        [weak] {
            auto self = std::static_pointer_cast<ZAVOTableViewController>(weak.lock());
            return self ? self->lastUpdateDateString() : std::string();
        },
        [this] { configLoadMoreLabelForInfiniteScrollingView(); });
    ZAVOListSupport::setLoadMoreShowing(*table, hasData());
}

void ZAVOTableViewController::viewWillDisappear(bool animated)
{
    ZAVOBaseViewController::viewWillDisappear(animated);
    // cancelPreviousHttpRequest checks for the table itself, but it is virtual; this check keeps
    // an override from being called on a screen without one.
    if (aTableView())
        cancelPreviousHttpRequest();
}

void ZAVOTableViewController::configLoadMoreLabelForInfiniteScrollingView()
{
    if (auto table = aTableView())
        ZAVOListSupport::configLoadMoreLabel(*table);
}

void ZAVOTableViewController::cancelPreviousHttpRequest()
{
    if (auto table = aTableView())
        ZAVOListSupport::cancelPreviousHttpRequest(*table);
}

bool ZAVOTableViewController::hasData()
{
    auto table = aTableView();
    // Counts section 0 alone, so a list whose rows are in other sections is taken as empty.
    return table && table->numberOfRowsInSection(0) > 0;
}

void ZAVOTableViewController::setHasMore(bool hasMore)
{
    // An empty table turns true into false: a first page with 0 rows hides load-more, one with 20
    // rows shows it.
    m_hasMore = hasMore && hasData();
    if (auto table = aTableView())
        ZAVOListSupport::setLoadMoreShowing(*table, m_hasMore);
}

std::string ZAVOTableViewController::lastUpdateDateString() const
{
    if (!m_lastUpdatedDate)
        return "";
    return platform::DateFormatter(kLastUpdateDateFormat).stringFromDate(*m_lastUpdatedDate);
}

void ZAVOTableViewController::commonAction()
{
    if (auto table = aTableView())
        ZAVOListSupport::stopLoadMore(*table);
    checkNoContentView();
}

// ---- standard callbacks ----

std::shared_ptr<ZAVOTableViewController> ZAVOTableViewController::lockScreen(const std::weak_ptr<ui::ViewController>& weak)
{
    // The cast down is unchecked; it holds because the weak references come from the blocks of
    // this class. The returned pointer keeps the screen alive while a block runs.
    auto self = std::static_pointer_cast<ZAVOTableViewController>(weak.lock());
    return self && self->aTableView() ? self : nullptr;
}

ZAVOTableViewController::Block ZAVOTableViewController::refreshSuccessBlock()
{
    return [weak = weak_from_this()] {
        auto self = lockScreen(weak);
        if (!self)
            return;
        HUDZAVOAddition::dismissAfterDelay(ZAVOListSupport::kHUDDismissDelay);
        ZAVOListSupport::stopPullToRefresh(*self->aTableView());
        self->hideLoadFailure();
        // A first page does not say whether another follows, so true is assumed and setHasMore
        // reduces it to whether there are rows.
        self->setHasMore(true);
        self->m_lastUpdatedDate = platform::Date::now();
        self->commonAction();
    };
}

ZAVOTableViewController::FailureBlock ZAVOTableViewController::refreshFailureBlock()
{
    return [weak = weak_from_this()](const std::optional<platform::Error>& error) {
        auto self = lockScreen(weak);
        if (!self)
            return;
        ZAVOListSupport::showFailureMessage(error);
        auto table = self->aTableView();
        ZAVOListSupport::stopPullToRefresh(*table);
        // The stored hasMore and the last update date stay as they were, since no page has
        // replaced the old rows.
        self->commonAction();
        // Without rows the table's area tells the failure; rows shown stay.
        if (!self->hasData() && table->superview()) {
            std::weak_ptr<ui::ViewController> again = weak;
            // The retry action holds the screen weakly because the screen may keep the action; a
            // strong reference could then keep the screen alive for good. The hooks are not part
            // of this class, so the cast gives null for a subclass without them and the tap does
            // nothing.
            self->showLoadFailure(error, [again] {
                auto page = lockScreen(again);
                if (auto* hook = page ? dynamic_cast<ZAVOViewControllerProtocol*>(page.get()) : nullptr) {
                    HUDZAVOAddition::showLoading();
                    hook->refresh();
                }
            }, table->frame(), table->superview());
        }
    };
}

ZAVOTableViewController::HasMoreBlock ZAVOTableViewController::retrieveMoreSuccessBlock()
{
    return [weak = weak_from_this()](bool hasMore) {
        // Comes before the check for the screen, so the HUD goes away even when the screen has
        // closed in the meantime.
        HUDZAVOAddition::dismissAfterDelay(ZAVOListSupport::kHUDDismissDelay);
        auto self = std::static_pointer_cast<ZAVOTableViewController>(weak.lock());
        if (!self)
            return;
        self->setHasMore(hasMore);
        if (self->aTableView())
            self->commonAction();
    };
}

ZAVOTableViewController::FailureBlock ZAVOTableViewController::retrieveMoreFailureBlock()
{
    return [weak = weak_from_this()](const std::optional<platform::Error>& error) {
        auto self = lockScreen(weak);
        if (!self)
            return;
        ZAVOListSupport::showFailureMessage(error);
        // hasMore is left alone, so the user can ask for the same page again.
        self->commonAction();
    };
}
