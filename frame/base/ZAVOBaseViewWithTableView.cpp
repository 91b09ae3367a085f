/*
 * Runs a list whose rows come from a store query and whose pages come from the subclass's refresh
 * and load-more hooks. A request ends in one of the standard callbacks, which hold the list weakly
 * and go through finishRefresh or failRefresh to commonAction and checkNoContentView, where the
 * footer is chosen. Changes in the store take a second path: the query's controller reports them,
 * they become animated table updates, and the footer is checked again. The table and the
 * controller are both made on first use, and the hooks can be attached only once a shared pointer
 * owns the list.
 */
#include "frame/base/ZAVOBaseViewWithTableView.h"

#include "frame/core/ZAVOScreenRegistry.h"
#include "frame/viewadditions/HUDZAVOAddition.h"
#include "frame/viewadditions/UIScrollViewDropspin.h"
#include "frame/viewadditions/ZAVOColor.h"
#include "platform/foundation/Logger.h"
#include "platform/store/Context.h"
#include "platform/ui/controls/HUD.h"
#include "platform/ui/lists/InfiniteScrollingView.h"

#include <algorithm>

using platform::store::ChangeType;

ZAVOBaseViewWithTableView::ZAVOBaseViewWithTableView(ui::Rect frame)
    : ZAVOBaseView(frame)
{
    setBackgroundColor(ZAVOColor::paleGrey());
    // tableview() makes the table here, but its call to attachHooksIfNeeded does nothing yet. The
    // controls follow with a later use, a layout pass or the move to a superview.
    addSubview(tableview());
}

ZAVOBaseViewWithTableView::~ZAVOBaseViewWithTableView()
{
    // The controller and the table are shared and may outlive the list, so both are cut off from
    // it before they are released.
    if (m_fetchedResultsController)
        m_fetchedResultsController->setDelegate({});
    if (m_tableview) {
        m_tableview->setDelegate({});
        m_tableview->setDataSource({});
    }
    m_fetchedResultsController.reset();
    m_tableview.reset();
}

// ---- the table ----

std::shared_ptr<ui::TableView> ZAVOBaseViewWithTableView::makeTable()
{
    auto table = ui::View::make<ui::TableView>(ui::Rect { 0, 0, width(), height() }, ui::TableViewStyle::Plain);
    // weakAs works from the list's token and not from a shared pointer, which is why it can be
    // used while the constructor is still running.
    table->setDelegate(ZAVOWeakRef<ZAVOBaseViewWithTableView>::weakAs<ui::TableViewDelegate>(this, m_token));
    table->setDataSource(ZAVOWeakRef<ZAVOBaseViewWithTableView>::weakAs<ui::TableViewDataSource>(this, m_token));
    table->setScrollsToTop(true);
    // Clear, so that the pale grey of the list itself shows behind the rows.
    table->setBackgroundColor(ui::Color::clear());
    table->setAutoresizingMask(ui::AutoresizingMask::FlexibleWidth | ui::AutoresizingMask::FlexibleHeight);
    table->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    return table;
}

const std::shared_ptr<ui::TableView>& ZAVOBaseViewWithTableView::tableview()
{
    if (!m_tableview)
        m_tableview = makeTable();
    attachHooksIfNeeded();
    return m_tableview;
}

void ZAVOBaseViewWithTableView::setTableview(std::shared_ptr<ui::TableView> table)
{
    // Only stores the table: delegate, data source and cell registration are not carried over from
    // the old one. Clearing the flag lets the next use attach the refresh and load-more controls
    // to the new table.
    m_tableview = std::move(table);
    m_hooksAttached = false;
}

void ZAVOBaseViewWithTableView::attachHooksIfNeeded()
{
    // Only once the list is whole: in a constructor neither the hooks of
    // the subclass nor a weak reference to the list are known yet.
    if (m_hooksAttached || !m_tableview || weak_from_this().expired())
        return;
    // Set before attaching, so that a call coming back here through tableview() meanwhile does not
    // attach the controls twice.
    m_hooksAttached = true;
    ZAVOListSupport::attachHookControls(*m_tableview, [weak = weakSelf()] { return weak.get(); }, {},
        [this] { configLoadMoreLabelForInfiniteScrollingView(); });
}

void ZAVOBaseViewWithTableView::layoutSubviews()
{
    attachHooksIfNeeded();
    ZAVOBaseView::layoutSubviews();
}

void ZAVOBaseViewWithTableView::didMoveToSuperview() { attachHooksIfNeeded(); }

void ZAVOBaseViewWithTableView::refreshWithShowLoading(bool showLoading)
{
    attachHooksIfNeeded();
    // The loading form on screen is the shown page's: a list out of sight
    // (its page covered by another, or on another tab) that reloads, as
    // every page does on the network's first word after a launch, leaves
    // it to the page that shows it.
    // A list in sight with nothing to show yet (the network's first word
    // while its first answer is on its way) keeps its loading form: the
    // reload is what it still waits for.
    auto* hook = dynamic_cast<ZAVOViewControllerProtocol*>(this);
    // With showLoading false, a list in the window that has the refresh hook shows the form when
    // it has no rows and dismisses it when it has some. Outside the window the form is left as it
    // is. The refresh itself runs in all of these cases.
    if (showLoading || (window() && hook && !hasData()))
        HUDZAVOAddition::showLoading();
    else if (window())
        HUDZAVOAddition::dismiss();
    if (hook)
        hook->refresh();
}

void ZAVOBaseViewWithTableView::reloadDataTableView() { tableview()->reloadData(); }

void ZAVOBaseViewWithTableView::setScrollToTop(bool scrollsToTop)
{
    // Uses the member and not tableview(), so that this call never makes a table.
    // cancelPreviousHttpRequest does the same.
    if (m_tableview)
        m_tableview->setScrollsToTop(scrollsToTop);
}

void ZAVOBaseViewWithTableView::cancelPreviousHttpRequest()
{
    if (m_tableview)
        ZAVOListSupport::cancelPreviousHttpRequest(*m_tableview);
}

bool ZAVOBaseViewWithTableView::hasData() { return tableview()->numberOfRowsInSection(0) > 0; }

void ZAVOBaseViewWithTableView::setHasMore(bool hasMore)
{
    m_hasMore = hasMore;
    // Attached first, so that the load-more control exists before it is shown or hidden. A list
    // without the load-more hook only stores the value.
    attachHooksIfNeeded();
    if (m_tableview && dynamic_cast<ZAVORetrieveMoreProtocol*>(this))
        ZAVOListSupport::setLoadMoreShowing(*m_tableview, hasMore);
}

void ZAVOBaseViewWithTableView::configLoadMoreLabelForInfiniteScrollingView()
{
    if (m_tableview)
        ZAVOListSupport::configLoadMoreLabel(*m_tableview);
}

// ---- the store query ----

ZAVOBaseViewWithTableView::FetchedResultsControllerPtr ZAVOBaseViewWithTableView::fetchedResultsController()
{
    // The hook is expected to store a controller through fetchWithRequest or
    // setFetchedResultsController. As long as it stores none, the result is null and the next call
    // asks the hook again. Callers must therefore be ready for null, as they also must for a
    // subclass without the hook.
    if (!m_fetchedResultsController) {
        if (auto* hook = dynamic_cast<ZAVOFetchedResultsProtocol*>(this))
            hook->initfetchedResultsController();
    }
    return m_fetchedResultsController;
}

void ZAVOBaseViewWithTableView::setFetchedResultsController(FetchedResultsControllerPtr controller)
{
    // A replaced controller may still be held elsewhere, and its reports would then be applied to
    // a table that shows another query. Setting the same controller again skips this and just sets
    // its delegate anew.
    if (m_fetchedResultsController && m_fetchedResultsController != controller)
        m_fetchedResultsController->setDelegate({});
    m_fetchedResultsController = std::move(controller);
    if (m_fetchedResultsController)
        m_fetchedResultsController->setDelegate(
            ZAVOWeakRef<ZAVOBaseViewWithTableView>::weakAs<platform::store::FetchedResultsControllerDelegate>(this, m_token));
}

void ZAVOBaseViewWithTableView::fetchWithRequest(platform::store::FetchRequest request, std::string sectionNameKeyPath)
{
    auto controller = std::make_shared<platform::store::FetchedResultsController>(std::move(request),
        platform::store::Context::defaultContext(), std::move(sectionNameKeyPath));
    // Stored before the fetch, so that anything asking for the controller meanwhile finds this one
    // and does not start the hook a second time.
    setFetchedResultsController(controller);
    controller->performFetch();
}

void ZAVOBaseViewWithTableView::registerCellNamed(const std::string& viewName, const std::string& reuseIdentifier)
{
    m_reuseIdentifier = reuseIdentifier;
    // One extra cell is made just for measuring and is never put in the table. The height function
    // shares ownership of it, so it lives as long as that function does. If the name yields no
    // cell, every row measures 0.
    std::shared_ptr<const ZAVOBaseTableCell> measure = ZAVOListSupport::makeNamedCell(viewName);
    m_heightForModel = [measure](const platform::store::ObjectPtr& model) {
        return measure ? measure->rowHeightForModel(model) : 0;
    };
    tableview()->registerCell(reuseIdentifier, [viewName] { return ZAVOListSupport::makeNamedCell(viewName); });
}

platform::store::ObjectPtr ZAVOBaseViewWithTableView::objectAtIndexPath(const ui::IndexPath& indexPath)
{
    auto frc = fetchedResultsController();
    // Negative numbers are turned away before the conversion to size_t, where -1 would become a
    // huge index.
    if (!frc || indexPath.section < 0 || indexPath.row < 0)
        return nullptr;
    return frc->objectAtIndexPath({ size_t(indexPath.section), size_t(indexPath.row) });
}

// ---- standard callbacks ----

void ZAVOBaseViewWithTableView::finishRefresh(std::optional<bool> hasMore, bool resetPage)
{
    // The callbacks reach the list through a plain pointer. This reference keeps it alive to the
    // end of the method, even if one of the steps releases the last other one.
    auto keep = weak_from_this().lock();
    ZAVOListSupport::dismissAfterPageOf(*this);
    ZAVOListSupport::stopPullToRefresh(*m_tableview);
    // A success that says nothing about further pages counts as having more, so load-more stays on
    // offer.
    setHasMore(hasMore.value_or(true));
    m_lastUpdatedDate = platform::Date::now();
    // The first page is in, so the count goes to 2, and each further page adds one, making it 3
    // after the next. pagingRefreshSuccessBlock passes false and leaves the count where it was.
    if (resetPage)
        m_currPage = 2;
    // Must come before commonAction: checkNoContentView returns early while the failure is the
    // footer, so an empty first page would go on showing the failure instead of the picture.
    dropLoadFailure();
    commonAction();
    // The table is checked again because commonAction has run in between, and load-more then
    // follows m_hasMore as it stands now.
    if (m_tableview && dynamic_cast<ZAVORetrieveMoreProtocol*>(this))
        ZAVOListSupport::setLoadMoreShowing(*m_tableview, m_hasMore);
}

// Serves both kinds of failure. With stopPullToRefresh true a first page failed, and the failure
// may take the footer. With false a further page failed, so the message is shown and load-more
// stops, while page count and rows stay as they were.
void ZAVOBaseViewWithTableView::failRefresh(const std::optional<platform::Error>& error, bool stopPullToRefresh)
{
    auto keep = weak_from_this().lock();
    ZAVOListSupport::showFailureMessage(error);
    if (stopPullToRefresh)
        ZAVOListSupport::stopPullToRefresh(*m_tableview);
    commonAction();
    // Comes after commonAction, which may just have set the empty-list picture as the footer. The
    // failure then takes its place.
    if (stopPullToRefresh && m_tableview)
        showLoadFailure(error);
}

void ZAVOBaseViewWithTableView::showLoadFailure(const std::optional<platform::Error>& error)
{
    if (!m_tableview)
        return;
    auto& table = *m_tableview;
    // The footer fills what the list shows below its header (a search's hot
    // words), so "点击重试" in its middle stays on screen.
    constexpr double kLeastHeight = 160;
    // A hidden header takes no room. In a table 603 high, a header of 100 leaves 503 for the
    // failure, while one of 500 would leave 103, so the least height of 160 applies.
    double header = table.tableHeaderView() && !table.tableHeaderView()->isHidden() ? table.tableHeaderView()->height() : 0;
    double height = std::max(kLeastHeight, table.height() - header);
    auto failure = ZAVOLoadFailureView::forEmptyList(ui::Rect { 0, 0, table.width(), height }, hasData(), error,
        [weak = weakSelf()] {
            if (auto* self = weak.get(); self && !self->isGone())
                self->retryFirstPage();
        });
    // Without a failure view the footer stays as it is.
    if (!failure)
        return;
    if (!UIScrollViewDropspin::pullToRefreshView(table))
        failure->setPullToRetry();
    m_loadFailureView = failure;
    // The footer is as tall as the list shows, not the list's own growth.
    m_loadFailureView->setAutoresizingMask(ui::AutoresizingMask::None);
    m_loadFailureView->setBackgroundColor(ui::Color::clear());
    if (m_nocontentImgView)
        m_nocontentImgView->removeFromSuperview();
    table.setTableFooterView(m_loadFailureView);
}

void ZAVOBaseViewWithTableView::dropLoadFailure()
{
    if (!m_loadFailureView)
        return;
    // The footer is cleared only if it is still the failure view, so another view set there since
    // is kept. The member is released either way.
    if (m_tableview && m_tableview->tableFooterView() == m_loadFailureView)
        m_tableview->setTableFooterView(nullptr);
    m_loadFailureView.reset();
}

ZAVOBaseViewWithTableView::Block ZAVOBaseViewWithTableView::refreshSuccessBlock()
{
    // Attached before the callback is handed out, so that the controls it will stop are there by
    // the time the request ends. The other callbacks do the same.
    attachHooksIfNeeded();
    return [weak = weakSelf()] {
        if (auto* self = weak.get(); self && !self->isGone())
            self->finishRefresh(std::nullopt, true);
    };
}

ZAVOBaseViewWithTableView::Block ZAVOBaseViewWithTableView::pagingRefreshSuccessBlock()
{
    attachHooksIfNeeded();
    // Differs from refreshSuccessBlock only in leaving the page count alone.
    return [weak = weakSelf()] {
        if (auto* self = weak.get(); self && !self->isGone())
            self->finishRefresh(std::nullopt, false);
    };
}

ZAVOBaseViewWithTableView::HasMoreBlock ZAVOBaseViewWithTableView::refreshSuccessWithHasMoreBlock()
{
    attachHooksIfNeeded();
    return [weak = weakSelf()](bool hasMore) {
        if (auto* self = weak.get(); self && !self->isGone())
            self->finishRefresh(hasMore, true);
    };
}

ZAVOBaseViewWithTableView::FailureBlock ZAVOBaseViewWithTableView::refreshFailureBlock()
{
    attachHooksIfNeeded();
    return [weak = weakSelf()](const std::optional<platform::Error>& error) {
        if (auto* self = weak.get(); self && !self->isGone())
            self->failRefresh(error, true);
    };
}

ZAVOBaseViewWithTableView::HasMoreBlock ZAVOBaseViewWithTableView::retrieveMoreSuccessBlock()
{
    attachHooksIfNeeded();
    return [weak = weakSelf()](bool hasMore) {
        auto* self = weak.get();
        if (!self || self->isGone()) {
            // Unlike the other callbacks, this one still dismisses the HUD when its list is gone,
            // since no list is left to do it.
            HUDZAVOAddition::dismissAfterDelay(ZAVOListSupport::kHUDDismissDelay);
            return;
        }
        auto keep = self->weak_from_this().lock();
        ZAVOListSupport::dismissAfterPageOf(*self);
        self->setHasMore(hasMore);
        // Counts the page that has just come, for example from 2 to 3. A failed further page does
        // not get here, so the same count holds for the next try.
        ++self->m_currPage;
        self->commonAction();
    };
}

ZAVOBaseViewWithTableView::FailureBlock ZAVOBaseViewWithTableView::retrieveMoreFailureBlock()
{
    attachHooksIfNeeded();
    return [weak = weakSelf()](const std::optional<platform::Error>& error) {
        if (auto* self = weak.get(); self && !self->isGone())
            self->failRefresh(error, false);
    };
}

void ZAVOBaseViewWithTableView::commonAction()
{
    if (m_tableview)
        ZAVOListSupport::stopLoadMore(*m_tableview);
    checkNoContentView();
}

// ---- the empty-list picture ----

void ZAVOBaseViewWithTableView::checkNoContentView()
{
    // Counts the objects of the query over all its sections, not the rows of the table, so the
    // result does not depend on the table having reloaded. Sections of 0 and 3 objects give 3.
    // Without a controller the count is 0 and the list is treated as empty.
    size_t count = 0;
    if (auto frc = fetchedResultsController())
        for (auto& section : frc->sections())
            count += section.numberOfObjects();
    auto& table = tableview();
    if (count > 0) {
        if (m_nocontentImgView)
            m_nocontentImgView->removeFromSuperview();
        m_loadFailureView.reset();
        // Once there are objects the footer is cleared whatever it was, so a subclass that wants a
        // footer of its own must set it again after this check.
        table->setTableFooterView(nullptr);
        return;
    }
    // A failed first load stays told until a page comes.
    if (m_loadFailureView && table->tableFooterView() == m_loadFailureView)
        return;
    // A new picture is made at each check of an empty list. Setting it as the footer replaces the
    // one before, so they do not pile up.
    m_nocontentImgView = ZAVOListSupport::makeNoContentImageView(*table, m_noContentText);
    table->setTableFooterView(m_nocontentImgView);
}

// ---- table data ----

int64_t ZAVOBaseViewWithTableView::numberOfSectionsInTableView(ui::TableView&)
{
    auto frc = fetchedResultsController();
    // Without a controller there is one section, for which numberOfRowsInSection then answers 0.
    return frc ? int64_t(frc->sections().size()) : 1;
}

int64_t ZAVOBaseViewWithTableView::numberOfRowsInSection(ui::TableView&, int64_t section)
{
    auto frc = fetchedResultsController();
    // The sign is tested first, so the conversion to size_t is only reached by a section that is
    // not negative.
    if (!frc || section < 0 || size_t(section) >= frc->sections().size())
        return 0;
    return int64_t(frc->sections()[size_t(section)].numberOfObjects());
}

std::shared_ptr<ui::TableViewCell> ZAVOBaseViewWithTableView::cellForRowAtIndexPath(ui::TableView& tableView,
    const ui::IndexPath& indexPath)
{
    auto model = objectAtIndexPath(indexPath);
    if (!model) {
        platform::log::error("{}: no row at ({}, {})", className(), indexPath.section, indexPath.row);
        return nullptr;
    }
    auto cell = std::dynamic_pointer_cast<ZAVOBaseTableCell>(tableView.dequeueReusableCell(m_reuseIdentifier, indexPath));
    // Null when nothing is registered under the identifier, or when the registered cell is not a
    // ZAVOBaseTableCell.
    if (!cell) {
        platform::log::error("{}: no cell class for its rows", className());
        return nullptr;
    }
    // A reused cell may still hold another row's object, so it is given its own before refresh
    // brings it up to date.
    cell->setModel(model);
    cell->refresh();
    return cell;
}

double ZAVOBaseViewWithTableView::heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath)
{
    // -1 means that no cell has been registered to measure with. This differs from 0, which is a
    // measured height.
    if (!m_heightForModel)
        return -1;
    return m_heightForModel(objectAtIndexPath(indexPath));
}

void ZAVOBaseViewWithTableView::willDisplayCell(ui::TableView& tableView, ui::TableViewCell& cell,
    const ui::IndexPath& indexPath)
{
    ZAVOListSupport::animateAppearingCell(cell, indexPath, tableView.indexPathsForVisibleRows(), { 1, 0.5 });
}

// ---- store changes, applied as animated table updates ----

void ZAVOBaseViewWithTableView::controllerWillChangeContent(platform::store::FetchedResultsController&)
{
    // Opens the batch that controllerDidChangeContent closes. The section and object changes
    // reported in between are applied to the table as one animated update, so the two calls must
    // stay paired.
    tableview()->beginUpdates();
}

void ZAVOBaseViewWithTableView::controllerDidChangeSection(platform::store::FetchedResultsController&,
    const platform::store::SectionInfo&, size_t sectionIndex, ChangeType type)
{
    ZAVOListSupport::applySectionChange(*tableview(), sectionIndex, type);
}

void ZAVOBaseViewWithTableView::controllerDidChangeObject(platform::store::FetchedResultsController&,
    const platform::store::ObjectPtr&, std::optional<platform::store::IndexPath> indexPath, ChangeType type,
    std::optional<platform::store::IndexPath> newIndexPath)
{
    ZAVOListSupport::applyObjectChange(*tableview(), indexPath, type, newIndexPath);
}

void ZAVOBaseViewWithTableView::controllerDidChangeContent(platform::store::FetchedResultsController&)
{
    tableview()->endUpdates();
    // Checked after the batch is closed, so that the footer is not changed in the middle of it.
    // This is how the picture appears when the last object is deleted, and goes when the first one
    // arrives, without a request.
    checkNoContentView();
}
