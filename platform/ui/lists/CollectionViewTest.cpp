/*
 * Runs a collection view with a flow layout in a test window and checks frames, reuse, selection
 * and updates. Items plays both data source and delegate, answering from plain fields that a test
 * sets before attach() connects it and runs the first layout. Most expectations are worked out
 * from a 320 by 480 view with insets of 10 and 90-point items, which leaves 300 points across.
 */
#include "platform/ui/lists/CollectionView.h"

#include "platform/ui/core/WindowTestFixture.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace ui {
namespace {

// Fields left alone give empty optionals for item and header sizes, so the layout's own properties
// apply.
struct Items : CollectionViewDataSource, CollectionViewDelegate {
    std::vector<int64_t> counts { 10 };
    std::map<IndexPath, Size> sizes;
    // Counts cells built by the registered factory, not cells handed out, which is how reuse is
    // measured.
    int made = 0;
    // Header requests and selections share this log in the order they happen; tests without
    // headers can compare it whole.
    std::vector<std::string> events;
    std::optional<Size> header;

    int64_t numberOfSectionsInCollectionView(CollectionView&) override { return int64_t(counts.size()); }
    int64_t numberOfItemsInSection(CollectionView&, int64_t s) override { return counts[size_t(s)]; }
    std::shared_ptr<CollectionViewCell> cellForItemAtIndexPath(CollectionView& cv, const IndexPath& ip) override
    {
        auto cell = cv.dequeueReusableCell("item", ip);
        // Encodes the index path, unique while a section has fewer than 1000 rows; in section 0 it
        // equals the row.
        cell->setTag(ip.section * 1000 + ip.row);
        return cell;
    }
    std::shared_ptr<CollectionReusableView> viewForSupplementaryElement(CollectionView& cv, const std::string& kind,
        const IndexPath& ip) override
    {
        events.push_back(kind);
        return cv.dequeueReusableSupplementaryView(kind, "head", ip);
    }
    std::optional<Size> sizeForItemAtIndexPath(CollectionView&, const IndexPath& ip) override
    {
        auto it = sizes.find(ip);
        return it == sizes.end() ? std::nullopt : std::optional(it->second);
    }
    std::optional<Size> referenceSizeForHeaderInSection(CollectionView&, int64_t) override { return header; }
    void didSelectItemAtIndexPath(CollectionView&, const IndexPath& ip) override
    {
        events.push_back("select " + std::to_string(ip.row));
    }
};

class CollectionViewTest : public WindowTestFixture {
protected:
    // The base set-up comes first because the window is used here. Cell and header factories are
    // registered before any data source is connected, since Items dequeues by those identifiers.
    void SetUp() override
    {
        WindowTestFixture::SetUp();
        layout = std::make_shared<CollectionViewFlowLayout>();
        layout->itemSize = { 90, 90 };
        layout->minimumInteritemSpacing = 10;
        layout->minimumLineSpacing = 10;
        layout->sectionInset = { 10, 10, 10, 10 };
        cv = View::make<CollectionView>(Rect { 0, 0, 320, 480 }, layout);
        items = std::make_shared<Items>();
        cv->registerCell("item", [this] {
            ++items->made;
            return std::make_shared<CollectionViewCell>();
        });
        cv->registerSupplementaryView(CollectionView::kSectionHeader, "head", [] { return std::make_shared<CollectionReusableView>(); });
        window->addSubview(cv);
    }
    // Kept apart from SetUp() so that a test can change counts, sizes or the layout before the
    // first pass.
    void attach()
    {
        cv->setDataSource(items);
        cv->setDelegate(items);
        window->layoutForDisplay();
    }
    // The path must exist in the current layout, as the result is dereferenced unchecked.
    Rect frameOf(IndexPath ip) { return cv->layoutAttributesForItemAtIndexPath(ip)->frame; }
    std::shared_ptr<CollectionViewFlowLayout> layout;
    std::shared_ptr<CollectionView> cv;
    std::shared_ptr<Items> items;
};

TEST_F(CollectionViewTest, FullLinesSpreadTheirItemsAndTheLastLineStartsAtTheInset)
{
    items->counts = { 7 };
    attach();
    // 300 points of room: three 90-point items with 15 points between them.
    EXPECT_EQ(frameOf({ 0, 0 }), (Rect { 10, 10, 90, 90 }));
    EXPECT_EQ(frameOf({ 0, 1 }), (Rect { 115, 10, 90, 90 }));
    EXPECT_EQ(frameOf({ 0, 2 }), (Rect { 220, 10, 90, 90 }));
    EXPECT_EQ(frameOf({ 0, 3 }), (Rect { 10, 110, 90, 90 }));
    // The centred position, 10 + (300 - 90) / 2 = 115, happens to be that of the middle column.
    EXPECT_EQ(frameOf({ 0, 6 }), (Rect { 115, 210, 90, 90 })) << "a lone item in the last line is centred";
    EXPECT_EQ(cv->contentSize(), (Size { 320, 10 + 3 * 90 + 2 * 10 + 10 }));
}

TEST_F(CollectionViewTest, LastLineKeepsMinimumSpacing)
{
    items->counts = { 5 };
    attach();
    EXPECT_EQ(frameOf({ 0, 3 }), (Rect { 10, 110, 90, 90 }));
    // 10 + 90 + 10 = 110 with the minimum spacing, where a spread line would give 115.
    EXPECT_EQ(frameOf({ 0, 4 }), (Rect { 110, 110, 90, 90 }));
}

TEST_F(CollectionViewTest, ALoneItemCanStandInTheFirstColumn)
{
    layout->centersLoneItem = false;
    items->counts = { 7 };
    attach();
    EXPECT_EQ(frameOf({ 0, 6 }), (Rect { 10, 210, 90, 90 }));
    EXPECT_EQ(frameOf({ 0, 1 }), (Rect { 115, 10, 90, 90 })) << "full lines still spread";
}

TEST_F(CollectionViewTest, ItemsOfDifferentHeightsAreCentredInTheirLine)
{
    items->counts = { 3 };
    // The line becomes 130 high, so its 90-point neighbours move down by (130 - 90) / 2 = 20 from
    // the inset of 10.
    items->sizes[{ 0, 1 }] = { 90, 130 };
    attach();
    EXPECT_EQ(frameOf({ 0, 0 }).minY(), 30);
    EXPECT_EQ(frameOf({ 0, 1 }).minY(), 10);
}

TEST_F(CollectionViewTest, HeadersComeFromTheDataSource)
{
    items->counts = { 3, 3 };
    items->header = Size { 320, 40 };
    attach();
    // The 40-point header plus the top inset of 10.
    EXPECT_EQ(frameOf({ 0, 0 }).minY(), 50);
    EXPECT_EQ(frameOf({ 1, 0 }).minY(), 50 + 90 + 10 + 40 + 10);
    // Both headers lie within the 480-point view, and each must be requested just once.
    EXPECT_EQ(std::count(items->events.begin(), items->events.end(), CollectionView::kSectionHeader), 2);
}

TEST_F(CollectionViewTest, HorizontalPagingLayoutMakesPages)
{
    auto pages = std::make_shared<CollectionViewFlowLayout>();
    pages->scrollDirection = CollectionViewScrollDirection::Horizontal;
    // An item as large as the view fills a line by itself, so each line is a page; with no insets
    // or spacing, five pages make 1600 points.
    pages->itemSize = { 320, 480 };
    pages->minimumLineSpacing = 0;
    pages->minimumInteritemSpacing = 0;
    cv->setCollectionViewLayout(pages);
    cv->setPagingEnabled(true);
    items->counts = { 5 };
    attach();
    EXPECT_EQ(cv->contentSize(), (Size { 1600, 480 }));
    EXPECT_EQ(frameOf({ 0, 3 }), (Rect { 960, 0, 320, 480 }));
    EXPECT_EQ(cv->visibleCells().size(), 1u);
    // The finger moves 60 points, less than half a page, and the view is still expected to settle
    // on the next page once the loop has run.
    window->drag({ 250, 200 }, { 190, 200 }, 5, 0.05);
    loop().advance(1);
    EXPECT_EQ(cv->contentOffset().x, 320);
    EXPECT_EQ(cv->indexPathsForVisibleItems(), (std::vector<IndexPath> { { 0, 1 } }));
    cv->scrollToItemAtIndexPath({ 0, 4 }, CollectionViewScrollPosition::Left, false);
    // Item 4 starts at 4 * 320 = 1280, which is also the furthest offset: 1600 - 320.
    EXPECT_EQ(cv->contentOffset().x, 1280);
}

TEST_F(CollectionViewTest, CellsAreReusedWhileScrolling)
{
    items->counts = { 300 };
    attach();
    for (int i = 1; i <= 30; ++i) {
        cv->setContentOffset({ 0, 150.0 * i });
        // Laying out after each step gives cells that left the screen a chance to be reused before
        // the next one.
        window->layoutForDisplay();
    }
    // Rows repeat every 100 points, so at most six meet the 480-point view, or 18 cells. The limit
    // of 24 leaves some slack but fails if scrolling keeps building new ones.
    EXPECT_LE(items->made, 24);
    // A reused cell must carry the tag of its present item, not of an earlier one.
    for (auto& ip : cv->indexPathsForVisibleItems())
        EXPECT_EQ(cv->cellForItemAtIndexPath(ip)->tag(), ip.row);
}

TEST_F(CollectionViewTest, TapSelectsAnItem)
{
    items->counts = { 6 };
    attach();
    Rect r = frameOf({ 0, 4 });
    window->tap({ r.midX(), r.midY() });
    EXPECT_EQ(items->events, (std::vector<std::string> { "select 4" }));
    EXPECT_EQ(cv->indexPathsForSelectedItems(), (std::vector<IndexPath> { { 0, 4 } }));
    EXPECT_TRUE(cv->cellForItemAtIndexPath({ 0, 4 })->isSelected());
    // This point lies in the section inset, above and left of the first item.
    window->tap({ 5, 5 });
    EXPECT_EQ(items->events.size(), 1u) << "a tap between items selects nothing";
}

TEST_F(CollectionViewTest, UpdatesCheckTheCountsAndRelayout)
{
    items->counts = { 4 };
    attach();
    // The model changes before the update is announced, so that the new count of 6 matches 4 plus
    // the two inserts.
    items->counts = { 6 };
    bool done = false;
    cv->performBatchUpdates([&] { cv->insertItems({ { 0, 4 }, { 0, 5 } }); }, [&](bool) { done = true; });
    EXPECT_EQ(cv->numberOfItemsInSection(0), 6);
    // The completion is checked after the loop has run, so it need not come within the call.
    loop().runUntilIdle();
    EXPECT_TRUE(done);
    items->counts = { 3 };
    cv->deleteItems({ { 0, 0 } }); // the model lost three: inconsistent, reloaded anyway
    EXPECT_EQ(cv->numberOfItemsInSection(0), 3);
    EXPECT_EQ(cv->visibleCells().size(), 3u);
}

TEST_F(CollectionViewTest, NewWidthReflowsTheItems)
{
    items->counts = { 4 };
    attach();
    cv->setFrame({ 0, 0, 220, 480 });
    window->layoutForDisplay();
    // The narrower view leaves 200 points: two items need 190, a third would need 290, so item 2
    // opens the second line.
    EXPECT_EQ(frameOf({ 0, 2 }), (Rect { 10, 110, 90, 90 }));
}

} // namespace
} // namespace ui
