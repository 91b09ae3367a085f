// The board context's readers on the texts users and choosers hand them.
#include "community/board/ZAVOBoardContext.h"

#include "platform/foundation/TimeZone.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

TEST(ZAVOBoardContextTest, ACircleTitleGivesTheFirstDayOfItsMonth)
{
    struct Case {
        const char* title;
        int64_t section;
        std::optional<std::string> date;
    };
    // A bare suffix leaves an empty month text and "八月" has no numeric year and month, so these
    // give no date; section 0 never reads its title.
    const Case cases[] = {
        { "15年8月预产期圈", 1, "2015-08-01" },
        { "26年12月宝宝圈", 2, "2026-12-01" },
        { "备孕圈", 0, "1" },
        { "anything", 0, "1" },
        { "宝宝圈", 2, std::nullopt },
        { "预产期圈", 1, std::nullopt },
        { "八月宝宝圈", 2, std::nullopt },
        { "", 1, std::nullopt },
    };
    // The month is parsed and written in the same zone, so the first day must not slip to a
    // neighbouring one on either side of UTC.
    for (const char* zone : { "Asia/Shanghai", "America/New_York" }) {
        platform::TimeZone::setDefault(*platform::TimeZone::named(zone));
        for (const auto& c : cases)
            EXPECT_EQ(ZAVOBoardContext::dateStringOfCircle(c.title, c.section), c.date) << c.title << " in " << zone;
    }
    // The default zone is shared by the whole process, so it is put back for the tests that
    // follow.
    platform::TimeZone::resetDefault();
}

TEST(ZAVOBoardContextTest, AnyNumberOfDaysSinceTheLastMensesIsSafe)
{
    const platform::Date due(1'790'000'000.0);
    struct Case {
        int64_t days;
        const char* date;
    };
    // The limit lies between -3 and -2. Here "" only stands for "not preparing", and LLONG_MAX
    // would overflow if the code added 2 to it.
    for (const Case& c : { Case { -3, "1" }, Case { -2, "" }, Case { LLONG_MIN, "1" }, Case { LLONG_MAX, "" } }) {
        auto stage = ZAVOBoardContext::stageOf(17, 2, c.days, due);
        if (std::string(c.date) == "1")
            EXPECT_EQ(stage, (ZAVOBoardContext::Stage { "1", "备孕妈妈圈" })) << c.days;
        else
            EXPECT_NE(stage.dateString, "1") << c.days;
    }
}

} // namespace
