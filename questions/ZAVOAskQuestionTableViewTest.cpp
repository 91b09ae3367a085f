// The five question lists of the area, driven as a user does: shown in the
// window, loaded from the service stand-in, pulled down and up, tapped.
#include "questions/ZAVOAskQuestionTableView.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/controls/HUD.h"
#include "questions/ZAVOAskDoctorTableView.h"
#include "questions/ZAVOQuestionCell.h"
#include "questions/ZAVOQuestionCollectTableView.h"
#include "questions/ZAVOQuestionListSupport.h"
#include "questions/ZAVOQuestionsTestFixture.h"
#include "questions/ZAVOTopQuestionCell.h"
#include "service/client/ZAVOCountChangeUtilities.h"
#include "service/client/ZAVONetWorkManage.h"
#include "service/questions/Question.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>

namespace {

using platform::Json;
using Counts = ZAVOCountChangeUtilities;
using ListPtr = std::shared_ptr<ZAVOBaseViewWithTableView>;
// Starts at 64 and ends at 667, the height of the host view in `FavouritesInAHost`.
const ui::Rect kFrame { 0, 64, 375, 603 };
constexpr const char* kDetailRoute = "ZAVOQuestionDetailViewController";

// One entry of the table that drives these tests: how to make a list, which path it loads from and
// what makes a stored question belong to it. Loops cover a new entry by themselves, but some tests
// pick by position (0 is all, 3 is doctor), so the order matters.
struct ListKind {
    const char* name;
    std::string path;
    std::function<ListPtr()> make;
    // Marks a stored question as a row of this list's cache.
    std::function<void(Question&)> belong;
    int16_t tag; // the tag a tapped row reports (-1: none)
    // True when making the list already sends its first request; the tests call
    // `refreshWithShowLoading` only for the others.
    bool refreshesWhenMade;
};

std::vector<ListKind> listKinds()
{
    // Both helpers return functions that capture their argument by value, so the entries stay
    // usable after `listKinds` has returned.
    auto tagged = [](int16_t tag) { return [tag](Question& q) { q.setType(tag); }; };
    auto segment = [](int type) { return [type] { return ui::View::make<ZAVOAskQuestionTableView>(kFrame, type); }; };
    return {
        { "all", "/rest/question/list.json", segment(ZAVOAskQuestionTableView::kAll), tagged(1), 1, false },
        { "reward", "/rest/question/reward/list.json", segment(ZAVOAskQuestionTableView::kReward), tagged(5), 5, false },
        { "race", "/rest/question/list/race.json", segment(ZAVOAskQuestionTableView::kRace), tagged(3), 3, false },
        { "doctor", "/rest/question/reward/doctor/list.json", [] { return ui::View::make<ZAVOAskDoctorTableView>(kFrame); },
            tagged(9), 9, false },
        { "favourites", "/rest/question/fav/list.json",
            [] { return ui::View::make<ZAVOQuestionCollectTableView>(kFrame, 57); }, [](Question& q) { q.setIsFav(true); }, -1,
            true },
    };
}

// Runs the lists signed in, records the screens that taps open and counts the notifications about
// changed counters. Lists that go through `show` are kept in `shown`, so that `TearDown` can
// detach them.
class ZAVOQuestionListsTest : public ZAVOQuestionsTestFixture {
protected:
    void SetUp() override
    {
        ZAVOQuestionsTestFixture::SetUp();
        signIn();
        recordScreens({ kDetailRoute, "ZAVOAccountProfileViewController" });
        observation = platform::NotificationCenter::defaultCenter().observe(Counts::kChangedNotification,
            [this](const platform::Notification&) { ++countNotifications; });
    }
    void TearDown() override
    {
        // The observation goes first because its callback writes to a member of this fixture. The
        // lists leave the window before the base fixture is torn down.
        observation.reset();
        for (auto& l : shown)
            l->removeFromSuperview();
        shown.clear();
        ZAVOQuestionsTestFixture::TearDown();
    }

    // Favourites send their request while being made, so a test sets its route or hold before it
    // calls this.
    ListPtr show(const ListKind& kind)
    {
        auto list = kind.make();
        window->addSubview(list);
        window->layoutForDisplay();
        shown.push_back(list);
        return list;
    }
    // A stored question of a list's cache, not saved.
    Question::Ptr stored(int64_t seqId, const std::function<void(Question&)>& belong, const std::string& content = {})
    {
        auto q = context().insert<Question>();
        // The running number keeps ids apart when questions share a seqId: the first two unsent
        // ones in `WhichStoredQuestionsAreRows` become stored-0-1 and stored-0-3.
        q->setQuestionId("stored-" + std::to_string(seqId) + "-" + std::to_string(++storedCount));
        q->setSeqId(seqId);
        q->setContent(content.empty() ? "存着的问题" + std::to_string(seqId) : content);
        belong(*q);
        return q;
    }
    static int64_t rows(ZAVOBaseViewWithTableView& list) { return list.tableview()->numberOfRowsInSection(0); }
    // Reads the ids in row order, so comparing the result checks the sorting as well as the choice
    // of rows. Each row must have a question, as the pointer is not checked.
    static std::vector<int64_t> seqIds(ZAVOBaseViewWithTableView& list)
    {
        std::vector<int64_t> out;
        for (int64_t r = 0; r < rows(list); ++r)
            out.push_back(ZAVOQuestionListSupport::questionAt(list, { 0, r })->seqId());
        return out;
    }
    // A list shown and loaded through its own first page (favourites:
    // made with it).
    ListPtr showLoaded(const ListKind& kind)
    {
        // Read before the list is made: favourites send their request at once, and a count taken
        // later would already include it, leaving the wait below with nothing to wait for.
        size_t before = server.requestCount(kind.path);
        auto list = show(kind);
        if (!kind.refreshesWhenMade)
            list->refreshWithShowLoading(true);
        EXPECT_TRUE(wait([&] { return server.requestCount(kind.path) > before && delivered(); }));
        // The request alone is not enough: the loop is drained and the delayed work, such as
        // hiding the HUD, is done before a test looks at the list.
        loop().runUntilIdle();
        settle();
        return list;
    }

    platform::NotificationCenter::Token observation;
    int countNotifications = 0;
    int storedCount = 0;
    std::vector<ListPtr> shown;
};

// Takes every kind of list through a first page, a next page and a pull-down, checking the request
// parameters, the HUD and both indicators on the way.
TEST_F(ZAVOQuestionListsTest, EveryListLoadsItsPagesFromTheService)
{
    for (const auto& kind : listKinds()) {
        SCOPED_TRACE(kind.name);
        ui::HUD::reset();
        // Any value other than 0 would do: it tells a count that was cleared from one that was
        // left alone.
        defaults().setInteger(Counts::kNewQuestionCount, 7);
        countNotifications = 0;
        server.clearRequests();
        // Twenty rows with seqIds from 2000 down to 1981.
        routePage(kind.path, page(20, 2000));

        // The first page goes without paging marks, under the HUD.
        server.hold("GET", kind.path);
        auto list = show(kind);
        if (!kind.refreshesWhenMade)
            list->refreshWithShowLoading(true);
        // While the reply is held back, the loading text and the still empty table can be checked.
        ASSERT_TRUE(server.waitForHeld(1));
        EXPECT_EQ(hudText(), "加载中");
        EXPECT_EQ(rows(*list), 0);
        server.releaseAll();
        ASSERT_TRUE(wait([&] { return rows(*list) == 20; }));
        settle();
        // Favourites send the uid they were made with, 57, as `queryUid`; the other lists send no
        // parameters at all.
        Json expected = kind.refreshesWhenMade ? Json { { "queryUid", "57" } } : Json::object();
        EXPECT_EQ(entitytest::paramsOf(*server.lastRequest(kind.path)), expected);
        EXPECT_EQ(hudText(), "") << "the HUD goes 0.5 s after the page";
        EXPECT_TRUE(loadMoreShowing(*list->tableview())) << "a page of 20";
        EXPECT_FALSE(loading(*list->tableview()));
        EXPECT_EQ(seqIds(*list).front(), 2000);

        // Only the all list clears the count of new questions, posting once.
        bool all = std::string(kind.name) == "all";
        EXPECT_EQ(defaults().integerForKey(Counts::kNewQuestionCount), all ? 0 : 7);
        EXPECT_EQ(countNotifications, all ? 1 : 0);

        // The next page goes from the last row's seqId; 19 rows are the last.
        routePage(kind.path, page(19, 1980));
        pullUp(*list->tableview());
        ASSERT_TRUE(wait([&] { return server.requestCount(kind.path) == 2 && rows(*list) == 39; }));
        settle();
        // The mark is the lowest seqId of the first page, 2000 - 19 = 1981. The second page starts
        // below it at 1980, so no row comes twice and 20 + 19 makes 39.
        expected["maxSeqId"] = "1981";
        EXPECT_EQ(entitytest::paramsOf(*server.lastRequest(kind.path)), expected);
        EXPECT_FALSE(loadMoreShowing(*list->tableview()));
        EXPECT_FALSE(loading(*list->tableview()));

        // A drag past the band's threshold asks for a first page again.
        list->tableview()->setContentOffset({ 0, 0 });
        pullDown(*list->tableview());
        ASSERT_TRUE(waitSettling([&] { return server.requestCount(kind.path) == 3 && !loading(*list->tableview()); }));
        EXPECT_FALSE(server.lastRequest(kind.path)->hasParam("maxSeqId"));
        list->removeFromSuperview();
        // The next kind loads the same seqIds and expects no rows before its page arrives, so the
        // store is emptied in between.
        context().truncate<Question>();
    }
}

TEST_F(ZAVOQuestionListsTest, WhichStoredQuestionsAreRows)
{
    // One stored question per cache, and an unsent one (seqId 0) in each.
    for (const auto& kind : listKinds()) {
        stored(0, kind.belong, "还没发出去的问题");
        // The seqId names the list: tags 1, 5, 3 and 9 give 11, 15, 13 and 19. Favourites have no
        // tag to add, so they get 21.
        stored(kind.refreshesWhenMade ? 21 : 10 + kind.tag, kind.belong);
    }
    // Held so that no reply can add favourites while the rows from the cache are being compared.
    server.hold("GET", "/rest/question/fav/list.json");
    const std::map<std::string, std::vector<int64_t>> expected {
        { "all", { 13, 11 } }, // race rows show in the all list, reward rows do not
        { "reward", { 15 } },
        { "race", { 13 } },
        { "doctor", { 19 } },
        { "favourites", {} }, // cached favourites are forgotten: the list starts empty
    };
    for (const auto& kind : listKinds()) {
        auto list = show(kind);
        // The expected ids also fix the order, highest seqId first: in the all list 13 stands
        // before 11. No list may show the unsent question with seqId 0.
        EXPECT_EQ(seqIds(*list), expected.at(kind.name)) << kind.name;
    }
    // Looks in the store itself, to show that the favourite marks are really gone and not merely
    // left out of the rows.
    EXPECT_EQ(context().count<Question>(platform::store::key("isFav") == true), 0u);
    server.releaseAll();
}

// With no last row to take a mark from, the next-page request still carries `maxSeqId`, with the
// value 0.
TEST_F(ZAVOQuestionListsTest, AnEmptyListAsksForTheNextPageFromZero)
{
    for (const auto& kind : listKinds()) {
        SCOPED_TRACE(kind.name);
        routePage(kind.path, Json::array());
        auto list = showLoaded(kind);
        EXPECT_EQ(rows(*list), 0);
        // Called through its protocol instead of by a drag, so the request does not depend on an
        // empty table being scrolled.
        dynamic_cast<ZAVORetrieveMoreProtocol&>(*list).retrieveMore();
        ASSERT_TRUE(wait([&] { return server.requestCount(kind.path) == 2; }));
        EXPECT_EQ(server.lastRequest(kind.path)->param("maxSeqId"), "0");
        list->removeFromSuperview();
    }
}

TEST_F(ZAVOQuestionListsTest, FailuresShowTheirMessageAndKeepTheRows)
{
    // Kept in a variable because `all` refers to an element of it, and the cases below go on using
    // that reference.
    auto kinds = listKinds();
    const ListKind& all = kinds[0];
    routePage(all.path, page(5, 3000));
    auto list = showLoaded(all);
    ASSERT_EQ(rows(*list), 5);
    // An empty `message` marks a case that has already run its own refresh. The other cases only
    // set up the reply and leave the refresh to the loop.
    struct Case {
        const char* what;
        std::function<void()> fail;
        std::string message;
    };
    const Case cases[] = {
        { "a service error shows its text",
            [&] { server.route("GET", all.path, entitytest::serviceError(-500)); }, "服务器数据库错误" },
        { "a reply that is no list", [&] { server.route("GET", all.path, entitytest::ok(Json { { "rows", 1 } })); },
            "网络不给力" },
        { "a cancelled request shows nothing",
            [&] {
                server.hold("GET", all.path);
                list->refreshWithShowLoading(true);
                // An ASSERT that fails in here leaves the lambda only; the loop still goes on to
                // its own checks.
                ASSERT_TRUE(server.waitForHeld(1));
                ZAVONetWorkManage::sharedInstance().createZAVOHttpRequestWithRequestType(2)->cancelAllHttpRequest();
                ASSERT_TRUE(wait([&] { return !ui::HUD::isVisible(); }));
                // Let go only after the cancel, so the rows checked below also show that a late
                // reply changes nothing.
                server.releaseAll();
            },
            "" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ui::HUD::reset();
        c.fail();
        if (c.message.empty()) {
            // Gives an unwanted message time to appear before the HUD is checked for being empty.
            settle();
        } else {
            list->refreshWithShowLoading(true);
            // The HUD first shows the loading text, so the wait passes over that and over an empty
            // HUD until the message is there.
            ASSERT_TRUE(wait([&] { return hudText() != "加载中" && !hudText().empty(); }));
        }
        EXPECT_EQ(hudText(), c.message);
        settle();
        EXPECT_EQ(rows(*list), 5);
        EXPECT_FALSE(loading(*list->tableview()));
        // Takes this case's reply away so the next one starts without it.
        server.removeRoute("GET", all.path);
    }
    // No error at all: the standard text.
    ui::HUD::reset();
    ZAVOListSupport::pageFailed(*list, std::nullopt, true);
    EXPECT_EQ(hudText(), "网络不给力");
}

TEST_F(ZAVOQuestionListsTest, PinnedRowsShareOneWhiteStrip)
{
    const ListKind all = listKinds()[0];
    // One page with three pinned rows, 5000 to 4998, followed by five plain ones, 4000 to 3996.
    Json rows = page(3, 5000, { { "isTop", true } });
    for (auto& row : page(5, 4000))
        rows.push_back(row);
    routePage(all.path, rows);
    auto list = std::static_pointer_cast<ZAVOAskQuestionTableView>(showLoaded(all));
    auto& table = *list->tableview();
    ASSERT_EQ(table.numberOfRowsInSection(0), 8);
    EXPECT_EQ(list->topCount(), 3);
    // Four rows are enough: the three pinned ones and the first plain one after them.
    for (int64_t r = 0; r < 4; ++r) {
        auto cell = table.cellForRowAtIndexPath({ 0, r });
        ASSERT_NE(cell, nullptr);
        bool pinned = r < 3;
        EXPECT_EQ(table.rectForRowAtIndexPath({ 0, r }).height(),
            pinned ? 35 : ZAVOQuestionCell::heightForModel(ZAVOQuestionListSupport::questionAt(*list, { 0, r })));
        EXPECT_EQ(dynamic_cast<ZAVOTopQuestionCell*>(cell.get()) != nullptr, pinned) << r;
    }
    auto strip = list->topCellBgView();
    ASSERT_NE(strip, nullptr);
    EXPECT_EQ(strip->frame(), (ui::Rect { 5, 5, 365, 95 }));
    EXPECT_EQ(strip->superview(), &table);
    // The first subview lies at the bottom of the stack, so being at the front of this list means
    // being behind the rows.
    EXPECT_EQ(table.subviews().front(), strip) << "beneath every row";
    expectScreenshot("questions-pinned-rows");

    // A new first page drops the strip; the pinned rows make a new one.
    pullDown(table);
    ASSERT_TRUE(waitSettling([&] { return server.requestCount(all.path) == 2 && !loading(table); }));
    loop().runUntilIdle();
    settle();
    ASSERT_NE(list->topCellBgView(), nullptr);
    // The test still holds the old strip, so its address cannot be reused and a different pointer
    // proves that a new strip was made.
    EXPECT_NE(list->topCellBgView(), strip);
    EXPECT_EQ(strip->superview(), nullptr);
    EXPECT_EQ(list->topCellBgView()->height(), 95);
    EXPECT_EQ(table.subviews().front(), list->topCellBgView());
}

// The page marks its rows as pinned, yet this list has to draw them as full question cells, with
// the full height and its own reuse identifier.
TEST_F(ZAVOQuestionListsTest, DoctorRowsAreFullRowsEvenWhenPinned)
{
    const ListKind doctor = listKinds()[3];
    routePage(doctor.path, page(2, 6000, { { "isTop", true }, { "isDoctorAnswer", true } }));
    auto list = showLoaded(doctor);
    auto& table = *list->tableview();
    ASSERT_EQ(table.numberOfRowsInSection(0), 2);
    auto cell = std::dynamic_pointer_cast<ZAVOQuestionCell>(table.cellForRowAtIndexPath({ 0, 0 }));
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->reuseIdentifier(), ZAVOAskDoctorTableView::kReuseIdentifier);
    EXPECT_EQ(table.rectForRowAtIndexPath({ 0, 0 }).height(), ZAVOQuestionCell::heightForModel(cell->model()));
    EXPECT_FALSE(cell->doctorButton()->isHidden());
    EXPECT_TRUE(cell->avatarBlock()) << "the row keeps an avatar callback";
}

TEST_F(ZAVOQuestionListsTest, ATapOpensTheQuestionsDetail)
{
    for (const auto& kind : listKinds()) {
        SCOPED_TRACE(kind.name);
        // Emptied for each kind, so exactly one opened detail page can be expected below.
        performed.clear();
        routePage(kind.path, page(3, 7000));
        auto list = showLoaded(kind);
        // The second row of a page that starts at 7000 is 6999, which gives the id q-6999.
        auto cell = list->tableview()->cellForRowAtIndexPath({ 0, 1 });
        ASSERT_NE(cell, nullptr);
        tapView(*cell);
        auto opened = performedNamed(kDetailRoute);
        ASSERT_EQ(opened.size(), 1u);
        EXPECT_EQ(opened[0].arguments.text("questionId"), "q-6999");
        // Favourites can hold questions of different types and pass none on; the other lists
        // report the tag their rows were stored with.
        if (kind.tag < 0)
            EXPECT_FALSE(opened[0].arguments.has("questionType"));
        else
            EXPECT_EQ(opened[0].arguments.integer("questionType"), kind.tag);
        // A tap on the row must not count as a tap on the avatar, which would open the profile.
        EXPECT_TRUE(performedNamed("ZAVOAccountProfileViewController").empty());
        list->removeFromSuperview();
        context().truncate<Question>();
    }
}

TEST_F(ZAVOQuestionListsTest, FavouritesInAHost)
{
    // The collections page hosts the list by name under a title bar.
    server.hold("GET", "/rest/question/fav/list.json");
    auto host = ui::View::make(ui::Rect { 0, 0, 375, 667 });
    host->setBackgroundColor(ui::Color::rgb(244, 244, 244));
    auto list = ZAVOScreenRegistry::shared().makeView("ZAVOQuestionCollectTableView", { { "accountUid", std::string("57") } });
    ASSERT_NE(list, nullptr);
    // The registry is given only the name and the uid, so the frame is set afterwards.
    list->setFrame(kFrame);
    host->addSubview(list);
    window->addSubview(host);
    // Nothing here calls a refresh: the held request shows that a list made by name loads on its
    // own.
    ASSERT_TRUE(server.waitForHeld(1));
    EXPECT_EQ(hudText(), "加载中");
    server.releaseAll();
    auto& table = *std::static_pointer_cast<ZAVOQuestionCollectTableView>(list)->tableview();
    // This test routes no page of its own; the four rows come from what the server already answers
    // for this path.
    ASSERT_TRUE(wait([&] { return table.numberOfRowsInSection(0) == 4; }));
    settle();
    EXPECT_EQ(server.lastRequest("/rest/question/fav/list.json")->param("queryUid"), "57");
    expectScreenshot("questions-favourites");
}

} // namespace
