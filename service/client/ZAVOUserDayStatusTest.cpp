#include "service/client/ZAVOUserDayStatus.h"

#include "platform/foundation/Calendar.h"
#include "platform/foundation/Folders.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/TimeZone.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/store/Context.h"
#include "service/account/Account.h"
#include "service/client/ZAVOLifeStageDays.h"
#include "service/client/ZAVOLifeStageSettings.h"
#include "testsupport/ManualClockTest.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <string>

namespace {

using platform::Date;
using platform::TimeZone;
using Stage = ZAVOLifeStageSettings;

class UserDayStatusTest : public testsupport::ManualClockTest {
protected:
    void SetUp() override
    {
        ManualClockTest::SetUp();
        TimeZone::setDefault(TimeZone::withSecondsFromGMT(8 * 3600));
        for (const char* key : { Stage::kStatusTypeKey, Stage::kLastMensesDateKey, Stage::kMensesDaysKey,
                 Stage::kMensesPeriodDaysKey, Stage::kBabyBirthdayKey, Stage::kBabyGenderKey })
            defaults().removeObjectForKey(key);
        platform::store::Context::defaultContext().truncate<Account>();
    }
    void TearDown() override
    {
        TimeZone::resetDefault();
        ManualClockTest::TearDown();
    }
    static platform::UserDefaults& defaults() { return platform::UserDefaults::standard(); }

    static void stage(int64_t status, int64_t mensesDays = 7, int64_t periodDays = 28)
    {
        Stage::Batch batch;
        Stage::setStatusType(status);
        Stage::setMensesDays(mensesDays);
        Stage::setMensesPeriodDays(periodDays);
    }
    static std::string line(int64_t d)
    {
        ZAVOUserDayStatus status;
        status.setDailyIndex(d);
        return status.dailyStatusString();
    }
    // Local wall-clock time in the default zone.
    static Date at(int y, int mo, int d, int h)
    {
        platform::DateComponents c;
        c.year = y, c.month = mo, c.day = d, c.hour = h;
        return platform::Calendar(TimeZone::defaultZone()).dateFromComponents(c);
    }
};

TEST_F(UserDayStatusTest, APreparingCycleGivesItsCodesAndPhases)
{
    struct Case {
        int64_t mensesDays, periodDays, d, code;
        const char* phase;
    };
    const Case cases[] = {
        { 7, 28, 0, 100, "月经期" },
        { 7, 28, 6, 106, "月经期" },
        { 7, 28, 7, 200, "安全期" },
        { 7, 28, 9, 202, "安全期" },
        { 7, 28, 10, 301, "排卵期" },
        { 7, 28, 13, 304, "排卵期" },
        { 7, 28, 14, 305, "排卵日" },
        { 7, 28, 15, 301, "排卵期" },
        { 7, 28, 19, 305, "排卵期" },
        { 7, 28, 20, 401, "安全期" },
        { 7, 28, 27, 408, "安全期" },
        { 7, 28, 28, 0, "" },
        { 7, 28, -1, 0, "月经期" },
        // A short cycle has no safe days after the period.
        { 14, 15, 14, 408, "安全期" },
        { 14, 15, 5, 105, "月经期" },
        // No cycle length: no codes; damaged lengths do not overflow.
        { 7, 0, 3, 0, "月经期" },
        { 7, -28, 10, 0, "" },
        { INT32_MIN, INT32_MAX, INT32_MAX - 1, 408, "安全期" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "M " << c.mensesDays << " L " << c.periodDays << " d " << c.d);
        stage(1, c.mensesDays, c.periodDays);
        EXPECT_EQ(ZAVOUserDayStatus::calDayCountWithDayIndex(c.d), c.code);
        EXPECT_EQ(ZAVOUserDayStatus::getToadyStatusWithIndex(c.d), 1);
        EXPECT_EQ(line(c.d), std::string("您今天处于") + c.phase);
    }
}

TEST_F(UserDayStatusTest, PregnancyAndBabyDays)
{
    struct Case {
        int status;
        int64_t d, type, code;
        const char* line;
    };
    const Case cases[] = {
        { 2, 0, 2, 0, "您已怀孕+1天了" },
        { 2, 6, 2, 6, "您已怀孕1周了" },
        { 2, 279, 2, 279, "您已怀孕40周了" },
        { 2, 280, 2, 280, "宝宝出生了" },
        // Past the due date a pregnancy names the baby's days.
        { 2, 281, 3, 2, "宝宝2天" },
        { 3, 279, 2, 279, "您已怀孕40周了" },
        { 3, 280, 3, 1, "宝宝出生了" },
        // Born 2024-03-01 (280 days after the stored day): 731 days old.
        { 3, 1011, 3, 732, "宝宝2岁零1天" },
        // No stage: no code, and the line of a pregnancy.
        { 0, 10, 0, 0, "您已怀孕1周+4天了" },
        { 7, 10, 7, 0, "您已怀孕1周+4天了" },
    };
    // Without an account the baby was born 280 days after the stored day.
    clock->set(at(2026, 6, 1, 10).timeIntervalSince1970());
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "status " << c.status << " d " << c.d);
        stage(c.status);
        Stage::setLastMensesDate(at(2023, 5, 26, 0));
        EXPECT_EQ(ZAVOUserDayStatus::getToadyStatusWithIndex(c.d), c.type);
        EXPECT_EQ(ZAVOUserDayStatus::calDayCountWithDayIndex(c.d), c.code);
        EXPECT_EQ(line(c.d), c.line);
    }
    stage(3);
    EXPECT_EQ(ZAVOUserDayStatus::countDaysOfStatus(), 1012);
    stage(2);
    EXPECT_EQ(ZAVOUserDayStatus::countDaysOfStatus(), 280);
    stage(1, 7, 30);
    EXPECT_EQ(ZAVOUserDayStatus::countDaysOfStatus(), 30);
    stage(0);
    EXPECT_EQ(ZAVOUserDayStatus::countDaysOfStatus(), 0);
}

TEST_F(UserDayStatusTest, TheLineReadsTheSameTwice)
{
    stage(3);
    Stage::setLastMensesDate(at(2025, 1, 1, 0));
    ZAVOUserDayStatus status;
    status.setDailyIndex(400);
    std::string first = status.dailyStatusString();
    EXPECT_EQ(status.dailyStatusString(), first);
    EXPECT_EQ(status.dailyIndex(), 400);
    // Born 2025-10-08, 120 days old.
    EXPECT_EQ(first, "宝宝3个月28天");
}

// The lines are kept between calls: each change of what they are made from
// shows in the next line asked for, however it was made (a value written
// straight into the settings, the zone, the account), and the stamp moves
// with it; asking again changes nothing.
TEST_F(UserDayStatusTest, KeptLinesFollowEveryChangeOfWhatTheyAreMadeFrom)
{
    clock->set(at(2026, 6, 1, 10).timeIntervalSince1970());
    stage(3);
    Stage::setLastMensesDate(at(2025, 1, 1, 0));
    struct Case {
        const char* what;
        std::function<void()> change;
        int64_t d;
        const char* line;
    };
    const Case cases[] = {
        // Born 280 days after the stored day: 2025-10-08.
        { "the stage as set", [] {}, 400, "宝宝3个月28天" },
        { "another stored text", [] { defaults().setString(Stage::kLastMensesDateKey, "2025年02月01日"); }, 400, "宝宝4个月" },
        { "the day as a date value",
            [] { defaults().setDate(Stage::kLastMensesDateKey, at(2025, 1, 1, 0).timeIntervalSince1970()); }, 400,
            "宝宝3个月28天" },
        // The stored moment falls on 2024-12-31 there: born a day earlier,
        // the same age.
        { "a zone twelve hours west", [] { TimeZone::setDefault(TimeZone::withSecondsFromGMT(-4 * 3600)); }, 400,
            "宝宝3个月28天" },
        { "the account's birthday",
            [] {
                auto me = platform::store::Context::defaultContext().insert<Account>();
                me->setUid(100231);
                me->setBabyBirthday(at(2025, 9, 1, 0));
                defaults().setString("uid", "100231");
            },
            400, "宝宝3个月29天" },
        { "the stage written as a number", [] { defaults().setInteger(Stage::kStatusTypeKey, 1); }, 14, "您今天处于排卵日" },
        { "the menses days", [] { defaults().setInteger(Stage::kMensesDaysKey, 3); }, 5, "您今天处于安全期" },
        { "the cycle", [] { defaults().setString(Stage::kMensesPeriodDaysKey, "35"); }, 12, "您今天处于安全期" },
    };
    uint64_t stamp = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.change();
        EXPECT_EQ(line(c.d), c.line);
        EXPECT_NE(ZAVOUserDayStatus::linesStamp(), stamp);
        stamp = ZAVOUserDayStatus::linesStamp();
        EXPECT_EQ(line(c.d), c.line);
        EXPECT_EQ(ZAVOUserDayStatus::linesStamp(), stamp);
    }
    defaults().removeObjectForKey("uid");
}

TEST_F(UserDayStatusTest, PregnancyAgeTexts)
{
    struct Case {
        int64_t n;
        bool add;
        const char* text;
    };
    const Case cases[] = {
        { 1, true, "+1天" },
        { 1, false, "1天" },
        { 7, true, "1周" },
        { 8, true, "1周+1天" },
        { 8, false, "1周1天" },
        { 0, true, "" },
        { 280, true, "40周" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(ZAVOUserDayStatus::calBabyAgeWithDay(c.n, c.add), c.text) << c.n;
}

TEST_F(UserDayStatusTest, ALaterCycleCountsFromOne)
{
    // 28-day cycles, the last period 30 days ago: the second cycle began two
    // days ago, so today is its index 3, code 103.
    stage(1, 7, 28);
    clock->set(at(2026, 1, 31, 10).timeIntervalSince1970());
    Stage::setLastMensesDate(at(2026, 1, 1, 0));
    EXPECT_EQ(ZAVOUserDayStatus::currentDayIndex(), 3);
    EXPECT_EQ(ZAVOUserDayStatus::calDayCountWithDayIndex(3), 103);

    // The index steps at local midnight, not at 00:00 GMT (08:00 here).
    clock->set(at(2026, 1, 10, 7).timeIntervalSince1970());
    EXPECT_EQ(ZAVOUserDayStatus::currentDayIndex(), 9);
    clock->set(at(2026, 1, 9, 23).timeIntervalSince1970());
    EXPECT_EQ(ZAVOUserDayStatus::currentDayIndex(), 8);
    // The day the second cycle starts counts 1, the next too, then 2.
    clock->set(at(2026, 1, 29, 9).timeIntervalSince1970());
    EXPECT_EQ(ZAVOUserDayStatus::currentDayIndex(), 1);
    clock->set(at(2026, 1, 30, 0).timeIntervalSince1970());
    EXPECT_EQ(ZAVOUserDayStatus::currentDayIndex(), 2);
}

TEST_F(UserDayStatusTest, AStoredDayKeepsItsDayInEveryZone)
{
    // Read, moved 280 days on and written again, the day stays the same day
    // of the calendar wherever the device is.
    for (int hours : { 8, 0, -5, -10 }) {
        SCOPED_TRACE(hours);
        TimeZone::setDefault(TimeZone::withSecondsFromGMT(hours * 3600));
        defaults().setString(Stage::kBabyBirthdayKey, "2026年03月15日");
        auto birthday = Stage::babyBirthday();
        ASSERT_TRUE(birthday);
        EXPECT_EQ(Stage::dayText(*birthday, TimeZone::defaultZone()), "2026年03月15日");
        Date before = platform::Calendar(TimeZone::defaultZone()).dateByAddingDays(*birthday, -280);
        Stage::setLastMensesDate(before);
        EXPECT_EQ(Stage::lastMensesDateText(), "2025年06月08日");
        auto read = Stage::lastMensesDate();
        ASSERT_TRUE(read);
        Stage::setBabyBirthday(platform::Calendar(TimeZone::defaultZone()).dateByAddingDays(*read, 280));
        EXPECT_EQ(defaults().stringForKey(Stage::kBabyBirthdayKey), "2026年03月15日");
        // A date the service gave (00:00 GMT of the day) names that day too.
        Date service(1'773'532'800.0); // 2026-03-15 00:00 GMT
        EXPECT_EQ(Stage::dayText(Stage::calendarDayOf(service), TimeZone::defaultZone()), "2026年03月15日");
    }
}

TEST_F(UserDayStatusTest, DamagedSettingsReadAsNothing)
{
    // Texts, huge and negative numbers, dates that are no dates.
    defaults().setString(Stage::kStatusTypeKey, "abc");
    EXPECT_EQ(Stage::statusType(), 0);
    defaults().setInteger(Stage::kMensesPeriodDaysKey, INT64_MAX);
    EXPECT_EQ(Stage::mensesPeriodDays(), INT32_MAX);
    defaults().setInteger(Stage::kMensesDaysKey, INT64_MIN);
    EXPECT_EQ(Stage::mensesDays(), INT32_MIN);
    for (const char* text : { "", "2026年13月45日", "昨天", "99999年01月01日" }) {
        defaults().setString(Stage::kLastMensesDateKey, text);
        EXPECT_FALSE(Stage::lastMensesDate()) << text;
    }
    defaults().setDate(Stage::kBabyBirthdayKey, 1e300);
    EXPECT_FALSE(Stage::babyBirthday());

    // A missing last period counts as today.
    stage(1, 7, 28);
    defaults().removeObjectForKey(Stage::kLastMensesDateKey);
    EXPECT_EQ(ZAVOUserDayStatus::currentDayIndex(), 0);
    stage(2);
    EXPECT_EQ(ZAVOUserDayStatus::currentDayIndex(), 0);
}

TEST_F(UserDayStatusTest, WritesSynchroniseOncePerBatch)
{
    // The file on disk follows each single write, and a batch's writes at
    // its end.
    auto reread = []() -> int64_t {
        std::ifstream in(platform::Folders::settingsFile());
        std::stringstream text;
        text << in.rdbuf();
        auto json = platform::parseJson(text.str());
        if (!json || !json->contains(Stage::kMensesDaysKey))
            return -1;
        return (*json)[Stage::kMensesDaysKey].get<int64_t>();
    };
    Stage::setMensesDays(5);
    EXPECT_EQ(reread(), 5);
    {
        Stage::Batch batch;
        Stage::setMensesDays(6);
        EXPECT_EQ(reread(), 5);
    }
    EXPECT_EQ(reread(), 6);
}

} // namespace
