/*
 * Declares the view together with the two interfaces it calls back through. The data source has to
 * supply item counts and cells; its other methods and those of the delegate have defaults, so an
 * implementer overrides just what it needs. Both are held weakly: their owner keeps them alive,
 * and one that has gone is treated as absent. The private state divides into the counts last read,
 * the views on screen and the work still pending. Queries that are not const may first run a
 * pending reload, and so call the data source.
 */
#pragma once
// ui::CollectionView: items in sections placed by a flow layout, as the
// platform's collection view. A data source gives the items and cells, a
// delegate gives sizes and spacings (the flow layout's delegate) and hears
// of selection. Only items on screen have cells; cells leaving the screen go
// to a pool per reuse identifier. A horizontal layout with paging makes a
// pager of full-width items.
//
// Differences from the platform: item and section updates re-lay out the
// whole collection after checking the new counts (a mismatch is logged and
// answered with a reload); there are no custom layouts.
#include "platform/ui/lists/CollectionViewCell.h"
#include "platform/ui/lists/CollectionViewFlowLayout.h"
#include "platform/ui/lists/ReuseQueue.h"
#include "platform/ui/lists/ScrollView.h"
#include "platform/ui/lists/VisibleCells.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace ui {

class CollectionView;

// None makes scrollToItemAtIndexPath scroll through scrollRectToVisible, and makes
// selectItemAtIndexPath not scroll at all. The others set one axis and keep the offset on the
// other, within its limits.
enum class CollectionViewScrollPosition { None, Top, CenteredVertically, Bottom, Left, CenteredHorizontally, Right };

class CollectionViewDataSource {
public:
    virtual ~CollectionViewDataSource() = default;
    virtual int64_t numberOfSectionsInCollectionView(CollectionView& cv)
    {
        (void)cv;
        return 1;
    }
    // Called for each section on every reload and again while an update is checked, so it should
    // be cheap. A negative result counts as 0.
    virtual int64_t numberOfItemsInSection(CollectionView& cv, int64_t section) = 0;
    // Called during layout, once for an item coming on screen. A null result is logged and a blank
    // cell shown instead.
    virtual std::shared_ptr<CollectionViewCell> cellForItemAtIndexPath(CollectionView& cv, const IndexPath& indexPath) = 0;
    // kind is CollectionView::kSectionHeader or kSectionFooter.
    virtual std::shared_ptr<CollectionReusableView> viewForSupplementaryElement(CollectionView& cv, const std::string& kind,
        const IndexPath& indexPath)
    {
        (void)cv, (void)kind, (void)indexPath;
        // Null leaves the element without a view, even where the layout has set space aside for
        // it.
        return nullptr;
    }
};

// Derives from ScrollViewDelegate so that one object can serve the view and its base class;
// setDelegate registers it with both.
class CollectionViewDelegate : public ScrollViewDelegate {
public:
    // Asked when a touch begins. False drops the touch altogether, so the item cannot be selected
    // by it either.
    virtual bool shouldHighlightItemAtIndexPath(CollectionView& cv, const IndexPath& ip)
    {
        (void)cv, (void)ip;
        return true;
    }
    // Asked when the touch ends on the item it began on. With multiple selection it is also asked
    // before a touch deselects an item.
    virtual bool shouldSelectItemAtIndexPath(CollectionView& cv, const IndexPath& ip)
    {
        (void)cv, (void)ip;
        return true;
    }
    // Called for touches, after the selection has been updated; selectItemAtIndexPath does not
    // call it.
    virtual void didSelectItemAtIndexPath(CollectionView& cv, const IndexPath& ip) { (void)cv, (void)ip; }
    // With single selection it is called for the item given up, before didSelectItemAtIndexPath
    // for the new one.
    virtual void didDeselectItemAtIndexPath(CollectionView& cv, const IndexPath& ip) { (void)cv, (void)ip; }
    // The cell already has its frame, selected state and superview at this point.
    virtual void willDisplayCell(CollectionView& cv, CollectionViewCell& cell, const IndexPath& ip) { (void)cv, (void)cell, (void)ip; }
    // The cell has left the view but is not yet in the reuse pool. It is also called for every
    // visible cell on a reload.
    virtual void didEndDisplayingCell(CollectionView& cv, CollectionViewCell& cell, const IndexPath& ip)
    {
        (void)cv, (void)cell, (void)ip;
    }
    // Flow-layout values; nothing means the layout's own.
    virtual std::optional<Size> sizeForItemAtIndexPath(CollectionView& cv, const IndexPath& ip)
    {
        (void)cv, (void)ip;
        return std::nullopt;
    }
    virtual std::optional<EdgeInsets> insetForSectionAtIndex(CollectionView& cv, int64_t section)
    {
        (void)cv, (void)section;
        return std::nullopt;
    }
    virtual std::optional<double> minimumLineSpacingForSectionAtIndex(CollectionView& cv, int64_t section)
    {
        (void)cv, (void)section;
        return std::nullopt;
    }
    virtual std::optional<double> minimumInteritemSpacingForSectionAtIndex(CollectionView& cv, int64_t section)
    {
        (void)cv, (void)section;
        return std::nullopt;
    }
    virtual std::optional<Size> referenceSizeForHeaderInSection(CollectionView& cv, int64_t section)
    {
        (void)cv, (void)section;
        return std::nullopt;
    }
    virtual std::optional<Size> referenceSizeForFooterInSection(CollectionView& cv, int64_t section)
    {
        (void)cv, (void)section;
        return std::nullopt;
    }
};

class CollectionView : public ScrollView {
public:
    // Besides being passed to the data source, these names form part of the reuse key, so views
    // must be registered with the same strings.
    static inline const std::string kSectionHeader = "SectionHeader";
    static inline const std::string kSectionFooter = "SectionFooter";

    CollectionView(Rect frame, std::shared_ptr<CollectionViewFlowLayout> layout);
    ~CollectionView() override;

    // The reference is valid until the layout is replaced. It is never null, because the
    // constructor supplies a default and the setter ignores null.
    CollectionViewFlowLayout& collectionViewLayout() { return *m_layout; }
    void setCollectionViewLayout(std::shared_ptr<CollectionViewFlowLayout> layout);

    // Locks the weak reference, so the result may be null and, while held, keeps the object alive.
    std::shared_ptr<CollectionViewDataSource> dataSource() const { return m_dataSource.lock(); }
    void setDataSource(std::weak_ptr<CollectionViewDataSource> dataSource);
    std::shared_ptr<CollectionViewDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<CollectionViewDelegate> delegate);

    const std::shared_ptr<View>& backgroundView() const { return m_backgroundView; }
    void setBackgroundView(std::shared_ptr<View> view);

    using CellFactory = std::function<std::shared_ptr<CollectionViewCell>()>;
    using SupplementaryFactory = std::function<std::shared_ptr<CollectionReusableView>()>;
    void registerCell(const std::string& identifier, CellFactory factory);
    void registerSupplementaryView(const std::string& kind, const std::string& identifier, SupplementaryFactory factory);
    // A pooled cell or a new one from the registered factory; nothing (and a
    // log line) when the identifier was never registered.
    std::shared_ptr<CollectionViewCell> dequeueReusableCell(const std::string& identifier, const IndexPath& indexPath);
    std::shared_ptr<CollectionReusableView> dequeueReusableSupplementaryView(const std::string& kind,
        const std::string& identifier, const IndexPath& indexPath);

    // Reads the counts at once and drops the selection; the cells themselves are requested in the
    // layout pass that follows.
    void reloadData();
    int64_t numberOfSections();
    int64_t numberOfItemsInSection(int64_t section);
    // The data source must already reflect the change when this is called, or when the outermost
    // batch ends, because the new counts are compared with the old ones plus the recorded changes.
    void insertItems(const std::vector<IndexPath>& items);
    void deleteItems(const std::vector<IndexPath>& items);
    void reloadItems(const std::vector<IndexPath>& items);
    void insertSections(const std::set<int64_t>& sections);
    void deleteSections(const std::set<int64_t>& sections);
    void reloadSections(const std::set<int64_t>& sections);
    void performBatchUpdates(const std::function<void()>& updates, std::function<void(bool)> completion = {});

    std::shared_ptr<CollectionViewCell> cellForItemAtIndexPath(const IndexPath& indexPath);
    std::vector<std::shared_ptr<CollectionViewCell>> visibleCells();
    std::vector<IndexPath> indexPathsForVisibleItems();
    // The point is in content coordinates, the same space as the layout's frames.
    std::optional<IndexPath> indexPathForItemAtPoint(Point point);
    // Covers only cells on screen and, being const, does not run a pending reload or layout.
    std::optional<IndexPath> indexPathForCell(const CollectionViewCell* cell) const;
    std::optional<CollectionViewLayoutAttributes> layoutAttributesForItemAtIndexPath(const IndexPath& indexPath);
    void scrollToItemAtIndexPath(const IndexPath& indexPath, CollectionViewScrollPosition position, bool animated);

    bool allowsSelection() const { return m_allowsSelection; }
    // Affects only touches: items already selected stay so, and selectItemAtIndexPath still works.
    void setAllowsSelection(bool allows) { m_allowsSelection = allows; }
    bool allowsMultipleSelection() const { return m_allowsMultipleSelection; }
    void setAllowsMultipleSelection(bool allows) { m_allowsMultipleSelection = allows; }
    // Sorted by index path, as the set keeps them, not in the order of selection.
    std::vector<IndexPath> indexPathsForSelectedItems() const { return { m_selected.begin(), m_selected.end() }; }
    void selectItemAtIndexPath(const IndexPath& indexPath, bool animated, CollectionViewScrollPosition position);
    // The animated argument is not used.
    void deselectItemAtIndexPath(const IndexPath& indexPath, bool animated);

    void touchesBegan(const std::vector<Touch>& touches) override;
    void touchesMoved(const std::vector<Touch>& touches) override;
    void touchesEnded(const std::vector<Touch>& touches) override;
    void touchesCancelled(const std::vector<Touch>& touches) override;

    std::string className() const override { return "CollectionView"; }

protected:
    void layoutSubviews() override;
    void contentOffsetDidChange() override;
    void boundsDidChange(const Rect& old) override;

private:
    // Deletions use the numbering before the update and insertions the numbering after it. Sets
    // drop duplicates, which would upset the totals.
    struct Updates {
        std::set<IndexPath> insertItems, deleteItems;
        std::set<int64_t> insertSections, deleteSections;
    };
    void reloadIfNeeded();
    void layoutVisible();
    void ensureVisibleLaidOut();
    void recycleCell(const IndexPath& ip);
    void applyUpdates();
    bool validIndexPath(const IndexPath& ip) const;

    std::shared_ptr<CollectionViewFlowLayout> m_layout;
    std::weak_ptr<CollectionViewDataSource> m_dataSource;
    std::weak_ptr<CollectionViewDelegate> m_delegate;
    std::shared_ptr<View> m_backgroundView;
    ReuseQueue<CollectionViewCell> m_cellReuse;
    // Keyed "kind/identifier".
    ReuseQueue<CollectionReusableView> m_supplementaryReuse;
    // The cells now on screen by index path; an entry is removed before its cell goes to the pool.
    VisibleCells<CollectionViewCell> m_visible;
    // Keyed by element kind and section, so a section has at most one header and one footer here.
    std::map<std::pair<int, int64_t>, std::shared_ptr<CollectionReusableView>> m_supplementary;
    // Items per section as of the last reload; its size is the number of sections.
    std::vector<int64_t> m_counts;
    bool m_needsReload = true;
    // True while layoutVisible runs, to stop it from being entered again through a callback.
    bool m_laying = false;
    // Above 0 inside performBatchUpdates, when changes are gathered but not applied.
    int m_batchDepth = 0;
    Updates m_updates;
    std::set<IndexPath> m_selected;
    bool m_allowsSelection = true;
    bool m_allowsMultipleSelection = false;
    // The item where the current touch began, if it may be highlighted; it is cleared on end,
    // cancel and reload.
    std::optional<IndexPath> m_touchItem;
};

} // namespace ui
