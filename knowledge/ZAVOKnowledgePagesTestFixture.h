#pragma once
// Base of the tests of the knowledge area's pages (catalogue, tips,
// article, tools, lists): the knowledge fixture with these pages registered
// for real, the destinations of other areas recorded, the share sheet and
// the outside parties' stand-ins fresh, and helpers that wait for the
// service's replies and find what the window shows.
#include "frame/widgets/ZAVOShareView.h"
#include "knowledge/ZAVOArticleDetailViewController.h"
#include "knowledge/ZAVOKnowledgeTestFixture.h"
#include "platform/sdk/QQApiInterface.h"
#include "platform/sdk/WXApi.h"
#include "platform/ui/core/ShownTextsTestSupport.h"
#include "platform/ui/images/ImageLoader.h"
#include "platform/ui/text/Label.h"

#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

class ZAVOKnowledgePagesTestFixture : public ZAVOKnowledgeTestFixture {
protected:
    void SetUp() override
    {
        ZAVOKnowledgeTestFixture::SetUp();
        ZAVOKnowledgeRegistration::registerAll(registry());
        recordScreens({ "ZAVOTopicDetailViewController", "ZAVOTopicReplyViewController" });
        platform::sdk::WXApi::resetForTests();
        platform::sdk::WXApi::registerApp("wx0000000000000001");
        platform::sdk::QQApiInterface::resetForTests();
        ZAVOShareView::resetForTests();
        ZAVOArticleDetailViewController::resetForTests();
        m_picturesBefore = ui::ImageLoader::shared().pendingCount();
    }
    void TearDown() override
    {
        ZAVOShareView::resetForTests();
        ZAVOKnowledgeTestFixture::TearDown();
    }

    // The screen on top of the navigation stack, as its class.
    template<class Screen>
    std::shared_ptr<Screen> top() const
    {
        return std::dynamic_pointer_cast<Screen>(nav->topViewController());
    }
    // Waits for the replies on their way, letting the clock run.
    void settleReplies()
    {
        waitSettling([this] { return delivered(); });
        settle(0.6);
        waitSettling([this] { return delivered(); });
    }

    // Waits for the replies and the pictures this test asked for (the
    // shared loader may still hold loads an earlier test left waiting).
    bool picturesArrived() const { return delivered() && ui::ImageLoader::shared().pendingCount() <= m_picturesBefore; }
    bool settlePictures()
    {
        bool done = waitSettling([this] { return picturesArrived(); });
        settle(1);
        return done;
    }

    // Every label text of the window's views, in tree order.
    std::vector<std::string> windowTexts() const { return ui::shownTexts(*window); }
    bool windowShows(const std::string& text) const
    {
        for (const auto& t : windowTexts())
            if (t == text)
                return true;
        return false;
    }

private:
    size_t m_picturesBefore = 0;
};
