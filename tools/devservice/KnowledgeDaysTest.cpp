// A day article names the day asked: a baby's her age on it, counted from
// her birthday as the run or the samples give it, else as the app counts
// it; a pregnancy's its week, with that week's card; a day's own text and
// the preparing days keep the sample's texts.
#include "tools/devservice/KnowledgeDays.h"

#include "tools/devservice/AccountState.h"
#include "tools/devservice/DevServer.h"
#include "tools/devservice/ServiceClock.h"
#include "tools/devservice/ServiceMemory.h"

#include <httplib.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

using devservice::AccountState;
using devservice::DevServer;
using devservice::KnowledgeDays;
using devservice::ServiceClock;
using devservice::ServiceMemory;
using Json = nlohmann::json;

namespace {

constexpr int64_t kDemoUser = 100231; // her sample baby was born 2025-03-18

// The figure of a day's article under its note ("宝宝身长"), and its tasks' titles.
std::string cardFigure(const Json& article, const char* note)
{
    for (const Json& property : article.value("articlePropertys", Json::array()))
        if (property.value("note", "") == note)
            return property.value("title", "");
    return std::string();
}

std::vector<std::string> cardTasks(const Json& article)
{
    std::vector<std::string> titles;
    for (const Json& task : article.value("articleTasks", Json::array()))
        titles.push_back(task.value("title", ""));
    return titles;
}

} // namespace

class KnowledgeDaysTest : public testing::Test {
protected:
    void SetUp() override
    {
        // 2026-12-16 12:00 in China: the service's today.
        ServiceClock::setNow(1797393600000);
        ASSERT_TRUE(server.isRunning());
        server.serveFiles(ZAVO_DEVSERVICE_DATA);
        ServiceMemory::install(server, ZAVO_DEVSERVICE_DATA, &accounts);
        KnowledgeDays::install(server, accounts);
    }

    Json call(const std::string& method, const std::string& path, httplib::Params params, int64_t uid)
    {
        httplib::Client client("127.0.0.1", server.port());
        client.set_read_timeout(5);
        if (uid > 0) {
            params.emplace("uid", std::to_string(uid));
            params.emplace("token", accounts->sessions()->issue(uid));
        }
        auto res = method == "GET" ? client.Get("/rest/" + path, params, httplib::Headers {}) : client.Post("/rest/" + path, params);
        return res ? Json::parse(res->body, nullptr, false) : Json();
    }
    // The day card of a stage's day, as home asks for it.
    Json card(int dayType, int dayCount, int64_t uid = kDemoUser)
    {
        return call("GET", "article/today/detail_2.json",
            { { "dayType", std::to_string(dayType) }, { "dayCount", std::to_string(dayCount) } }, uid)
            .value("result", Json::object());
    }
    std::string dayDesc(int dayType, int dayCount, int64_t uid = kDemoUser) { return card(dayType, dayCount, uid).value("dayDesc", ""); }

    // A day's card as the tests expect it: the day it names, the baby's
    // figures, one of its tasks, and a body that carries the figures.
    struct CardCase {
        int dayCount;
        const char* desc;
        const char* length;
        const char* weight;
        const char* task; // one of the day's
    };
    Json expectTheCard(int dayType, const CardCase& c, const char* lengthNote, const char* weightNote)
    {
        Json article = card(dayType, c.dayCount);
        EXPECT_EQ(article.value("dayDesc", ""), c.desc);
        EXPECT_EQ(cardFigure(article, lengthNote), c.length);
        EXPECT_EQ(cardFigure(article, weightNote), c.weight);
        const std::vector<std::string> own = cardTasks(article);
        EXPECT_NE(std::find(own.begin(), own.end(), c.task), own.end()) << testing::PrintToString(own);
        const std::string content = article.value("content", "");
        EXPECT_NE(content.find(c.length), std::string::npos) << content;
        EXPECT_NE(content.find(c.weight), std::string::npos) << content;
        return article;
    }
    // The page a card opens, served by the stand-in itself.
    std::string cardPage(const Json& article)
    {
        const std::string url = article.value("url", "");
        const std::string base = "http://127.0.0.1:" + std::to_string(server.port());
        EXPECT_EQ(url.rfind(base, 0), 0u) << url;
        if (url.rfind(base, 0) != 0)
            return {};
        httplib::Client client("127.0.0.1", server.port());
        auto page = client.Get(url.substr(base.size()));
        EXPECT_TRUE(page && page->status == 200) << url;
        return page && page->status == 200 ? page->body : std::string();
    }

    void TearDown() override { ServiceClock::setNow(0); }

    DevServer server;
    std::shared_ptr<AccountState> accounts;
};

TEST(KnowledgeDaysAge, CountsYearsThenMonthsThenDays)
{
    struct Case {
        KnowledgeDays::Day born, day;
        const char* age;
    };
    const Case cases[] = {
        { { 2025, 3, 18 }, { 2025, 3, 18 }, "宝宝出生了" },
        { { 2025, 3, 18 }, { 2025, 3, 19 }, "宝宝2天" },
        { { 2025, 3, 18 }, { 2025, 4, 17 }, "宝宝31天" },
        { { 2025, 3, 18 }, { 2025, 4, 18 }, "宝宝1个月" },
        { { 2025, 3, 18 }, { 2025, 11, 30 }, "宝宝8个月12天" },
        { { 2025, 3, 18 }, { 2025, 12, 23 }, "宝宝9个月5天" },
        { { 2025, 3, 18 }, { 2026, 3, 18 }, "宝宝1岁" },
        { { 2025, 3, 18 }, { 2026, 3, 20 }, "宝宝1岁零2天" },
        { { 2025, 3, 18 }, { 2026, 12, 16 }, "宝宝1岁8个月" },
        // Month ends: the day is kept within a shorter month.
        { { 2026, 1, 31 }, { 2026, 3, 1 }, "宝宝1个月1天" },
        { { 2024, 2, 29 }, { 2025, 3, 1 }, "宝宝1岁零1天" },
        { { 2024, 2, 29 }, { 2028, 2, 29 }, "宝宝4岁" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.age);
        EXPECT_EQ(KnowledgeDays::babyAge(c.born, c.day).value_or("none"), c.age);
    }
    EXPECT_FALSE(KnowledgeDays::babyAge({ 2025, 3, 18 }, { 2025, 3, 17 }));
}

TEST(KnowledgeDaysAge, ReadsTheServicesDays)
{
    auto day = KnowledgeDays::dayOf("2025-03-18 00:00:00");
    ASSERT_TRUE(day);
    EXPECT_EQ(day->year, 2025);
    EXPECT_EQ(day->month, 3);
    EXPECT_EQ(day->day, 18);
    for (const char* bad : { "", "2025-02-30", "2025-13-01", "18.03.2025", "x" })
        EXPECT_FALSE(KnowledgeDays::dayOf(bad)) << bad;
    auto later = KnowledgeDays::addDays({ 2024, 2, 28 }, 366);
    EXPECT_EQ(std::make_tuple(later.year, later.month, later.day), std::make_tuple(2025, 2, 28));
}

TEST_F(KnowledgeDaysTest, ABabysDayNamesHerAgeOnThatDay)
{
    // The first baby day is the birthday; day 258 is 2025-11-30, the day the
    // sample's text was written for; day 639 is 2026-12-16.
    struct Case {
        int dayCount;
        const char* desc;
    };
    const Case cases[] = {
        { 1, "宝宝出生了" },
        { 2, "宝宝2天" },
        { 258, "宝宝8个月12天" },
        { 281, "宝宝9个月5天" },
        { 639, "宝宝1岁8个月" },
        { 733, "宝宝2岁零2天" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dayCount);
        EXPECT_EQ(dayDesc(KnowledgeDays::kBabyDays, c.dayCount), c.desc);
    }
}

TEST_F(KnowledgeDaysTest, TheBirthdayTheRunSetCounts)
{
    ASSERT_EQ(call("POST", "user/profile/set.json", { { "babyBirthday", "2026-01-31" } }, kDemoUser).value("code", -1), 0);
    EXPECT_EQ(dayDesc(KnowledgeDays::kBabyDays, 28), "宝宝28天");
    // A month from the 31st ends on the last day of a shorter month.
    EXPECT_EQ(dayDesc(KnowledgeDays::kBabyDays, 29), "宝宝1个月");
    EXPECT_EQ(dayDesc(KnowledgeDays::kBabyDays, 32), "宝宝1个月3天");
}

TEST_F(KnowledgeDaysTest, APregnancyDayNamesItsWeekAndTheDaysLeft)
{
    struct Case {
        int dayCount;
        const char* desc;
        const char* left;
    };
    const Case cases[] = {
        { 0, "孕1天", "280天" },
        { 6, "孕1周", "274天" },
        { 127, "孕18周+2天", "153天" },
        { 279, "孕40周", "1天" },
        { 280, "孕40周+1天", "0天" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dayCount);
        const Json shown = card(2, c.dayCount);
        EXPECT_EQ(shown.value("dayDesc", ""), c.desc);
        std::string left;
        for (const Json& property : shown["articlePropertys"])
            if (property.value("note", "") == "距离预产期")
                left = property.value("title", "");
        EXPECT_EQ(left, c.left);
    }
}

TEST_F(KnowledgeDaysTest, ADaysOwnTextStaysAsTheSamplesGiveIt)
{
    EXPECT_EQ(dayDesc(KnowledgeDays::kBabyDays, 30), "宝宝满月了，每天能睡16到18个小时。");
    // Day 150 of a pregnancy is its 151st, as the app's line counts it.
    EXPECT_EQ(dayDesc(KnowledgeDays::kPregnancyDays, 150), "孕21周+4天，宝宝像一根胡萝卜那么长，开始频繁地踢你了。");
    EXPECT_EQ(KnowledgeDays::pregnancyDay(151), "孕21周+4天");
}

// Each preparing day is its own: the card names the day as far as the
// app's day code tells it, and is the card of that phase of the cycle
// (its chance of conceiving, tasks and page); a code outside the cycle
// reads as preparing. The same day asked twice is the same card.
TEST_F(KnowledgeDaysTest, EachPreparingDayIsItsOwn)
{
    struct Case {
        int code;
        const char* desc;
        const char* chance;
        const char* task; // one of the day's
    };
    const Case cases[] = {
        { 100, "月经期第1天", "低", "记下月经来的日子" },
        { 103, "月经期第4天", "低", "记下月经来的日子" },
        { 200, "月经结束后第1天", "较低", "预约孕前检查" },
        { 202, "月经结束后第3天", "较低", "预约孕前检查" },
        { 302, "排卵期", "高", "用排卵试纸测一测" },
        { 401, "离下次月经还有8天", "较低", "留意月经是否推迟" },
        { 408, "离下次月经还有1天", "较低", "留意月经是否推迟" },
    };
    std::set<std::string> lines;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        const Json article = card(KnowledgeDays::kPreparingDays, c.code);
        EXPECT_EQ(article.value("dayDesc", ""), c.desc);
        EXPECT_EQ(cardFigure(article, "受孕几率"), c.chance);
        EXPECT_EQ(cardFigure(article, "预计排卵日"), "") << "no cycle day the code cannot tell";
        const std::vector<std::string> own = cardTasks(article);
        EXPECT_NE(std::find(own.begin(), own.end(), c.task), own.end()) << testing::PrintToString(own);
        EXPECT_NE(cardPage(article).find(article.value("title", "-")), std::string::npos) << "its page says what the card says";
        EXPECT_EQ(card(KnowledgeDays::kPreparingDays, c.code), article) << "asked again";
        lines.insert(c.desc);
    }
    EXPECT_EQ(lines.size(), std::size(cases));
    // The ovulation day's own text says it is that day.
    EXPECT_NE(dayDesc(KnowledgeDays::kPreparingDays, 305).find("排卵日"), std::string::npos);
    EXPECT_EQ(dayDesc(KnowledgeDays::kPreparingDays, 0), "备孕中");
    EXPECT_EQ(dayDesc(KnowledgeDays::kPreparingDays, 45), "备孕中");
}

// A pregnancy's card is of its week: the baby's length and weight that
// week, the tasks of that stage, a body of its own and a page that says
// the same (the due date's card is not the 14th week's).
TEST_F(KnowledgeDaysTest, APregnancyCardIsOfItsWeek)
{
    auto pregnancyCard = [&](int dayCount) { return card(2, dayCount); };
    const CardCase cases[] = {
        { 83, "孕12周", "5.4cm", "14g", "预约NT检查" },
        { 99, "孕14周+2天", "9.3cm", "43g", "预约唐筛检查" },
        { 272, "孕39周", "50.7cm", "3.3kg", "准备好待产包" },
        { 279, "孕40周", "51.2cm", "3.5kg", "准备好待产包" },
    };
    for (const CardCase& c : cases) {
        SCOPED_TRACE(c.desc);
        const Json article = expectTheCard(2, c, "宝宝身长", "宝宝体重");
        if (HasFatalFailure())
            return;
        // Its page says what the card says.
        EXPECT_NE(cardPage(article).find(article.value("content", "-")), std::string::npos);
    }
    const std::vector<std::string> due = cardTasks(pregnancyCard(279));
    EXPECT_EQ(std::find(due.begin(), due.end(), "预约唐筛检查"), due.end()) << "due tomorrow";
    // Every week's body is its own.
    std::set<std::string> bodies;
    for (int week = 0; week <= 42; ++week)
        bodies.insert(pregnancyCard(week * 7 + 3).value("content", ""));
    EXPECT_EQ(bodies.size(), 43u);
}

// Without a birthday the service knows (a guest's is on her phone), the
// line is counted from the day the app says it shows today ("dayType" and
// "dayCount" headers on every request), so it agrees with the app's title:
// a baby born today reads 宝宝2天 tomorrow, and 宝宝1个月 a month on.
TEST_F(KnowledgeDaysTest, ANewbornsNextDaysAgreeWithTheDayAsked)
{
    auto lineOf = [&](int dayCount, int shownToday) {
        httplib::Client client("127.0.0.1", server.port());
        httplib::Headers headers;
        if (shownToday > 0)
            headers = { { "dayType", "3" }, { "dayCount", std::to_string(shownToday) } };
        httplib::Params params { { "dayType", "3" }, { "dayCount", std::to_string(dayCount) } };
        auto res = client.Get("/rest/article/today/detail_2.json", params, headers);
        return res ? Json::parse(res->body, nullptr, false)["result"] : Json();
    };
    // 2026-12-16 in China; a month on from it is 2027-01-16, day 32.
    Json tomorrow = lineOf(2, 1);
    EXPECT_EQ(tomorrow.value("dayDesc", ""), "宝宝2天");
    EXPECT_EQ(tomorrow.value("title", ""), "新生宝宝：按需喂奶，护理好脐带");
    EXPECT_EQ(lineOf(32, 1).value("dayDesc", ""), "宝宝1个月");
    EXPECT_EQ(lineOf(400, 1).value("dayDesc", ""), "宝宝1岁1个月");
    // Without the headers the day asked is taken as today.
    EXPECT_EQ(lineOf(2, 0).value("dayDesc", ""), "宝宝2天");
    EXPECT_EQ(lineOf(32, 0).value("dayDesc", ""), "宝宝1个月1天");
}

// A baby's card is of her age on the day asked: a newborn's and a
// 1岁8个月 baby's differ, each with the figures and tasks of that age, and
// each opens a page of its own that says the same.
TEST_F(KnowledgeDaysTest, ABabysCardFitsHerAgeOnTheDayAsked)
{
    auto babyCard = [&](int dayCount, int64_t uid = kDemoUser) { return card(3, dayCount, uid); };
    const CardCase cases[] = {
        { 1, "宝宝出生了", "50cm", "3.3kg", "每天给脐带消毒" },
        { 258, "宝宝8个月12天", "70cm", "8.6kg", "给宝宝准备爬行垫" },
        { 639, "宝宝1岁8个月", "82cm", "10.9kg", "教宝宝认五官" },
    };
    std::set<std::string> titles;
    for (const CardCase& c : cases) {
        SCOPED_TRACE(c.desc);
        const Json article = expectTheCard(3, c, "平均身长", "平均体重");
        if (HasFatalFailure())
            return;
        titles.insert(article.value("title", ""));
        // Its page says what the card says.
        const std::string page = cardPage(article);
        EXPECT_NE(page.find(article.value("title", "-")), std::string::npos);
        EXPECT_NE(page.find(c.length), std::string::npos);
    }
    EXPECT_EQ(titles.size(), std::size(cases));
    // The title names the age the line names: 1岁8个月 is not 一岁半.
    EXPECT_EQ(babyCard(639).value("title", ""), "宝宝一岁八个月：会说的词越来越多");
    // Without a birthday the day's number alone tells the age.
    EXPECT_EQ(cardFigure(babyCard(639, 0), "平均身长"), "82cm");
    // A day written for another stage is not a baby's.
    EXPECT_EQ(cardFigure(babyCard(150), "平均体重"), "7.0kg");
    EXPECT_EQ(babyCard(305).value("title", "").find("排卵"), std::string::npos);
}

// A card's title and its line name the same age on every day: the day
// before a second birthday is 宝宝1岁11个月 under a title of one year and
// eleven months, the birthday 宝宝2岁 under two years, and each opens its
// own page.
TEST_F(KnowledgeDaysTest, ACardsTitleNamesTheAgeItsLineNames)
{
    // Born 2024-12-18 (no birthday the service knows: the app shows day
    // 729 today, 2026-12-16), day 730 is 2026-12-17 and day 731 her
    // second birthday.
    auto lineOf = [&](int dayCount) {
        httplib::Client client("127.0.0.1", server.port());
        auto res = client.Get("/rest/article/today/detail_2.json",
            httplib::Params { { "dayType", "3" }, { "dayCount", std::to_string(dayCount) } },
            httplib::Headers { { "dayType", "3" }, { "dayCount", "729" } });
        return res ? Json::parse(res->body, nullptr, false).value("result", Json::object()) : Json::object();
    };
    const Json before = lineOf(730);
    EXPECT_EQ(before.value("dayDesc", ""), "宝宝1岁11个月");
    EXPECT_EQ(before.value("title", ""), "宝宝一岁十一个月：爱说“不”了");
    const Json birthday = lineOf(731);
    EXPECT_EQ(birthday.value("dayDesc", ""), "宝宝2岁");
    EXPECT_EQ(birthday.value("title", ""), "宝宝两岁：学着自己上厕所");
    EXPECT_NE(cardPage(before).find("宝宝一岁十一个月"), std::string::npos);
    EXPECT_NE(before.value("url", ""), birthday.value("url", ""));
    // Every month's title names its age, as the line counts it.
    struct Case {
        int months;
        const char* age;
    };
    const Case ages[] = { { 0, "新生宝宝" }, { 2, "宝宝两个月" }, { 11, "宝宝十一个月" }, { 13, "宝宝一岁一个月" }, { 18, "宝宝一岁半" },
        { 26, "宝宝两岁两个月" }, { 71, "宝宝五岁十一个月" } };
    for (const Case& c : ages) {
        auto article = KnowledgeDays::cardArticle(server, "a-baby-" + std::to_string(c.months) + "m");
        ASSERT_TRUE(article) << c.months;
        EXPECT_EQ(article->value("title", "").rfind(std::string(c.age) + "：", 0), 0u) << article->value("title", "");
    }
}
