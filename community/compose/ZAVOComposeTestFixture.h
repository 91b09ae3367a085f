#pragma once
// Base of the tests of writing posts and replies: the community fixture
// with the keyboard and the outside libraries' stand-ins reset, the media
// storage answered by the service stand-in (uploads fail by file name as
// the test scripts them), a signed-in mother with stored boards, and the
// helpers a user's hands need: typing into an entry box and confirming it.
#include "community/ZAVOCommunityTestFixture.h"
#include "frame/core/ZAVOThirdPartManage.h"
#include "frame/widgets/ZAVOEnterView.h"
#include "platform/foundation/Configuration.h"
#include "platform/sdk/StandInTestSupport.h"
#include "platform/sdk/TaeMediaEngine.h"
#include "platform/ui/controls/AlertController.h"
#include "platform/ui/controls/HUD.h"
#include "platform/ui/text/Keyboard.h"
#include "platform/ui/text/Label.h"
#include "platform/ui/text/TextView.h"

#include <atomic>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

class ZAVOComposeTestFixture : public ZAVOCommunityTestFixture {
protected:
    static constexpr const char* kUploadPath = "/media/upload";
    static constexpr const char* kCallbackPath = "/rest/attachment/tae/callback2.json";
    static constexpr const char* kTopicCreatePath = "/rest/topic/create.json";
    static constexpr const char* kReplyCreatePath = "/rest/post/create.json";

    void SetUp() override
    {
        ZAVOCommunityTestFixture::SetUp();
        ui::Keyboard::shared().reset();
        platform::sdk::resetStandInsForTests();
        ZAVOTAEManager::resetForTests();
        platform::Configuration::shared().setOverride(platform::sdk::TaeMediaEngine::kMediaUploadUrlKey, server.url("media/upload"));
        // The storage keeps the file under its name and answers its address,
        // unless the test said that name fails (once per entry).
        server.route("POST", kUploadPath, [this](const devservice::RecordedRequest& r) {
            std::string name = r.param("name");
            {
                std::lock_guard lock(m_uploadsMutex);
                m_uploadNames.push_back(name);
                auto failing = m_failing.find(name);
                if (failing != m_failing.end() && failing->second > 0) {
                    --failing->second;
                    return devservice::Reply(500, "text/plain", "storage refused");
                }
                if (m_failNext > 0) {
                    --m_failNext;
                    return devservice::Reply(500, "text/plain", "storage refused");
                }
            }
            return devservice::Reply::json(platform::Json { { "url", server.url("files/" + name) } }.dump());
        });
        server.route("POST", kCallbackPath, devservice::Reply::envelope("null"));
        me = signIn(100231);
        me->setNickname("豆豆妈");
        me->setCity("浙江省-杭州市-西湖区");
        storeBoard(1, "问答");
        storeBoard(3, "备孕交流");
        storeBoard(5, "宝宝喂养");
        storeBoard(11, "音乐");
        storeBoard(16, "杭州市同城");
        context().save();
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
        ZAVOCommunityTestFixture::TearDown();
    }

    // The upload of file `name` fails `times` times.
    void failUpload(const std::string& name, int times = 1)
    {
        std::lock_guard lock(m_uploadsMutex);
        m_failing[name] = times;
    }
    // The next `count` uploads fail, whatever their names.
    void failNextUploads(int count)
    {
        std::lock_guard lock(m_uploadsMutex);
        m_failNext = count;
    }
    std::vector<std::string> uploadNames()
    {
        std::lock_guard lock(m_uploadsMutex);
        return m_uploadNames;
    }
    void clearUploads()
    {
        std::lock_guard lock(m_uploadsMutex);
        m_uploadNames.clear();
    }

    // The screen on top of everything.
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

    // The entry box on the window, if one is open.
    std::shared_ptr<ZAVOEnterView> enterBox() const
    {
        auto subviews = window->subviews();
        for (auto it = subviews.rbegin(); it != subviews.rend(); ++it)
            if (auto box = std::dynamic_pointer_cast<ZAVOEnterView>(*it))
                return box;
        return nullptr;
    }
    // Types into the open entry box (after clearing it) and confirms.
    void enterText(const std::string& text)
    {
        auto box = enterBox();
        ASSERT_TRUE(box) << "no entry box is open";
        auto& input = *box->contentTextView();
        if (!input.isFirstResponder())
            input.becomeFirstResponder();
        while (!input.text().empty() && input.text() != box->placeHolder().value_or(""))
            input.deleteBackward();
        input.insertText(text);
        settle(0.1);
        tapView(*box->sureButton());
        settle(1);
    }
    void type(ui::TextView& input, const std::string& text)
    {
        if (!input.isFirstResponder())
            input.becomeFirstResponder();
        input.insertText(text);
        settle(0.1);
    }

    // The alert on top, if one is shown.
    std::shared_ptr<ui::AlertController> alertOnTop() const
    {
        return std::dynamic_pointer_cast<ui::AlertController>(topScreen());
    }
    void tapAlertButton(ui::AlertController& alert, const std::string& title)
    {
        // The loading display's fade ends first.
        settle(0.5);
        for (auto& action : alert.actions())
            if (action->title() == title) {
                tapView(*alert.buttonForAction(*action));
                settle();
                return;
            }
        ADD_FAILURE() << "no button " << title;
    }

    platform::Json lastCreateContent(const char* path) const
    {
        auto r = server.lastRequest(path);
        return r ? platform::parseJson(r->param("jsonContent")).value_or(platform::Json()) : platform::Json();
    }
    size_t creates(const char* path) const { return server.requestCount(path); }
    bool waitCreates(const char* path, size_t count = 1)
    {
        return waitSettling([&] { return creates(path) >= count && delivered(); });
    }
    // Moves the manual clock only until `sent` holds (the composer's own
    // success), then waits for the service's record of the create without
    // moving it: what the composer does a while after its success is then
    // timed from the success, however late a busy server records the call.
    bool waitSentThenCreates(const std::function<bool()>& sent, const char* path, size_t count = 1)
    {
        return waitSettling(sent) && loop().runUntil([&] { return creates(path) >= count && delivered(); }, 10);
    }

    Account::Ptr me;

private:
    std::mutex m_uploadsMutex;
    std::map<std::string, int> m_failing;
    int m_failNext = 0;
    std::vector<std::string> m_uploadNames;
};
