#pragma once
// Base of the home area's tests: the screen fixture (service stand-in,
// key window on the manual clock, router and recorders, signed-in user),
// the questions area's screens (the feed's question rows) and the home page
// registered and its advertisement step made new, the
// destinations of other parts recorded, the talent list empty unless a
// test gives one, feed rows as the service sends them, and the home page
// opened in a navigation controller as the tab bar shows it.
#include "frame/core/ZAVOFrameActions.h"
#include "frame/router/ZAVOScreenTestFixture.h"
#include "home/ZAVOHomeRegistration.h"
#include "home/ZAVOHomeTableView.h"
#include "home/ZAVOHomeViewController.h"
#include "platform/ui/navigation/NavigationController.h"
#include "questions/ZAVOQuestionsRegistration.h"
#include "service/home/Feed.h"

#include <memory>
#include <string>

class ZAVOHomeTestFixture : public ZAVOScreenTestFixture {
protected:
    static constexpr const char* kFeedPath = "/rest/feed/list/v2.json";
    static constexpr const char* kTalentPath = "/rest/recomment/list.json";
    static constexpr const char* kFollowPath = "/rest/follow/create/batch.json";
    static constexpr const char* kTodayPath = "/rest/article/today/detail_2.json";

    void SetUp() override
    {
        ZAVOScreenTestFixture::SetUp();
        ZAVOQuestionsRegistration::registerAll(ZAVOScreenRegistry::shared());
        ZAVOHomeRegistration::registerAll(ZAVOScreenRegistry::shared());
        ZAVOHomeViewController::resetAdvertisementForTests();
        recordScreens({ "ZAVOHomeSearchViewController", "ZAVOQuestionDetailViewController", "ZAVOTopicDetailViewController",
            "ZAVOSubjectDetailViewController", "ZAVOBaseWebViewController", "ZAVOAskQuestionViewController",
            "ZAVOAskDoctorViewController", "ZAVOMyZAVOBoardViewController", "ZAVOKnowLedgeViewController" });
        recordActions({ ZAVOFrameActions::kPageBegin, ZAVOFrameActions::kPageEnd, ZAVOFrameActions::kGotoLogin });
        server.route("GET", kTalentPath, entitytest::ok(platform::Json::array()));
    }
    void TearDown() override
    {
        page.reset();
        nav.reset();
        ZAVOHomeViewController::resetAdvertisementForTests();
        ZAVOScreenTestFixture::TearDown();
    }

    // A feed entry as the service sends it.
    static platform::Json feedRow(int64_t feedId, int type, platform::Json extra = platform::Json::object())
    {
        platform::Json row {
            { "pkId", "f-" + std::to_string(feedId) },
            { "feedId", feedId },
            { "feedType", type },
            { "feedActType", 0 },
            { "referId", "r" + std::to_string(feedId) },
            { "title", "标题" + std::to_string(feedId) },
            { "content", "内容" + std::to_string(feedId) + "：宝宝今天第一次翻身了" },
            { "postTime", "2026-12-14 03:00:00" },
            { "viewCount", 12 },
            { "commentCount", 3 },
            { "city", "浙江省-杭州市" },
            { "fromUser", { { "uid", 100000 + feedId }, { "nickname", "妈妈" + std::to_string(feedId) }, { "city", "浙江省-杭州市-西湖区" } } },
            { "attachmentList", platform::Json::array() },
        };
        for (auto& [k, v] : extra.items())
            row[k] = v;
        return row;
    }
    // `count` one-line entries, feedId from `first` down.
    static platform::Json feedPage(int count, int64_t first)
    {
        platform::Json rows = platform::Json::array();
        for (int i = 0; i < count; ++i)
            rows.push_back(feedRow(first - i, 1));
        return rows;
    }
    void routeFeed(const platform::Json& rows) { server.route("GET", kFeedPath, entitytest::ok(rows)); }

    // The home page made through the registry, shown as the tab bar's
    // first tab shows it; waits for its first replies.
    std::shared_ptr<ZAVOHomeViewController> openHome()
    {
        page = std::dynamic_pointer_cast<ZAVOHomeViewController>(ZAVOScreenRegistry::shared().makeScreen("ZAVOHomeViewController"));
        if (!page)
            return nullptr;
        nav = ui::ViewController::make<ui::NavigationController>(page);
        nav->setNavigationBarHidden(true);
        window->setRootViewController(nav);
        routeFrom(nav);
        settle();
        waitSettling([this] { return delivered(); });
        settle();
        return page;
    }
    ZAVOHomeTableView& feed() { return *page->tableView(); }
    ui::TableView& table() { return *page->tableView()->tableview(); }
    // The visible cells' class names from the top.
    std::vector<std::string> shownCells()
    {
        window->layoutForDisplay();
        std::vector<std::string> names;
        for (int64_t row = 0; row < feed().numberOfRowsInSection(table(), 0); ++row)
            if (auto cell = feed().cellForRowAtIndexPath(table(), { 0, row }))
                names.push_back(cell->className());
            else
                names.push_back("");
        return names;
    }

    std::shared_ptr<ZAVOHomeViewController> page;
    std::shared_ptr<ui::NavigationController> nav;
};
