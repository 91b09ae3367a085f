/*
 * Checks what a question carries from a board, for the city board, the same-age board and ordinary
 * ones, with and without a current user. Each table case empties the account table, signs in a
 * fresh user and compares the whole JSON, so an entry that should be absent fails a case just as a
 * wrong value does. The last test signs nobody in and relies on the fixture to start without a
 * user.
 */
#include "community/ZAVOBoardAction.h"

#include "frame/widgets/ZAVOWidgetTestFixture.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/store/Context.h"
#include "service/account/Account.h"

#include <gtest/gtest.h>

namespace {

using platform::Json;

// The device's time zone is Shanghai (the fixture's).
class ZAVOBoardActionTest : public ZAVOWidgetTestFixture {
protected:
    // The current user, with the city and baby birthday given.
    void signIn(std::optional<std::string> city, std::optional<std::string> birthday)
    {
        auto me = platform::store::Context::defaultContext().insert<Account>();
        // The uid has to match the one given to initUserDefaultWithUid below, which makes this row
        // the current user.
        me->setUid(57);
        me->setCity(std::move(city));
        if (birthday)
            me->setBabyBirthday(platform::DateFormatter("yyyy-MM-dd").dateFromString(*birthday));
        Account::initUserDefaultWithUid(57, "0123456789abcdef0123456789abcdef");
    }
};

TEST_F(ZAVOBoardActionTest, QuestionInformationOfABoard)
{
    struct Case {
        const char* what;
        int64_t boardId;
        std::optional<std::string> cityString;
        std::optional<std::string> myCity;
        std::optional<std::string> myBirthday;
        Json expected;
    };
    const std::string hangzhou = "浙江省-杭州市";
    // Where both cities are given they differ, so taking the city from the wrong source shows up
    // in the result.
    const Case cases[] = {
        { "city board: the page's city", 16, hangzhou, "上海市-上海市", "2025-03-18",
            { { "boardId", 16 }, { "city", hangzhou }, { "babyBirthday", "2025-03-18" } } },
        { "city board: a one-part city is doubled", 16, "X", "上海市-上海市", std::nullopt,
            { { "boardId", 16 }, { "city", "X-X" } } },
        { "city board: a district is dropped", 16, "浙江省-杭州市-西湖区", std::nullopt, std::nullopt,
            { { "boardId", 16 }, { "city", hangzhou } } },
        { "city board without a city text", 16, std::nullopt, "上海市-上海市", std::nullopt,
            { { "boardId", 16 }, { "city", hangzhou } } },
        { "city board with an empty city text", 16, "", "上海市-上海市", std::nullopt,
            { { "boardId", 16 }, { "city", hangzhou } } },
        { "other board: the user's own city", 5, "广东省-深圳市", "上海市-上海市", "2024-08-02",
            { { "boardId", 5 }, { "city", "上海市-上海市" }, { "babyBirthday", "2024-08-02" } } },
        { "other board: a user without a city", 5, "广东省-深圳市", std::nullopt, std::nullopt,
            { { "boardId", 5 }, { "city", hangzhou } } },
        { "same-age board: the user's own birthday", 17, std::nullopt, "四川省-成都市", "2027-02-14",
            { { "boardId", 17 }, { "babyBirthday", "2027-02-14" }, { "city", "四川省-成都市" } } },
        { "same-age board without a birthday: the board alone", 17, hangzhou, "四川省-成都市", std::nullopt,
            { { "boardId", 17 } } },
    };
    for (const auto& c : cases) {
        // Every case signs in as uid 57; without this the rows of earlier cases would stay beside
        // the new one and could be found in its place.
        platform::store::Context::defaultContext().truncate<Account>();
        signIn(c.myCity, c.myBirthday);
        // The date passed in, 2015-08-12, equals no birthday in the table, so a result that used
        // it would not match.
        EXPECT_EQ(ZAVOBoardAction::getQuestionInfoFromBoardId(c.boardId, c.cityString, std::string("2015-08-12")), c.expected)
            << c.what;
    }
}

TEST_F(ZAVOBoardActionTest, WithoutACurrentUserTheDefaultCity)
{
    EXPECT_EQ(ZAVOBoardAction::getQuestionInfoFromBoardId(3, std::nullopt, std::nullopt),
        (Json { { "boardId", 3 }, { "city", "浙江省-杭州市" } }));
    // Board 17 puts the birthday first. With no user there is none, so not even the default city
    // follows.
    EXPECT_EQ(ZAVOBoardAction::getQuestionInfoFromBoardId(17, std::nullopt, std::nullopt), (Json { { "boardId", 17 } }));
}

} // namespace
