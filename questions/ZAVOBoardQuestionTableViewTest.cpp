/*
 * Checks which cached questions the board list shows, what it asks of the service and where a
 * tapped row goes. The store-only test writes questions straight into the context and compares the
 * row ids for each board. The others script the server's replies, refresh the list and wait for
 * delivery before they look at requests or rows. The list, the window, the server and the store
 * are shared through the fixture, so a loop over several boards has to take down one list before
 * it shows the next.
 */
#include "questions/ZAVOBoardQuestionTableView.h"

#include "platform/foundation/DateFormatter.h"
#include "questions/ZAVOQuestionListSupport.h"
#include "questions/ZAVOQuestionsTestFixture.h"
#include "service/questions/Question.h"
#include "tools/devservice/ServiceMemory.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using platform::Json;
constexpr const char* kBoardPath = "/rest/question/list/board.json";

class ZAVOBoardQuestionTableViewTest : public ZAVOQuestionsTestFixture {
protected:
    // The guard is for a test that ended before it showed a list. The list is let go before the
    // base fixture tears down the window and store it was using.
    void TearDown() override
    {
        if (list)
            list->removeFromSuperview();
        list.reset();
        ZAVOQuestionsTestFixture::TearDown();
    }
    // Showing replaces the list member but does not take the earlier list off the window, so a
    // caller that shows several removes each one first. The frame starts at 64 and is 603 high,
    // ending at 667, the bottom of the screen.
    std::shared_ptr<ZAVOBoardQuestionTableView> show(int64_t boardId, std::string city, std::string date)
    {
        list = ui::View::make<ZAVOBoardQuestionTableView>(ui::Rect { 0, 64, 375, 603 }, boardId, std::move(city), std::move(date));
        window->addSubview(list);
        window->layoutForDisplay();
        return list;
    }
    // A stored question (as another list might have stored it).
    void store(const std::string& id, int64_t seqId, Json values)
    {
        auto q = context().insert<Question>();
        q->setQuestionId(id);
        q->setSeqId(seqId);
        q->setContent("问题 " + id);
        q->setType(1);
        // A key left out leaves its attribute unset, so each question matches just the filters its
        // test names.
        if (values.contains("city"))
            q->setCity(values["city"].get<std::string>());
        if (values.contains("birthday"))
            q->setBabyBirthday(platform::DateFormatter("yyyy-MM-dd HH:mm:ss").dateFromString(values["birthday"].get<std::string>()));
        if (values.contains("bbStatus"))
            q->setBbStatus(values["bbStatus"].get<int16_t>());
        if (values.contains("boardId"))
            q->setBoardId(values["boardId"].get<int64_t>());
    }
    // A set drops the order, so tests built on this check which rows are there and not how they
    // are sorted.
    std::set<std::string> rowIds()
    {
        std::set<std::string> ids;
        for (int64_t r = 0; r < list->tableview()->numberOfRowsInSection(0); ++r)
            ids.insert(ZAVOQuestionListSupport::questionAt(*list, { 0, r })->questionId());
        return ids;
    }
    // Returns nothing because ASSERT_TRUE needs a void function.
    void refreshAndWait()
    {
        // Counting from the requests already made lets this be called after earlier traffic; just
        // a request newer than the refresh ends the wait.
        size_t before = server.requestCount(kBoardPath);
        list->refreshWithShowLoading(true);
        ASSERT_TRUE(wait([&] { return server.requestCount(kBoardPath) > before && delivered(); }));
        loop().runUntilIdle();
        settle();
    }

    std::shared_ptr<ZAVOBoardQuestionTableView> list;
};

TEST_F(ZAVOBoardQuestionTableViewTest, RowsOfTheBoardsFilter)
{
    // Birthdays in device time (Shanghai), at the edges of August 2015.
    store("aug-first", 1, { { "birthday", "2015-08-01 00:00:00" }, { "boardId", 5 } });
    // The last second of August belongs to the month, while the questions one second before it and
    // one second after its end do not.
    store("aug-last", 2, { { "birthday", "2015-08-31 23:59:59" } });
    store("jul-last", 3, { { "birthday", "2015-07-31 23:59:59" } });
    store("sep-first", 4, { { "birthday", "2015-09-01 00:00:00" } });
    // With the date text "1", or an empty one, the same-age board goes by this status instead of a
    // birthday month.
    store("preparing", 5, { { "bbStatus", 1 } });
    // Stored under board 9 yet expected on board 16, since the city board matches the city text
    // and ignores the board id.
    store("hangzhou", 6, { { "city", "浙江省-杭州市" }, { "boardId", 9 } });
    // The city must match as a whole: this longer text begins with the Hangzhou one and is still
    // left out.
    store("hangzhou-district", 7, { { "city", "浙江省-杭州市-西湖区" } });
    store("board-3", 8, { { "boardId", 3 }, { "city", "上海市-上海市" } });
    // Fits board 3, the preparing stage and the Hangzhou board at once, but its sequence id is 0,
    // so it must appear on none of them. The August question below does the same for the birthday
    // month.
    store("board-3-unsent", 0, { { "boardId", 3 }, { "bbStatus", 1 }, { "city", "浙江省-杭州市" } });
    store("aug-unsent", 0, { { "birthday", "2015-08-12 00:00:00" } });
    server.hold("GET", kBoardPath); // only the store is read here

    struct Case {
        const char* what;
        int64_t boardId;
        std::string city;
        std::string date;
        std::set<std::string> rows;
    };
    // The cases also pass a city or date that the board should ignore, such as a city for board 17
    // or both texts for board 3. Board 0 must stay empty although the store is full.
    const Case cases[] = {
        { "same age: the birthday's month", 17, "浙江省-杭州市", "2015-08-12", { "aug-first", "aug-last" } },
        { "same age, preparing", 17, "", "1", { "preparing" } },
        { "same age with no date", 17, "", "", { "preparing" } },
        { "same city, whichever list stored it", 16, "浙江省-杭州市", "2015-08-12", { "hangzhou" } },
        { "another board by its id", 3, "浙江省-杭州市", "1", { "board-3" } },
        { "no board", 0, "", "", {} },
    };
    for (const auto& c : cases) {
        show(c.boardId, c.city, c.date);
        EXPECT_EQ(rowIds(), c.rows) << c.what;
        list->removeFromSuperview();
    }
    server.releaseAll();
}

// Each case runs a first page and a next page, and compares the whole parameter set, so an extra
// parameter fails as surely as a missing one.
TEST_F(ZAVOBoardQuestionTableViewTest, WhatTheServiceIsAskedFor)
{
    struct Case {
        int64_t boardId;
        std::string city, date;
        Json params;
    };
    // Board 16 sends the city and drops the date, board 17 does the reverse, and board 3 sends its
    // id alone. For board 17 the text "1" goes out as bbStatus and not as a birthday.
    const Case cases[] = {
        { 16, "浙江省-杭州市", "2015-08-12", { { "boardId", "16" }, { "city", "浙江省-杭州市" } } },
        { 17, "浙江省-杭州市", "2015-08-12", { { "boardId", "17" }, { "babyBirthday", "2015-08-12" } } },
        { 17, "", "1", { { "boardId", "17" }, { "bbStatus", "1" } } },
        { 3, "浙江省-杭州市", "1", { { "boardId", "3" } } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.boardId);
        server.route("GET", kBoardPath, entitytest::ok(page(5, 900)));
        show(c.boardId, c.city, c.date);
        refreshAndWait();
        EXPECT_EQ(entitytest::paramsOf(*server.lastRequest(kBoardPath)), c.params);
        EXPECT_TRUE(loadMoreShowing(*list->tableview())) << "after every first page, however short";

        server.route("GET", kBoardPath, entitytest::ok(page(19, 700)));
        // Read before the pull, because the next page moves the end of the list and this id is the
        // expected maxSeqId.
        int64_t last = ZAVOListSupport::lastSeqId(*list);
        pullUp(*list->tableview());
        // The refresh was request 1 and the pull is request 2; the exact count relies on the
        // requests being cleared at the end of each case.
        ASSERT_TRUE(wait([&] { return server.requestCount(kBoardPath) == 2 && delivered(); }));
        settle();
        // The next page must repeat the first page's parameters and add maxSeqId, nothing else.
        Json more = c.params;
        more["maxSeqId"] = std::to_string(last);
        EXPECT_EQ(entitytest::paramsOf(*server.lastRequest(kBoardPath)), more);
        EXPECT_FALSE(loadMoreShowing(*list->tableview())) << "a next page of 19 is the last";
        server.clearRequests();
        list->removeFromSuperview();
        // The rows are read from the store, so questions left here would carry over into the next
        // case's list.
        context().truncate<Question>();
    }
}

TEST_F(ZAVOBoardQuestionTableViewTest, ATapGoesToTheBlockOrNowhere)
{
    recordScreens({ "ZAVOQuestionDetailViewController" });
    server.route("GET", kBoardPath, entitytest::ok(page(3, 500)));
    show(3, "", "");
    refreshAndWait();
    auto cell = list->tableview()->cellForRowAtIndexPath({ 0, 0 });
    ASSERT_NE(cell, nullptr);
    tapView(*cell);
    // Without a block the tap is dropped: the list does not fall back to opening the detail screen
    // itself.
    EXPECT_TRUE(performed.empty());

    std::vector<std::string> tapped;
    // The block holds a reference to a local vector, so no tap may follow the end of this test.
    list->setQuestionDetailBlock([&](const std::shared_ptr<Question>& q) { tapped.push_back(q->questionId()); });
    tapView(*list->tableview()->cellForRowAtIndexPath({ 0, 1 }));
    // The page's ids run down from 500, so the second row, index 1, is q-499. The list hands the
    // question over and still opens nothing.
    EXPECT_EQ(tapped, std::vector<std::string> { "q-499" });
    EXPECT_TRUE(performed.empty());
}

// 同城妈妈 as the app asks it, by province and city, shows that city's
// mothers' questions as the service stand-in answers them.
TEST_F(ZAVOBoardQuestionTableViewTest, TheSameCityBoardShowsTheCitysQuestions)
{
    devservice::ServiceMemory::install(server, sampleData());
    for (const std::string city : { "江苏省-南京市", "上海市-上海市" }) {
        SCOPED_TRACE(city);
        show(16, city, "");
        refreshAndWait();
        const std::set<std::string> shown = rowIds();
        // An empty list would let the loop below pass without checking a single city.
        EXPECT_FALSE(shown.empty());
        for (const std::string& id : shown) {
            auto question = Question::findByQuestionId(id);
            ASSERT_TRUE(question);
            EXPECT_EQ(question->city(), city) << question->content();
        }
        list->removeFromSuperview();
        // The second city starts with an empty store, so its rows can come just from its own
        // reply.
        context().truncate<Question>();
    }
}

} // namespace
