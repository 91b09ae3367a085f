#pragma once
// Base of the messages area's tests: the router fixture (service stand-in
// with the sample replies, a 375 x 667 key window on the manual clock), the
// device in China Standard Time, the count poll kept quiet, the area's
// screens registered, a navigation stack in the window that the router
// pushes onto, the sample user 小雨妈妈 (100231) signed in, and recorders in
// place of the destinations of other parts (question and post pages, the
// answer composer, the web page, profiles, and the account action that
// opens a conversation, which then opens ours).
#include "frame/router/ZAVORouterTestFixture.h"
#include "messages/ZAVOMessagesRegistration.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/TimeZone.h"
#include "platform/net/HttpOperation.h"
#include "platform/ui/images/ImageLoader.h"
#include "platform/ui/navigation/NavigationController.h"
#include "service/client/ZAVOCountChangeUtilities.h"
#include "service/support/ZAVOEntityTestSupport.h"

#include <memory>
#include <string>
#include <vector>

class ZAVOMessagesTestFixture : public ZAVORouterTestFixture {
protected:
    static constexpr int32_t kMe = 100231;

    void SetUp() override
    {
        ZAVORouterTestFixture::SetUp();
        prepareScreenTest();
        ZAVOMessagesRegistration::registerAll(registry());
        recordScreens({ "ZAVOQuestionDetailViewController", "ZAVOTopicDetailViewController", "ZAVOReplyViewController",
            "ZAVOBaseWebViewController", "ZAVOAccountProfileViewController" });
        registry().registerAction("ZAVOAccountAction.goToMailDetailViewControllerWithFansId",
            [this](const ZAVOScreenArguments& arguments) {
                conversations.push_back(arguments.text("fansId").value_or(""));
                router().open("ZAVOMailDetailViewController", arguments, ZAVOViewControllerTransManage::Opening::Push, true);
            });
        nav = makeRootStack();
        signIn(kMe);
        settle();
        platform::NotificationCenter::defaultCenter().addObserver(this, ZAVOCountChangeUtilities::kChangedNotification,
            [this](const platform::Notification&) { ++countNotifications; });
    }
    void TearDown() override
    {
        platform::NotificationCenter::defaultCenter().removeObserver(this);
        server.releaseAll();
        waitSettling([this] { return delivered(); }, 5);
        nav.reset();
        ZAVORouterTestFixture::TearDown();
        platform::TimeZone::resetDefault();
    }

    static platform::store::Context& context() { return platform::store::Context::defaultContext(); }
    static platform::UserDefaults& defaults() { return platform::UserDefaults::standard(); }

    // The screen on top: the presented one, else the stack's top.
    std::shared_ptr<ui::ViewController> topScreen() const
    {
        std::shared_ptr<ui::ViewController> top = nav;
        while (auto presented = top->presentedViewController())
            top = presented;
        if (auto* stack = dynamic_cast<ui::NavigationController*>(top.get()))
            return stack->topViewController();
        return top;
    }
    template<typename T>
    std::shared_ptr<T> topAs() const { return std::dynamic_pointer_cast<T>(topScreen()); }

    // The visible cell of a row of a table, after a layout pass.
    std::shared_ptr<ui::TableViewCell> visibleCell(ui::TableView& table, int64_t row)
    {
        window->layoutForDisplay();
        return table.cellForRowAtIndexPath({ 0, row });
    }

    std::shared_ptr<ui::NavigationController> nav;
    std::vector<std::string> conversations;
    int countNotifications = 0;
};
