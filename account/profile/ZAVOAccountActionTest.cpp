/*
 * Checks both ways into the account area, by direct call and by registered name, through what
 * lands on the navigation stack. The binding page is the real one, so its type and callback can be
 * read back; the conversation is only recorded, and its arguments are read from that record. One
 * controller on the stack means nothing opened, two mean a page was pushed.
 */
#include "account/ZAVOAccountTestFixture.h"
#include "account/login/ZAVOBindPhoneViewController.h"
#include "account/profile/ZAVOAccountAction.h"

namespace {

class ZAVOAccountActionTest : public ZAVOAccountTestFixture {
protected:
    void SetUp() override
    {
        ZAVOAccountTestFixture::SetUp();
        // The conversation belongs to the messages area: a stand-in records it.
        recordScreens({ "ZAVOMailDetailViewController" });
    }
    // Null when the top controller is not a binding page, so callers assert the result before
    // using it.
    std::shared_ptr<ZAVOBindPhoneViewController> shownBindPage()
    {
        return std::dynamic_pointer_cast<ZAVOBindPhoneViewController>(nav->viewControllers().back());
    }
    void backHome()
    {
        nav->popToRootViewController(false);
        settle();
    }
};

TEST_F(ZAVOAccountActionTest, TheBindingPageIsPushedOnTheRoutersTopForEveryType)
{
    // 7 is none of the known purposes, yet it must reach the page unchanged. Only type 3 brings a
    // callback, so the loop covers a page with one and pages without.
    for (int16_t type : { 1, 2, 3, 7 }) {
        SCOPED_TRACE(type);
        std::string received;
        ZAVOAccountAction::CallBackPhone callback;
        if (type == 3)
            callback = [&received](const std::string& phone) { received = phone; };
        ZAVOAccountAction::gotoBindPhoneViewControllerWithBindType(type, callback);
        settle();
        ASSERT_EQ(nav->viewControllers().size(), 2u);
        auto page = shownBindPage();
        ASSERT_TRUE(page);
        EXPECT_EQ(page->bindType(), type);
        EXPECT_TRUE(page->hidesBottomBarWhenPushed());
        EXPECT_TRUE(page->isViewVisible());
        EXPECT_EQ(static_cast<bool>(page->returnNewPhoneNumberBlock()), type == 3);
        if (type == 3) {
            page->returnNewPhoneNumberBlock()("13900001111");
            EXPECT_EQ(received, "13900001111") << "the caller's own callback";
        }
        backHome();
    }
}

TEST_F(ZAVOAccountActionTest, TheConversationOpensOnlyForAUserId)
{
    struct Case {
        const char* fansId;
        bool opens;
    };
    // The pair 2147483647 and 2147483648 marks the upper limit. The refused texts with a sign, a
    // leading zero or a trailing space would pass a lenient number parser, so they show that the
    // text itself is checked.
    const Case cases[] = { { "57", true }, { "2147483647", true }, { "", false }, { "abc", false }, { "0", false },
        { "-5", false }, { "057", false }, { "57 ", false }, { "2147483648", false }, { "+57", false } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fansId);
        // Emptied for each row, so the count and the first entry belong to this row alone.
        performed.clear();
        ZAVOAccountAction::goToMailDetailViewControllerWithFansId(c.fansId);
        settle();
        ASSERT_EQ(performedNamed("ZAVOMailDetailViewController").size(), c.opens ? 1u : 0u);
        EXPECT_EQ(nav->viewControllers().size(), c.opens ? 2u : 1u);
        if (c.opens) {
            EXPECT_EQ(performed.front().arguments.text("fansId"), c.fansId);
            EXPECT_TRUE(nav->viewControllers().back()->hidesBottomBarWhenPushed());
        }
        backHome();
    }
}

TEST_F(ZAVOAccountActionTest, OtherPartsReachBothByName)
{
    auto& registry = ZAVOScreenRegistry::shared();
    std::string received;
    ZAVOAccountAction::CallBackPhone callback = [&received](const std::string& phone) { received = phone; };
    ZAVOScreenArguments bind { { "bindType", int64_t(3) } };
    // Goes in under the action's key and is expected back as the page's returnNewPhoneNumberBlock,
    // which proves the action hands it on under the page's own name.
    bind.setAny("CallBackPhone", callback);
    ASSERT_TRUE(registry.perform(ZAVOAccountAction::kBindPhoneAction, bind));
    settle();
    auto page = shownBindPage();
    ASSERT_TRUE(page);
    EXPECT_EQ(page->bindType(), 3);
    ASSERT_TRUE(page->returnNewPhoneNumberBlock());
    page->returnNewPhoneNumberBlock()("13900002222");
    EXPECT_EQ(received, "13900002222");
    backHome();

    // The same action without a callback must still open the page, with an empty block.
    ASSERT_TRUE(registry.perform(ZAVOAccountAction::kBindPhoneAction, { { "bindType", int64_t(1) } }));
    settle();
    ASSERT_TRUE(shownBindPage());
    EXPECT_EQ(shownBindPage()->bindType(), 1);
    EXPECT_FALSE(shownBindPage()->returnNewPhoneNumberBlock());
    backHome();

    ASSERT_TRUE(registry.perform(ZAVOAccountAction::kMailDetailAction, { { "fansId", std::string("57") } }));
    settle();
    ASSERT_EQ(performedNamed("ZAVOMailDetailViewController").size(), 1u);
    EXPECT_EQ(performed.front().arguments.text("fansId"), "57");
}

TEST_F(ZAVOAccountActionTest, UntilTheMessagesAreBuiltTheConversationIsNotBuiltYet)
{
    // With the name unregistered the router has nothing to build: the stack stays at its one
    // controller, but the registry still remembers the request and marks it as not built.
    ZAVOScreenRegistry::shared().unregister("ZAVOMailDetailViewController");
    ZAVOAccountAction::goToMailDetailViewControllerWithFansId("57");
    settle();
    EXPECT_EQ(nav->viewControllers().size(), 1u);
    auto request = ZAVOScreenRegistry::shared().lastRequest("ZAVOMailDetailViewController");
    ASSERT_NE(request, nullptr);
    EXPECT_FALSE(request->built);
}

} // namespace
