// A board's post lists and a user's post list as their hosts show them:
// which cached posts are rows or header lines, the marks of next pages, and
// where a tapped row goes.
#include "community/board/ZAVOBoardTopicListTableView.h"

#include "community/board/ZAVOBoardTestFixture.h"

#include "community/ZAVOTopicCell.h"
#include "community/ZAVOTopicListTableViewHeadView.h"
#include "community/topTopicView.h"
#include "platform/foundation/Calendar.h"
#include "platform/store/FetchedResultsController.h"
#include "platform/ui/core/Animator.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>

namespace {

using platform::Json;
using platform::store::key;

// Runs the lists in a real page and window against a scripted server. Posts get into the store
// either directly through cached(), which needs no request, or as a routed reply fetched by load()
// and loadMore(). Lists are hosted on one page per test, so a test that loops over cases removes
// each list before the next.
class ZAVOBoardTopicListTableViewTest : public ZAVOBoardTestFixture {
protected:
    // A cached post of list tag `tag`; `more` sets what a case needs.
    static Topic::Ptr cached(int64_t seqId, int16_t tag, int32_t boardId, const std::function<void(Topic&)>& more = {})
    {
        // All the times rise with seqId, so the three board lists show such posts in the same
        // order, highest number first. Post 3, for instance, has lastReplyTime 3000 and
        // recommendedTime 30. `more` runs last and can override any of it, as the cases below do
        // with board, city or birthday.
        auto topic = context().insert<Topic>();
        topic->setTopicId("t-" + std::to_string(seqId));
        topic->setTitle("帖子" + std::to_string(seqId));
        topic->setSeqId(seqId);
        topic->setType(tag);
        topic->setBoardId(boardId);
        topic->setPostTime(platform::Date(1'765'000'000.0 + double(seqId)));
        topic->setLastReplyTime(seqId * 1000);
        topic->setRecommendedTime(seqId * 10);
        topic->setCity("浙江省-杭州市");
        if (more)
            more(*topic);
        return topic;
    }
    // A list on a page, as a board page or a user's topics screen hosts it.
    std::shared_ptr<ZAVOBoardTopicListTableView> host(int64_t boardId, uint32_t topicType,
        std::map<std::string, std::string> info = {})
    {
        // The page is pushed once and reused by later calls in the same test; the short settle
        // lets the push finish before a list is added.
        if (!page) {
            page = ui::ViewController::make<ZAVOBaseViewController>();
            nav->pushViewController(page, false);
            settle(0.1);
        }
        auto list = ui::View::make<ZAVOBoardTopicListTableView>(ui::Rect { 0, 99, 375, 568 }, boardId, topicType, info);
        page->view()->addSubview(list);
        // After this layout the rows already show what the store held, without a request, so cases
        // that only check filters need no load().
        window->layoutForDisplay();
        return list;
    }
    bool load(ZAVOBoardTopicListTableView& list)
    {
        list.refreshWithShowLoading(true);
        // Waits for the table to leave its loading state as well as for the replies. A list that
        // sends nothing can pass too, as long as its refresh still ends the loading. The result is
        // taken here, before the extra second that lets the rows come to rest.
        bool ok = waitSettling([&] { return delivered() && !loading(*list.tableview()); });
        settle(1);
        window->layoutForDisplay();
        return ok;
    }
    bool loadMore(ZAVOBoardTopicListTableView& list, const char* path)
    {
        // First and next pages share a path, so the count before the pull is what tells the new
        // request from the earlier one.
        const size_t before = server.requests(path).size();
        // A drag while the rows still move in is the table's own.
        waitSettling([] { return ui::Animator::runningCount() == 0; });
        pullUp(*list.tableview());
        bool ok = waitSettling([&] { return server.requests(path).size() > before && delivered(); });
        settle(1);
        return ok;
    }
    // The pinned lines of the header, top to bottom.
    static std::vector<std::string> header(ZAVOBoardTopicListTableView& list)
    {
        std::vector<std::string> titles;
        auto head = std::dynamic_pointer_cast<ZAVOTopicListTableViewHeadView>(list.tableview()->tableHeaderView());
        if (!head)
            return titles;
        // The lines carry consecutive tags, and the first tag without a topTopicView ends the
        // walk. A missing header and a header without lines both give an empty result, so a test
        // for no header must look at tableHeaderView itself.
        for (int64_t tag = ZAVOTopicListTableViewHeadView::kFirstTopicTag;; ++tag) {
            auto* line = dynamic_cast<topTopicView*>(head->viewWithTag(tag));
            if (!line)
                return titles;
            titles.push_back(line->titleLabel()->text());
        }
    }
    std::shared_ptr<ZAVOBaseViewController> page;
};

// Stores posts on both sides of each filter's edge and compares the rows of a freshly made
// by-reply list, with no request involved. Posts are expected in falling lastReplyTime, which here
// means falling seqId.
TEST_F(ZAVOBoardTopicListTableViewTest, EachBoardKindShowsItsOwnCachedPosts)
{
    struct Case {
        const char* name;
        int64_t boardId;
        std::map<std::string, std::string> info;
        std::function<void()> store;
        std::vector<std::string> shown;
    };
    auto birthday = [](int y, int m, int d, int h, int mi, int s) {
        return [=](Topic& t) { t.setBabyBirthday(localTime(y, m, d, h, mi, s)); };
    };
    const Case cases[] = {
        { "same-age month", 17, { { "date", "2015-03-01" } },
            [&] {
                // Both ends of March belong to the month: its first midnight and 23:59:59 on the
                // 31st are rows, while the seconds just outside are not. The posts come from
                // boards 5 and 8, which shows that board 17 goes by birthday and not by board id.
                // Post 5 has a fitting birthday but tag 1, so it stays in the newest list.
                cached(1, 2, 5, [&](Topic& t) { birthday(2015, 3, 1, 0, 0, 0)(t), t.setTitle("三月一日零点"); });
                cached(2, 2, 8, [&](Topic& t) { birthday(2015, 3, 31, 23, 59, 59)(t), t.setTitle("三月最后一秒"); });
                cached(3, 2, 5, [&](Topic& t) { birthday(2015, 2, 28, 23, 59, 59)(t), t.setTitle("二月最后一秒"); });
                cached(4, 2, 5, [&](Topic& t) { birthday(2015, 4, 1, 0, 0, 0)(t), t.setTitle("四月一日零点"); });
                cached(5, 1, 5, [&](Topic& t) { birthday(2015, 3, 10, 0, 0, 0)(t), t.setTitle("另一个列表的"); });
            },
            { "三月最后一秒", "三月一日零点" } },
        { "preparing circle", 17, { { "date", "1" } },
            [&] {
                // The date text "1" stands for the preparing stage, so bbStatus decides here; a
                // post with a birthday and bbStatus 0 stays out.
                cached(1, 2, 3, [](Topic& t) { t.setBbStatus(1), t.setTitle("备孕的"); });
                cached(2, 2, 3, [&](Topic& t) { t.setBbStatus(0), birthday(2015, 3, 1, 0, 0, 0)(t), t.setTitle("有宝宝的"); });
            },
            { "备孕的" } },
        { "a city holding a quote", 16, { { "city", "浙江省-杭州\"' OR 1=1" } },
            [&] {
                // The city must be compared as one whole value. If the text were cut at the quote,
                // the second post would match; if its OR part were taken as a condition, all three
                // would.
                cached(1, 2, 16, [](Topic& t) { t.setCity("浙江省-杭州\"' OR 1=1"), t.setTitle("那座城"); });
                cached(2, 2, 16, [](Topic& t) { t.setCity("浙江省-杭州"), t.setTitle("引号前的城"); });
                cached(3, 2, 16, [](Topic& t) { t.setCity("浙江省-杭州市"), t.setTitle("别的城"); });
            },
            { "那座城" } },
        { "a city list shows a row another board stored", 16, { { "city", "浙江省-宁波市" } },
            [&] {
                // The first post was stored for board 3 and still shows, the second belongs to
                // board 16 and does not, because its city is the default one from cached().
                cached(1, 2, 3, [](Topic& t) { t.setCity("浙江省-宁波市"), t.setTitle("备孕交流里的宁波帖"); });
                cached(2, 2, 16, [](Topic& t) { t.setTitle("杭州的帖"); });
            },
            { "备孕交流里的宁波帖" } },
        { "an ordinary board by its id", 5, {},
            [&] {
                // The third post has the right board but tag 3, so only the essence list may show
                // it.
                cached(1, 2, 5, [](Topic& t) { t.setTitle("本版的"); });
                cached(2, 2, 6, [](Topic& t) { t.setTitle("别的版的"); });
                cached(3, 3, 5, [](Topic& t) { t.setTitle("精华列表的"); });
            },
            { "本版的" } },
    };
    // The month's edges depend on the device's zone. The store functions run inside this loop,
    // after the zone is set, so localTime gives the stored birthdays in the same zone the list
    // computes its month in.
    for (const char* zone : { "Asia/Shanghai", "America/New_York" }) {
        platform::TimeZone::setDefault(*platform::TimeZone::named(zone));
        for (const auto& c : cases) {
            // The cases reuse the same numbers, and the city and month filters ignore the board
            // id, so posts left from one case could turn up in the next.
            context().truncate<Topic>();
            c.store();
            // An unsent post matches every filter and is never a row.
            cached(0, 2, int32_t(c.boardId), [&](Topic& t) {
                t.setTitle("未发出的");
                t.setBbStatus(1);
                t.setBabyBirthday(localTime(2015, 3, 15, 0, 0, 0));
                t.setCity(c.info.count("city") ? c.info.at("city") : "浙江省-杭州市");
            });
            // Made after the posts are stored, as its rows come from the fetch done when it is set
            // up.
            auto list = host(c.boardId, 0, c.info);
            EXPECT_EQ(rowsOf(*list), c.shown) << c.name << " in " << zone;
            list->removeFromSuperview();
        }
    }
}

// Checks the query of each board list for both forms of the date text, and that the same-age and
// city boards each send only their own field.
TEST_F(ZAVOBoardTopicListTableViewTest, TheSameAgeListsAskByTheirDateText)
{
    struct Case {
        uint32_t topicType;
        const char* path;
    };
    for (const Case& c : { Case { 0, kByReplyPath }, Case { 1, kNewestPath }, Case { 2, kEssencePath } }) {
        server.route("GET", c.path, entitytest::ok(Json::array()));
        for (const char* date : { "1", "2015-03-01" }) {
            // The city is handed over on purpose: the same-age board must leave it out of the
            // request even when it has one.
            auto list = host(17, c.topicType, { { "city", "浙江省-杭州市" }, { "date", date } });
            ASSERT_TRUE(load(*list)) << c.path;
            auto sent = server.lastRequest(c.path);
            ASSERT_TRUE(sent);
            EXPECT_EQ(sent->param("boardId"), "17");
            // A page asked from the service is larger than the 20 rows of the local fetch; the two
            // sizes are independent.
            EXPECT_EQ(sent->param("pagesize"), "50");
            EXPECT_FALSE(sent->hasParam("city")) << "the same-age board asks by date only";
            // The same text travels under a different name by its form: "1" as bbStatus, a real
            // date as babyBirthday, and the other name must be absent.
            EXPECT_EQ(sent->param(std::string(date) == "1" ? "bbStatus" : "babyBirthday"), date) << c.path;
            EXPECT_FALSE(sent->hasParam(std::string(date) == "1" ? "babyBirthday" : "bbStatus")) << c.path;
            list->removeFromSuperview();
        }
    }
    // The reverse case: a city board that also holds a date sends the city alone. The by-reply
    // path still has its route from the loop above.
    auto city = host(16, 0, { { "city", "浙江省-宁波市" }, { "date", "1" } });
    ASSERT_TRUE(load(*city));
    EXPECT_EQ(server.lastRequest(kByReplyPath)->param("city"), "浙江省-宁波市");
    EXPECT_FALSE(server.lastRequest(kByReplyPath)->hasParam("bbStatus"));
}

// Follows pinned posts from the reply through the store into the header, over a first and a next
// page.
TEST_F(ZAVOBoardTopicListTableViewTest, PinnedPostsAreHeaderLinesNewestFirstAndNeverRows)
{
    Json page = Json::array();
    for (int64_t seq : { 40, 38, 36, 34 })
        page.push_back(topicRow(seq));
    // The pinned posts arrive unsorted and after the ordinary ones, so the expected 30, 25, 20 can
    // only come from the header's own order by seqId.
    for (int64_t seq : { 20, 30, 25 })
        page.push_back(topicRow(seq, { { "isTop", true }, { "title", "置顶" + std::to_string(seq) } }));
    page.push_back(topicRow(0, { { "title", "未编号的" } }));
    server.route("GET", kByReplyPath, entitytest::ok(page));
    auto list = host(5, 0);
    EXPECT_FALSE(server.lastRequest(kByReplyPath)) << "making a list loads nothing";
    ASSERT_TRUE(load(*list));
    EXPECT_EQ(header(*list), (std::vector<std::string> { "置顶30", "置顶25", "置顶20" }));
    EXPECT_EQ(rowsOf(*list), (std::vector<std::string> { "帖子40", "帖子38", "帖子36", "帖子34" }));

    // A next page rebuilds the header from what is cached then.
    Json more = Json::array({ topicRow(32), topicRow(50, { { "isTop", true }, { "title", "新置顶" } }) });
    // The second reply holds one ordinary and one pinned post. The three earlier pinned posts are
    // not sent again, yet they stay in the header because it is built from the store and not from
    // the reply.
    server.route("GET", kByReplyPath, entitytest::ok(more));
    ASSERT_TRUE(loadMore(*list, kByReplyPath));
    EXPECT_EQ(header(*list), (std::vector<std::string> { "新置顶", "置顶30", "置顶25", "置顶20" }));
    EXPECT_EQ(rowsOf(*list).back(), "帖子32");
}

// Covers the order, the author filter and the paging of the one-user list, made through the
// registry as a view with arguments instead of through host().
TEST_F(ZAVOBoardTopicListTableViewTest, TheUserListIsNewestFirstPinnedPostsAmongItsRowsAndHasNoHeader)
{
    auto me = signIn(57);
    Json page = Json::array();
    page.push_back(topicRow(90, { { "user", user(57) }, { "postTime", "2026-12-13 10:00:00" } }));
    page.push_back(topicRow(80, { { "user", user(57) }, { "postTime", "2026-12-12 10:00:00" } }));
    // Pinned in its board, yet older: below the newer posts.
    page.push_back(topicRow(70, { { "user", user(57) }, { "isTop", true }, { "title", "我的置顶" }, { "postTime", "2026-12-11 10:00:00" } }));
    // This number is higher than any of the user's posts, so the post would be easy to spot if the
    // list took the reply as it came. The author filter keeps it out.
    page.push_back(topicRow(95, { { "user", user(58) }, { "title", "别人的" } }));
    page.push_back(topicRow(0, { { "user", user(57) }, { "title", "未编号的" } }));
    server.route("GET", kHisPath, entitytest::ok(page));
    auto list = std::static_pointer_cast<ZAVOBoardTopicListTableView>(
        registry().makeView("ZAVOBoardTopicListTableView", { { "topicType", int64_t(3) }, { "uid", std::string("57") } }));
    ASSERT_TRUE(list);
    // `page` alone would name the Json above, which hides the fixture's member; hence the
    // `this->`.
    if (!this->page) {
        this->page = ui::ViewController::make<ZAVOBaseViewController>();
        nav->pushViewController(this->page, false);
        settle(0.1);
    }
    // No frame was among the arguments, so it gets one before it joins the page.
    list->setFrame({ 0, 64, 375, 603 });
    this->page->view()->addSubview(list);
    ASSERT_TRUE(load(*list));
    EXPECT_EQ(server.lastRequest(kHisPath)->param("queryUid"), "57");
    EXPECT_EQ(rowsOf(*list), (std::vector<std::string> { "帖子90", "帖子80", "我的置顶" }));
    EXPECT_FALSE(list->tableview()->tableHeaderView());

    // The next page goes by the last row shown.
    server.route("GET", kHisPath, entitytest::ok(Json::array()));
    ASSERT_TRUE(loadMore(*list, kHisPath));
    // The reply also held posts 95 and 0, but the mark comes from the rows shown, whose last is
    // post 70.
    EXPECT_EQ(server.lastRequest(kHisPath)->param("maxSeqId"), "70");
    // Checked again after the next page because retrieveMore rebuilds the header for this list
    // too, and that rebuild must leave it without one.
    EXPECT_FALSE(list->tableview()->tableHeaderView());
    (void)me;
}

// Tells the mark of the last cached post from that of the last row. The 20 rows are posts 45 to
// 26, so paging by rows would send 26000, 26 or 260; the whole filter ends at post 1 and gives
// 1000, 1 or 10.
TEST_F(ZAVOBoardTopicListTableViewTest, ANextPageGoesFromTheLastCachedPostOfTheWholeFilter)
{
    struct Case {
        uint32_t topicType;
        int16_t tag;
        const char* path;
        const char* mark;
        const char* expected; // of the 45 cached posts 1 .. 45, the oldest is 1
    };
    const Case cases[] = {
        { 0, 2, kByReplyPath, "lastReplyTime", "1000" },
        { 1, 1, kNewestPath, "seqId", "1" },
        { 2, 3, kEssencePath, "recommendedTime", "10" },
    };
    for (const auto& c : cases) {
        context().truncate<Topic>();
        for (int64_t seq = 1; seq <= 45; ++seq)
            cached(seq, c.tag, 5);
        // An unsent post, older than all, never gives the mark.
        cached(0, c.tag, 5, [](Topic& t) { t.setLastReplyTime(0), t.setRecommendedTime(0); });
        auto list = host(5, c.topicType);
        EXPECT_EQ(rowsOf(*list).size(), 20u) << c.path;
        // No first page was loaded here, so the list is told by hand that more can be pulled.
        list->setHasMore(true);
        window->layoutForDisplay();
        server.route("GET", c.path, entitytest::ok(Json::array()));
        ASSERT_TRUE(loadMore(*list, c.path)) << c.path;
        auto sent = server.lastRequest(c.path);
        EXPECT_EQ(sent->param("actionType"), "1") << c.path;
        EXPECT_EQ(sent->param(c.mark), c.expected) << c.path;
        list->removeFromSuperview();
    }
    // Nothing cached: the mark is 0.
    context().truncate<Topic>();
    // An empty first page still lets the next one be asked for, so the request goes out with the
    // mark 0.
    server.route("GET", kByReplyPath, entitytest::ok(Json::array()));
    auto empty = host(5, 0);
    ASSERT_TRUE(load(*empty));
    ASSERT_TRUE(loadMore(*empty, kByReplyPath));
    EXPECT_EQ(server.lastRequest(kByReplyPath)->param("lastReplyTime"), "0");
}

// The size of a next page decides whether the list goes on: 19 posts end it, 20 keep it open.
TEST_F(ZAVOBoardTopicListTableViewTest, ANextPageOfFewerThanTwentyEndsTheList)
{
    for (int count : { 19, 20 }) {
        context().truncate<Topic>();
        // These are posts 500 down to 481, which is why the next request must carry seqId 481.
        server.route("GET", kNewestPath, entitytest::ok(topicPage(20, 500)));
        auto list = host(5, 1);
        ASSERT_TRUE(load(*list));
        EXPECT_TRUE(loadMoreShowing(*list->tableview())) << "a first page always offers more";
        server.route("GET", kNewestPath, entitytest::ok(topicPage(count, 400)));
        ASSERT_TRUE(loadMore(*list, kNewestPath));
        EXPECT_EQ(server.lastRequest(kNewestPath)->param("seqId"), "481");
        EXPECT_EQ(loadMoreShowing(*list->tableview()), count == 20) << count;
        // 39 or 40 rows: the limit of 20 on the first fetch does not hold back posts that arrive
        // by paging.
        EXPECT_EQ(rowsOf(*list).size(), size_t(20 + count));
        list->removeFromSuperview();
    }
}

// Taps the title in the first row of each kind of list and reads the arguments the post's page was
// opened with.
TEST_F(ZAVOBoardTopicListTableViewTest, ATappedRowOpensThePostWithTheListTag)
{
    signIn(57);
    struct Case {
        uint32_t topicType;
        int64_t tag;
    };
    for (const Case& c : { Case { 0, 2 }, Case { 1, 1 }, Case { 2, 3 }, Case { 3, 7 } }) {
        context().truncate<Topic>();
        // The one-user list finds the post by its author, so it is stored with tag 0 there, and
        // the 7 seen by the post's page can only come from the list. The board lists need their
        // own tag on the post and ignore the author.
        cached(77, int16_t(c.tag == 7 ? 0 : c.tag), 5, [](Topic& t) {
            auto author = context().insert<Account>();
            author->setUid(57);
            t.setAccount(author);
        });
        auto list = host(5, c.topicType, { { "uid", "57" } });
        auto cell = std::dynamic_pointer_cast<ZAVOTopicCell>(list->tableview()->cellForRowAtIndexPath({ 0, 0 }));
        ASSERT_TRUE(cell) << c.topicType;
        tapView(*cell->titleLabel());
        auto detail = lastMade("ZAVOTopicDetailViewController");
        ASSERT_TRUE(detail);
        EXPECT_EQ(detail->arguments().text("topicId"), "t-77");
        EXPECT_EQ(detail->arguments().integer("topicType"), c.tag);
        // Goes back to the shared page, on which host() puts the next case's list.
        nav->popToViewController(page.get(), false);
        settle(0.3);
        list->removeFromSuperview();
    }
}

// A board id that is not a number must leave the list empty and send no request.
TEST_F(ZAVOBoardTopicListTableViewTest, ListsWithoutABoardAskNothing)
{
    // This post sits under board 0, the id that "x7" turns into, and would become a row if the
    // list filtered by that id.
    cached(5, 2, 0);
    auto made = registry().makeView("ZAVOBoardTopicListTableView", { { "boardId", std::string("x7") } });
    auto list = std::dynamic_pointer_cast<ZAVOBoardTopicListTableView>(made);
    ASSERT_TRUE(list);
    EXPECT_EQ(list->boardId(), 0);
    page = ui::ViewController::make<ZAVOBaseViewController>();
    nav->pushViewController(page, false);
    settle(0.1);
    page->view()->addSubview(list);
    // Succeeds without a reply: refresh calls its success block straight away when there is no
    // board, which ends the loading state.
    ASSERT_TRUE(load(*list));
    EXPECT_TRUE(rowsOf(*list).empty());
    EXPECT_FALSE(server.lastRequest(kByReplyPath));
}

} // namespace
