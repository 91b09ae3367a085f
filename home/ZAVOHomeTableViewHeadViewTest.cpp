#include "home/ZAVOHomeTableViewHeadView.h"

#include "home/ZAVOHomeTestFixture.h"
#include "platform/foundation/Calendar.h"
#include "platform/foundation/TimeZone.h"
#include "service/client/ZAVOLifeStageSettings.h"

#include <gtest/gtest.h>

#include <functional>
#include <future>

namespace {

class ZAVOHomeTableViewHeadViewTest : public ZAVOHomeTestFixture {
protected:
    // Counts whole calendar days from the start of today in the default zone, so the hour of the
    // run does not shift the result. A negative argument gives a date ahead: -3 is three days from
    // now.
    static platform::Date daysBeforeToday(int days)
    {
        auto calendar = platform::Calendar(platform::TimeZone::defaultZone());
        return calendar.dateByAddingDays(calendar.startOfDay(platform::Date::now()), -days);
    }
    static void setStage(int64_t status, int daysAgo, int64_t mensesDays = 5, int64_t periodDays = 28)
    {
        ZAVOLifeStageSettings::Batch batch;
        ZAVOLifeStageSettings::setStatusType(status);
        ZAVOLifeStageSettings::setMensesDays(mensesDays);
        ZAVOLifeStageSettings::setMensesPeriodDays(periodDays);
        ZAVOLifeStageSettings::setLastMensesDate(daysBeforeToday(daysAgo));
    }
};

TEST_F(ZAVOHomeTableViewHeadViewTest, TheDayFollowsTheSharedLifeStage)
{
    // The pregnancy and baby rows pin the limits. In stage 2 a date 300 days back stops at 279 and
    // one three days ahead gives 0. In stage 3, 400 days give 400 - 279 = 121, while 1100 days
    // would give 821 and are held at 732.
    struct Case {
        int64_t status;
        int daysAgo;
        int64_t type, code;
    };
    // Preparing with M 5 and L 28 (index = days + 0), then pregnancy and baby.
    const std::vector<Case> cases {
        { 1, 0, 1, 100 }, { 1, 5, 1, 200 }, { 1, 9, 1, 204 }, { 1, 10, 1, 301 }, { 1, 14, 1, 305 },
        { 1, 15, 1, 301 }, { 1, 19, 1, 305 }, { 1, 20, 1, 401 }, { 1, 27, 1, 408 },
        { 2, 300, 2, 279 }, { 2, -3, 2, 0 }, { 3, 400, 3, 121 }, { 3, 1100, 3, 732 },
    };
    for (const auto& c : cases) {
        setStage(c.status, c.daysAgo);
        auto day = ZAVOHomeTableViewHeadView::today();
        EXPECT_EQ(day.dayType, c.type) << c.status << " " << c.daysAgo;
        EXPECT_EQ(day.dayCount, c.code) << c.status << " " << c.daysAgo;
    }
    // A later cycle counts from 1 again: 60 days ago, the cycle began 56
    // days on, four days ago: index 5, the first safe day.
    setStage(1, 60);
    EXPECT_EQ(ZAVOHomeTableViewHeadView::today().dayCount, 200);
    // No stage: (0, 0).
    ZAVOLifeStageSettings::setStatusType(0);
    auto none = ZAVOHomeTableViewHeadView::today();
    EXPECT_EQ(none.dayType, 0);
    EXPECT_EQ(none.dayCount, 0);
}

TEST_F(ZAVOHomeTableViewHeadViewTest, TilesAndTheBlockOpenTheirScreens)
{
    // The head is there even with no rows, so an empty feed is enough here.
    routeFeed(platform::Json::array());
    ASSERT_TRUE(openHome());
    auto& head = *feed().headView();
    struct Case {
        ui::View* view;
        const char* opens;
    };
    for (const auto& c : { Case { head.headView()->askQuestionButton().get(), "ZAVOAskQuestionViewController" },
             Case { head.headView()->askDoctorButton().get(), "ZAVOAskDoctorViewController" },
             Case { head.headView()->zavoBoardButton().get(), "ZAVOMyZAVOBoardViewController" },
             Case { head.everdayKnowledgeLabel().get(), "ZAVOKnowLedgeViewController" } }) {
        // Emptied before each tap, so the single opening counted below belongs to this tap alone.
        performed.clear();
        tapView(*c.view);
        settle();
        EXPECT_EQ(performedNamed(c.opens).size(), 1u) << c.opens;
        // Back to the home page, so that the next tap does not land while the screen just opened
        // covers it.
        nav->popToRootViewController(false);
        settle();
    }
}

TEST_F(ZAVOHomeTableViewHeadViewTest, OnlyTheLatestFetchNamesTheArticle)
{
    // The reply for day 100 is kept back until the one for day 120 shows.
    std::promise<void> letOldGo;
    // A shared future because the route's handler is copied, and a plain future cannot be.
    std::shared_future<void> oldMayGo = letOldGo.get_future().share();
    server.route("GET", kTodayPath, [oldMayGo](const devservice::RecordedRequest& r) {
        if (r.param("dayCount") == "100")
            oldMayGo.wait();
        // The title repeats the day asked for, so the label's text tells which of the two replies
        // it came from.
        return entitytest::ok({ { "articleId", "a-" + r.param("dayCount") }, { "title", "第" + r.param("dayCount") + "天" },
            { "dayType", 2 }, { "dayCount", std::stoi(r.param("dayCount")) } });
    });
    setStage(2, 100);
    auto head = ui::View::make<ZAVOHomeTableViewHeadView>();
    // The request for day 100 must have reached the service before the stage changes, or there
    // would be no older reply to hold back.
    server.waitForRequests(1);
    setStage(2, 120);
    head->layOut();
    EXPECT_TRUE(waitSettling([&] { return head->everdayKnowledgeLabel()->text() == "第120天"; }));
    // Let go only after day 120 is on the label, which makes the older reply the last to arrive.
    letOldGo.set_value();
    waitSettling([this] { return delivered(); });
    settle();
    EXPECT_EQ(head->everdayKnowledgeLabel()->text(), "第120天") << "the older reply, arriving last, is dropped";
}

// A launch whose service gave no day article in time: the card shows its
// title and date but no line. When home asks again (a pull, or 点击重试 when
// the feed failed too), the card asks again and its line comes.
TEST_F(ZAVOHomeTableViewHeadViewTest, ADayCardThatFailedIsAskedForAgainWithHome)
{
    struct Way {
        const char* name;
        bool feedFails;
        std::function<void()> ask;
    };
    const Way ways[] = {
        { "a pull", false, [this] { pullDown(table()); } },
        { "点击重试", true, [this] {
             // ASSERT_TRUE leaves only this lambda when it fails; the checks after way.ask() still
             // run.
             auto failure = feed().loadFailureView();
             ASSERT_TRUE(failure && failure->superview() && !failure->isHidden()) << "the feed's failure is told";
             tapView(*failure->retryButton());
         } },
    };
    setStage(2, 100);
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        // A first launch: no feed kept from before.
        platform::store::Context::defaultContext().truncate<Feed>();
        platform::store::Context::defaultContext().save();
        server.route("GET", kTodayPath, devservice::Reply(500, "text/plain", "down"));
        if (way.feedFails)
            server.route("GET", kFeedPath, devservice::Reply(500, "text/plain", "down"));
        else
            routeFeed(feedPage(3, 90));
        ASSERT_TRUE(openHome());
        auto& head = *feed().headView();
        EXPECT_EQ(head.titileLabel()->text(), ZAVOHomeTableViewHeadView::kTitle);
        EXPECT_EQ(head.everdayKnowledgeLabel()->text(), "") << "no line while the service has given none";

        // Both routes answer well again before home asks, so one new request is enough to bring
        // the line.
        server.route("GET", kTodayPath, entitytest::ok({ { "articleId", "a-100" }, { "title", "孕期第100天" }, { "dayType", 2 }, { "dayCount", 100 } }));
        routeFeed(feedPage(3, 90));
        // Counted after opening, so the failed first request is not taken for the new one.
        const size_t asked = server.requests(kTodayPath).size();
        way.ask();
        EXPECT_TRUE(waitSettling([&] { return delivered() && head.everdayKnowledgeLabel()->text() == "孕期第100天"; }));
        EXPECT_EQ(server.requests(kTodayPath).size(), asked + 1) << "asked again once";
        // A label that got its text but kept no width would still show nothing.
        EXPECT_GT(head.everdayKnowledgeLabel()->width(), 0);
    }
}

} // namespace
