/*
 * Drives the controller through a context opened on a temporary file and checks what its delegate
 * hears. The fixture adds five rows, makeList builds the list under test, and turn runs the loop
 * until it is idle, because changes are reported from the loop and not from the setters. Recorder
 * turns reports into text lines that can be compared exactly. Mirror replays them on a copy of the
 * rows, which lets the random test check that the reports alone lead from the old list to the new
 * one.
 */
#include "platform/foundation/Folders.h"
#include "platform/store/FetchedResultsController.h"
#include "platform/store/StoreTestEntities.h"
#include "testsupport/ManualClockTest.h"

#include <gtest/gtest.h>
#include <random>

using namespace platform;
using namespace platform::store;
using namespace storetest;
using platform::store::key;

namespace {

// The cast is unchecked, so this is for lists of Row alone.
std::string title(const ObjectPtr& o) { return std::static_pointer_cast<Row>(o)->title(); }

// Writes each report as one line: "ins x - (0,2)".
class Recorder : public FetchedResultsControllerDelegate {
public:
    std::vector<std::string> events;

    // A missing path is written as "-", which shows that a deletion has no new path and an
    // insertion no old one.
    static std::string path(std::optional<IndexPath> p)
    {
        return p ? "(" + std::to_string(p->section) + "," + std::to_string(p->row) + ")" : "-";
    }
    void controllerWillChangeContent(FetchedResultsController&) override { events.push_back("will"); }
    void controllerDidChangeSection(FetchedResultsController&, const SectionInfo& s, size_t index, ChangeType type) override
    {
        events.push_back(std::string(type == ChangeType::Insert ? "sec+ " : "sec- ") + std::to_string(index) + " " + s.name);
    }
    void controllerDidChangeObject(FetchedResultsController&, const ObjectPtr& o, std::optional<IndexPath> from, ChangeType type,
                                   std::optional<IndexPath> to) override
    {
        // Indexed by the numeric value of ChangeType, which starts at 1; the empty first entry
        // fills slot 0. The order here must follow the enum.
        static const char* names[] = { "", "ins", "del", "move", "upd" };
        events.push_back(std::string(names[int(type)]) + " " + title(o) + " " + path(from) + " " + path(to));
    }
    void controllerDidChangeContent(FetchedResultsController&) override { events.push_back("did"); }
};

class FetchedResultsControllerTest : public testsupport::ManualClockTest {
protected:
    void SetUp() override
    {
        ManualClockTest::SetUp();
        // The counter gives each test its own file name within the run, so no test opens the rows
        // of another.
        context = Context::open(Folders::tmp() / ("frc-" + std::to_string(++counter) + ".sqlite"));
        recorder = std::make_shared<Recorder>();
        // a..e: seqId 10..50, a-c in group 1, d-e in group 2, all of type 1.
        int seq = 10;
        for (const char* t : { "a", "b", "c", "d", "e" }) {
            add(t, seq, seq <= 30 ? 1 : 2);
            seq += 10;
        }
        // Delivers the changes of the setup, so that the first turn of a test starts from a quiet
        // context.
        loop().runUntilIdle();
    }
    void TearDown() override
    {
        list.reset();
        context.reset();
        ManualClockTest::TearDown();
    }
    std::shared_ptr<Row> add(const std::string& t, int64_t seq, int16_t group, int16_t type = 1)
    {
        // The setters run in the same turn as the insert, so the list judges the row by its final
        // values and reports one insertion.
        auto r = context->insert<Row>();
        r->setTitle(t);
        r->setSeqId(seq);
        r->setGroup(group);
        r->setType(type);
        return r;
    }
    // Finds a row by its present title, so after a rename the new title must be used.
    std::shared_ptr<Row> row(const std::string& t) { return context->findFirst<Row>(key("title") == t); }
    // The section key is also the first sort key, which puts the sections in key order; seqId
    // orders the rows within them. The predicate keeps rows of type 1, so a test takes a row out
    // of the list by changing its type.
    void makeList(std::string sectionKey = {}, size_t limit = 0)
    {
        std::vector<SortDescriptor> sort;
        if (!sectionKey.empty())
            sort.emplace_back(sectionKey);
        sort.emplace_back("seqId");
        list = std::make_unique<FetchedResultsController>(FetchRequest::of<Row>(key("type") == 1, sort, limit), *context,
                                                          sectionKey, "RowCache");
        list->setDelegate(recorder);
        ASSERT_TRUE(list->performFetch());
    }
    // Runs the turn and returns what the delegate heard.
    std::vector<std::string> turn()
    {
        recorder->events.clear();
        loop().runUntilIdle();
        return recorder->events;
    }
    // One line for each section, its name and then its titles run together, as in "1:abc". Without
    // a section key the name is empty, giving ":abcde".
    std::vector<std::string> titles() const
    {
        std::vector<std::string> out;
        for (auto& s : list->sections()) {
            std::string line = s.name + ":";
            for (auto& o : s.objects)
                line += title(o);
            out.push_back(line);
        }
        return out;
    }

    static inline int counter = 0;
    std::shared_ptr<Context> context;
    std::shared_ptr<Recorder> recorder;
    std::unique_ptr<FetchedResultsController> list;
};

using Events = std::vector<std::string>;

TEST_F(FetchedResultsControllerTest, ReportsInsertsDeletesMovesAndUpdatesInOneSection)
{
    makeList();
    EXPECT_EQ(titles(), (Events { ":abcde" }));

    // 25 falls between b at 20 and c at 30, hence row 2.
    add("x", 25, 1);
    EXPECT_EQ(turn(), (Events { "will", "ins x - (0,2)", "did" }));
    context->deleteObject(row("b"));
    EXPECT_EQ(turn(), (Events { "will", "del b (0,1) -", "did" }));
    row("a")->setGroup(7); // not a sort key: stays in place
    EXPECT_EQ(turn(), (Events { "will", "upd a (0,0) (0,0)", "did" }));
    row("a")->setSeqId(35); // a x c d e -> x c a d e
    EXPECT_EQ(turn(), (Events { "will", "move a (0,0) (0,2)", "did" }));
    // The row still exists but fails the predicate, and the list reports that as a deletion.
    row("c")->setType(2); // leaves the list
    EXPECT_EQ(turn(), (Events { "will", "del c (0,1) -", "did" }));
    row("c")->setType(1); // comes back
    EXPECT_EQ(turn(), (Events { "will", "ins c - (0,1)", "did" }));
    EXPECT_EQ(titles(), (Events { ":xcade" }));

    // Several changes in one turn: one report; a row pushed down by an
    // insert above it is an update, not a move.
    add("y", 1, 1);
    // The list was x c a d e and becomes y x c a e2. Without d and y, e2 is fourth both times, so
    // it is an update; its row is 4 both times because the deletion and the insertion cancel out.
    row("e")->setTitle("e2");
    context->deleteObject(row("d"));
    EXPECT_EQ(turn(), (Events { "will", "del d (0,3) -", "ins y - (0,0)", "upd e2 (0,4) (0,4)", "did" }));
    EXPECT_EQ(titles(), (Events { ":yxcae2" }));

    // Nothing to tell: no will/did at all.
    add("z", 60, 1, 2);  // not of the list's type
    row("a")->setGroup(7); // unchanged
    auto gone = add("w", 3, 1);
    // The row was never a member and is deleted by the time the list looks, so neither an
    // insertion nor a deletion is due.
    context->deleteObject(gone); // came and went
    EXPECT_EQ(turn(), Events {});
}

TEST_F(FetchedResultsControllerTest, ReportsChangesAcrossSections)
{
    makeList("group");
    EXPECT_EQ(titles(), (Events { "1:abc", "2:de" }));

    // Section "2" keeps e, so the new section gets index 2. The section is reported before the row
    // that moves into it.
    row("d")->setGroup(3); // into a new section
    EXPECT_EQ(turn(), (Events { "will", "sec+ 2 3", "move d (1,0) (2,0)", "did" }));
    EXPECT_EQ(titles(), (Events { "1:abc", "2:e", "3:d" }));

    // Within group 2 b's 20 sorts before e's 50, so b lands at row 0.
    row("b")->setGroup(2); // into an existing section
    EXPECT_EQ(turn(), (Events { "will", "move b (0,1) (1,0)", "did" }));

    context->deleteObject(row("b"));
    // Both deletions carry paths from before the change: e is still given as (1,1) although b at
    // (1,0) goes in the same turn.
    context->deleteObject(row("e")); // the section empties
    EXPECT_EQ(turn(), (Events { "will", "sec- 1 2", "del b (1,0) -", "del e (1,1) -", "did" }));
    EXPECT_EQ(titles(), (Events { "1:ac", "3:d" }));

    // The new section pushes section "1" from index 0 to 1. The row c2 keeps its section name and
    // its rank, so its path changes from (0,1) to (1,1) and it is still an update.
    add("f", 5, 0); // a new first section
    row("c")->setTitle("c2");
    EXPECT_EQ(turn(), (Events { "will", "sec+ 0 0", "ins f - (0,0)", "upd c2 (0,1) (1,1)", "did" }));
    EXPECT_EQ(titles(), (Events { "0:f", "1:ac2", "3:d" }));
}

TEST_F(FetchedResultsControllerTest, EmptyListsAndTheFirstFetchLimit)
{
    context->truncate<Row>();
    loop().runUntilIdle();
    makeList();
    ASSERT_EQ(list->sections().size(), 1u); // one section even when empty
    EXPECT_EQ(list->sections()[0].numberOfObjects(), 0u);
    // Sections come from objects when there is a key, so an empty list has none, unlike the list
    // without a key above.
    makeList("group");
    EXPECT_TRUE(list->sections().empty());
    EXPECT_FALSE(list->objectAtIndexPath({ 0, 0 }));

    for (int i = 0; i < 30; ++i)
        add("r" + std::to_string(i), i, 1);
    loop().runUntilIdle();
    makeList({}, 20);
    EXPECT_EQ(list->fetchedObjects().size(), 20u);
    // The limited fetch took seqIds 0 to 19. The new row at 100 follows them directly as row 20,
    // since the ten rows that were cut off are not brought in by a later change.
    add("late", 100, 1);
    EXPECT_EQ(turn(), (Events { "will", "ins late - (0,20)", "did" }));
    EXPECT_EQ(list->fetchedObjects().size(), 21u);
    EXPECT_EQ(list->objectAt<Row>({ 0, 20 })->title(), "late");
    EXPECT_EQ(list->indexPathForObject(*row("r3")), (IndexPath { 0, 3 }));
}

// A screen may drop its list from inside a report (it leaves, or it makes a
// new list); the list then tells nothing more and touches nothing of itself.
TEST_F(FetchedResultsControllerTest, AListDroppedByItsDelegateInAReportStopsReporting)
{
    // Records the report first and then destroys the controller, so the reference c must not be
    // used after the reset.
    struct Dropper : Recorder {
        std::unique_ptr<FetchedResultsController>* owner = nullptr;
        void controllerDidChangeObject(FetchedResultsController& c, const ObjectPtr& o, std::optional<IndexPath> from,
                                       ChangeType type, std::optional<IndexPath> to) override
        {
            Recorder::controllerDidChangeObject(c, o, from, type, to);
            owner->reset();
        }
    };
    auto dropper = std::make_shared<Dropper>();
    // Points at the fixture's own pointer, so the reset destroys the list that is reporting at
    // that moment.
    dropper->owner = &list;
    makeList("group");
    list->setDelegate(dropper);

    // The turn holds a new section, one deletion, two insertions and a move. Sections come first
    // and then deletions, so the list is dropped at the report for a, and f, g, b and the closing
    // call are not heard.
    context->deleteObject(row("a"));
    add("f", 60, 3);
    add("g", 70, 3);
    row("b")->setSeqId(5);
    loop().runUntilIdle();
    EXPECT_FALSE(list);
    EXPECT_EQ(dropper->events, (Events { "will", "sec+ 2 3", "del a (0,0) -" }));
}

TEST_F(FetchedResultsControllerTest, CachesAreForgottenByNameOrAll)
{
    makeList();
    FetchedResultsController other(FetchRequest::of<Row>(), *context, {}, "OtherCache");
    other.performFetch();
    EXPECT_TRUE(FetchedResultsController::hasCacheWithName("RowCache"));
    // Forgets one name and must leave the other.
    FetchedResultsController::deleteCacheWithName("RowCache");
    EXPECT_FALSE(FetchedResultsController::hasCacheWithName("RowCache"));
    EXPECT_TRUE(FetchedResultsController::hasCacheWithName("OtherCache"));
    // The empty name clears the whole set, which the lists themselves do not depend on.
    FetchedResultsController::deleteCacheWithName("");
    EXPECT_FALSE(FetchedResultsController::hasCacheWithName("OtherCache"));
    // The lists go on working.
    add("x", 1, 1);
    EXPECT_EQ(turn(), (Events { "will", "ins x - (0,0)", "did" }));
}

// Applies each report to a copy of the rows as a table view applies a batch
// of updates: deletions at old index paths (rows, then sections), then
// insertions at new ones (sections, then rows); a move is both; an update
// changes nothing but must find its object at the new index path.
class Mirror : public FetchedResultsControllerDelegate {
public:
    // Holds bare addresses, enough to compare identity and order; the objects are not read through
    // them.
    std::vector<std::vector<const ManagedObject*>> sections;
    int batches = 0;

    void load(const FetchedResultsController& c)
    {
        sections.clear();
        for (auto& s : c.sections()) {
            sections.emplace_back();
            for (auto& o : s.objects)
                sections.back().push_back(o.get());
        }
    }
    // A batch is gathered from here on and applied in controllerDidChangeContent, because old and
    // new index paths can't be applied one by one as they arrive.
    void controllerWillChangeContent(FetchedResultsController&) override
    {
        rowDeletes.clear();
        rowInserts.clear();
        sectionDeletes.clear();
        sectionInserts.clear();
        updates.clear();
    }
    void controllerDidChangeSection(FetchedResultsController&, const SectionInfo&, size_t index, ChangeType type) override
    {
        (type == ChangeType::Delete ? sectionDeletes : sectionInserts).push_back(index);
    }
    void controllerDidChangeObject(FetchedResultsController&, const ObjectPtr& o, std::optional<IndexPath> from, ChangeType type,
                                   std::optional<IndexPath> to) override
    {
        // A move gives up its old path and takes its new one, so it goes into both lists.
        if (type == ChangeType::Delete || type == ChangeType::Move)
            rowDeletes.push_back(*from);
        if (type == ChangeType::Insert || type == ChangeType::Move)
            rowInserts.emplace_back(*to, o.get());
        if (type == ChangeType::Update) {
            EXPECT_TRUE(from && to);
            updates.emplace_back(*to, o.get());
        }
    }
    void controllerDidChangeContent(FetchedResultsController&) override
    {
        ++batches;
        // Sorting through reverse iterators puts the highest path first. Removing row 3 before row
        // 1 leaves the path of row 1 valid; the other way round, row 3 would name a different
        // object.
        std::sort(rowDeletes.rbegin(), rowDeletes.rend());
        for (const IndexPath& p : rowDeletes) {
            ASSERT_LT(p.section, sections.size());
            ASSERT_LT(p.row, sections[p.section].size());
            sections[p.section].erase(sections[p.section].begin() + ptrdiff_t(p.row));
        }
        std::sort(sectionDeletes.rbegin(), sectionDeletes.rend());
        for (size_t s : sectionDeletes) {
            // Rows are taken out first, so a section that goes must be empty by now: each of its
            // rows has to be reported as deleted or moved.
            ASSERT_TRUE(sections[s].empty()) << "a deleted section still had rows";
            sections.erase(sections.begin() + ptrdiff_t(s));
        }
        // Lowest first, since a new index counts the sections inserted before it. The same holds
        // for the rows below.
        std::sort(sectionInserts.begin(), sectionInserts.end());
        for (size_t s : sectionInserts) {
            ASSERT_LE(s, sections.size());
            sections.insert(sections.begin() + ptrdiff_t(s), {});
        }
        std::sort(rowInserts.begin(), rowInserts.end());
        for (auto& [p, o] : rowInserts) {
            ASSERT_LT(p.section, sections.size());
            ASSERT_LE(p.row, sections[p.section].size());
            sections[p.section].insert(sections[p.section].begin() + ptrdiff_t(p.row), o);
        }
        // Checked last, because the new paths of updates are true only once all insertions are in
        // place.
        for (auto& [p, o] : updates) {
            ASSERT_LT(p.section, sections.size());
            ASSERT_LT(p.row, sections[p.section].size());
            EXPECT_EQ(sections[p.section][p.row], o) << "an update's object is not at its new index path";
        }
    }

private:
    std::vector<IndexPath> rowDeletes;
    std::vector<std::pair<IndexPath, const ManagedObject*>> rowInserts;
    std::vector<size_t> sectionDeletes;
    std::vector<size_t> sectionInserts;
    std::vector<std::pair<IndexPath, const ManagedObject*>> updates;
};

TEST_F(FetchedResultsControllerTest, ReportsReplayedOnACopyGiveTheNewListOverARandomStream)
{
    // Both passes use the same context, so the second starts with the rows the first left behind.
    for (const std::string sectionKey : { "", "group" }) {
        SCOPED_TRACE(sectionKey);
        makeList(sectionKey);
        auto mirror = std::make_shared<Mirror>();
        mirror->load(*list);
        list->setDelegate(mirror);
        // Fixed seeds repeat the same stream in each run, so a failing step can be found again by
        // its number.
        std::mt19937 rng(sectionKey.empty() ? 7 : 8);
        auto pick = [&](int n) { return int(rng() % unsigned(n)); };
        int made = 0;
        for (int step = 0; step < 300; ++step) {
            const int changes = 1 + pick(4);
            for (int c = 0; c < changes; ++c) {
                auto rows = context->fetch<Row>();
                // Out of ten, 0 to 2 insert, 3 and 4 delete and the rest change a row. With no
                // rows there is nothing to pick from, so a row is inserted.
                const int op = rows.empty() ? 0 : pick(10);
                if (op < 3) {
                    // pick(4) / 3 is 1 only for 3, so about a quarter of the rows get type 2 and
                    // stay outside the list. Fifty seqIds are few enough to repeat, which brings
                    // equal sort keys into play.
                    add("n" + std::to_string(made++), pick(50), int16_t(pick(4)), int16_t(1 + pick(4) / 3));
                } else if (op < 5) {
                    context->deleteObject(rows[size_t(pick(int(rows.size())))]);
                } else {
                    auto r = rows[size_t(pick(int(rows.size())))];
                    switch (pick(4)) {
                    case 0: r->setSeqId(pick(50)); break;
                    case 1: r->setGroup(int16_t(pick(4))); break;
                    case 2: r->setType(int16_t(1 + pick(4) / 3)); break;
                    case 3: r->setTitle("t" + std::to_string(pick(100))); break;
                    }
                }
            }
            loop().runUntilIdle();
            // The copy follows the list; the list equals a fresh fetch.
            FetchedResultsController fresh(list->fetchRequest(), *context, sectionKey);
            ASSERT_TRUE(fresh.performFetch());
            Mirror expected;
            expected.load(fresh);
            // Tests the reports; the comparison of current below tests the list's own update.
            // Together they tell a wrong report from a wrong list.
            ASSERT_EQ(mirror->sections, expected.sections) << "step " << step;
            Mirror current;
            current.load(*list);
            ASSERT_EQ(current.sections, expected.sections) << "step " << step;
        }
        // Keeps the test from passing on a stream that hardly ever reached the list.
        EXPECT_GT(mirror->batches, 100);
    }
}

} // namespace
