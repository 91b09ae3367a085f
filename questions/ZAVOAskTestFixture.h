#pragma once
// Base of the tests of asking a question: the questions fixture with the
// frame's routes (the router with a top navigation controller in the
// window), the keyboard and the outside libraries' stand-ins reset, the
// media uploads answered by the service stand-in (the stored address and
// the attachment call-back), and typing into a composer.
#include "frame/router/ZAVOViewControllerTransManage.h"
#include "frame/startup/ZAVOFrameRegistration.h"
#include "platform/foundation/Configuration.h"
#include "platform/sdk/StandInTestSupport.h"
#include "platform/sdk/TaeMediaEngine.h"
#include "platform/ui/navigation/NavigationController.h"
#include "platform/ui/text/Keyboard.h"
#include "platform/ui/text/TextView.h"
#include "questions/ZAVOQuestionsTestFixture.h"
#include "questions/ZAVOputQuestionViewController.h"
#include "service/shop/ZAVOTAEManager.h"

#include <atomic>
#include <memory>
#include <string>

class ZAVOAskTestFixture : public ZAVOQuestionsTestFixture {
protected:
    static constexpr const char* kUploadPath = "/media/upload";
    static constexpr const char* kCallbackPath = "/rest/attachment/tae/callback2.json";
    static constexpr const char* kCreatePath = "/rest/question/create.json";

    void SetUp() override
    {
        ZAVOQuestionsTestFixture::SetUp();
        ui::Keyboard::shared().reset();
        platform::sdk::resetStandInsForTests();
        ZAVOTAEManager::resetForTests();
        ZAVOViewControllerTransManage::resetForTests();
        ZAVOFrameRegistration::registerAll(ZAVOScreenRegistry::shared());
        ZAVOQuestionsRegistration::registerAll(ZAVOScreenRegistry::shared());
        defaults().removeObjectForKey(ZAVOputQuestionViewController::kDraftKey);
        platform::Configuration::shared().setOverride(platform::sdk::TaeMediaEngine::kMediaUploadUrlKey, server.url("media/upload"));
        // The storage keeps the file under its name and answers its address.
        server.route("POST", kUploadPath, [this](const devservice::RecordedRequest& r) {
            ++uploadsArrived;
            if (failUploadNumber && uploadsArrived == failUploadNumber)
                return devservice::Reply(500, "text/plain", "storage refused");
            return devservice::Reply::json(platform::Json { { "url", server.url("files/" + r.param("name")) } }.dump());
        });
        server.route("POST", kCallbackPath, devservice::Reply::envelope("null"));

        home = ui::ViewController::make<ZAVOBaseViewController>();
        nav = ui::ViewController::make<ui::NavigationController>(home);
        nav->setNavigationBarHidden(true);
        window->setRootViewController(nav);
        ZAVOViewControllerTransManage::sharedInstance().setTopViewController(nav);
        settle();
    }
    void TearDown() override
    {
        server.releaseAll();
        if (auto responder = ui::View::currentFirstResponder())
            responder->resignFirstResponder();
        loop().runUntilIdle();
        waitSettling([this] { return delivered(); }, 5);
        ui::Keyboard::shared().reset();
        platform::sdk::resetStandInsForTests();
        ZAVOTAEManager::resetForTests();
        ZAVOViewControllerTransManage::resetForTests();
        ZAVOQuestionsTestFixture::TearDown();
    }

    // The screen on top of everything: the presented stack's top, else the
    // home stack's.
    std::shared_ptr<ui::ViewController> topScreen() const
    {
        std::shared_ptr<ui::ViewController> top = nav;
        while (auto presented = top->presentedViewController())
            top = presented;
        if (auto* stack = dynamic_cast<ui::NavigationController*>(top.get()))
            return stack->topViewController();
        return top;
    }
    // The last controller presented over the home stack (pickers, alerts
    // and sheets present from the container at the root of their stack).
    std::shared_ptr<ui::ViewController> lastPresented() const
    {
        std::shared_ptr<ui::ViewController> top = nav->presentedViewController();
        while (top && top->presentedViewController())
            top = top->presentedViewController();
        return top;
    }
    template<typename T>
    std::shared_ptr<T> presentedAs() const { return std::dynamic_pointer_cast<T>(lastPresented()); }
    template<typename T>
    std::shared_ptr<T> topAs() const { return std::dynamic_pointer_cast<T>(topScreen()); }

    // Typing as the keyboard does: into the focused input.
    void type(ui::TextView& input, const std::string& text)
    {
        if (!input.isFirstResponder())
            input.becomeFirstResponder();
        input.insertText(text);
        settle(0.1);
    }
    void eraseAll(ui::TextView& input)
    {
        if (!input.isFirstResponder())
            input.becomeFirstResponder();
        while (!input.text().empty())
            input.deleteBackward();
        settle(0.1);
    }

    // The "jsonContent" of the last create call.
    platform::Json lastCreateContent() const
    {
        auto r = server.lastRequest(kCreatePath);
        return r ? platform::parseJson(r->param("jsonContent")).value_or(platform::Json()) : platform::Json();
    }
    // Waits, the run loop turning, until `count` requests wait on held routes.
    bool waitHeld(size_t count)
    {
        return waitSettling([&] { return server.heldCount() >= count; });
    }
    bool createSent() const { return server.requestCount(kCreatePath) > 0; }

    std::shared_ptr<ZAVOBaseViewController> home;
    std::shared_ptr<ui::NavigationController> nav;
    // The upload (in order of arrival at the storage) that fails, 0 none.
    std::atomic<int> failUploadNumber { 0 };
    std::atomic<int> uploadsArrived { 0 };
};
