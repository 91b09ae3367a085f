/*
 * Drives a table inside a test window and compares what it shows with a plain model of row texts.
 * The model serves as both data source and delegate; it counts the table's questions and logs row
 * events in order. A typical test fills the model, attaches it, changes the model before telling
 * the table, advances the loop past any animation, and then checks visible cells against the
 * model. Touch tests send window coordinates, so layout has to be up to date before a position is
 * computed. Most expected numbers come from 44-point rows in a 320 by 480 table.
 */
#include "platform/ui/lists/TableView.h"

#include "platform/ui/controls/Button.h"
#include "platform/ui/core/WindowTestFixture.h"
#include "platform/ui/text/Label.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace ui {
namespace {

// A table model of texts per section, counting what the table asks.
struct TableModel : TableViewDataSource, TableViewDelegate {
    // The single source of truth for the checks. A row's text names its original place, such as
    // "1.3", so it stays recognisable after it moves.
    std::vector<std::vector<std::string>> sections;
    // made counts cells built from nothing, while cellCalls counts every request; the difference
    // between them is reuse.
    int sectionCalls = 0, rowCalls = 0, heightCalls = 0, cellCalls = 0, made = 0;
    // Order matters here: tests compare the whole list, so an extra or misplaced call makes them
    // fail.
    std::vector<std::string> events;
    double height = 44;
    bool editable = false, movable = false;
    // When set, any attempt to select a row is sent to this one instead.
    std::optional<IndexPath> redirect;
    std::vector<std::string> headerTitles;

    int64_t numberOfSectionsInTableView(TableView&) override
    {
        ++sectionCalls;
        return int64_t(sections.size());
    }
    int64_t numberOfRowsInSection(TableView&, int64_t s) override
    {
        ++rowCalls;
        return int64_t(sections[size_t(s)].size());
    }
    // Tries the pool first and builds a cell only when it is empty. The text is set either way,
    // since a reused cell still carries the text of its last row.
    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView& table, const IndexPath& ip) override
    {
        ++cellCalls;
        auto cell = table.dequeueReusableCell("row");
        if (!cell) {
            ++made;
            cell = std::make_shared<TableViewCell>(TableViewCellStyle::Default, "row");
        }
        cell->textLabel().setText(sections[size_t(ip.section)][size_t(ip.row)]);
        return cell;
    }
    // Sections beyond the given titles get an empty one, so tests without headers can leave the
    // list alone.
    std::string titleForHeaderInSection(TableView&, int64_t s) override
    {
        return size_t(s) < headerTitles.size() ? headerTitles[size_t(s)] : std::string();
    }
    double heightForRowAtIndexPath(TableView&, const IndexPath&) override
    {
        ++heightCalls;
        return height;
    }
    bool canEditRowAtIndexPath(TableView&, const IndexPath&) override { return editable; }
    bool canMoveRowAtIndexPath(TableView&, const IndexPath&) override { return movable; }
    // Logs first, because the text is gone after the erase. The model shrinks before deleteRows is
    // called, so the table finds row counts that agree with the update.
    void commitEditingStyle(TableView& table, TableViewCellEditingStyle, const IndexPath& ip) override
    {
        events.push_back("commit " + sections[size_t(ip.section)][size_t(ip.row)]);
        sections[size_t(ip.section)].erase(sections[size_t(ip.section)].begin() + ip.row);
        table.deleteRows({ ip }, TableViewRowAnimation::Fade);
    }
    // The target index counts rows after the removal, hence erase before insert. Moving row 0 to 3
    // in 0, 1, 2, 3, 4 gives 1, 2, 3, 0, 4.
    void moveRowAtIndexPath(TableView&, const IndexPath& from, const IndexPath& to) override
    {
        events.push_back("move " + sections[size_t(from.section)][size_t(from.row)]);
        auto value = sections[size_t(from.section)][size_t(from.row)];
        sections[size_t(from.section)].erase(sections[size_t(from.section)].begin() + from.row);
        sections[size_t(to.section)].insert(sections[size_t(to.section)].begin() + to.row, value);
    }
    std::optional<IndexPath> willSelectRowAtIndexPath(TableView&, const IndexPath& ip) override
    {
        return redirect ? redirect : std::optional(ip);
    }
    void didSelectRowAtIndexPath(TableView&, const IndexPath& ip) override
    {
        events.push_back("select " + sections[size_t(ip.section)][size_t(ip.row)]);
    }
    void didDeselectRowAtIndexPath(TableView&, const IndexPath& ip) override
    {
        events.push_back("deselect " + sections[size_t(ip.section)][size_t(ip.row)]);
    }
};

class TableViewTest : public WindowTestFixture {
protected:
    // The base set-up has to run first, as it provides the window the table is added to. No data
    // source is set yet, so a test can prepare the model before the first load.
    void SetUp() override
    {
        WindowTestFixture::SetUp();
        model = std::make_shared<TableModel>();
        table = View::make<TableView>(Rect { 0, 0, 320, 480 });
        window->addSubview(table);
    }
    // Changes the model alone and does not tell the table. fill({ 2, 1 }) gives "0.0", "0.1" and
    // "1.0".
    void fill(std::vector<size_t> counts)
    {
        model->sections.clear();
        for (size_t s = 0; s < counts.size(); ++s) {
            model->sections.emplace_back();
            for (size_t r = 0; r < counts[s]; ++r)
                model->sections.back().push_back(std::to_string(s) + "." + std::to_string(r));
        }
    }
    // Loads the table and lays it out. Titles and the editable or movable flags are set before
    // this, so that the first load already sees them.
    void attach()
    {
        table->setDataSource(model);
        table->setDelegate(model);
        window->layoutForDisplay();
    }
    // Every visible cell shows the model's text for its row.
    void expectCellsMatchModel()
    {
        window->layoutForDisplay();
        // Covers the rows in view at the current offset. The ASSERT leaves this helper but not the
        // calling test, which is why the long batch test looks at HasFailure itself.
        for (auto& ip : table->indexPathsForVisibleRows()) {
            auto cell = table->cellForRowAtIndexPath(ip);
            ASSERT_TRUE(cell);
            EXPECT_EQ(cell->textLabel().text(), model->sections[size_t(ip.section)][size_t(ip.row)])
                << "row " << ip.section << "." << ip.row;
            EXPECT_EQ(cell->frame(), table->rectForRowAtIndexPath(ip));
        }
    }
    // Gives the point in window coordinates, as the touch helpers need it. It depends on the
    // scroll offset, so compute it after scrolling.
    Point rowCentre(IndexPath ip)
    {
        Rect r = table->rectForRowAtIndexPath(ip);
        return table->convertPointTo({ r.midX(), r.midY() }, nullptr);
    }
    std::shared_ptr<TableModel> model;
    std::shared_ptr<TableView> table;
};

// Heights are needed for every row to know the content size, 100 * 44 = 4400, but cells are made
// just for what is in view: 480 / 44 is a little under 11.
TEST_F(TableViewTest, AsksHeightsForAllRowsButCellsOnlyForVisibleOnes)
{
    fill({ 100 });
    attach();
    EXPECT_EQ(model->heightCalls, 100);
    EXPECT_EQ(model->cellCalls, 11) << "480 points of 44-point rows";
    EXPECT_EQ(table->contentSize(), (Size { 320, 4400 }));
    EXPECT_EQ(table->visibleCells().size(), 11u);
    expectCellsMatchModel();
}

// Scrolls 4000 points in steps of 200, less than the table's height, so no row is jumped over.
TEST_F(TableViewTest, ScrolledAwayCellsAreReused)
{
    fill({ 200 });
    attach();
    for (int i = 1; i <= 20; ++i) {
        table->setContentOffset({ 0, 200.0 * i });
        window->layoutForDisplay();
    }
    // At some offsets 12 rows are partly visible at once, for instance 90 to 101 at offset 4000;
    // the limit allows one more.
    EXPECT_LE(model->made, 13) << "no more cells than fit on screen, plus one";
    // Rows 0 to 101 have each been in view by the end, so more than 100 requests must have been
    // made.
    EXPECT_GT(model->cellCalls, 100);
    expectCellsMatchModel();
    // Integer division: 4000 / 44 is 90, and row 90 covers 3960 to 4004.
    EXPECT_EQ(table->indexPathsForVisibleRows().front(), (IndexPath { 0, 4000 / 44 }));
}

// A list refreshed in place (read anew, or every row replaced by a batch)
// gets back, row by row, the cells that showed its rows, so a row whose
// text is unchanged finds its cell showing it already.
TEST_F(TableViewTest, RowsRefreshedInPlaceGetBackTheirOwnCells)
{
    fill({ 8 });
    attach();
    // Returns the cells' addresses in row order, so comparing two results checks both which cells
    // are used and where. All 8 rows fit on screen, at 352 points in total.
    auto cellsShown = [&] {
        window->layoutForDisplay();
        std::vector<TableViewCell*> cells;
        for (int64_t row = 0; row < 8; ++row)
            cells.push_back(table->cellForRowAtIndexPath({ 0, row }).get());
        return cells;
    };
    const auto before = cellsShown();
    table->reloadData();
    EXPECT_EQ(cellsShown(), before) << "read anew";

    std::vector<IndexPath> all;
    for (int64_t row = 0; row < 8; ++row)
        all.push_back({ 0, row });
    // The same index paths serve twice: deletions name rows as they were before the batch,
    // insertions as they are after it. The model is unchanged, so the counts agree.
    table->beginUpdates();
    table->deleteRows(all, TableViewRowAnimation::None);
    table->insertRows(all, TableViewRowAnimation::None);
    table->endUpdates();
    loop().advance(0.5);
    EXPECT_EQ(cellsShown(), before) << "every row replaced";
    expectCellsMatchModel();
}

TEST_F(TableViewTest, RegisteredFactoryMakesCellsWhenThePoolIsEmpty)
{
    int made = 0;
    table->registerCell("x", [&] {
        ++made;
        return std::make_shared<TableViewCell>();
    });
    // The pool holds nothing under this identifier, so the table has to turn to the factory.
    auto cell = table->dequeueReusableCell("x", { 0, 0 });
    ASSERT_TRUE(cell);
    // The factory built its cell without an identifier, so it is the table that gave it this one;
    // without it the cell could not return to the right pool.
    EXPECT_EQ(cell->reuseIdentifier(), "x");
    EXPECT_EQ(made, 1);
    // With neither a pooled cell nor a factory the answer is null, which the model's
    // cellForRowAtIndexPath relies on in its own way to know when to build one.
    EXPECT_EQ(table->dequeueReusableCell("unknown", { 0, 0 }), nullptr);
}

TEST_F(TableViewTest, MissingCellDoesNotStopTheTable)
{
    // Leaves the section count and the row height to the defaults, and answers every cell request
    // with null.
    struct Empty : TableViewDataSource {
        int64_t numberOfRowsInSection(TableView&, int64_t) override { return 3; }
        std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView&, const IndexPath&) override { return nullptr; }
    };
    auto empty = std::make_shared<Empty>();
    table->setDataSource(empty);
    window->layoutForDisplay();
    // The three rows are still represented, so the table must have put cells of its own in the
    // gaps.
    EXPECT_EQ(table->visibleCells().size(), 3u);
}

// Random batches of inserts, deletes, moves and reloads, checked against the
// model after each batch.
TEST_F(TableViewTest, BatchUpdatesFollowAModel)
{
    fill({ 8, 5, 12 });
    attach();
    // A fixed seed makes every run take the same steps, so a failing round can be repeated.
    std::mt19937 rng(7);
    int counter = 0;
    for (int round = 0; round < 150; ++round) {
        // The state before the batch. Deletions and reloads are expressed in its indices, and it
        // tells new rows from old ones further down.
        auto old = model->sections;
        std::vector<IndexPath> deleted, inserted, reloaded;
        std::set<IndexPath> taken;
        // Deletions and reloads name old rows; insertions new ones.
        for (size_t s = 0; s < old.size(); ++s) {
            for (size_t r = 0; r < old[s].size(); ++r) {
                // About one row in ten is deleted and one in ten reloaded; a single throw decides,
                // so no row gets both.
                int dice = int(rng() % 10);
                if (dice == 0)
                    deleted.push_back({ int64_t(s), int64_t(r) });
                else if (dice == 1)
                    reloaded.push_back({ int64_t(s), int64_t(r) });
            }
        }
        auto next = old;
        // Runs from the last row to the first, so that an erase does not shift the rows still to
        // be erased. For rows 2 and 5, taking out 2 first would make the old 5 into 4.
        for (auto it = deleted.rbegin(); it != deleted.rend(); ++it)
            next[size_t(it->section)].erase(next[size_t(it->section)].begin() + it->row);
        for (auto& ip : reloaded) {
            // Reloaded rows that survive get a new text.
            (void)ip;
        }
        size_t inserts = rng() % 4;
        for (size_t k = 0; k < inserts; ++k) {
            size_t s = rng() % next.size();
            // The + 1 allows a position after the last row, and keeps the divisor above zero when
            // the section is empty.
            size_t r = rng() % (next[s].size() + 1);
            next[s].insert(next[s].begin() + long(r), "new" + std::to_string(++counter));
        }
        // Insert positions are read from the finished list, because a later insert can push an
        // earlier one down. The counter makes the texts unique; a "new" text that was already in
        // the old section came from an earlier round and is not an insertion.
        for (size_t s = 0; s < next.size(); ++s)
            for (size_t r = 0; r < next[s].size(); ++r)
                if (next[s][r].rfind("new", 0) == 0 && std::find(old[s].begin(), old[s].end(), next[s][r]) == old[s].end())
                    inserted.push_back({ int64_t(s), int64_t(r) });
        // Reloaded rows keep their place among the survivors; give them new
        // texts in the new model.
        std::vector<IndexPath> reloads;
        for (auto& ip : reloaded) {
            if (std::find(deleted.begin(), deleted.end(), ip) != deleted.end())
                continue;
            reloads.push_back(ip);
            auto& text = old[size_t(ip.section)][size_t(ip.row)];
            auto& sec = next[size_t(ip.section)];
            // The row may have a different index by now, so it is found by its old text. The added
            // mark gives it a text that the old cell does not show, which lets the final check
            // notice a reload that was not carried out.
            auto found = std::find(sec.begin(), sec.end(), text);
            if (found != sec.end())
                *found = text + "'";
        }
        // The model takes its new state before the updates are reported, as the table compares its
        // count with it.
        model->sections = next;
        // Varies which rows are in view, so that changes fall above, inside and below the visible
        // part.
        table->setContentOffset({ 0, double(rng() % 400) });
        table->beginUpdates();
        table->deleteRows(deleted, TableViewRowAnimation::Fade);
        table->insertRows(inserted, TableViewRowAnimation::Automatic);
        table->reloadRows(reloads, TableViewRowAnimation::None);
        table->endUpdates();
        // Lets the animations finish, so that the cells are at their final frames when they are
        // compared.
        loop().advance(0.5);
        // Adds the round number to the message of any failure below it.
        SCOPED_TRACE(round);
        for (size_t s = 0; s < next.size(); ++s)
            ASSERT_EQ(table->numberOfRowsInSection(int64_t(s)), int64_t(next[s].size()));
        expectCellsMatchModel();
        // Later rounds build on this one, so after a first failure they would only add noise.
        if (HasFailure())
            return;
    }
}

// A reload while deleted rows still fade (a list read anew just after
// rows left it) drops the fading cells at once; their fade's end changes
// nothing after.
TEST_F(TableViewTest, AReloadWhileDeletedRowsFadeDropsThem)
{
    fill({ 6 });
    attach();
    // The last rows: only their fade runs, no other row moves.
    auto fading = table->cellForRowAtIndexPath({ 0, 4 });
    ASSERT_TRUE(fading);
    // Rows 4 and 5 go from the model first; the table is told on the next line.
    model->sections[0].resize(4);
    table->deleteRows({ { 0, 4 }, { 0, 5 } }, TableViewRowAnimation::Fade);
    table->reloadData();
    // Checked before the loop advances: the reload itself must remove the cell, not the end of the
    // fade.
    EXPECT_EQ(fading->superview(), nullptr);
    loop().advance(1);
    EXPECT_EQ(fading->superview(), nullptr);
    // The cell must come out fully opaque, or it would show up faded when used for another row.
    EXPECT_EQ(fading->alpha(), 1);
    expectCellsMatchModel();
}

TEST_F(TableViewTest, SectionInsertAndDeleteMoveTheOtherSections)
{
    fill({ 2, 2, 2 });
    attach();
    model->sections.erase(model->sections.begin());
    // After the erase, old sections 1 and 2 are at 0 and 1, so the new one lands at index 2. That
    // is the index insertSections names, while deleteSections names the old 0.
    model->sections.push_back({ "x", "y", "z" });
    table->beginUpdates();
    table->deleteSections({ 0 }, TableViewRowAnimation::Fade);
    table->insertSections({ 2 }, TableViewRowAnimation::Fade);
    table->endUpdates();
    loop().advance(1);
    EXPECT_EQ(table->numberOfSections(), 3);
    EXPECT_EQ(table->numberOfRowsInSection(2), 3);
    // Also confirms the shift: section 0 must now show the texts "1.0" and "1.1".
    expectCellsMatchModel();
}

TEST_F(TableViewTest, MoveRowUpdatesKeepTheCell)
{
    fill({ 5 });
    attach();
    auto cell = table->cellForRowAtIndexPath({ 0, 0 });
    auto v = model->sections[0][0];
    model->sections[0].erase(model->sections[0].begin());
    // The index counts places after the removal, giving 0.1, 0.2, 0.3, 0.0, 0.4, and moveRow's
    // target is meant the same way.
    model->sections[0].insert(model->sections[0].begin() + 3, v);
    table->moveRow({ 0, 0 }, { 0, 3 });
    loop().advance(1);
    // The same cell object must have travelled with the row, rather than a fresh one being asked
    // for.
    EXPECT_EQ(table->cellForRowAtIndexPath({ 0, 3 }), cell);
    expectCellsMatchModel();
}

TEST_F(TableViewTest, InconsistentUpdateReloadsInsteadOfStopping)
{
    fill({ 5 });
    attach();
    model->sections[0].push_back("extra");
    model->sections[0].push_back("extra2");
    table->insertRows({ { 0, 5 } }, TableViewRowAnimation::Fade); // says one, model has two more
    // 5 rows plus the reported 1 would be 6, but the model has 7. The table takes the model's
    // count.
    EXPECT_EQ(table->numberOfRowsInSection(0), 7);
    expectCellsMatchModel();
    table->deleteRows({ { 0, 40 } }, TableViewRowAnimation::Fade); // no such row
    // A deletion naming a row that does not exist leaves the count as the model has it.
    EXPECT_EQ(table->numberOfRowsInSection(0), 7);
}

TEST_F(TableViewTest, UpdatesBeforeTheFirstLoadSimplyLoad)
{
    fill({ 3 });
    // No layout has run yet, so the table has not read the model when the insertion arrives.
    table->setDataSource(model);
    model->sections[0].push_back("late");
    table->insertRows({ { 0, 3 } }, TableViewRowAnimation::Fade);
    // The model already includes the late row. Adding the insertion on top of a first load would
    // give 5.
    EXPECT_EQ(table->numberOfRowsInSection(0), 4);
}

// Follows a touch in its two halves: the highlight belongs to the finger being down, the selection
// to its lifting.
TEST_F(TableViewTest, TapSelectsTheRowUnderTheFinger)
{
    fill({ 20 });
    attach();
    window->sendTouch(TouchPhase::Began, rowCentre({ 0, 2 }));
    EXPECT_TRUE(table->cellForRowAtIndexPath({ 0, 2 })->isHighlighted());
    window->sendTouch(TouchPhase::Ended, rowCentre({ 0, 2 }));
    EXPECT_FALSE(table->cellForRowAtIndexPath({ 0, 2 })->isHighlighted());
    EXPECT_TRUE(table->cellForRowAtIndexPath({ 0, 2 })->isSelected());
    EXPECT_EQ(table->indexPathForSelectedRow(), (IndexPath { 0, 2 }));
    window->tap(rowCentre({ 0, 4 }));
    // The previous row is deselected before the new one is reported as selected.
    EXPECT_EQ(model->events, (std::vector<std::string> { "select 0.2", "deselect 0.2", "select 0.4" }));
    EXPECT_FALSE(table->cellForRowAtIndexPath({ 0, 2 })->isSelected());
}

TEST_F(TableViewTest, WillSelectCanRedirectOrRefuse)
{
    fill({ 20 });
    attach();
    model->redirect = IndexPath { 0, 7 };
    window->tap(rowCentre({ 0, 1 }));
    // Row 1 was tapped, yet the one event is for row 7: the delegate hears of the row it returned,
    // not of the one touched.
    EXPECT_EQ(model->events, (std::vector<std::string> { "select 0.7" }));
}

TEST_F(TableViewTest, DragOverRowsSelectsNothing)
{
    fill({ 50 });
    attach();
    // The finger travels six rows, 264 points, which makes the touch a scroll; the highlight it
    // may have started with must be gone at the end.
    window->drag(rowCentre({ 0, 8 }), rowCentre({ 0, 2 }), 6, 0.3);
    EXPECT_TRUE(model->events.empty());
    for (auto& cell : table->visibleCells())
        EXPECT_FALSE(cell->isHighlighted());
}

TEST_F(TableViewTest, SelectionInCodeTellsNobodyAndSurvivesScrolling)
{
    fill({ 50 });
    attach();
    table->selectRowAtIndexPath({ 0, 1 }, false, TableViewScrollPosition::None);
    EXPECT_TRUE(model->events.empty());
    // Row 1 covers 44 to 88, far out of view at offset 1000. Its cell can go to another row
    // meanwhile, so the selection has to be remembered by the table and put back on the cell when
    // the row returns.
    table->setContentOffset({ 0, 1000 });
    window->layoutForDisplay();
    table->setContentOffset({ 0, 0 });
    window->layoutForDisplay();
    EXPECT_TRUE(table->cellForRowAtIndexPath({ 0, 1 })->isSelected());
    table->deselectRowAtIndexPath({ 0, 1 }, false);
    EXPECT_FALSE(table->cellForRowAtIndexPath({ 0, 1 })->isSelected());
    table->reloadData();
    EXPECT_EQ(table->indexPathForSelectedRow(), std::nullopt);
}

TEST_F(TableViewTest, SwipeLeftShowsDeleteAndTheButtonCommits)
{
    fill({ 10 });
    // Set before attaching; with the default of false the swipe would do nothing, as a later test
    // shows.
    model->editable = true;
    attach();
    // From the row's centre at x = 160 to 60: 100 points to the left at constant height.
    window->drag(rowCentre({ 0, 3 }), { 60, rowCentre({ 0, 3 }).y }, 6, 0.2);
    ASSERT_EQ(table->rowShowingDeleteConfirmation(), (IndexPath { 0, 3 }));
    // The button gets its frame in the cell's layout, and the tap below is computed from that
    // frame.
    window->layoutForDisplay();
    auto cell = table->cellForRowAtIndexPath({ 0, 3 });
    // The accessor returns a plain View, so the cast is needed to read the title.
    auto* button = dynamic_cast<Button*>(cell->deleteConfirmationButton());
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->currentTitle(), "删除");
    EXPECT_TRUE(model->events.empty()) << "the swipe itself selects nothing";
    window->tap(button->convertPointTo({ 10, 10 }, nullptr));
    EXPECT_EQ(model->events, (std::vector<std::string> { "commit 0.3" }));
    loop().advance(1);
    // The model dropped the row in commitEditingStyle and told the table itself; the button alone
    // deletes nothing.
    EXPECT_EQ(table->numberOfRowsInSection(0), 9);
    expectCellsMatchModel();
}

TEST_F(TableViewTest, TapElsewhereHidesTheDeleteButtonWithoutSelecting)
{
    fill({ 10 });
    model->editable = true;
    attach();
    window->drag(rowCentre({ 0, 3 }), { 60, rowCentre({ 0, 3 }).y }, 6, 0.2);
    ASSERT_TRUE(table->rowShowingDeleteConfirmation());
    // This tap is used up by closing the button, so it must not also select row 6.
    window->tap(rowCentre({ 0, 6 }));
    EXPECT_FALSE(table->rowShowingDeleteConfirmation());
    EXPECT_TRUE(model->events.empty());
}

TEST_F(TableViewTest, RowsThatCannotBeEditedIgnoreTheSwipe)
{
    fill({ 10 });
    // The model's editable flag is left at false, so the same swipe as in the tests above has to
    // be ignored.
    attach();
    window->drag(rowCentre({ 0, 3 }), { 60, rowCentre({ 0, 3 }).y }, 6, 0.2);
    EXPECT_FALSE(table->rowShowingDeleteConfirmation());
}

TEST_F(TableViewTest, EditingModeDeletesThroughTheMinusControl)
{
    fill({ 10 });
    model->editable = true;
    attach();
    table->setEditing(true);
    window->layoutForDisplay();
    auto cell = table->cellForRowAtIndexPath({ 0, 1 });
    ASSERT_NE(cell->editingControl(), nullptr);
    // (19, 22) is the centre of the 38-point-wide control in a 44-point row.
    window->tap(cell->editingControl()->convertPointTo({ 19, 22 }, nullptr));
    // The minus does not delete by itself; it opens the same confirmation as the swipe, and a
    // second tap commits.
    ASSERT_EQ(table->rowShowingDeleteConfirmation(), (IndexPath { 0, 1 }));
    window->layoutForDisplay();
    window->tap(cell->deleteConfirmationButton()->convertPointTo({ 10, 10 }, nullptr));
    EXPECT_EQ(model->events, (std::vector<std::string> { "commit 0.1" }));
    table->setEditing(false);
    window->layoutForDisplay();
    // Row 1 is a different row by now; the point is that its cell has lost the control too.
    EXPECT_EQ(table->cellForRowAtIndexPath({ 0, 1 })->editingControl(), nullptr);
}

TEST_F(TableViewTest, ReorderHandleMovesARow)
{
    fill({ 6 });
    model->movable = true;
    attach();
    table->setEditing(true);
    window->layoutForDisplay();
    auto cell = table->cellForRowAtIndexPath({ 0, 0 });
    ASSERT_NE(cell->reorderControl(), nullptr);
    // The handle's centre, taken in window coordinates before the drag starts.
    Point handle = cell->reorderControl()->convertPointTo({ 19, 22 }, nullptr);
    // Drag the first row down past the centres of three rows.
    window->drag(handle, { handle.x, handle.y + 44 * 3 + 10 }, 8, 0.4);
    // The finger goes from y = 22 to 22 + 142 = 164 in the table, past the centres of rows 1, 2
    // and 3 at 66, 110 and 154, so the row ends at index 3. One move is reported for the whole
    // drag, not one for each row passed.
    EXPECT_EQ(model->events, (std::vector<std::string> { "move 0.0" }));
    EXPECT_EQ(model->sections[0][3], "0.0");
    // The dragged cell stays with its row after the drop.
    EXPECT_EQ(table->cellForRowAtIndexPath({ 0, 3 }), cell);
    expectCellsMatchModel();
    EXPECT_TRUE(model->events.size() == 1) << "no selection while editing";
}

TEST_F(TableViewTest, PlainSectionHeaderStaysOnTopWhileItsRowsScroll)
{
    fill({ 20, 20 });
    model->headerTitles = { "A", "B" };
    attach();
    ASSERT_NE(table->headerViewForSection(0), nullptr);
    EXPECT_EQ(table->rectForHeaderInSection(0).height(), TableView::kPlainSectionHeaderHeight);
    table->setContentOffset({ 0, 300 });
    window->layoutForDisplay();
    // The header's frame is in content coordinates, so staying at the top of the view means its
    // top equals the offset.
    EXPECT_EQ(table->headerViewForSection(0)->top(), 300) << "pinned to the top of the visible area";
    // As the next section arrives, its header pushes the old one up.
    double section1 = table->rectForSection(1).minY();
    // Leaves 10 points of the first section in view, less than a header's height, so the pinned
    // header can no longer fit whole and has to slide out above.
    table->setContentOffset({ 0, section1 - 10 });
    window->layoutForDisplay();
    EXPECT_EQ(table->headerViewForSection(0)->bottom(), section1);
    EXPECT_EQ(table->headerViewForSection(1)->top(), section1);
}

// A row placed exactly at the offset would lie under the pinned header, so the table has to stop
// one header height earlier.
TEST_F(TableViewTest, RowScrolledToTheTopStaysClearOfThePinnedHeader)
{
    fill({ 20, 20 });
    model->headerTitles = { "A", "B" };
    attach();
    const double header = TableView::kPlainSectionHeaderHeight;
    for (int64_t section : { 0, 1 }) {
        table->scrollToRowAtIndexPath({ section, 5 }, TableViewScrollPosition::Top, false);
        window->layoutForDisplay();
        EXPECT_EQ(table->headerViewForSection(section)->bottom(), table->rectForRowAtIndexPath({ section, 5 }).minY())
            << "section " << section;
    }
    // Scrolling up only as far as needed also keeps the row out from under it.
    table->scrollToRowAtIndexPath({ 1, 2 }, TableViewScrollPosition::None, false);
    window->layoutForDisplay();
    // The row lies above the current position, so the smallest move puts it directly below the
    // header.
    EXPECT_EQ(table->contentOffset().y, table->rectForRowAtIndexPath({ 1, 2 }).minY() - header);
}

TEST_F(TableViewTest, GroupedSectionsHaveHeaderAndFooterSpace)
{
    // The fixture's own table stays without a data source; this second one uses the model instead.
    auto grouped = View::make<TableView>(Rect { 0, 0, 320, 480 }, TableViewStyle::Grouped);
    window->addSubview(grouped);
    fill({ 2, 3 });
    grouped->setDataSource(model);
    grouped->setDelegate(model);
    window->layoutForDisplay();
    EXPECT_EQ(grouped->rectForRowAtIndexPath({ 0, 0 }).minY(), TableView::kGroupedSectionHeaderHeight);
    // Header 18, two rows of 44, footer 18, then the second section's header 18: row 0 of section
    // 1 starts at 142.
    EXPECT_EQ(grouped->rectForRowAtIndexPath({ 1, 0 }).minY(), 18 + 88 + 18 + 18);
}

TEST_F(TableViewTest, ScrollToRowPositions)
{
    fill({ 100 });
    attach();
    struct Case {
        TableViewScrollPosition position;
        int64_t row;
        double offset;
    };
    // Row 10 covers 440 to 484. Top gives 440, Middle puts its centre 462 at half of 480, which is
    // 222, and Bottom gives 4. Row 99 starts at 4356, beyond the largest offset of 3920, and so is
    // held there.
    const Case cases[] = {
        { TableViewScrollPosition::Top, 10, 440 },
        { TableViewScrollPosition::Middle, 10, 440 + 22 - 240 },
        { TableViewScrollPosition::Bottom, 10, 484 - 480 },
        { TableViewScrollPosition::Top, 99, 4400 - 480 }, // clamped at the end
        { TableViewScrollPosition::Top, 0, 0 },
    };
    for (auto& c : cases) {
        table->scrollToRowAtIndexPath({ 0, c.row }, c.position, false);
        EXPECT_EQ(table->contentOffset().y, c.offset) << c.row;
    }
    // The None position depends on where the table stands, unlike the cases above, so the start is
    // set back to the top.
    table->setContentOffset({ 0, 0 });
    table->scrollToRowAtIndexPath({ 0, 20 }, TableViewScrollPosition::None, false);
    // Row 20 ends at 21 * 44 = 924, so 924 - 480 = 444 brings its bottom edge to the bottom of the
    // view.
    EXPECT_EQ(table->contentOffset().y, 21 * 44 - 480) << "just enough to show it";
    table->scrollToRowAtIndexPath({ 0, 500 }, TableViewScrollPosition::Top, false);
    EXPECT_EQ(table->contentOffset().y, 21 * 44 - 480) << "a row that does not exist changes nothing";
}

TEST_F(TableViewTest, HeaderAndFooterViewsFrameTheRows)
{
    fill({ 3 });
    auto header = View::make<View>(Rect { 0, 0, 100, 120 });
    auto footer = View::make<View>(Rect { 0, 0, 100, 30 });
    table->setTableHeaderView(header);
    table->setTableFooterView(footer);
    attach();
    // The width is stretched from 100 to the table's 320, while the height the view came with is
    // kept.
    EXPECT_EQ(header->frame(), (Rect { 0, 0, 320, 120 }));
    EXPECT_EQ(table->rectForRowAtIndexPath({ 0, 0 }).minY(), 120);
    // 120 + 132 = 252, directly below the last row; with the 30-point footer the content ends at
    // 282.
    EXPECT_EQ(footer->top(), 120 + 3 * 44);
    EXPECT_EQ(table->contentSize().height, 120 + 3 * 44 + 30);
}

TEST_F(TableViewTest, RowAtPointIgnoresHeadersAndOutside)
{
    fill({ 3, 3 });
    model->headerTitles = { "A", "B" };
    attach();
    EXPECT_EQ(table->indexPathForRowAtPoint({ 10, 5 }), std::nullopt) << "a header";
    // Below a 22-point header, row 1 covers 66 to 110, and 72 falls inside it.
    EXPECT_EQ(table->indexPathForRowAtPoint({ 10, 22 + 50 }), (IndexPath { 0, 1 }));
    EXPECT_EQ(table->indexPathForRowAtPoint({ 10, 5000 }), std::nullopt);
    // The height matches a row, but the point is left of the table, so both coordinates count.
    EXPECT_EQ(table->indexPathForRowAtPoint({ -1, 30 }), std::nullopt);
}

} // namespace
} // namespace ui
