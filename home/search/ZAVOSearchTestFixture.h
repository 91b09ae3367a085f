#pragma once
// Base of the search pages' tests: the home fixture (service stand-in on
// both hosts with the sample replies, key window on the manual clock,
// router and recorders, signed-in user), the main tab bar of recorded tab
// screens in the window, the post cells registered as the community part
// registers them, the destinations recorded, the hot words setting
// cleared, and a search page opened as the router opens it: presented in
// a navigation controller of its own that becomes the router's top.
#include "community/ZAVOCommunityRegistration.h"
#include "frame/router/ZAVOTabBarManage.h"
#include "frame/router/ZAVOUITabBarController.h"
#include "home/ZAVOHomeTestFixture.h"
#include "home/search/ZAVOHomeSearchViewController.h"
#include "home/search/ZAVOSearchQuestionController.h"
#include "home/search/ZAVOSearchQuestionResultTableView.h"
#include "home/search/ZAVOSearchTopicResultTableView.h"
#include "home/search/ZAVOSearchUserResultTableView.h"
#include "service/client/ZAVOError.h"
#include "service/community/Topic.h"
#include "service/questions/Question.h"

#include <atomic>
#include <future>
#include <memory>
#include <string>
#include <vector>

class ZAVOSearchTestFixture : public ZAVOHomeTestFixture {
protected:
    static constexpr const char* kSearchPath = "/search/rest/search.json";
    static constexpr const char* kWordsPath = "/search/rest/words.json";
    static constexpr const char* kTopicSearchPath = "/rest/topic/search.json";
    static constexpr const char* kUserSearchPath = "/rest/user/search/uid.json";

    void SetUp() override
    {
        ZAVOHomeTestFixture::SetUp();
        signIn();
        defaults().removeObjectForKey(ZAVOSearchQuestionResultTableView::kKeywordsSetting);
        // The real search pages in place of the home fixture's recorder; the
        // tab screens and the results' destinations recorded.
        ZAVOCommunityRegistration::registerAll(ZAVOScreenRegistry::shared());
        ZAVOHomeRegistration::registerAll(ZAVOScreenRegistry::shared());
        recordScreens({ "ZAVOHomeViewController", "ZAVOServiceViewController", "ZAVOMainMessageViewController",
            "ZAVOMyProfileViewController", "ZAVOAskGuideViewController", "ZAVOAccountProfileViewController",
            "ZAVOQuestionDetailViewController", "ZAVOTopicDetailViewController" });
        ZAVOTabBarManage::resetForTests();
        tab = ZAVOTabBarManage::sharedInstance().mainViewController();
        window->setRootViewController(tab);
        settle();
    }
    void TearDown() override
    {
        homeSearch.reset();
        questionSearch.reset();
        searchNav.reset();
        tab.reset();
        ZAVOTabBarManage::resetForTests();
        ZAVOHomeTestFixture::TearDown();
    }

    static ZAVOViewControllerTransManage& router() { return ZAVOViewControllerTransManage::sharedInstance(); }

    // --- the pages ------------------------------------------------------------------
    std::shared_ptr<ZAVOHomeSearchViewController> openHomeSearch()
    {
        router().gotoHomeSearchController();
        settleSearch();
        searchNav = router().topViewController();
        homeSearch = searchNav ? std::dynamic_pointer_cast<ZAVOHomeSearchViewController>(searchNav->viewControllers().front()) : nullptr;
        return homeSearch;
    }
    std::shared_ptr<ZAVOSearchQuestionController> openQuestionSearch()
    {
        router().gotoSearchQuestionController();
        settleSearch();
        searchNav = router().topViewController();
        questionSearch = searchNav ? std::dynamic_pointer_cast<ZAVOSearchQuestionController>(searchNav->viewControllers().front()) : nullptr;
        return questionSearch;
    }
    void settleSearch()
    {
        settle(0.1);
        waitSettling([this] { return delivered(); });
        settle(0.7);
    }

    // --- typing, as the window shell delivers keys to the first responder ----------
    static void type(const std::string& text)
    {
        if (auto responder = ui::View::currentFirstResponder())
            responder->insertText(text);
    }
    void clearBar(ui::SearchBar& bar)
    {
        if (!bar.isFirstResponder())
            tapView(*bar.searchField());
        while (bar.searchField()->hasText())
            bar.searchField()->deleteBackward();
    }
    // Focuses the bar with a tap, replaces its text and presses Search.
    void typeAndSearch(ui::SearchBar& bar, const std::string& text)
    {
        clearBar(bar);
        type(text);
        if (auto responder = ui::View::currentFirstResponder())
            responder->keyReturn();
        settleSearch();
    }

    // --- what the service received ----------------------------------------------
    std::vector<std::string> sentKeywords(const std::string& path) const
    {
        std::vector<std::string> out;
        for (const auto& request : server.requests(path))
            out.push_back(request.param("keywords"));
        return out;
    }

    // --- replies ------------------------------------------------------------------
    // A question search reply: `count` questions numbered from `first`, the
    // split words `words`.
    static platform::Json questionResults(int count, int first, std::vector<std::string> words = { "宝宝" },
        const std::string& text = "宝宝湿疹怎么办")
    {
        platform::Json rows = platform::Json::array();
        for (int i = 0; i < count; ++i)
            rows.push_back(questionRow(5000 - first - i, { { "questionId", "sq-" + std::to_string(first + i) },
                                                            { "content", text + " " + std::to_string(first + i) } }));
        return { { "searchType", 1 }, { "spiltWords", words }, { "resultList", rows } };
    }
    static platform::Json topicRow(const std::string& id, int64_t seqId, bool isTop, const std::string& title)
    {
        return { { "topicId", id }, { "seqId", seqId }, { "title", title }, { "content", title + "，大家怎么看？" },
            { "boardId", 12 }, { "postTime", "2026-12-14 09:12:00" }, { "isTop", isTop }, { "viewCount", 10 },
            { "commentCount", 2 }, { "city", "浙江省-杭州市" },
            { "user", { { "uid", 100231 }, { "nickname", "小雨妈妈" } } }, { "attachmentList", platform::Json::array() } };
    }
    static platform::Json topicResults(const platform::Json& rows, std::vector<std::string> words = { "辅食" })
    {
        return { { "searchType", 2 }, { "spiltWords", words }, { "resultList", rows } };
    }

    std::shared_ptr<ZAVOUITabBarController> tab;
    std::shared_ptr<ui::NavigationController> searchNav;
    std::shared_ptr<ZAVOHomeSearchViewController> homeSearch;
    std::shared_ptr<ZAVOSearchQuestionController> questionSearch;
};
