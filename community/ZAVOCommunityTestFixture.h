#pragma once
// Base of the community area's tests: the router fixture (service stand-in
// with the sample replies, a 375 x 667 key window on the manual clock,
// destinations recorded), the device in China Standard Time, the count
// poll kept quiet, the area's screens registered, a navigation stack in the
// window that the router pushes onto, and service rows of posts and boards.
#include "community/ZAVOCommunityRegistration.h"
#include "frame/router/ZAVOPromptLoginView.h"
#include "frame/router/ZAVORouterTestFixture.h"
#include "platform/foundation/TimeZone.h"
#include "platform/net/HttpOperation.h"
#include "platform/ui/images/ImageLoader.h"
#include "platform/ui/navigation/NavigationController.h"
#include "service/community/Board.h"
#include "service/community/Topic.h"
#include "service/support/ZAVOEntityTestSupport.h"

#include <memory>
#include <string>
#include <vector>

class ZAVOCommunityTestFixture : public ZAVORouterTestFixture {
protected:
    void SetUp() override
    {
        ZAVORouterTestFixture::SetUp();
        ui::ImageLoader::shared().clearMemory();
        ui::ImageLoader::shared().clearFailedURLs();
        noteUndelivered();
        platform::TimeZone::setDefault(*platform::TimeZone::named("Asia/Shanghai"));
        // The count poll would set the counters from the sample reply.
        server.route("*", "/rest/answer/util/count.json", entitytest::serviceError(-1));
        ZAVOCommunityRegistration::registerAll(registry());
        recordScreens({ "ZAVOAccountProfileViewController", "ZAVOTopicDetailViewController",
            "ZAVOBoardTopicListViewController", "ZAVOBaseWebViewController", "ZAVOQuestionsViewController" });
        nav = makeRootStack();
        settle();
    }
    void TearDown() override
    {
        server.releaseAll();
        waitSettling([this] { return delivered(); }, 5);
        nav.reset();
        ZAVORouterTestFixture::TearDown();
        platform::TimeZone::resetDefault();
    }

    static platform::store::Context& context() { return platform::store::Context::defaultContext(); }
    static platform::UserDefaults& defaults() { return platform::UserDefaults::standard(); }
    static bool loginPrompted() { return ZAVOPromptLoginView::isShowing(); }


    // Lets replies, pictures and animations finish, as before a screenshot.
    void settleAll()
    {
        for (int i = 0; i < 4; ++i) {
            waitDelivered();
            waitSettling([] { return ui::ImageLoader::shared().pendingCount() == 0; });
            // Rows appear (and grow in) when the window lays out, as on a
            // screen's first frame.
            window->layoutForDisplay();
            settle(1);
        }
    }
    // Pushes a screen as the router would and waits for its first requests.
    template<class Screen>
    std::shared_ptr<Screen> push(std::shared_ptr<Screen> screen)
    {
        nav->pushViewController(screen, false);
        settle(0.5);
        waitDelivered();
        settle(0.6);
        return screen;
    }
    // Takes the top screen off (its disappearing runs).
    void pop()
    {
        nav->popViewController(false);
        settle(0.3);
    }

    // --- service rows --------------------------------------------------------
    static platform::Json user(int64_t uid, const std::string& nickname = "糖糖麻麻", int level = 5)
    {
        return { { "uid", uid }, { "nickname", nickname }, { "level", level }, { "isCounsellor", false },
            { "profileImage", "http://127.0.0.1:1/avatar.png" } };
    }
    // A post as the service sends it (no attachments unless `extra` has them).
    static platform::Json topicRow(int64_t seqId, platform::Json extra = platform::Json::object())
    {
        platform::Json row { { "topicId", "t-" + std::to_string(seqId) }, { "seqId", seqId },
            { "title", "帖子" + std::to_string(seqId) }, { "content", "宝宝今天很乖" }, { "boardId", 5 },
            { "postTime", "2026-12-13 10:00:00" }, { "viewCount", 12 }, { "commentCount", 3 }, { "city", "浙江省-杭州市" },
            { "user", user(100000 + seqId % 1000) }, { "attachmentList", platform::Json::array() } };
        for (auto& [k, v] : extra.items())
            row[k] = v;
        return row;
    }
    static platform::Json topicPage(int count, int64_t first)
    {
        platform::Json rows = platform::Json::array();
        for (int i = 0; i < count; ++i)
            rows.push_back(topicRow(first - i));
        return rows;
    }
    // An attachment row; a ".mp4" address is a video.
    static platform::Json attachment(const std::string& attId, const std::string& url)
    {
        bool video = url.ends_with(".mp4");
        return { { "attId", attId }, { "fileName", attId + (video ? ".mp4" : ".jpg") }, { "fileUrl", url },
            { "width", 640 }, { "height", 480 }, { "type", video ? 1 : 0 } };
    }
    // A stored board.
    static Board::Ptr storeBoard(int32_t id, const std::string& name, bool followed = false, bool listed = true)
    {
        auto board = context().insert<Board>();
        board->setBoardId(id);
        board->setBoardName(name);
        board->setBoardDesc(name + "的姐妹们");
        board->setFeedCount(120 + id);
        board->setOrderId(int16_t(id));
        board->setIsSelected(followed);
        board->setIsInitLocalBoard(listed);
        return board;
    }

    std::shared_ptr<ui::NavigationController> nav;

};
