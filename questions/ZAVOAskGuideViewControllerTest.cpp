/*
 * Tests the guide both through its static helpers, with tables of values, and by touch on the
 * screen the router opens. The fixture signs a user in and replaces the random source, so the
 * online number can be predicted. Tests on the screen set the coins, the city or the server's
 * reply before opening the guide, because these are read while it opens or when a row is touched.
 * Several then follow the flow into the composer and check which screens remain once it closes.
 */
#include "questions/ZAVOAskGuideViewController.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/controls/HUD.h"
#include "platform/ui/images/PhotoLibraryPicker.h"
#include "platform/ui/images/PhotoPickerView.h"
#include "platform/ui/lists/TableView.h"
#include "platform/ui/text/Label.h"
#include "questions/GridPhotoView.h"
#include "questions/ZAVOAskTestFixture.h"
#include "questions/ZAVOPutQuestionCell.h"
#include "service/support/additions/NSDateISOString.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

using platform::Json;

class ZAVOAskGuideViewControllerTest : public ZAVOAskTestFixture {
protected:
    void SetUp() override
    {
        ZAVOAskTestFixture::SetUp();
        me = signIn();
        // The lambda reads the member at each call, so a test can change the number after SetUp by
        // assigning to it.
        ZAVOAskGuideViewController::setRandomSource([this] { return random; });
    }
    void TearDown() override
    {
        // The source is a static that outlives the fixture, and the lambda holds the fixture's
        // address; left in place, it would be called on a destroyed object by a later test.
        ZAVOAskGuideViewController::setRandomSource(nullptr);
        ZAVOAskTestFixture::TearDown();
    }
    // The guide as the router opens it: the root of a presented stack.
    std::shared_ptr<ZAVOAskGuideViewController> openGuide(std::optional<Json> info = std::nullopt)
    {
        ZAVOScreenArguments arguments;
        if (info)
            arguments.setAny("questionInfo", *info);
        ZAVOScreenRegistry::shared().perform("goToAskGuideViewControllerWithQuestionInfo", arguments);
        // The online number is requested as the guide loads, so its reply is awaited before the
        // screen is handed to the test.
        waitSettling([this] { return delivered(); });
        settle();
        return topAs<ZAVOAskGuideViewController>();
    }
    void tapRow(ZAVOAskGuideViewController& guide, int64_t row)
    {
        // Layout comes first so that the table has its cells in place to be found and touched.
        window->layoutForDisplay();
        auto cell = guide.tableView()->cellForRowAtIndexPath(ui::IndexPath::forRow(row, 0));
        ASSERT_TRUE(cell);
        tapView(*cell);
        settle();
    }
    void closeGuide()
    {
        // Dismissed from the home stack, so the guide goes together with whatever was pushed on
        // top of it, and the next case starts from home.
        nav->dismissViewController(false);
        settle();
    }

    Account::Ptr me;
    // Below 20, the limit for a count of 100 at ratio 0.2, so it is added in full and gives 107.
    uint32_t random = 7;
};

TEST_F(ZAVOAskGuideViewControllerTest, CoinsDecideWhichKindsOpenTheComposer)
{
    struct Case {
        int32_t coins;
        int64_t row;
        std::optional<int> type; // nullopt: refused
        int coinsOffered;
        const char* message;
    };
    // 30 coins lie between the prices 20 and 50, so the first four cases cover both sides of the
    // check with one balance. The last two hold exactly the price, which must be accepted.
    const Case cases[] = {
        { 30, 0, 1, 0, "" },
        { 30, 1, 5, 20, "" },
        { 30, 2, std::nullopt, 0, "您拥有的金币少于50" },
        { 30, 3, std::nullopt, 0, "您拥有的金币少于100" },
        { 100, 3, 9, 100, "" },
        { 50, 2, 5, 50, "" },
    };
    for (auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.coins) + " coins, row " + std::to_string(c.row));
        // Clears a message left by the case before, which could otherwise be taken for this one's.
        ui::HUD::reset();
        me->setCoins(c.coins);
        auto guide = openGuide();
        ASSERT_TRUE(guide);
        tapRow(*guide, c.row);
        if (c.type) {
            auto composer = topAs<ZAVOputQuestionViewController>();
            ASSERT_TRUE(composer);
            EXPECT_EQ(composer->questionType(), *c.type);
            EXPECT_EQ(composer->coinsNubmer(), c.coinsOffered);
            EXPECT_EQ(composer->navigationController(), guide->navigationController()) << "on the guide's stack";
        } else {
            // A refusal leaves the guide on top and names the price that was missed, not the
            // user's balance.
            EXPECT_EQ(topScreen(), guide);
            EXPECT_EQ(hudText(), c.message);
        }
        closeGuide();
    }
}

TEST_F(ZAVOAskGuideViewControllerTest, QuestionInformationMadeOnceFromTheUser)
{
    struct Case {
        std::optional<std::string> city;
        std::string expected;
    };
    // A third part is dropped, a single part is doubled, and a user without a city gets the
    // default.
    const Case cases[] = {
        { "广东省-深圳市-南山区", "广东省-深圳市" },
        { "北京", "北京-北京" },
        { "", "-" },
        { std::nullopt, "浙江省-杭州市" },
    };
    for (auto& c : cases) {
        me->setCity(c.city);
        Json info = ZAVOAskGuideViewController::questionInfoFromUser(me.get());
        EXPECT_EQ(info["city"], c.expected);
        EXPECT_EQ(info["boardId"], 1);
        EXPECT_FALSE(info.contains("babyBirthday")) << "no birthday, no key";
    }
    me->setBabyBirthday(NSDateISOString::dateFromISOString("2025-03-18"));
    EXPECT_EQ(ZAVOAskGuideViewController::questionInfoFromUser(me.get())["babyBirthday"], "2025-03-18");
    // A missing user takes the same default city as a user without one.
    EXPECT_EQ(ZAVOAskGuideViewController::questionInfoFromUser(nullptr)["city"], "浙江省-杭州市");

    // Made once and reused by the next choice, even when the user changed.
    me->setCity("四川省-成都市");
    // No information is passed in, so the guide has to build it at the first touch of a row.
    auto guide = openGuide();
    tapRow(*guide, 0);
    EXPECT_EQ((*guide->questionInfo())["city"], "四川省-成都市");
    auto& stack = *guide->navigationController();
    // Goes back to the same guide object, which still holds what it made.
    stack.popToRootViewController(false);
    settle();
    // The user's city changes between the two choices; the composer must still receive the first
    // one.
    me->setCity("湖南省-长沙市");
    tapRow(*guide, 0);
    auto composer = topAs<ZAVOputQuestionViewController>();
    ASSERT_TRUE(composer);
    EXPECT_EQ((*composer->questionInfo())["city"], "四川省-成都市");
    closeGuide();

    // Information handed in by the router is used as it is.
    Json given { { "boardId", 12 }, { "city", "上海-上海" }, { "babyBirthday", "1" } };
    guide = openGuide(given);
    tapRow(*guide, 0);
    composer = topAs<ZAVOputQuestionViewController>();
    ASSERT_TRUE(composer);
    EXPECT_EQ(*composer->questionInfo(), given);
}

TEST_F(ZAVOAskGuideViewControllerTest, OnlineNumberIsTheCountPlusARandomShare)
{
    struct Case {
        int64_t count;
        double ratio;
        uint32_t random;
        int64_t shown;
    };
    // At count 100 and ratio 0.2 the random number is taken modulo 20: 7 stays 7, 4294967295
    // leaves 15, and 20 leaves 0. The rest have no usable share and show the count alone, with -5
    // raised to 0. The product for 1e300 is finite but above the 32-bit limit.
    const Case cases[] = {
        { 100, 0.2, 7, 107 },
        { 100, 0.2, 0xFFFFFFFF, 115 }, // 4294967295 mod 20
        { 100, 0.2, 20, 100 },
        { 100, 0, 7, 100 },
        { 100, 0.009, 7, 100 }, // C·R below 1
        { -5, 0.2, 7, 0 },
        { 100, -0.2, 7, 100 },
        { 100, std::numeric_limits<double>::quiet_NaN(), 7, 100 },
        { 100, std::numeric_limits<double>::infinity(), 7, 100 },
        { 100, 1e300, 7, 100 },
    };
    for (auto& c : cases)
        EXPECT_EQ(ZAVOAskGuideViewController::onlineNumberShown(c.count, c.ratio, c.random), c.shown)
            << c.count << " " << c.ratio << " " << c.random;

    // On the screen, from the service's record; a failure shows no number.
    server.route("GET", "/rest/admin/sys/online.json", entitytest::ok(Json { { "seqId", 1 }, { "count", 100 }, { "ratio", 0.2 } }));
    // Both lie below 20, so they are added whole and give 103 and 119; 19 is the largest share
    // possible here.
    for (uint32_t r : { 3u, 19u }) {
        random = r;
        auto guide = openGuide();
        ASSERT_TRUE(guide->onlineLabel());
        EXPECT_EQ(guide->onlineLabel()->text(), std::to_string(100 + r));
        closeGuide();
    }
    // A failure once the guide shows (screens that go dismiss the HUD).
    server.route("GET", "/rest/admin/sys/online.json", entitytest::serviceError(-500));
    // The reply is held until the guide is the top screen, so the failure message appears after
    // the change of screens and is still there to be read.
    server.hold("GET", "/rest/admin/sys/online.json");
    ZAVOScreenRegistry::shared().perform("goToAskGuideViewControllerWithQuestionInfo");
    settle();
    auto guide = topAs<ZAVOAskGuideViewController>();
    ASSERT_TRUE(guide);
    server.releaseAll();
    ASSERT_TRUE(waitSettling([this] { return delivered(); }));
    // The label is created by the first number that arrives, so null here means none ever did.
    EXPECT_EQ(guide->onlineLabel(), nullptr);
    EXPECT_EQ(hudText(), "服务器数据库错误");
}

// Offline the guide is its failure: "点击重试" whole on screen, no
// "位宝妈在线解答" without a number, no kind to choose. It shows that it
// loads, and the retry brings the number.
TEST_F(ZAVOAskGuideViewControllerTest, AnOnlineNumberThatDidNotComeIsAFailureWithARetry)
{
    const char* path = "/rest/admin/sys/online.json";
    server.route("GET", path, devservice::Reply(503, "text/plain", ""));
    // Holding the reply keeps the load unfinished long enough to see the loading form.
    server.hold("GET", path);
    ZAVOScreenRegistry::shared().perform("goToAskGuideViewControllerWithQuestionInfo");
    settle();
    auto guide = topAs<ZAVOAskGuideViewController>();
    ASSERT_TRUE(guide);
    EXPECT_EQ(hudText(), "加载中");
    server.releaseAll();
    ASSERT_TRUE(waitSettling([this] { return delivered(); }));
    settle();
    auto* failure = expectFailureToldWithRetry(*guide);
    ASSERT_TRUE(failure);
    // The failure has to cover the table, so that a touch cannot reach a kind while the number is
    // missing.
    EXPECT_FALSE(tapReaches(*guide->tableView())) << "a kind is offered";

    server.route("GET", path, entitytest::ok(Json { { "seqId", 1 }, { "count", 100 }, { "ratio", 0.2 } }));
    // The good reply is held too, so the loading form shown by the retry can be checked before the
    // number comes.
    server.hold("GET", path);
    tapView(*failure->retryButton());
    EXPECT_EQ(hudText(), "加载中");
    server.releaseAll();
    ASSERT_TRUE(waitSettling([this] { return delivered(); }));
    settle();
    // Success must undo everything the failure put up: the cover is gone, the table can be touched
    // again and no message is left.
    EXPECT_FALSE(shownFailure(*guide));
    ASSERT_TRUE(guide->onlineLabel());
    EXPECT_EQ(guide->onlineLabel()->text(), "107");
    EXPECT_TRUE(tapReaches(*guide->tableView()));
    EXPECT_EQ(hudText(), "");
}

TEST_F(ZAVOAskGuideViewControllerTest, TheLeftButtonClosesTheGuideAndItShowsTheKinds)
{
    // Set before the guide is opened, since the header prints the balance once, when it is built.
    me->setCoins(80);
    auto guide = openGuide();
    ASSERT_TRUE(guide);
    EXPECT_EQ(guide->titleView()->title(), "提问");
    std::vector<std::string> rows;
    // Asks the table for each cell, so the texts are those the data source really delivered, in
    // row order.
    for (int64_t row = 0; row < 4; ++row) {
        auto cell = std::dynamic_pointer_cast<ZAVOPutQuestionCell>(guide->tableView()->cellForRowAtIndexPath(ui::IndexPath::forRow(row, 0)));
        ASSERT_TRUE(cell);
        rows.push_back(cell->textLabel().text() + " " + cell->detailTextLabel().text());
    }
    EXPECT_EQ(rows, (std::vector<std::string> { "免费提问 0金币", "悬赏20 20金币", "悬赏50 50金币", "禾禾诊室 100金币" }));
    window->layoutForDisplay();
    expectScreenshot("ZAVOAskGuideViewController");
    tapView(*guide->titleView()->leftButton());
    settle();
    // The left button has to remove the presented stack itself; popping would do nothing, as the
    // guide is its root.
    EXPECT_EQ(nav->presentedViewController(), nullptr);
    EXPECT_EQ(topScreen(), home);
}

TEST_F(ZAVOAskGuideViewControllerTest, OneRoadByTouchFromTheGuideToAQuestionWithTwoPhotos)
{
    // Enough for the row at 20 and too little for the one at 50.
    me->setCoins(25);
    int finished = 0;
    // Counts the finish notifications, so that a question announced twice would fail the test as
    // much as one not announced.
    auto token = platform::NotificationCenter::defaultCenter().observe(ZAVOputQuestionViewController::kFinishNotification,
        [&](const platform::Notification&) { ++finished; });
    auto guide = openGuide();
    tapRow(*guide, 1); // 悬赏20
    auto composer = topAs<ZAVOputQuestionViewController>();
    ASSERT_TRUE(composer);
    type(*composer->inputView(), "一岁宝宝晚上睡觉出很多汗正常吗？");
    window->layoutForDisplay();
    tapView(*composer->gridPhotoView()->cellWithTag(1));
    settle();
    auto picker = presentedAs<ui::PhotoLibraryPicker>();
    ASSERT_TRUE(picker);
    // Two thumbnails that are not neighbours are picked; the count is checked in the grid and
    // again in the request.
    tapView(*picker->pickerView()->thumbnailAt(1));
    tapView(*picker->pickerView()->thumbnailAt(4));
    tapView(*picker->pickerView()->doneButton());
    settle();
    ASSERT_EQ(composer->gridPhotoView()->imagesArray().size(), 2u);
    tapView(*composer->submitButton());
    ASSERT_TRUE(waitSettling([&] { return createSent() && delivered(); }));
    settle();
    Json sent = lastCreateContent();
    // Row 1 costs 20, which typeForPrice turns into 5; both values must arrive in the request as
    // chosen.
    EXPECT_EQ(sent["type"], 5);
    EXPECT_EQ(sent["reward"], 20);
    EXPECT_EQ(sent["attachmentList"].size(), 2u);
    // The whole presented stack went, guide and composer together.
    EXPECT_EQ(nav->presentedViewController(), nullptr);
    EXPECT_EQ(topScreen(), home);
    EXPECT_EQ(hudText(), "提问成功");
    EXPECT_EQ(finished, 1);
}

TEST_F(ZAVOAskGuideViewControllerTest, CancelInTheComposerClosesTheGuideToo)
{
    auto guide = openGuide();
    tapRow(*guide, 0);
    auto composer = topAs<ZAVOputQuestionViewController>();
    ASSERT_TRUE(composer);
    // Nothing has been typed or sent here. On the guide's presented stack cancelling must end at
    // home and not return to the list of kinds.
    tapView(*composer->titleView()->leftButton());
    settle();
    EXPECT_EQ(nav->presentedViewController(), nullptr);
    EXPECT_EQ(topScreen(), home);
}

} // namespace
