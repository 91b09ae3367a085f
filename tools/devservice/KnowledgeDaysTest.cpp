// A baby's day article names her age on the day asked, counted from her
// birthday as the run or the samples give it; other days and other stages
// keep the sample's texts.
#include "tools/devservice/KnowledgeDays.h"

#include "tools/devservice/AccountState.h"
#include "tools/devservice/DevServer.h"
#include "tools/devservice/ServiceMemory.h"

#include <httplib.h>
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <utility>
#include <vector>

using devservice::AccountState;
using devservice::DevServer;
using devservice::KnowledgeDays;
using devservice::ServiceMemory;
using Json = nlohmann::json;

namespace {

constexpr int64_t kDemoUser = 100231; // her sample baby was born 2025-03-18

} // namespace

class KnowledgeDaysTest : public testing::Test {
protected:
    void SetUp() override
    {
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
    std::string dayDesc(int dayType, int dayCount, int64_t uid = kDemoUser)
    {
        Json reply = call("GET", "article/today/detail_2.json",
            { { "dayType", std::to_string(dayType) }, { "dayCount", std::to_string(dayCount) } }, uid);
        return reply["result"].value("dayDesc", "");
    }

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
        Json reply = call("GET", "article/today/detail_2.json",
            { { "dayType", "2" }, { "dayCount", std::to_string(c.dayCount) } }, kDemoUser);
        EXPECT_EQ(reply["result"].value("dayDesc", ""), c.desc);
        std::string left;
        for (const Json& property : reply["result"]["articlePropertys"])
            if (property.value("note", "") == "距离预产期")
                left = property.value("title", "");
        EXPECT_EQ(left, c.left);
    }
}

TEST_F(KnowledgeDaysTest, OtherTextsStayAsTheSamplesGiveThem)
{
    // A day's own text, the preparing days, a caller without a known birthday.
    EXPECT_EQ(dayDesc(KnowledgeDays::kBabyDays, 30), "宝宝满月了，每天能睡16到18个小时。");
    EXPECT_EQ(dayDesc(KnowledgeDays::kPregnancyDays, 150), "孕21周+3天，宝宝像一根胡萝卜那么长，开始频繁地踢你了。");
    EXPECT_EQ(dayDesc(1, 45), "备孕第45天");
    EXPECT_EQ(dayDesc(KnowledgeDays::kBabyDays, 400, 0), "宝宝8个月12天");
    EXPECT_EQ(dayDesc(KnowledgeDays::kBabyDays, 400, 987654), "宝宝8个月12天");
}
