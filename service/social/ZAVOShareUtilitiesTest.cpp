#include "service/social/ZAVOShareUtilities.h"

#include "platform/foundation/TimeZone.h"
#include "platform/foundation/UserDefaults.h"
#include "testsupport/ManualClockTest.h"

#include <functional>

namespace {

using platform::UserDefaults;

// 2023-11-15 06:13:20 in Shanghai (GMT+8).
constexpr double kNow = 1'700'000'000.0;
constexpr double kDay = 86400.0;

class ShareAllowance : public testsupport::ManualClockTest {
protected:
    void SetUp() override
    {
        ManualClockTest::SetUp();
        platform::TimeZone::setDefault(platform::TimeZone::withSecondsFromGMT(8 * 3600));
        UserDefaults::standard().resetForTests();
    }
    void TearDown() override
    {
        UserDefaults::standard().resetForTests();
        platform::TimeZone::resetDefault();
        ManualClockTest::TearDown();
    }
    UserDefaults& defaults() { return UserDefaults::standard(); }
};

TEST_F(ShareAllowance, CountsOnePostADayPerSwitch)
{
    struct Case {
        const char* name;
        std::function<void()> sync;
        const char* switchKey;
        bool switchOn;
        std::optional<double> postDate; // seconds before now; none: never posted
        int64_t postCount;
        bool counted;
    };
    const Case cases[] = {
        { "ask, switch off", ZAVOShareUtilities::syncAsk, "postAsk", false, std::nullopt, 0, false },
        { "ask, never posted", ZAVOShareUtilities::syncAsk, "postAsk", true, std::nullopt, 0, true },
        { "answer, never posted", ZAVOShareUtilities::syncAnswer, "postAnswer", true, std::nullopt, 0, true },
        { "thank, never posted", ZAVOShareUtilities::syncThank, "postThank", true, std::nullopt, 0, true },
        { "ask, posted earlier today", ZAVOShareUtilities::syncAsk, "postAsk", true, 3600.0, 1, false },
        { "thank, today's count still 0", ZAVOShareUtilities::syncThank, "postThank", true, 3600.0, 0, true },
        // The count of another day is reset before it is compared.
        { "answer, posted yesterday", ZAVOShareUtilities::syncAnswer, "postAnswer", true, kDay, 5, true },
        // 06:13 local: seven hours back is yesterday evening in Shanghai
        // although it is the same day in GMT.
        { "ask, yesterday evening local", ZAVOShareUtilities::syncAsk, "postAsk", true, 7 * 3600.0, 1, true },
        { "ask, posted a year ago", ZAVOShareUtilities::syncAsk, "postAsk", true, 365 * kDay, 1, true },
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        defaults().resetForTests();
        defaults().setBool(c.switchKey, c.switchOn);
        if (c.postDate)
            defaults().setDate("postDate", kNow - *c.postDate);
        defaults().setInteger("postCount", c.postCount);

        c.sync();

        if (c.counted) {
            EXPECT_EQ(defaults().integerForKey("postCount"), 1);
            EXPECT_EQ(defaults().dateForKey("postDate"), kNow);
        } else {
            EXPECT_EQ(defaults().integerForKey("postCount"), c.postCount);
            EXPECT_EQ(defaults().dateForKey("postDate"),
                c.postDate ? std::optional<double>(kNow - *c.postDate) : std::nullopt);
        }
    }
}

TEST_F(ShareAllowance, TheThreeSwitchesShareOneDailyPost)
{
    defaults().setBool("postAsk", true);
    defaults().setBool("postAnswer", true);
    defaults().setBool("postThank", true);

    ZAVOShareUtilities::syncAnswer();
    ZAVOShareUtilities::syncAsk();
    ZAVOShareUtilities::syncThank();
    EXPECT_EQ(defaults().integerForKey("postCount"), 1);

    // The next morning the allowance is free again.
    clock->set(kNow + kDay);
    ZAVOShareUtilities::syncThank();
    EXPECT_EQ(defaults().integerForKey("postCount"), 1);
    EXPECT_EQ(defaults().dateForKey("postDate"), kNow + kDay);
}

} // namespace
