/*
 * Performs named actions on the router fixture's registry and checks what comes of them. One test
 * goes by the screens recorded as made and the argument text they carry, the other by an answer
 * handed back through a callback and by the registry's last request. Those records carry over from
 * case to case, so each loop clears the one it reads before acting.
 */
#include "frame/startup/ZAVOFrameRegistration.h"

#include "frame/core/ZAVOFeatureActions.h"
#include "frame/core/ZAVOFrameActions.h"
#include "frame/router/ZAVORouterTestFixture.h"
#include "service/community/TopicReply.h"

#include <gtest/gtest.h>

namespace {

class ZAVOFrameRegistrationTest : public ZAVORouterTestFixture {};

// The base screens and widgets reach the router by these names only, so a
// name registered under another spelling would leave their buttons dead.
TEST_F(ZAVOFrameRegistrationTest, TheRoutesAskedByTheLowerFloorsOpenTheirScreens)
{
    signIn();
    recordScreens({ "ZAVOTopicReplyViewController", "ZAVOFullTextViewController" });
    showTabBar();
    auto quoted = platform::store::Context::defaultContext().insert<TopicReply>();
    struct Case {
        const char* action;
        ZAVOScreenArguments arguments;
        const char* screen;
        const char* description;
    };
    // The action takes the reply as topicReply, but the screen receives it as referTopicReply.
    // Without a reply the argument is absent, as the t1003 case shows.
    const std::vector<Case> cases {
        { ZAVOFrameActions::kGoToTopicReplyViewController, { { "topicId", std::string("t1002") }, { "topicReply", platform::store::ObjectPtr(quoted) } },
            "ZAVOTopicReplyViewController", "referTopicReply=<TopicReply>&topicId=t1002" },
        { ZAVOFrameActions::kGoToTopicReplyViewController, { { "topicId", std::string("t1003") } }, "ZAVOTopicReplyViewController",
            "topicId=t1003" },
        { ZAVOFrameActions::kGoToFullTextViewController, { { "text", std::string("整段文字") } }, "ZAVOFullTextViewController",
            "text=整段文字" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.description);
        made.clear();
        EXPECT_TRUE(registry().perform(c.action, c.arguments));
        settle();
        auto screen = lastMade(c.screen);
        ASSERT_TRUE(screen);
        EXPECT_EQ(screen->arguments().description(), c.description);
    }

    // Login appears as a prompt view, not as a recorded screen, so it is checked apart from the
    // table.
    EXPECT_TRUE(registry().perform(ZAVOFrameActions::kGotoLogin));
    EXPECT_TRUE(ZAVOPromptLoginView::isShowing());
}

TEST_F(ZAVOFrameRegistrationTest, TheAppsOwnAddressesAreAnsweredWhetherTheyWereTaken)
{
    struct Case {
        const char* url;
        bool taken;
    };
    for (const Case& c : { Case { "zavo://dl/welfare/list", true }, Case { "zavo://dl/welfare/other", false } }) {
        SCOPED_TRACE(c.url);
        registry().clearRecord();
        std::optional<bool> answer;
        ZAVOScreenArguments arguments { { "url", std::string(c.url) } };
        arguments.setAny(ZAVOFrameActions::kURLSchemeHandledBlock, std::function<void(bool)>([&](bool taken) { answer = taken; }));
        // The result is true for both addresses, so only the block tells them apart. If the block
        // never ran, the optional would stay empty, equal neither true nor false, and fail the
        // check.
        EXPECT_TRUE(registry().perform(ZAVOFrameActions::kURLSchemeHandle, arguments));
        EXPECT_EQ(answer, c.taken);
        EXPECT_EQ(registry().lastRequest(ZAVOFeatureActions::kGoToMyWelfare) != nullptr, c.taken);
    }
}

} // namespace
