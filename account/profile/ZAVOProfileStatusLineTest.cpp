// The line under a profile's name: place forms, and whose life stage and
// gender each kind of profile shows.
#include "account/ZAVOAccountTestFixture.h"
#include "account/profile/ZAVOProfileStatusLine.h"
#include "service/client/ZAVOLifeStageSettings.h"
#include "service/support/additions/NSDateZAVOAdditions.h"

namespace {

class ZAVOProfileStatusLineTest : public ZAVOAccountTestFixture {};

TEST_F(ZAVOProfileStatusLineTest, ThePlaceIsTheCitysSecondPart)
{
    // An absent city and an empty one differ: only nullopt gives "未知", while "" splits into one
    // empty part. "a-" has a second part that is empty, and that part wins over the "a" before it.
    const std::pair<std::optional<std::string>, std::string> cases[] = {
        { std::nullopt, "未知" },
        { "", "" },
        { "四川省", "四川省" },
        { "广东省-深圳市", "深圳市" },
        { "a-b-c", "b" },
        { "a-", "" },
        { "-b", "b" },
    };
    auto account = context().insert<Account>();
    account->setUid(9);
    for (const auto& [city, place] : cases) {
        account->setCity(city);
        EXPECT_EQ(ZAVOProfileStatusLine::place(*account), place) << city.value_or("(none)");
        EXPECT_EQ(ZAVOProfileStatusLine::place(*account).find('-'), std::string::npos);
    }
}

TEST_F(ZAVOProfileStatusLineTest, OwnLineFollowsTheDeviceAnothersDescribesThatUser)
{
    auto me = signIn(57);
    auto other = context().insert<Account>();
    other->setUid(58);
    for (auto* account : { me.get(), other.get() })
        account->setCity(std::string("浙江省-杭州市"));
    // The two dates lie 200 days before and 60 days after now, one on each side of the birthday
    // check in lineForAccount.
    platform::Date born(platform::Date::now().timeIntervalSince1970() - 200 * 86400.0);
    platform::Date due(platform::Date::now().timeIntervalSince1970() + 60 * 86400.0);
    // The expected stages come from the helper the code itself calls, so the cases test which
    // birthday is used and not how it is worded.
    std::string bornText = NSDateZAVOAdditions::relativeBirthday(born);
    std::string dueText = NSDateZAVOAdditions::relativeBirthday(due);

    struct Case {
        const char* name;
        int64_t deviceStage;
        int64_t deviceGender;
        std::optional<platform::Date> birthday;
        int16_t babyGender;
        std::string own;
        std::string others;
    };
    // The first case gives the device gender 1 and the account gender 2, so a line that read the
    // wrong source would show the wrong word. In the third the device's stage 1 yields "备孕中" for
    // the own line although a birthday is set.
    const Case cases[] = {
        { "device with a baby boy, other's daughter born", 3, 1, born, 2, "杭州市·男" + bornText, "杭州市·女" + bornText },
        { "device pregnant, other expecting", 2, 1, due, 2, "杭州市·" + dueText, "杭州市·" + dueText },
        { "device preparing, other's son born", 1, 2, born, 1, "杭州市·备孕中", "杭州市·男" + bornText },
        { "no birthday", 3, 2, std::nullopt, 1, "杭州市·女备孕中", "杭州市·备孕中" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ZAVOLifeStageSettings::setStatusType(c.deviceStage);
        ZAVOLifeStageSettings::setBabyGender(c.deviceGender);
        // Both accounts get the same birthday and gender, so a difference between their lines can
        // come only from the isMe branch.
        for (auto* account : { me.get(), other.get() }) {
            account->setBabyBirthday(c.birthday);
            account->setBabyGender(c.babyGender);
        }
        EXPECT_EQ(ZAVOProfileStatusLine::lineForAccount(*me), c.own);
        EXPECT_EQ(ZAVOProfileStatusLine::lineForAccount(*other), c.others);
    }
}

} // namespace
