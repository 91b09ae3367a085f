#include "frame/core/ZAVONotifications.h"
#include "knowledge/ZAVOKnowLedgeDailyViewCell.h"
#include "knowledge/ZAVOKnowLedgeDateCell.h"
#include "knowledge/ZAVOKnowLedgeViewController.h"
#include "knowledge/ZAVOKnowledgeTestFixture.h"
#include "platform/foundation/Calendar.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/core/Application.h"
#include "service/support/additions/NSDateZAVOAdditions.h"

#include <gtest/gtest.h>

#include <atomic>

namespace {

using Codes = std::vector<std::string>;

class KnowLedgeHomeTest : public ZAVOKnowledgeTestFixture {
protected:
    static std::string dayText(platform::Date date) { return platform::DateFormatter("M月d日").stringFromDate(date); }
    static std::shared_ptr<ZAVOKnowLedgeDailyViewCell> page(ZAVOKnowLedgeViewController& home, int64_t index)
    {
        return std::dynamic_pointer_cast<ZAVOKnowLedgeDailyViewCell>(
            home.dailyContentScrollView()->cellForItemAtIndexPath(ui::IndexPath::forItem(index, 0)));
    }
    static std::shared_ptr<ZAVOKnowLedgeDateCell> stripCell(ZAVOKnowLedgeViewController& home, int64_t index)
    {
        return std::dynamic_pointer_cast<ZAVOKnowLedgeDateCell>(
            home.dateScrollView()->cellForItemAtIndexPath(ui::IndexPath::forItem(index, 0)));
    }
    // The strip cell drawn as selected, and the page the row stands on.
    void expectShowing(ZAVOKnowLedgeViewController& home, int64_t index)
    {
        window->layoutForDisplay();
        EXPECT_EQ(home.selectedIndex(), index);
        auto selected = home.selectedCell();
        ASSERT_TRUE(selected);
        EXPECT_EQ(selected->index(), index);
        EXPECT_TRUE(selected->isSelected());
        auto* pages = home.dailyContentScrollView().get();
        EXPECT_DOUBLE_EQ(pages->contentOffset().x, double(index) * pages->width());
        // The selected cell stands in the middle of the strip.
        auto* strip = home.dateScrollView().get();
        double centre = selected->frame().midX() - strip->contentOffset().x;
        EXPECT_NEAR(centre, strip->width() / 2, 1.0);
    }

    bool failNext = true;
};

TEST_F(KnowLedgeHomeTest, TheStripCoversTheStage)
{
    struct Case {
        const char* name;
        int status, daysAgo, periodDays;
        int64_t days;
        int64_t today;
        const char* dayType;
        const char* dayCount;
    };
    const Case cases[] = {
        { "preparing, first cycle", 1, 10, 28, 28, 10, "1", "301" },
        // 45 days: the second cycle began 17 days ago, so today is its 18th.
        { "preparing, 45 days", 1, 45, 28, 28, 18, "1", "304" },
        { "preparing, last day of a later cycle", 1, 55, 28, 28, 27, "1", "408" },
        { "pregnant, 150 days", 2, 150, 28, 1013, 150, "2", "150" },
        { "pregnant, due today", 2, 280, 28, 1013, 280, "2", "280" },
        { "pregnant, 300 days", 2, 300, 28, 1013, 279, "2", "279" },
        { "baby, 309 days", 3, 309, 28, 1013, 309, "3", "30" },
        { "baby older than the strip", 3, 732 + 281, 28, 1013, 732 + 280, "3", "733" },
        { "baby due in a week", 3, 273, 28, 1013, 273, "2", "273" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server.clearRequests();
        setStage(c.status, c.daysAgo, 7, c.periodDays);
        auto home = openHome();
        ASSERT_TRUE(home);
        EXPECT_EQ(home->countDaysOfStatus(), c.days);
        EXPECT_EQ(home->dateScrollView()->numberOfItemsInSection(0), c.days);
        EXPECT_EQ(home->dailyContentScrollView()->numberOfItemsInSection(0), c.days);
        EXPECT_EQ(home->todayIndex(), c.today);
        expectShowing(*home, c.today);
        // The day's request (those of the days beside it may come first).
        auto requests = articleRequests();
        EXPECT_NE(std::find(requests.begin(), requests.end(), std::make_pair(std::string(c.dayType), std::string(c.dayCount))),
            requests.end());
        nav->popToRootViewController(false);
        settle();
    }
}

TEST_F(KnowLedgeHomeTest, TheServersDaysAfterTheBirthAreBounded)
{
    setStage(3, 400);
    for (auto [configured, days] : { std::pair<int32_t, int64_t> { -5, 281 }, { 99999, 3650 + 281 }, { 0, 281 } }) {
        SCOPED_TRACE(configured);
        setKnowledgeDays(configured);
        auto home = openHome();
        EXPECT_EQ(home->countDaysOfStatus(), days);
        EXPECT_EQ(home->todayIndex(), std::min<int64_t>(400, days - 1));
        nav->popToRootViewController(false);
        settle();
    }
}

// The line over a baby's day is the baby's age on that day, counted from
// the birthday in the device's zone, the same count as the profile's; a
// baby older than the strip stands on its last day (the days the service
// configures after the birth, set by each case), so the line names the age
// on that day. The card's text under it is the service's own (here the
// sample file's one text for every day of a baby).
TEST_F(KnowLedgeHomeTest, TheBabysLineIsItsAgeOnTheShownDay)
{
    struct Day {
        int y, m, d;
    };
    struct Case {
        const char* name;
        const char* zone;
        Day born, today;
        int32_t knowledgeDays;
        bool accountBirthday; // else the stored day alone tells the birthday
        int64_t index;
        const char* line;
    };
    const Case cases[] = {
        { "a month", "Asia/Shanghai", { 2026, 5, 1 }, { 2026, 6, 1 }, 280, true, 311, "宝宝1个月" },
        { "born today", "Asia/Shanghai", { 2026, 6, 1 }, { 2026, 6, 1 }, 280, true, 280, "宝宝出生了" },
        { "born yesterday, New York", "America/New_York", { 2026, 5, 31 }, { 2026, 6, 1 }, 280, true, 281, "宝宝2天" },
        { "the sample's day", "Asia/Shanghai", { 2025, 3, 18 }, { 2025, 11, 30 }, 280, true, 537, "宝宝8个月12天" },
        { "the sample's day, New York", "America/New_York", { 2025, 3, 18 }, { 2025, 11, 30 }, 280, true, 537,
            "宝宝8个月12天" },
        { "the sample's day, Honolulu", "Pacific/Honolulu", { 2025, 3, 18 }, { 2025, 11, 30 }, 280, false, 537,
            "宝宝8个月12天" },
        { "a month from the 31st", "Asia/Shanghai", { 2026, 1, 31 }, { 2026, 3, 1 }, 280, true, 309, "宝宝1个月1天" },
        { "two months, no birthday on the account", "Asia/Shanghai", { 2026, 2, 1 }, { 2026, 4, 1 }, 280, false, 339,
            "宝宝2个月" },
        { "two months, no birthday on the account, New York", "America/New_York", { 2026, 2, 1 }, { 2026, 4, 1 }, 280,
            false, 339, "宝宝2个月" },
        { "a leap-day birthday", "Asia/Shanghai", { 2024, 2, 29 }, { 2025, 3, 1 }, 732, false, 646, "宝宝1岁零1天" },
        // 638 days old; the strip ends 280 days after the birth.
        { "older than the strip", "Asia/Shanghai", { 2025, 3, 18 }, { 2026, 12, 16 }, 280, true, 560, "宝宝9个月5天" },
        { "older than the strip, New York", "America/New_York", { 2025, 3, 18 }, { 2026, 12, 16 }, 280, true, 560,
            "宝宝9个月5天" },
        { "within a longer strip", "Asia/Shanghai", { 2025, 3, 18 }, { 2026, 12, 16 }, 732, true, 918, "宝宝1岁8个月" },
    };
    auto me = signIn();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform::TimeZone::setDefault(*platform::TimeZone::named(c.zone));
        clock->set(at(c.today.y, c.today.m, c.today.d, 10).timeIntervalSince1970());
        const platform::Date birthday = at(c.born.y, c.born.m, c.born.d);
        setKnowledgeDays(c.knowledgeDays);
        {
            ZAVOLifeStageSettings::Batch batch;
            ZAVOLifeStageSettings::setStatusType(3);
            ZAVOLifeStageSettings::setMensesDays(7);
            ZAVOLifeStageSettings::setMensesPeriodDays(28);
            ZAVOLifeStageSettings::setLastMensesDate(
                platform::Calendar(platform::TimeZone::defaultZone()).dateByAddingDays(birthday, -280));
        }
        me->setBabyBirthday(c.accountBirthday ? std::optional(birthday) : std::nullopt);
        auto home = openHome();
        ASSERT_TRUE(home);
        EXPECT_EQ(home->todayIndex(), c.index);
        window->layoutForDisplay();
        auto card = page(*home, c.index);
        ASSERT_TRUE(card);
        EXPECT_EQ(card->titleLabel()->text(), c.line);
        // Within the strip: the profile's count of the baby's age today.
        if (c.index < home->countDaysOfStatus() - 1) {
            EXPECT_EQ(card->titleLabel()->text(), NSDateZAVOAdditions::babyAgeFromDate(birthday));
        }
        // On the day the stand-in's text was written for, the line and the
        // service's text agree.
        if (std::string_view(c.name).starts_with("the sample's day")) {
            EXPECT_EQ(card->contentLabel()->text(), c.line);
        }
        nav->popToRootViewController(false);
        settle();
    }
}

TEST_F(KnowLedgeHomeTest, APreparingStripStartsWithTheCurrentCycle)
{
    setStage(1, 45);
    auto home = openHome();
    ASSERT_TRUE(home);
    platform::Date cycleStart = daysBeforeToday(45 - 28);
    EXPECT_EQ(home->lastMensesDate(), ZAVOLifeStageSettings::dayText(cycleStart, platform::TimeZone::defaultZone()));
    home->dateScrollView()->setContentOffset({ 0, 0 });
    window->layoutForDisplay();
    auto first = stripCell(*home, 0);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->dateString(), dayText(cycleStart));
    EXPECT_EQ(first->button()->currentTitle(), dayText(cycleStart));
}

TEST_F(KnowLedgeHomeTest, NoStageShowsNothingAndAsksNothing)
{
    setStage(0, 10);
    auto home = openHome();
    ASSERT_TRUE(home);
    settleFetches();
    EXPECT_EQ(home->countDaysOfStatus(), 0);
    EXPECT_EQ(home->dateScrollView()->numberOfItemsInSection(0), 0);
    EXPECT_EQ(server.requestCount(kTodayPath), 0u);
    // The day buttons have nowhere to go, and show it.
    EXPECT_FALSE(home->nextDayButton()->isEnabled());
    EXPECT_FALSE(home->preDayButton()->isEnabled());
    tapView(*home->nextDayButton());
    tapView(*home->preDayButton());
    settleFetches();
    EXPECT_EQ(server.requestCount(kTodayPath), 0u);
}

TEST_F(KnowLedgeHomeTest, TheDaysBesideTheShownOneAreFetchedAhead)
{
    setStage(2, 150);
    router().goToKnowledgeViewController();
    settle(0.1);
    auto home = std::dynamic_pointer_cast<ZAVOKnowLedgeViewController>(nav->topViewController());
    ASSERT_TRUE(home);
    // The reply, without the clock moving on (the fetch-ahead waits for it).
    ASSERT_TRUE(loop().runUntil([this] { return server.requestCount(kTodayPath) >= 1 && delivered(); }, 10));
    EXPECT_EQ(requestedCodes(), Codes({ "150" }));
    ASSERT_TRUE(home->cachedArticle(150));
    // The page of the day shows the day's article.
    EXPECT_EQ(page(*home, 150)->todayArticle(), home->cachedArticle(150));
    EXPECT_EQ(page(*home, 150)->knowLedgeTitleLabel()->text(), "孕21周：宝宝能听到你的声音了");

    // Not before 0.2 s.
    settle(0.05);
    EXPECT_EQ(requestedCodes(), Codes({ "150" }));
    settleFetches();
    EXPECT_EQ(requestedCodes(), Codes({ "149", "150", "151" }));
    EXPECT_TRUE(home->cachedArticle(151) && home->cachedArticle(149));

    // The next day comes from the cache; the day two before it leaves it and
    // the one after it is fetched ahead.
    tapView(*home->nextDayButton());
    settleFetches();
    expectShowing(*home, 151);
    EXPECT_EQ(requestedCodes(), Codes({ "149", "150", "151", "152" }));
    EXPECT_FALSE(home->cachedArticle(149));
    EXPECT_TRUE(home->cachedArticle(150) && home->cachedArticle(151) && home->cachedArticle(152));
    EXPECT_EQ(page(*home, 151)->todayArticle(), home->cachedArticle(151));

    // Back: 150 from the cache, 149 fetched again.
    tapView(*home->preDayButton());
    settleFetches();
    expectShowing(*home, 150);
    EXPECT_EQ(requestedCodes(), Codes({ "149", "149", "150", "151", "152" }));
    EXPECT_FALSE(home->cachedArticle(152));
}

TEST_F(KnowLedgeHomeTest, NothingIsFetchedPastEitherEnd)
{
    // A first cycle's day 0 and a later cycle's last cell.
    setStage(1, 0);
    auto home = openHome();
    settleFetches();
    EXPECT_EQ(requestedCodes(), Codes({ "100", "101" }));
    tapView(*home->preDayButton());
    settleFetches();
    expectShowing(*home, 0);
    EXPECT_EQ(requestedCodes(), Codes({ "100", "101" }));

    nav->popToRootViewController(false);
    server.clearRequests();
    setStage(1, 27);
    home = openHome();
    settleFetches();
    expectShowing(*home, 27);
    EXPECT_EQ(requestedCodes(), Codes({ "407", "408" }));
    tapView(*home->nextDayButton());
    settleFetches();
    EXPECT_EQ(requestedCodes(), Codes({ "407", "408" }));
}

TEST_F(KnowLedgeHomeTest, AFailedDayIsAskedAgainWhenShownAgain)
{
    setStage(2, 150);
    server.route("GET", kTodayPath, [this](const devservice::RecordedRequest& r) {
        if (r.param("dayCount") == "151" && failNext) {
            failNext = false;
            return devservice::Reply(500, "text/plain", "down");
        }
        return devservice::Reply::envelope(R"({"articleId":"a-)" + r.param("dayCount") + R"(","title":"第)" + r.param("dayCount") + R"(天"})");
    });
    auto home = openHome();
    settleFetches();
    EXPECT_FALSE(home->cachedArticle(151)) << "a failure caches nothing";
    tapView(*home->nextDayButton());
    settleFetches();
    expectShowing(*home, 151);
    auto codes = requestedCodes();
    EXPECT_EQ(std::count(codes.begin(), codes.end(), "151"), 2);
    ASSERT_TRUE(home->cachedArticle(151));
    EXPECT_EQ(page(*home, 151)->knowLedgeTitleLabel()->text(), "第151天");

    // An article deleted from the store (the article list empties the
    // table) is a miss too.
    context().truncate<Article>();
    tapView(*home->preDayButton());
    settleFetches();
    codes = requestedCodes();
    EXPECT_EQ(std::count(codes.begin(), codes.end(), "150"), 2);
    ASSERT_TRUE(home->cachedArticle(150));
    EXPECT_FALSE(home->cachedArticle(150)->isDeleted());
}

// The shown day's article fails: told over its page with "点击重试",
// which brings it once the service answers; its empty card asks again
// rather than open an article without an address.
TEST_F(KnowLedgeHomeTest, TheShownDaysFailureIsToldAndItsRetryAndCardAskAgain)
{
    setStage(2, 150);
    std::atomic<bool> refuse = true;
    server.route("GET", kTodayPath, [&refuse](const devservice::RecordedRequest& r) {
        if (refuse)
            return devservice::Reply(503, "text/plain", "");
        return devservice::Reply::envelope(R"({"articleId":"a-)" + r.param("dayCount") + R"(","title":"第)" + r.param("dayCount") + R"(天"})");
    });
    auto home = openHome();
    settleFetches();
    ASSERT_TRUE(home->loadFailureView());
    EXPECT_FALSE(home->loadFailureView()->isHidden());
    EXPECT_EQ(home->loadFailureView()->frame(), home->dailyContentScrollView()->frame());
    EXPECT_EQ(home->loadFailureView()->message(), "网络不给力");

    // The empty card under it opens no article (once the passing message,
    // whose box takes taps, has gone).
    settle(ui::HUD::kMaximumDisplayTime + 0.5);
    home->loadFailureView()->setHidden(true);
    auto shown = page(*home, 150);
    ASSERT_TRUE(shown);
    auto& scroll = *shown->scrollView();
    scroll.setContentOffset({ 0, std::max(0.0, scroll.contentSize().height - scroll.height()) });
    const size_t asked = requestedCodes().size();
    tapView(*shown->dayknowLedgeButton());
    settleFetches();
    EXPECT_FALSE(lastMade("ZAVOArticleDetailViewController"));
    EXPECT_GT(requestedCodes().size(), asked) << "the day is asked again";
    EXPECT_FALSE(home->loadFailureView()->isHidden()) << "failed again, told again";

    // A pull of the failure asks again as its "点击重试" does.
    settle(ui::HUD::kMaximumDisplayTime + 0.5);
    const size_t beforePull = requestedCodes().size();
    pullFailure(*home->loadFailureView());
    settleFetches();
    EXPECT_GT(requestedCodes().size(), beforePull) << "the pull asked for the day";
    EXPECT_FALSE(home->loadFailureView()->isHidden()) << "failed again, told again";

    refuse = false;
    settle(ui::HUD::kMaximumDisplayTime + 0.5);
    tapView(*home->loadFailureView()->retryButton());
    settleFetches();
    EXPECT_TRUE(home->loadFailureView()->isHidden());
    ASSERT_TRUE(home->cachedArticle(150));
    EXPECT_EQ(page(*home, 150)->knowLedgeTitleLabel()->text(), "第150天");
}

TEST_F(KnowLedgeHomeTest, StripTapsPagingAndTheCalendarLeafMoveTogether)
{
    setStage(2, 150);
    auto home = openHome();
    settleFetches();

    // A tap on the strip's next cell.
    window->layoutForDisplay();
    auto next = stripCell(*home, 151);
    ASSERT_TRUE(next);
    tapView(*next->button());
    settleFetches();
    expectShowing(*home, 151);

    // The selected cell tapped again changes nothing.
    size_t before = server.requestCount(kTodayPath);
    tapView(*home->selectedCell()->button());
    settleFetches();
    expectShowing(*home, 151);
    EXPECT_EQ(server.requestCount(kTodayPath), before);

    // Dragging the pages to the right shows the previous day.
    auto& pages = *home->dailyContentScrollView();
    ui::Point start = centreOf(pages);
    window->sendTouch(ui::TouchPhase::Began, start);
    double x = start.x;
    for (int i = 0; i < 30; ++i) {
        loop().advance(0.01);
        window->sendTouch(ui::TouchPhase::Moved, { x += 8, start.y });
    }
    window->sendTouch(ui::TouchPhase::Ended, { x, start.y });
    settle(1.0);
    settleFetches();
    expectShowing(*home, 150);

    // The calendar leaf goes back to today from anywhere.
    tapView(*home->nextDayButton());
    tapView(*home->nextDayButton());
    settleFetches();
    expectShowing(*home, 152);
    tapView(*home->todyFormatDateView());
    settleFetches();
    expectShowing(*home, 150);
}

TEST_F(KnowLedgeHomeTest, StripDaysOfAnotherYearShowTheirYear)
{
    // The clock stands at 2026-06-01.
    struct Case {
        platform::Date day;
        const char* text;
    };
    const Case cases[] = {
        { at(2026, 6, 1), "6月1日" },
        { at(2026, 1, 1), "1月1日" },
        { at(2026, 12, 31), "12月31日" },
        { at(2025, 12, 23), "25年12月23日" },
        { at(2027, 1, 2), "27年1月2日" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(ZAVOKnowLedgeViewController::stripDayText(c.day), c.text);

    // A baby strip reaches back into last year: those days read with their
    // year, and their cells are wide enough for it.
    setStage(3, 200);
    auto home = openHome();
    ASSERT_TRUE(home);
    settleFetches();
    window->layoutForDisplay();
    home->dateScrollView()->scrollToItemAtIndexPath(ui::IndexPath::forItem(10, 0), ui::CollectionViewScrollPosition::CenteredHorizontally, false);
    window->layoutForDisplay();
    auto old = stripCell(*home, 10);
    ASSERT_TRUE(old);
    EXPECT_TRUE(old->dateString().starts_with("25年")) << old->dateString();
    EXPECT_GE(old->button()->width() + 0.5, old->button()->titleLabel()->sizeThatFits({ 0, 0 }).width);
}

// Every strip day is as wide as its text needs, this year's and the
// others' alike, up to the first and last days of the year; when the
// clock passes into the next year, last year's days widen and the new
// year's narrow.
TEST_F(KnowLedgeHomeTest, StripWidthsFollowTheYearOfEachDay)
{
    setStage(3, 200);
    auto home = openHome();
    ASSERT_TRUE(home);
    settleFetches();
    auto& strip = *home->dateScrollView();
    const auto calendar = platform::Calendar::current();
    auto expectWidths = [&](const char* when) {
        const int64_t days = strip.numberOfItemsInSection(0);
        ASSERT_GT(days, 300) << when;
        int narrow = 0;
        for (int64_t row = 0; row < days; ++row) {
            const auto day = calendar.dateByAddingDays(home->stripStartDate(), int(row));
            const auto size = home->sizeForItemAtIndexPath(strip, ui::IndexPath::forItem(row, 0));
            ASSERT_TRUE(size);
            const bool other = ZAVOKnowLedgeViewController::isOtherYear(day);
            EXPECT_EQ(size->width, other ? ZAVOKnowLedgeViewController::kOtherYearDayWidth : 70.0)
                << when << ", row " << row << ": " << ZAVOKnowLedgeViewController::stripDayText(day);
            narrow += !other;
        }
        EXPECT_GT(narrow, 0) << when;
        EXPECT_LT(narrow, days) << when;
    };
    expectWidths("in June");
    clock->set(at(2026, 12, 31, 23).timeIntervalSince1970());
    expectWidths("on the last evening of the year");
    clock->set(at(2027, 1, 1, 0).timeIntervalSince1970() + 1);
    expectWidths("just into the next year");
}

TEST_F(KnowLedgeHomeTest, TheArrowsAtTheEndsOfTheStripAreOff)
{
    // Preparing, the last day of the cycle: nothing comes after it.
    setStage(1, 55, 7, 28);
    auto home = openHome();
    ASSERT_TRUE(home);
    settleFetches();
    expectShowing(*home, 27);
    EXPECT_FALSE(home->nextDayButton()->isEnabled());
    EXPECT_LT(home->nextDayButton()->alpha(), 1.0);
    EXPECT_TRUE(home->preDayButton()->isEnabled());
    tapView(*home->preDayButton());
    settleFetches();
    expectShowing(*home, 26);
    EXPECT_TRUE(home->nextDayButton()->isEnabled());
    EXPECT_DOUBLE_EQ(home->nextDayButton()->alpha(), 1.0);
    // The first day: the "<" is off.
    for (int i = 0; i < 26; ++i)
        tapView(*home->preDayButton());
    settleFetches();
    expectShowing(*home, 0);
    EXPECT_FALSE(home->preDayButton()->isEnabled());
    EXPECT_TRUE(home->nextDayButton()->isEnabled());
}

TEST_F(KnowLedgeHomeTest, ItsExitsGoByName)
{
    setStage(2, 150);
    auto home = openHome();
    settleFetches();
    tapView(*home->changeStatusButton());
    settle();
    EXPECT_TRUE(lastMade("ZAVOMotherStatusViewController"));
    nav->dismissViewController(false);
    settle();

    auto shown = page(*home, 150);
    ASSERT_TRUE(shown);
    // The article and its keywords lie at the page's end.
    auto& scroll = *shown->scrollView();
    scroll.setContentOffset({ 0, std::max(0.0, scroll.contentSize().height - scroll.height()) });
    tapView(*shown->dayknowLedgeButton());
    settle();
    auto detail = lastMade("ZAVOArticleDetailViewController");
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->arguments().text("url"), home->cachedArticle(150)->url());
    nav->popViewController(false);
    settle();

    ASSERT_EQ(shown->keywordButtons().size(), 4u);
    tapView(*shown->keywordButtons().front());
    settle();
    auto tips = lastMade("ZAVOTipsListWithTipsGroupViewController");
    ASSERT_TRUE(tips);
    auto group = tips->arguments().any<platform::Json>("tipsGroup");
    ASSERT_TRUE(group);
    EXPECT_EQ((*group)["name"], "胎动");
    EXPECT_EQ((*group)["keyId"], 21);
    nav->popViewController(false);
    settle();

    tapView(*shown->keywordButtons().back());
    settle();
    EXPECT_TRUE(lastMade("ZAVOKnowLedgeCataLogViewController"));
}

TEST_F(KnowLedgeHomeTest, AChangeOfStageDeletesTheArticlesAndRebuilds)
{
    setStage(2, 150);
    auto home = openHome();
    settleFetches();
    EXPECT_GT(context().count<Article>(), 0u);

    setStage(1, 14);
    server.clearRequests();
    platform::NotificationCenter::defaultCenter().post(ZAVONotifications::kUserStatueChange);
    EXPECT_EQ(context().count<Article>(), 0u);
    EXPECT_EQ(home->cacheSize(), 0u);
    EXPECT_EQ(home->countDaysOfStatus(), 28);
    settleFetches();
    expectShowing(*home, 14);
    auto requests = articleRequests();
    EXPECT_NE(std::find(requests.begin(), requests.end(), std::make_pair(std::string("1"), std::string("305"))),
        requests.end());
    EXPECT_EQ(page(*home, 14)->knowLedgeTitleLabel()->text(), "排卵日：把握好受孕的最佳时机");
}

// A refresh keeps the strip and the pages with their cells; the kept cells
// show the new stage's days, one of them selected (today), none another
// stage's day or selection.
TEST_F(KnowLedgeHomeTest, ARefreshKeepsTheStripAndPagesButShowsTheNewDays)
{
    setStage(2, 150);
    auto home = openHome();
    settleFetches();
    home->changeDayWithAddDay(true);
    settle(1);
    settleFetches();
    expectShowing(*home, 151);
    const auto* strip = home->dateScrollView().get();
    const auto* pages = home->dailyContentScrollView().get();

    struct Case {
        const char* what;
        int stage;
        int64_t daysIn;
        int64_t today;
    };
    const Case cases[] = {
        { "the same stage, back to today", 2, 150, 150 },
        { "a preparing cycle", 1, 14, 14 },
        { "pregnant again, earlier", 2, 40, 40 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        setStage(c.stage, c.daysIn);
        platform::NotificationCenter::defaultCenter().post(ZAVONotifications::kUserStatueChange);
        settle(1);
        settleFetches();
        EXPECT_EQ(home->dateScrollView().get(), strip);
        EXPECT_EQ(home->dailyContentScrollView().get(), pages);
        EXPECT_EQ(home->countDaysOfStatus(), c.stage == 1 ? 28 : home->knowledgetotalcount() + 281);
        EXPECT_EQ(home->dateScrollView()->numberOfItemsInSection(0), home->countDaysOfStatus());
        EXPECT_EQ(home->dailyContentScrollView()->numberOfItemsInSection(0), home->countDaysOfStatus());
        expectShowing(*home, c.today);
        int selected = 0;
        for (auto& cell : home->dateScrollView()->visibleCells()) {
            auto day = std::dynamic_pointer_cast<ZAVOKnowLedgeDateCell>(cell);
            ASSERT_TRUE(day);
            EXPECT_EQ(day->dateString(),
                ZAVOKnowLedgeViewController::stripDayText(platform::Calendar::current().dateByAddingDays(home->stripStartDate(), int(day->index()))));
            selected += day->isSelected() ? 1 : 0;
            EXPECT_EQ(day->isSelected(), day->index() == c.today) << day->index();
        }
        EXPECT_EQ(selected, 1);
        for (auto& cell : home->dailyContentScrollView()->visibleCells()) {
            auto day = std::dynamic_pointer_cast<ZAVOKnowLedgeDailyViewCell>(cell);
            ASSERT_TRUE(day);
            EXPECT_GE(day->dailyIndex(), c.today - 1);
            EXPECT_LE(day->dailyIndex(), c.today + 1);
        }
        EXPECT_EQ(page(*home, c.today)->dailyIndex(), c.today);
    }
}

// A refresh that finds its days shown already keeps what is built: the
// page of today and the one beside it stay the same pages with the same
// articles, and nothing is asked again. Paging to a day beside and back
// shows the pages made for them, not pages filled again. A change of the
// stored stage or of the day builds the new days.
TEST_F(KnowLedgeHomeTest, ARefreshOfTheSameDaysKeepsItsPagesAndAChangeRebuildsThem)
{
    setStage(2, 150);
    auto home = openHome();
    settleFetches();
    window->layoutForDisplay();
    const auto today = page(*home, 150);
    ASSERT_TRUE(today);
    ASSERT_EQ(today->todayArticle(), home->cachedArticle(150));

    // To the next day and back: the pages shown are the ones made.
    tapView(*home->nextDayButton());
    settleFetches();
    expectShowing(*home, 151);
    const auto next = page(*home, 151);
    ASSERT_TRUE(next);
    EXPECT_EQ(next->todayArticle(), home->cachedArticle(151));
    tapView(*home->preDayButton());
    settleFetches();
    expectShowing(*home, 150);
    EXPECT_EQ(page(*home, 150), today);

    // From the next day, a refresh of the same days: today again, as built.
    tapView(*home->nextDayButton());
    settleFetches();
    server.clearRequests();
    home->refresh();
    settle(1);
    settleFetches();
    expectShowing(*home, 150);
    EXPECT_EQ(page(*home, 150), today);
    EXPECT_EQ(today->todayArticle(), home->cachedArticle(150));
    EXPECT_EQ(today->titleLabel()->text(), "您已怀孕21周+4天了");
    // Only the day before, which the cache let go of, is fetched ahead.
    EXPECT_EQ(requestedCodes(), Codes({ "149" }));

    // Another stored stage: its days, asked for.
    setStage(2, 40);
    home->refresh();
    settle(1);
    settleFetches();
    expectShowing(*home, 40);
    EXPECT_EQ(page(*home, 40)->dailyIndex(), 40);
    EXPECT_EQ(page(*home, 40)->titleLabel()->text(), "您已怀孕5周+6天了");
    EXPECT_EQ(page(*home, 40)->todayArticle(), home->cachedArticle(40));
    EXPECT_EQ(requestedCodes(), Codes({ "39", "40", "41", "149" }));

    // The next morning: a day on.
    clock->set(at(2026, 6, 2, 10).timeIntervalSince1970());
    home->refresh();
    settle(1);
    settleFetches();
    expectShowing(*home, 41);
    EXPECT_EQ(page(*home, 41)->titleLabel()->text(), "您已怀孕6周了");
    EXPECT_EQ(home->todyFormatDateView()->dayLabel()->text(), "02");
}

TEST_F(KnowLedgeHomeTest, AMemoryWarningOffScreenDropsTheDaysUntilShownAgain)
{
    setStage(2, 150);
    auto home = openHome();
    settleFetches();

    // On screen it keeps everything.
    ui::Application::shared().didReceiveMemoryWarning();
    EXPECT_TRUE(home->dateScrollView());
    EXPECT_GT(home->cacheSize(), 0u);

    router().goToKnowledgeCatalogViewController();
    settle();
    ui::Application::shared().didReceiveMemoryWarning();
    EXPECT_FALSE(home->dateScrollView());
    EXPECT_FALSE(home->dailyContentScrollView());
    EXPECT_EQ(home->cacheSize(), 0u);

    server.clearRequests();
    nav->popViewController(false);
    settle();
    settleFetches();
    ASSERT_TRUE(home->dateScrollView());
    expectShowing(*home, 150);
    auto codes = requestedCodes();
    EXPECT_NE(std::find(codes.begin(), codes.end(), "150"), codes.end());
}

TEST_F(KnowLedgeHomeTest, AReplyAfterThePageHasGoneIsDropped)
{
    setStage(2, 150);
    server.hold("GET", kTodayPath);
    router().goToKnowledgeViewController();
    settle(0.1);
    std::weak_ptr<ZAVOKnowLedgeViewController> weak =
        std::dynamic_pointer_cast<ZAVOKnowLedgeViewController>(nav->topViewController());
    ASSERT_FALSE(weak.expired());
    ASSERT_TRUE(server.waitForHeld(1));
    nav->popViewController(false);
    settle();
    EXPECT_TRUE(weak.expired());
    server.releaseAll();
    EXPECT_TRUE(waitSettling([this] { return delivered(); }));
}

TEST_F(KnowLedgeHomeTest, Screenshots)
{
    struct Case {
        const char* name;
        int status, daysAgo;
    };
    for (const Case& c : { Case { "knowledge-home-preparing", 1, 14 }, Case { "knowledge-home-pregnant", 2, 150 },
             Case { "knowledge-home-baby", 3, 309 } }) {
        SCOPED_TRACE(c.name);
        setStage(c.status, c.daysAgo);
        auto home = openHome();
        settleFetches();
        settle(1);
        expectScreenshot(c.name);
        nav->popToRootViewController(false);
        settle();
    }
}

} // namespace
