/*
 * Keeps cells, headers and footers for the part of the content that the bounds cover, and recycles
 * them as they leave it. A new data source, delegate or layout object only sets m_needsReload;
 * reloadData runs at the next layout pass or at a query that needs it. It fills m_counts, has the
 * layout prepare frames from them and asks for a layout, in which layoutVisible brings m_visible
 * and m_supplementary in line with the layout's elements. Inserts and deletes gather in m_updates,
 * are checked by applyUpdates and end in the same reload. Touches and selection calls share
 * m_selected, which holds index paths rather than cells.
 */
#include "platform/ui/lists/CollectionView.h"

#include "platform/foundation/Logger.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/core/Touch.h"

#include <algorithm>

namespace ui {

namespace {
using ElementKind = CollectionViewLayoutAttributes::Kind;
// Any kind other than Header is named as a footer, so a caller must have sorted out cells
// beforehand.
const std::string& kindName(ElementKind k) { return k == ElementKind::Header ? CollectionView::kSectionHeader : CollectionView::kSectionFooter; }
} // namespace

// A null layout is replaced by a default one. The data source is not asked for anything yet, as
// m_needsReload starts out true and the first query or layout pass does the loading.
CollectionView::CollectionView(Rect frame, std::shared_ptr<CollectionViewFlowLayout> layout)
    : ScrollView(frame)
    , m_layout(layout ? std::move(layout) : std::make_shared<CollectionViewFlowLayout>())
{
    setBackgroundColor(Color::black());
}

CollectionView::~CollectionView() = default;

void CollectionView::setCollectionViewLayout(std::shared_ptr<CollectionViewFlowLayout> layout)
{
    // Null is ignored because the other methods use m_layout without testing it.
    if (!layout)
        return;
    m_layout = std::move(layout);
    m_needsReload = true;
    setNeedsLayout();
}

void CollectionView::setDataSource(std::weak_ptr<CollectionViewDataSource> dataSource)
{
    m_dataSource = std::move(dataSource);
    m_needsReload = true;
    setNeedsLayout();
}

void CollectionView::setDelegate(std::weak_ptr<CollectionViewDelegate> delegate)
{
    m_delegate = delegate;
    // The base class is given the same object as its own delegate; one that has already gone
    // leaves it with an empty reference.
    ScrollView::setDelegate(std::weak_ptr<ScrollViewDelegate>(delegate.lock()));
    // Sizes and spacings can come from the delegate, so frames worked out with the former one no
    // longer hold.
    m_needsReload = true;
    setNeedsLayout();
}

void CollectionView::setBackgroundView(std::shared_ptr<View> view)
{
    if (m_backgroundView)
        m_backgroundView->removeFromSuperview();
    m_backgroundView = std::move(view);
    if (m_backgroundView) {
        // Index 0 puts it behind the cells, which layoutVisible inserts at index 1 while a
        // background is present.
        insertSubview(m_backgroundView, 0);
        m_backgroundView->setFrame(bounds());
    }
}

void CollectionView::registerCell(const std::string& identifier, CellFactory factory)
{
    m_cellReuse.registerFactory(identifier, std::move(factory));
}

void CollectionView::registerSupplementaryView(const std::string& kind, const std::string& identifier, SupplementaryFactory factory)
{
    // Kind and identifier form one key, so a header and a footer may share an identifier.
    // Dequeueing has to build the key the same way.
    m_supplementaryReuse.registerFactory(kind + "/" + identifier, std::move(factory));
}

std::shared_ptr<CollectionViewCell> CollectionView::dequeueReusableCell(const std::string& identifier, const IndexPath&)
{
    auto cell = m_cellReuse.dequeue(identifier);
    if (!cell && !m_cellReuse.isRegistered(identifier))
        platform::log::error("collection view: no cell registered for reuse identifier \"{}\"", identifier);
    return cell;
}

std::shared_ptr<CollectionReusableView> CollectionView::dequeueReusableSupplementaryView(const std::string& kind,
    const std::string& identifier, const IndexPath&)
{
    std::string key = kind + "/" + identifier;
    auto view = m_supplementaryReuse.dequeue(key);
    if (!view && !m_supplementaryReuse.isRegistered(key))
        platform::log::error("collection view: no {} view registered for reuse identifier \"{}\"", kind, identifier);
    return view;
}

// ---- data ----

void CollectionView::reloadIfNeeded()
{
    if (m_needsReload)
        reloadData();
}

void CollectionView::reloadData()
{
    // Cleared before the data source is called, so that a query made from its callbacks does not
    // start a second reload.
    m_needsReload = false;
    // Runs over a copy, because recycleCell erases from m_visible.
    for (auto& [ip, cell] : std::map(m_visible))
        recycleCell(ip);
    for (auto& [key, view] : m_supplementary) {
        view->removeFromSuperview();
        m_supplementaryReuse.enqueue(view);
    }
    m_supplementary.clear();
    // Selection and the touched item are index paths, which may stand for other items after a
    // reload, so both are dropped. Updates end here too, so an insert or delete also clears the
    // selection.
    m_selected.clear();
    m_touchItem.reset();
    auto ds = dataSource();
    // Without a data source there are no sections, and a negative count is taken as 0 here and for
    // items below.
    int64_t sections = ds ? std::max<int64_t>(0, ds->numberOfSectionsInCollectionView(*this)) : 0;
    m_counts.assign(size_t(sections), 0);
    for (int64_t s = 0; s < sections; ++s)
        m_counts[size_t(s)] = std::max<int64_t>(0, ds->numberOfItemsInSection(*this, s));
    // prepare needs the new counts, and the content size is read only once it has run.
    m_layout->prepare(*this, m_counts);
    setContentSize(m_layout->contentSize());
    setNeedsLayout();
}

int64_t CollectionView::numberOfSections()
{
    reloadIfNeeded();
    return int64_t(m_counts.size());
}

int64_t CollectionView::numberOfItemsInSection(int64_t section)
{
    reloadIfNeeded();
    return section >= 0 && size_t(section) < m_counts.size() ? m_counts[size_t(section)] : 0;
}

// Tests against the counts last loaded, so a caller runs reloadIfNeeded first.
bool CollectionView::validIndexPath(const IndexPath& ip) const
{
    return ip.section >= 0 && size_t(ip.section) < m_counts.size() && ip.row >= 0 && ip.row < m_counts[size_t(ip.section)];
}

void CollectionView::insertItems(const std::vector<IndexPath>& items)
{
    // The paths go into a set, so one given twice counts once when applyUpdates compares the
    // totals.
    m_updates.insertItems.insert(items.begin(), items.end());
    if (m_batchDepth == 0)
        applyUpdates();
}

void CollectionView::deleteItems(const std::vector<IndexPath>& items)
{
    m_updates.deleteItems.insert(items.begin(), items.end());
    if (m_batchDepth == 0)
        applyUpdates();
}

void CollectionView::reloadItems(const std::vector<IndexPath>& items)
{
    // Nothing is recorded in m_updates: visible cells are recycled at once, even inside a batch,
    // and the later check expects the item counts to be unchanged.
    for (auto& ip : items)
        if (m_visible.count(ip))
            recycleCell(ip);
    if (m_batchDepth == 0)
        applyUpdates();
}

void CollectionView::insertSections(const std::set<int64_t>& sections)
{
    m_updates.insertSections.insert(sections.begin(), sections.end());
    if (m_batchDepth == 0)
        applyUpdates();
}

void CollectionView::deleteSections(const std::set<int64_t>& sections)
{
    m_updates.deleteSections.insert(sections.begin(), sections.end());
    if (m_batchDepth == 0)
        applyUpdates();
}

void CollectionView::reloadSections(const std::set<int64_t>& sections)
{
    for (auto& [ip, cell] : std::map(m_visible))
        if (sections.count(ip.section))
            recycleCell(ip);
    if (m_batchDepth == 0)
        applyUpdates();
}

void CollectionView::performBatchUpdates(const std::function<void()>& updates, std::function<void(bool)> completion)
{
    // A depth rather than a flag lets batches nest: inner calls only gather changes, and the
    // outermost one applies them together.
    ++m_batchDepth;
    if (updates)
        updates();
    --m_batchDepth;
    if (m_batchDepth == 0)
        applyUpdates();
    // Posted to the main run loop rather than called here. It receives true even when the update
    // was found inconsistent and answered with a reload.
    if (completion)
        platform::RunLoop::main().post([completion = std::move(completion)] { completion(true); });
}

void CollectionView::applyUpdates()
{
    // The pending changes are taken out and reset before any callback, so changes requested
    // meanwhile start a fresh set.
    Updates u = std::move(m_updates);
    m_updates = {};
    // With a reload already due, the old counts are no basis for a check, so it is skipped.
    if (m_needsReload) {
        reloadData();
        return;
    }
    auto ds = dataSource();
    int64_t oldSections = int64_t(m_counts.size());
    int64_t newSections = ds ? std::max<int64_t>(0, ds->numberOfSectionsInCollectionView(*this)) : 0;
    // For example, 2 old sections with one deleted and none inserted must leave the data source
    // reporting 1.
    bool consistent = oldSections - int64_t(u.deleteSections.size()) + int64_t(u.insertSections.size()) == newSections;
    // Old section -> new section, then per section: old - deleted + inserted.
    std::vector<int64_t> newCounts(static_cast<size_t>(std::max<int64_t>(0, newSections)));
    // ds is not null inside this loop, since newSections is 0 without a data source.
    for (int64_t s = 0; s < newSections; ++s)
        newCounts[size_t(s)] = std::max<int64_t>(0, ds->numberOfItemsInSection(*this, s));
    if (consistent) {
        // Walks the old sections in order while next tracks where each survivor lands. With old
        // counts {3, 2}, section 0 deleted and item (0, 2) inserted, old section 1 lands at 0 and
        // must now hold 2 - 0 + 1 = 3 items.
        int64_t next = 0;
        for (int64_t s = 0; s < oldSections && consistent; ++s) {
            if (u.deleteSections.count(s))
                continue;
            // Inserted sections are numbered as they stand after the update, so survivors step
            // over those places.
            while (u.insertSections.count(next))
                ++next;
            // Deletions are matched by the old section number and insertions by the new one; the
            // two differ once a section before them was added or removed.
            int64_t deleted = std::count_if(u.deleteItems.begin(), u.deleteItems.end(), [&](auto& ip) { return ip.section == s; });
            int64_t inserted = std::count_if(u.insertItems.begin(), u.insertItems.end(), [&](auto& ip) { return ip.section == next; });
            if (next >= newSections || m_counts[size_t(s)] - deleted + inserted != newCounts[size_t(next)])
                consistent = false;
            ++next;
        }
    }
    if (!consistent)
        platform::log::error("collection view: inconsistent update; reloading all items");
    // Either way the collection is laid out afresh from the data source.
    reloadData();
}

// ---- geometry ----

std::optional<IndexPath> CollectionView::indexPathForItemAtPoint(Point point)
{
    // Scans every item frame in the layout, on screen or not, and the first that contains the
    // point wins. Headers, footers and gaps give nothing.
    reloadIfNeeded();
    auto& items = m_layout->itemFrames();
    for (size_t s = 0; s < items.size(); ++s)
        for (size_t i = 0; i < items[s].size(); ++i)
            if (items[s][i].contains(point))
                return IndexPath { int64_t(s), int64_t(i) };
    return std::nullopt;
}

std::optional<IndexPath> CollectionView::indexPathForCell(const CollectionViewCell* cell) const
{
    return m_visible.indexPathOf(cell);
}

std::optional<CollectionViewLayoutAttributes> CollectionView::layoutAttributesForItemAtIndexPath(const IndexPath& ip)
{
    reloadIfNeeded();
    return m_layout->attributesForItem(ip);
}

// Look-ups answer for what will be on screen, so a pending reload or layout
// is done first.
void CollectionView::ensureVisibleLaidOut()
{
    // While layoutVisible is already running this does nothing, so a look-up made from one of its
    // callbacks sees the cells placed so far.
    if (m_needsReload || needsLayout())
        layoutVisible();
}

std::shared_ptr<CollectionViewCell> CollectionView::cellForItemAtIndexPath(const IndexPath& ip)
{
    ensureVisibleLaidOut();
    return m_visible.cellAt(ip);
}

std::vector<std::shared_ptr<CollectionViewCell>> CollectionView::visibleCells()
{
    ensureVisibleLaidOut();
    return m_visible.cells();
}

std::vector<IndexPath> CollectionView::indexPathsForVisibleItems()
{
    ensureVisibleLaidOut();
    return m_visible.indexPaths();
}

void CollectionView::scrollToItemAtIndexPath(const IndexPath& ip, CollectionViewScrollPosition position, bool animated)
{
    reloadIfNeeded();
    auto attrs = m_layout->attributesForItem(ip);
    if (!attrs) {
        platform::log::warn("collection view: scroll to an item that does not exist ({}, {})", ip.section, ip.row);
        return;
    }
    Rect r = attrs->frame;
    Rect b = bounds();
    // Starts from the current offset, so a vertical position leaves x alone and a horizontal one
    // leaves y, apart from the clamp. For an item from y 500 to 600 in a view 400 high, Top gives
    // 500, CenteredVertically 550 - 200 = 350 and Bottom 600 - 400 = 200.
    Point offset = b.origin;
    switch (position) {
    case CollectionViewScrollPosition::Top: offset.y = r.minY(); break;
    case CollectionViewScrollPosition::CenteredVertically: offset.y = r.midY() - b.size.height / 2; break;
    case CollectionViewScrollPosition::Bottom: offset.y = r.maxY() - b.size.height; break;
    case CollectionViewScrollPosition::Left: offset.x = r.minX(); break;
    case CollectionViewScrollPosition::CenteredHorizontally: offset.x = r.midX() - b.size.width / 2; break;
    case CollectionViewScrollPosition::Right: offset.x = r.maxX() - b.size.width; break;
    case CollectionViewScrollPosition::None:
        scrollRectToVisible(r, animated);
        return;
    }
    // Items near the ends cannot reach the asked position: with a maximum of 300, the 500 for Top
    // becomes 300.
    Point min = minimumContentOffset(), max = maximumContentOffset();
    offset = { std::clamp(offset.x, min.x, max.x), std::clamp(offset.y, min.y, max.y) };
    setContentOffset(offset, animated);
}

// ---- layout ----

void CollectionView::recycleCell(const IndexPath& ip)
{
    auto it = m_visible.find(ip);
    if (it == m_visible.end())
        return;
    // Held here so that the cell outlives its map entry. ip is still used after the erase, so it
    // must not refer to the entry's own key; the loops that call this run over copies.
    auto cell = it->second;
    m_visible.erase(it);
    cell->removeFromSuperview();
    cell->setHighlighted(false);
    // The delegate hears of the cell before it enters the pool, while it has not yet been handed
    // out for another item.
    if (auto dl = delegate())
        dl->didEndDisplayingCell(*this, *cell, ip);
    m_cellReuse.enqueue(cell);
}

void CollectionView::layoutVisible()
{
    // The data source and delegate are called below and may ask for cells, which would lead back
    // here in the middle of a pass.
    if (m_laying)
        return;
    m_laying = true;
    reloadIfNeeded();
    auto ds = dataSource();
    auto dl = delegate();
    auto elements = m_layout->elementsInRect(bounds());
    std::set<IndexPath> neededCells;
    std::set<std::pair<int, int64_t>> neededSupplementary;
    for (auto& e : elements) {
        if (e.kind == ElementKind::Cell)
            neededCells.insert(e.indexPath);
        else
            neededSupplementary.insert({ int(e.kind), e.indexPath.section });
    }
    // Cells that left the bounds are recycled before new ones are requested, so the data source
    // can dequeue them in this same pass.
    for (auto& [ip, cell] : std::map(m_visible))
        if (!neededCells.count(ip))
            recycleCell(ip);
    // The copy allows erasing from m_supplementary inside the loop.
    for (auto& [key, view] : std::map(m_supplementary)) {
        if (neededSupplementary.count(key))
            continue;
        view->removeFromSuperview();
        m_supplementaryReuse.enqueue(view);
        m_supplementary.erase(key);
    }
    // New cells go in just above the background, or at the bottom without one, and so stay below
    // headers and footers, which addSubview appends. The superview test covers a background that
    // has been moved elsewhere.
    size_t cellIndex = m_backgroundView && m_backgroundView->superview() == this ? 1 : 0;
    for (auto& e : elements) {
        if (e.kind == ElementKind::Cell) {
            auto it = m_visible.find(e.indexPath);
            // A cell already on screen is only moved; the data source is not asked for it again
            // until it is recycled.
            if (it != m_visible.end()) {
                it->second->setFrame(e.frame);
                continue;
            }
            auto cell = ds ? ds->cellForItemAtIndexPath(*this, e.indexPath) : nullptr;
            if (!cell) {
                platform::log::error("collection view: the data source gave no cell for ({}, {})", e.indexPath.section, e.indexPath.row);
                // A blank cell takes the place, so the item has an entry and is not requested
                // again at each pass.
                cell = std::make_shared<CollectionViewCell>();
            }
            cell->setFrame(e.frame);
            // Selection is kept by index path, so an item that scrolls away and back looks
            // selected again in whichever cell it gets.
            cell->setSelected(m_selected.count(e.indexPath) > 0);
            insertSubview(cell, cellIndex);
            // Recorded before willDisplayCell, so the delegate can already find the cell by its
            // path.
            m_visible[e.indexPath] = cell;
            if (dl)
                dl->willDisplayCell(*this, *cell, e.indexPath);
        } else {
            std::pair<int, int64_t> key { int(e.kind), e.indexPath.section };
            auto it = m_supplementary.find(key);
            std::shared_ptr<CollectionReusableView> view;
            if (it != m_supplementary.end())
                view = it->second;
            else if (ds)
                view = ds->viewForSupplementaryElement(*this, kindName(e.kind), e.indexPath);
            // No view is a valid answer. Nothing is stored, so the data source is asked again at
            // the next pass that needs this element.
            if (!view)
                continue;
            view->setFrame(e.frame);
            if (view->superview() != this)
                addSubview(view);
            m_supplementary[key] = view;
        }
    }
    // The bounds origin moves with scrolling, so following it keeps the background still behind
    // the moving items.
    if (m_backgroundView)
        m_backgroundView->setFrame(bounds());
    m_laying = false;
}

void CollectionView::layoutSubviews()
{
    ScrollView::layoutSubviews();
    layoutVisible();
}

void CollectionView::contentOffsetDidChange()
{
    // Cells follow at the next layout pass (the scroll view asked for one).
}

void CollectionView::boundsDidChange(const Rect& old)
{
    ScrollView::boundsDidChange(old);
    // Scrolling changes only the origin and needs no new frames. With a reload pending the work is
    // left to reloadData, which prepares the layout anyway.
    if (old.size != bounds().size && !m_needsReload) {
        // Same data, new extent: the layout is worked out again.
        m_layout->prepare(*this, m_counts);
        setContentSize(m_layout->contentSize());
        setNeedsLayout();
    }
}

// ---- selection ----

void CollectionView::selectItemAtIndexPath(const IndexPath& ip, bool animated, CollectionViewScrollPosition position)
{
    reloadIfNeeded();
    if (!validIndexPath(ip))
        return;
    // Deselecting erases from m_selected, hence the copy. Selecting from code does not report
    // selection changes to the delegate, unlike the touch path.
    if (!m_allowsMultipleSelection)
        for (auto& other : std::set(m_selected))
            if (other != ip)
                deselectItemAtIndexPath(other, animated);
    m_selected.insert(ip);
    if (auto it = m_visible.find(ip); it != m_visible.end())
        it->second->setSelected(true);
    if (position != CollectionViewScrollPosition::None)
        scrollToItemAtIndexPath(ip, position, animated);
}

void CollectionView::deselectItemAtIndexPath(const IndexPath& ip, bool)
{
    // A path that is not selected is simply ignored.
    m_selected.erase(ip);
    if (auto it = m_visible.find(ip); it != m_visible.end())
        it->second->setSelected(false);
}

void CollectionView::touchesBegan(const std::vector<Touch>& touches)
{
    m_touchItem.reset();
    // A touch that lands while the content still glides picks no item.
    if (!m_allowsSelection || isDecelerating())
        return;
    // Reads the first touch, so the list must not be empty.
    auto ip = indexPathForItemAtPoint(touches.front().location(this));
    if (!ip)
        return;
    auto dl = delegate();
    if (dl && !dl->shouldHighlightItemAtIndexPath(*this, *ip))
        return;
    m_touchItem = ip;
    if (auto it = m_visible.find(*ip); it != m_visible.end())
        it->second->setHighlighted(true);
}

// Moving does not drop the highlight; where the touch ends decides in touchesEnded.
void CollectionView::touchesMoved(const std::vector<Touch>&) {}

void CollectionView::touchesEnded(const std::vector<Touch>& touches)
{
    if (!m_touchItem)
        return;
    IndexPath ip = *m_touchItem;
    m_touchItem.reset();
    if (auto it = m_visible.find(ip); it != m_visible.end())
        it->second->setHighlighted(false);
    // A touch that ends off its item selects nothing.
    if (indexPathForItemAtPoint(touches.front().location(this)) != ip)
        return;
    // Holds the view, so that a delegate releasing it in a callback does not destroy it before
    // this method returns.
    auto keep = weak_from_this().lock();
    auto dl = delegate();
    if (dl && !dl->shouldSelectItemAtIndexPath(*this, ip))
        return;
    // With multiple selection, touching a selected item deselects it. With single selection the
    // item stays selected and didSelectItemAtIndexPath is called again.
    if (m_allowsMultipleSelection && m_selected.count(ip)) {
        deselectItemAtIndexPath(ip, false);
        if (dl)
            dl->didDeselectItemAtIndexPath(*this, ip);
        return;
    }
    if (!m_allowsMultipleSelection) {
        for (auto& other : std::set(m_selected)) {
            if (other == ip)
                continue;
            deselectItemAtIndexPath(other, false);
            if (dl)
                dl->didDeselectItemAtIndexPath(*this, other);
        }
    }
    m_selected.insert(ip);
    // Looked up afresh, since the delegate calls above may have changed the visible cells.
    if (auto it = m_visible.find(ip); it != m_visible.end())
        it->second->setSelected(true);
    if (dl)
        dl->didSelectItemAtIndexPath(*this, ip);
}

void CollectionView::touchesCancelled(const std::vector<Touch>&)
{
    if (!m_touchItem)
        return;
    if (auto it = m_visible.find(*m_touchItem); it != m_visible.end())
        it->second->setHighlighted(false);
    m_touchItem.reset();
}

} // namespace ui
