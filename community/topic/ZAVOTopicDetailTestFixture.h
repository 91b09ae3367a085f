#pragma once
// Base of the tests of a post's page: the community fixture with the real
// post and subject pages registered (the other destinations recorded: the
// reply composer, login, the board page), the share sheet, the outside
// libraries' stand-ins and the server configuration forgotten around each
// test, and a post with `count` replies served by page ("curPage") and
// after a mark ("minSeqId") as the service does.
#include "community/ZAVOCommunityTestFixture.h"
#include "community/topic/ZAVOTopicDetailHeadView.h"
#include "community/topic/ZAVOTopicDetailTableView.h"
#include "community/topic/ZAVOTopicDetailViewController.h"
#include "frame/widgets/ZAVOReceivedReplyCell.h"
#include "frame/widgets/ZAVOShareView.h"
#include "platform/sdk/WXApi.h"
#include "platform/ui/controls/AlertController.h"
#include "platform/ui/controls/HUD.h"
#include "service/community/TopicReply.h"
#include "service/social/ZAVOQQHTTPClient.h"
#include "service/system/SysConfig.h"

#include <cstdio>
#include <string>
#include <vector>

class ZAVOTopicDetailTestFixture : public ZAVOCommunityTestFixture {
protected:
    static constexpr const char* kDetailPath = "/rest/topic/detail.json";
    static constexpr const char* kRepliesPath = "/rest/post/list.json";
    static constexpr const char* kBoardPath = "/rest/board/detail.json";

    void SetUp() override
    {
        ZAVOCommunityTestFixture::SetUp();
        ZAVOShareView::resetForTests();
        SysConfig::resetForTests();
        ZAVOQQHTTPClient::resetSharedClient();
        platform::Configuration::shared().setOverride("share_picture_host", server.url("pic/"));
        platform::sdk::WXApi::registerApp("wx0000000000000001");
        // The real pages in place of the fixture's recorders.
        ZAVOCommunityRegistration::registerAll(registry());
        recordScreens({ "ZAVOTopicReplyViewController", "ZAVOLoginViewController", "ZAVOBoardTopicListViewController" });
        // The once-a-day automatic shares stay quiet.
        server.route("*", "/rest/user/share/sync.json", entitytest::serviceError(-1));
        server.route("GET", kBoardPath, entitytest::ok(platform::Json { { "boardId", 5 }, { "boardName", "辅食天地" } }));
    }
    void TearDown() override
    {
        ZAVOShareView::resetForTests();
        SysConfig::resetForTests();
        ZAVOQQHTTPClient::resetSharedClient();
        ZAVOCommunityTestFixture::TearDown();
    }

    // A reply as the service sends it; reply n was posted n minutes after 10:00.
    static platform::Json replyRow(const std::string& topicId, int64_t n)
    {
        char time[64];
        std::snprintf(time, sizeof time, "2026-12-14 %02lld:%02lld:00", 10 + (long long)n / 60, (long long)n % 60);
        return { { "postId", topicId + "-r" + std::to_string(n) }, { "seqId", 90000 + n }, { "topicId", topicId },
            { "postTime", time }, { "content", "第" + std::to_string(n) + "条回复" }, { "user", user(200000 + n % 7) },
            { "attachmentList", platform::Json::array() } };
    }
    // The post `topicId` (list type from the reply: 0) with `comments` as its
    // count and `replies` replies on the service, 20 a page.
    void routeTopic(const std::string& topicId, int64_t comments, int64_t replies,
        platform::Json extra = platform::Json::object())
    {
        platform::Json topic = topicRow(7, { { "topicId", topicId }, { "commentCount", comments } });
        for (auto& [k, v] : extra.items())
            topic[k] = v;
        server.route("GET", kDetailPath, entitytest::ok(topic));
        server.route("GET", kRepliesPath, [topicId, replies](const devservice::RecordedRequest& r) {
            platform::Json rows = platform::Json::array();
            if (r.hasParam("minSeqId")) {
                int64_t mark = std::stoll(r.param("minSeqId"));
                for (int64_t n = 1; n <= replies && rows.size() < 20; ++n)
                    if (90000 + n > mark)
                        rows.push_back(replyRow(topicId, n));
            } else {
                int64_t page = std::stoll(r.param("curPage"));
                for (int64_t n = (page - 1) * 20 + 1; n >= 1 && n <= replies && n <= page * 20; ++n)
                    rows.push_back(replyRow(topicId, n));
            }
            return entitytest::ok(rows);
        });
    }

    // The page of a post, opened by the router, once its replies came.
    std::shared_ptr<ZAVOTopicDetailViewController> openPage(const std::string& topicId, int64_t type = 1)
    {
        router().goToTopicDetailViewControllerWithTopicId(topicId, type);
        waitSettling([this] { return delivered(); });
        settle();
        waitSettling([this] { return delivered(); });
        return std::dynamic_pointer_cast<ZAVOTopicDetailViewController>(nav->topViewController());
    }
    static ZAVOTopicDetailTableView& list(ZAVOTopicDetailViewController& page) { return *page.tableView(); }
    static ui::TableView& table(ZAVOTopicDetailViewController& page) { return *list(page).tableview(); }
    std::shared_ptr<ZAVOReceivedReplyCell> cellAt(ZAVOTopicDetailViewController& page, int64_t row)
    {
        auto& t = table(page);
        t.scrollToRowAtIndexPath({ 0, row }, ui::TableViewScrollPosition::Top, false);
        window->layoutForDisplay();
        return std::dynamic_pointer_cast<ZAVOReceivedReplyCell>(t.cellForRowAtIndexPath({ 0, row }));
    }
    // The floor numbers of the rows, top to bottom.
    std::vector<int64_t> floors(ZAVOTopicDetailViewController& page)
    {
        std::vector<int64_t> shown;
        int64_t rows = table(page).numberOfRowsInSection(0);
        for (int64_t row = 0; row < rows; ++row) {
            auto cell = cellAt(page, row);
            shown.push_back(cell ? cell->floorIndex() : -1);
        }
        return shown;
    }
    // The post ids of the rows, top to bottom.
    std::vector<std::string> rowIds(ZAVOTopicDetailViewController& page)
    {
        std::vector<std::string> ids;
        int64_t rows = table(page).numberOfRowsInSection(0);
        for (int64_t row = 0; row < rows; ++row)
            if (auto reply = std::dynamic_pointer_cast<TopicReply>(list(page).objectAtIndexPath({ 0, row })))
                ids.push_back(reply->postId());
        return ids;
    }
    std::shared_ptr<ui::AlertController> presentedAlert() const
    {
        std::shared_ptr<ui::ViewController> top = nav->presentedViewController();
        while (top && top->presentedViewController())
            top = top->presentedViewController();
        return std::dynamic_pointer_cast<ui::AlertController>(top);
    }
    void tapMore(ZAVOTopicDetailViewController& page)
    {
        tapView(*page.titleView()->rightButton());
        settle();
    }
    // Without making the sheet (made, it dims the window).
    bool sheetShowing() const
    {
        for (auto& v : window->subviews())
            if (dynamic_cast<ZAVOShareView*>(v.get()) && !v->isHidden())
                return true;
        return false;
    }
};
