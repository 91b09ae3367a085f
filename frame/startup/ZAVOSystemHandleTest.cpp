/*
 * Feeds push payloads, links and phone numbers to the handler and observes what reaches the rest
 * of the app. Counters are read back from the user defaults, opened topics from the screens the
 * router fixture recorded, and calls from the URLs the application was asked to open. Most tests
 * run a table of cases through one entry point, so this shared state is cleared before each case.
 * Log lines are captured only in the topic test, to show that refused content does not appear in
 * them.
 */
#include "frame/startup/ZAVOSystemHandle.h"

#include "frame/core/ZAVOFeatureActions.h"
#include "frame/router/ZAVORouterTestFixture.h"
#include "platform/foundation/Logger.h"
#include "platform/ui/controls/AlertController.h"
#include "platform/ui/controls/StyledAlertView.h"
#include "service/client/ZAVOCountChangeUtilities.h"

#include <gtest/gtest.h>

#include <mutex>

namespace {

using platform::Json;

// Taken both by captureLog() and by the test that reads the lines, so a line logged on another
// thread cannot change the vector during the reading.
std::mutex logMutex;
std::vector<std::string> logLines;

void captureLog(platform::log::Level, const std::string& line)
{
    std::lock_guard lock(logMutex);
    logLines.push_back(line);
}

class ZAVOSystemHandleTest : public ZAVORouterTestFixture {
protected:
    void SetUp() override
    {
        ZAVORouterTestFixture::SetUp();
        recordScreens({ "ZAVOTopicDetailViewController" });
        signIn();
        showTabBar();
        // The vector is at file scope and would still hold the lines of an earlier test.
        logLines.clear();
        phoneApp();
    }
    // The device can dial.
    static void phoneApp()
    {
        // The reset empties the list of opened URLs, so tests that call this before each case see
        // only that case's calls.
        ui::Application::shared().reset();
        ui::Application::shared().setCanOpenScheme("telprompt", true);
    }
    void TearDown() override
    {
        // Done here rather than at the end of the topic test, so the hook is removed even when
        // that test stops at a failed assertion.
        platform::log::setHook(nullptr);
        ZAVORouterTestFixture::TearDown();
    }

    // Every counter's value, "answer=1 mail=2", those above 0.
    static std::string counters()
    {
        std::string out;
        auto& defaults = platform::UserDefaults::standard();
        for (auto [name, key] : { std::pair { "appreciation", ZAVOCountChangeUtilities::kNewAppreciationCount },
                 std::pair { "answer", ZAVOCountChangeUtilities::kNewAnswerCount },
                 std::pair { "accepted", ZAVOCountChangeUtilities::kNewAcceptedAnswerCount },
                 std::pair { "message", ZAVOCountChangeUtilities::kNewMessageCount },
                 std::pair { "mail", ZAVOCountChangeUtilities::kNewMailCount } }) {
            // A counter that is missing reads as 0 and is left out, so an empty text means that
            // nothing was raised. The order of the list above fixes the order in the text.
            if (int64_t n = defaults.integerForKey(key))
                out += (out.empty() ? "" : " ") + std::string(name) + "=" + std::to_string(n);
        }
        return out;
    }
    static void clearCounters()
    {
        // Removes the keys rather than writing zeros. The list is the app delegate's own, so a
        // counter read by counters() but absent from it would carry its value into the next case.
        for (const char* key : AppDelegate::kBadgeCounters)
            platform::UserDefaults::standard().removeObjectForKey(key);
    }
    // The topic the router opened, "" when none.
    std::string openedTopic()
    {
        auto topic = lastMade("ZAVOTopicDetailViewController");
        // The description contains both arguments, as in "topicId=t77&topicType=6", so a
        // comparison also covers the second value given to the router.
        return topic ? topic->arguments().description() : "";
    }
};

TEST_F(ZAVOSystemHandleTest, PushTypesRaiseTheirCounters)
{
    struct Case {
        Json type;
        std::string counters;
    };
    // The refused types include the neighbours of valid ones (3, 7, 102, 106), texts that are only
    // partly a number, a number too large for 64 bits, and JSON values of other kinds.
    std::vector<Case> cases {
        { 1, "appreciation=1" },
        { 2, "answer=1" },
        { 4, "answer=1" },
        { 5, "accepted=1" },
        { 6, "message=1" },
        { 103, "mail=1" },
        { "104", "mail=1" },
        { 3, "" },
        { 0, "" },
        { 7, "" },
        { 102, "" },
        { 106, "" },
        { "abc", "" },
        { "104x", "" },
        { " 104", "" },
        { "99999999999999999999", "" },
        { 2.5, "" },
        { nullptr, "" },
        { Json::array({ 2 }), "" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type.dump());
        // Without this the second case would read "appreciation=1 answer=1" instead of "answer=1".
        clearCounters();
        // No waiting is needed before the counters are read: the app is active, so the counter
        // runs inside the call.
        ZAVOSystemHandle::handlePushMessageWithUserInfo(Json { { "messageType", c.type }, { "_id_", "m1" } });
        EXPECT_EQ(counters(), c.counters);
    }
    clearCounters();
    ZAVOSystemHandle::handlePushMessageWithUserInfo(Json::object());
    ZAVOSystemHandle::handlePushMessageWithUserInfo(std::nullopt);
    ZAVOSystemHandle::handlePushMessageWithUserInfo(Json::array());
    EXPECT_EQ(counters(), "");
    EXPECT_TRUE(made.empty());
}

TEST_F(ZAVOSystemHandleTest, AMessageThatWokeTheAppCountsHalfASecondLater)
{
    // Any state other than active takes the delayed path, so nothing may be counted until the loop
    // has advanced.
    ui::Application::shared().enterBackground();
    ZAVOSystemHandle::handlePushMessageWithUserInfo(Json { { "messageType", 2 } });
    ZAVOSystemHandle::handlePushMessageWithUserInfo(Json { { "messageType", 2 } });
    EXPECT_EQ(counters(), "");
    // The delay is 0.5 s: at 0.49 nothing has run yet, and the next advance brings the total to
    // 0.51, by which time both callbacks have.
    loop().advance(0.49);
    EXPECT_EQ(counters(), "");
    loop().advance(0.02);
    EXPECT_EQ(counters(), "answer=2") << "each message counted once";
}

TEST_F(ZAVOSystemHandleTest, ATopicMessageOpensItsTopic)
{
    platform::log::setHook(&captureLog);
    // Well-formed JSON with a valid topic id, so only its size can stop it: the padding alone is
    // 71680 bytes against a limit of 65536.
    std::string big = R"({"topicId":"t1","pad":")" + std::string(70 * 1024, 'x') + R"("})";
    struct Case {
        std::string name;
        Json extra; // absent when null
        std::string opens;
    };
    // The cases follow the parser's steps: content at either level and in either form, then empty
    // content, then content that cannot be read as an object, and last objects whose topic id is
    // missing or refused.
    std::vector<Case> cases {
        { "nested texts", R"({"jsonContent":"{\"topicId\":\"5f3a9\"}"})", "topicId=5f3a9&topicType=6" },
        { "outer only", R"({"topicId":"t77"})", "topicId=t77&topicType=6" },
        { "empty inner", R"({"jsonContent":"","topicId":"t78"})", "topicId=t78&topicType=6" },
        { "null inner", R"({"jsonContent":null,"topicId":"t79"})", "topicId=t79&topicType=6" },
        { "an object as given", Json { { "topicId", "t80" } }, "topicId=t80&topicType=6" },
        { "inner object as given", Json { { "jsonContent", Json { { "topicId", "t81" } } } }, "topicId=t81&topicType=6" },
        { "empty", "", "" },
        { "empty object", Json::object(), "" },
        { "null", nullptr, "" },
        { "not JSON", "{topicId:", "" },
        { "inner not JSON", R"({"jsonContent":"[1,"})", "" },
        { "not an object", "[1,2]", "" },
        { "a number", 42, "" },
        { "oversized", big, "" },
        { "no topic", R"({"jsonContent":"{\"x\":1}"})", "" },
        { "topic id a path", R"({"topicId":"../etc"})", "" },
        { "topic id empty", R"({"topicId":""})", "" },
        { "topic id a number", R"({"topicId":12})", "" },
        { "topic id too long", Json { { "topicId", std::string(65, 'a') } }, "" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        resetFrame();
        // A case that opens nothing would otherwise report the topic screen made by the case
        // before it.
        made.clear();
        showTabBar();
        Json payload { { "messageType", 105 } };
        if (!c.extra.is_null())
            payload["extraContent"] = c.extra;
        ZAVOSystemHandle::handlePushMessageWithUserInfo(payload);
        settle();
        EXPECT_EQ(openedTopic(), c.opens);
    }
    // Parse failures are logged without the content.
    std::lock_guard lock(logMutex);
    // The lock is held to the end of the test. Nothing here may log through the hook, because
    // captureLog() would wait for the same mutex.
    size_t failures = 0;
    for (const auto& line : logLines) {
        failures += line.find("json解析失败") != std::string::npos;
        EXPECT_EQ(line.find("xxxxxxxx"), std::string::npos);
        EXPECT_EQ(line.find("topicId"), std::string::npos) << line;
    }
    // The five are "not JSON", "inner not JSON", "not an object", "a number" and "oversized".
    // Empty content is dropped without a log line, and a bad topic id is found only after parsing
    // has succeeded.
    EXPECT_EQ(failures, 5u);
}

TEST_F(ZAVOSystemHandleTest, OnlyTheExactWelfareLinkIsHandled)
{
    int welfare = 0;
    // Counts how often the action runs, so the final check also proves that the refused links did
    // not trigger it.
    registry().registerAction(ZAVOFeatureActions::kGoToMyWelfare, [&](const ZAVOScreenArguments&) { ++welfare; });
    EXPECT_TRUE(ZAVOSystemHandle::zavoURLSchemeHandle("zavo://dl/welfare/list"));
    for (const char* link : { "zavo://dl/welfare/list/", "zavo://dl/welfare", "ZAVO://dl/welfare/list", "", "http://x/" })
        EXPECT_FALSE(ZAVOSystemHandle::zavoURLSchemeHandle(link)) << link;
    EXPECT_EQ(welfare, 1);
}

TEST_F(ZAVOSystemHandleTest, NumbersAreCalledOnlyWhenDialable)
{
    struct Case {
        std::string number;
        std::string called;
    };
    // "12" and the 21 ones miss the length limits by one. "1+2" and "138;reboot" have an allowed
    // length and fail on a character. The full-width digits take three bytes each, so those 11
    // count as 33 and are already too long.
    std::vector<Case> cases {
        { "0571-8888 8888", "telprompt://057188888888" },
        { "+86 138-0013-8000", "telprompt://+8613800138000" },
        { "110", "telprompt://110" },
        { "12", "" },
        { std::string(21, '1'), "" },
        { std::string(20, '1'), "telprompt://" + std::string(20, '1') },
        { "+", "" },
        { "1+2", "" },
        { "138;reboot", "" },
        { "１３８００１３８０００", "" },
        { "", "" },
    };
    size_t dialled = 0;
    for (const Case& c : cases) {
        // Clears the URL of the previous case, so front() below belongs to this one.
        phoneApp();
        ZAVOSystemHandle::callNumber(c.number);
        auto& opened = ui::Application::shared().openedURLs();
        EXPECT_EQ(opened.empty() ? "" : opened.front(), c.called) << c.number;
        dialled += !c.called.empty();
    }
    // Each call is counted by the statistics, only the calls made.
    EXPECT_EQ(platform::sdk::MobClick::log().count("event"), dialled);
    EXPECT_EQ(platform::sdk::MobClick::log().last("event")->arguments["eventId"], "phoneCalled");
}

TEST_F(ZAVOSystemHandleTest, AVendorWithTwoNumbersOffersAChoice)
{
    auto tab = ZAVOTabBarManage::sharedInstance().mainViewController();
    ZAVOSystemHandle::zavoPhoneOrTelCallHandleWithphone("13800138000", "0571-88888888");
    settle();
    auto sheet = std::dynamic_pointer_cast<ui::AlertController>(tab->presentedViewController());
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->alertTitle(), std::optional<std::string>("联系商家"));
    EXPECT_EQ(sheet->preferredStyle(), ui::AlertControllerStyle::ActionSheet);
    std::vector<std::string> titles;
    for (auto& action : sheet->actions())
        titles.push_back(action->title());
    EXPECT_EQ(titles, (std::vector<std::string> { "取消", "13800138000", "0571-88888888" }));
    // Index 2 is the landline, after the cancel button and the mobile number. Its title keeps the
    // hyphen, while the URL checked next does not.
    tapView(*sheet->buttonForAction(*sheet->actions()[2]));
    EXPECT_EQ(ui::Application::shared().openedURLs(), std::vector<std::string> { "telprompt://057188888888" });

    // One usable number is called at once.
    for (auto [phone, tel] : { std::pair<std::optional<std::string>, std::optional<std::string>> { std::nullopt, "0571-88888888" },
             { "13800138000", "" }, { "13800138000", "无" } }) {
        // In the last pair "无" is three bytes long in UTF-8, so it passes the length check and is
        // refused only because its bytes are not digits.
        phoneApp();
        ZAVOSystemHandle::zavoPhoneOrTelCallHandleWithphone(phone, tel);
        settle();
        EXPECT_FALSE(tab->presentedViewController());
        EXPECT_EQ(ui::Application::shared().openedURLs().size(), 1u);
    }

    // No usable number: the message box, and no call.
    phoneApp();
    ZAVOSystemHandle::zavoPhoneOrTelCallHandleWithphone("无", std::nullopt);
    settle();
    // The message box is added as a subview of the tab controller's view, not presented as the
    // choice sheet is, so it has to be searched for among the subviews.
    std::shared_ptr<ui::StyledAlertView> alert;
    for (auto& view : tab->view()->subviews()) {
        if (auto a = std::dynamic_pointer_cast<ui::StyledAlertView>(view))
            alert = a;
    }
    // Stops the test here when no box was found, since the checks below read through the pointer.
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->showAnimationType(), ui::StyledAlertView::ShowAnimation(5));
    ASSERT_EQ(alert->buttons().size(), 1u);
    EXPECT_EQ(alert->buttons()[0]->currentTitle(), "确定");
    EXPECT_TRUE(ui::Application::shared().openedURLs().empty());
    expectScreenshot("vendor-without-numbers");
}

} // namespace
