/*
 * Fills a view with a collection view and acts as its data source and delegate over one array of
 * objects. New objects go in through setObjsArray, which reloads the grid and puts up or removes
 * the picture for an empty list. Requests are answered through the callbacks it hands out: they
 * find the view through a weak reference, do nothing once it is gone, and otherwise stop the
 * running controls, update the paging state and show or drop the failure view. The refresh and
 * load-more hooks need a shared owner, which does not exist during construction, so several entry
 * points try to attach them later.
 */
#include "frame/base/ZAVOBaseViewWithCollcetionView.h"

#include "frame/viewadditions/HUDZAVOAddition.h"
#include "platform/foundation/Logger.h"
#include "platform/ui/lists/InfiniteScrollingView.h"

ZAVOBaseViewWithCollcetionView::ZAVOBaseViewWithCollcetionView(ui::Rect frame,
    std::shared_ptr<ui::CollectionViewFlowLayout> flowLayout)
    : ZAVOBaseView(frame)
{
    m_collcetionView = ui::View::make<ui::CollectionView>(ui::Rect { 0, 0, frame.width(), frame.height() }, std::move(flowLayout));
    m_collcetionView->setScrollsToTop(true);
    // weak_from_this cannot be used inside a constructor, so these weak references are tied to
    // m_token instead.
    m_collcetionView->setDataSource(ZAVOWeakRef<ZAVOBaseViewWithCollcetionView>::weakAs<ui::CollectionViewDataSource>(this, m_token));
    m_collcetionView->setDelegate(ZAVOWeakRef<ZAVOBaseViewWithCollcetionView>::weakAs<ui::CollectionViewDelegate>(this, m_token));
    m_collcetionView->setAlwaysBounceVertical(true);
    m_collcetionView->setBackgroundColor(ui::Color::clear());
    addSubview(m_collcetionView);
}

ZAVOBaseViewWithCollcetionView::~ZAVOBaseViewWithCollcetionView()
{
    if (m_collcetionView) {
        // Others may hold the collection view and outlive this object, so it is cut off from its
        // delegate and data source before it is let go.
        m_collcetionView->setDelegate({});
        m_collcetionView->setDataSource({});
        m_collcetionView->removeFromSuperview();
    }
    m_collcetionView.reset();
}

// Reading the collection view also attaches the hooks, so whoever configures it from outside finds
// them in place if the view has an owner by then.
const std::shared_ptr<ui::CollectionView>& ZAVOBaseViewWithCollcetionView::collcetionView()
{
    attachHooksIfNeeded();
    return m_collcetionView;
}

void ZAVOBaseViewWithCollcetionView::setCollcetionView(std::shared_ptr<ui::CollectionView> view)
{
    m_collcetionView = std::move(view);
    // The hooks sat on the previous collection view; clearing the flag lets the next attempt
    // attach them to the new one.
    m_hooksAttached = false;
}

// Runs its work once per collection view. Without a shared owner it returns with the flag still
// unset, so a later call from layout, the getter or a callback factory can succeed.
void ZAVOBaseViewWithCollcetionView::attachHooksIfNeeded()
{
    if (m_hooksAttached || !m_collcetionView || weak_from_this().expired())
        return;
    // Set before attaching, so that a call coming back in through the getter meanwhile does not
    // attach twice.
    m_hooksAttached = true;
    ZAVOListSupport::attachHookControls(*m_collcetionView, [weak = weakSelf()] { return weak.get(); }, {},
        [this] { configLoadMoreLabelForInfiniteScrollingView(); });
}

void ZAVOBaseViewWithCollcetionView::layoutSubviews()
{
    attachHooksIfNeeded();
    ZAVOBaseView::layoutSubviews();
}

void ZAVOBaseViewWithCollcetionView::didMoveToSuperview() { attachHooksIfNeeded(); }

void ZAVOBaseViewWithCollcetionView::configLoadMoreLabelForInfiniteScrollingView()
{
    if (m_collcetionView)
        ZAVOListSupport::configLoadMoreLabel(*m_collcetionView);
}

// The common end of refreshing and loading more, on success and on failure: stops the load-more
// control and brings the empty picture in line with the array.
void ZAVOBaseViewWithCollcetionView::commonAction()
{
    if (m_collcetionView)
        ZAVOListSupport::stopLoadMore(*m_collcetionView);
    checkNoContentView();
}

void ZAVOBaseViewWithCollcetionView::setScrollToTop(bool scrollsToTop)
{
    if (m_collcetionView)
        m_collcetionView->setScrollsToTop(scrollsToTop);
}

void ZAVOBaseViewWithCollcetionView::refreshWithShowLoading(bool showLoading)
{
    attachHooksIfNeeded();
    // The refresh method belongs to derived classes that implement the protocol, so it is looked
    // up at run time. A class without it gets no loading form, since nothing would end it.
    auto* hook = dynamic_cast<ZAVOViewControllerProtocol*>(this);
    if (!showLoading || !hook)
        return;
    HUDZAVOAddition::showLoading();
    hook->refresh();
}

void ZAVOBaseViewWithCollcetionView::reloadData()
{
    if (m_collcetionView)
        m_collcetionView->reloadData();
}

void ZAVOBaseViewWithCollcetionView::setObjsArray(std::vector<platform::store::ObjectPtr> objects)
{
    // The array is replaced before the reload because the item count and the cells are read from
    // it.
    m_objsArray = std::move(objects);
    reloadData();
    checkNoContentView();
}

void ZAVOBaseViewWithCollcetionView::checkNoContentView()
{
    // Any earlier picture comes off first, so repeated empty results leave one picture and not a
    // pile of them.
    if (m_nocontentImgView)
        m_nocontentImgView->removeFromSuperview();
    // Objects on show make an earlier failure notice pointless, whichever way they arrived.
    if (!m_objsArray.empty())
        dropLoadFailure();
    if (!m_objsArray.empty() || !m_collcetionView)
        return;
    m_nocontentImgView = ZAVOListSupport::makeNoContentImageView(*m_collcetionView, m_noContentText);
    insertSubviewAbove(m_nocontentImgView, m_collcetionView.get());
}

// ---- standard callbacks ----

void ZAVOBaseViewWithCollcetionView::finishRefresh(bool hasMore)
{
    // Holds the view for the whole method, as the calls below could release its last owner.
    auto keep = weak_from_this().lock();
    ZAVOListSupport::dismissAfterPageOf(*this);
    ZAVOListSupport::stopPullToRefresh(*m_collcetionView);
    m_hasMore = hasMore;
    // A refresh restarts the counter at 2 and each further page adds one, so two more pages leave
    // it at 4.
    m_currPage = 2;
    dropLoadFailure();
    commonAction();
    // Only classes that can fetch more get the control, and it follows the hasMore just received.
    if (m_collcetionView && dynamic_cast<ZAVORetrieveMoreProtocol*>(this))
        ZAVOListSupport::setLoadMoreShowing(*m_collcetionView, m_hasMore);
}

// The flag also tells a failed refresh from a failed load-more: only the refresh puts up the
// failure view. The page counter and m_hasMore stay as they were, so the same page can be asked
// for again.
void ZAVOBaseViewWithCollcetionView::fail(const std::optional<platform::Error>& error, bool stopPullToRefresh)
{
    auto keep = weak_from_this().lock();
    ZAVOListSupport::showFailureMessage(error);
    if (stopPullToRefresh)
        ZAVOListSupport::stopPullToRefresh(*m_collcetionView);
    // Must come before the failure view: it may put up the empty picture, which showLoadFailure
    // then takes away again.
    commonAction();
    if (stopPullToRefresh)
        showLoadFailure(error);
}

void ZAVOBaseViewWithCollcetionView::showLoadFailure(const std::optional<platform::Error>& error)
{
    if (!m_collcetionView)
        return;
    auto failure = ZAVOLoadFailureView::forEmptyList(ui::Rect { { 0, 0 }, m_collcetionView->size() }, !m_objsArray.empty(),
        error, [weak = weakSelf()] {
            if (auto* self = weak.get(); self && !self->isGone())
                self->refreshWithShowLoading(true);
        });
    // With no failure view to show, the earlier one and the empty picture are left untouched.
    if (!failure)
        return;
    dropLoadFailure();
    // In the grid, where it scrolls with a pull, over the empty picture.
    m_loadFailureView = failure;
    if (m_nocontentImgView)
        m_nocontentImgView->removeFromSuperview();
    m_collcetionView->addSubview(m_loadFailureView);
}

void ZAVOBaseViewWithCollcetionView::dropLoadFailure()
{
    if (m_loadFailureView)
        m_loadFailureView->removeFromSuperview();
    m_loadFailureView.reset();
}

ZAVOBaseViewWithCollcetionView::Block ZAVOBaseViewWithCollcetionView::refreshSuccessBlock()
{
    // Attached here because a request is about to start, and its answer will work on these
    // controls.
    attachHooksIfNeeded();
    return [weak = weakSelf()] {
        // Being alive is not enough: a view can still be held by someone after it has gone, and a
        // late answer must not touch it then. This form of the callback assumes there is more to
        // load.
        if (auto* self = weak.get(); self && !self->isGone())
            self->finishRefresh(true);
    };
}

ZAVOBaseViewWithCollcetionView::HasMoreBlock ZAVOBaseViewWithCollcetionView::refreshSuccessWithHasMoreBlock()
{
    attachHooksIfNeeded();
    return [weak = weakSelf()](bool hasMore) {
        if (auto* self = weak.get(); self && !self->isGone())
            self->finishRefresh(hasMore);
    };
}

ZAVOBaseViewWithCollcetionView::FailureBlock ZAVOBaseViewWithCollcetionView::refreshFailureBlock()
{
    attachHooksIfNeeded();
    return [weak = weakSelf()](const std::optional<platform::Error>& error) {
        if (auto* self = weak.get(); self && !self->isGone())
            self->fail(error, true);
    };
}

ZAVOBaseViewWithCollcetionView::HasMoreBlock ZAVOBaseViewWithCollcetionView::retrieveMoreSuccessBlock()
{
    attachHooksIfNeeded();
    return [weak = weakSelf()](bool hasMore) {
        auto* self = weak.get();
        if (!self || self->isGone())
            return;
        // Taken only after the checks, and then keeps the view alive until the last step is done.
        auto keep = self->weak_from_this().lock();
        ZAVOListSupport::dismissAfterPageOf(*self);
        self->m_hasMore = hasMore;
        ++self->m_currPage;
        self->commonAction();
    };
}

ZAVOBaseViewWithCollcetionView::FailureBlock ZAVOBaseViewWithCollcetionView::retrieveMoreFailureBlock()
{
    attachHooksIfNeeded();
    return [weak = weakSelf()](const std::optional<platform::Error>& error) {
        if (auto* self = weak.get(); self && !self->isGone())
            self->fail(error, false);
    };
}

// ---- collection data ----

int64_t ZAVOBaseViewWithCollcetionView::numberOfSectionsInCollectionView(ui::CollectionView&) { return 1; }

int64_t ZAVOBaseViewWithCollcetionView::numberOfItemsInSection(ui::CollectionView&, int64_t)
{
    return int64_t(m_objsArray.size());
}

std::shared_ptr<ui::CollectionViewCell> ZAVOBaseViewWithCollcetionView::cellForItemAtIndexPath(ui::CollectionView& cv,
    const ui::IndexPath& indexPath)
{
    // Guards against an index path that no longer fits the array. With three objects rows 0 to 2
    // pass, while row 3 is logged and yields no cell.
    if (indexPath.section != 0 || indexPath.row < 0 || size_t(indexPath.row) >= m_objsArray.size()) {
        platform::log::error("{}: no item at ({}, {})", className(), indexPath.section, indexPath.row);
        return nullptr;
    }
    auto cell = std::dynamic_pointer_cast<ZAVOBaseCollectionViewCell>(cv.dequeueReusableCell(m_reuseIdentifier, indexPath));
    // The cast also fails for a cell that is not derived from the base cell, which could not take
    // a model.
    if (!cell) {
        platform::log::error("{}: no cell class for its items", className());
        return nullptr;
    }
    cell->setModel(m_objsArray[size_t(indexPath.row)]);
    return cell;
}

void ZAVOBaseViewWithCollcetionView::willDisplayCell(ui::CollectionView& cv, ui::CollectionViewCell& cell,
    const ui::IndexPath& indexPath)
{
    ZAVOListSupport::animateAppearingCell(cell, indexPath, cv.indexPathsForVisibleItems(), { 0.7, 1 });
}
