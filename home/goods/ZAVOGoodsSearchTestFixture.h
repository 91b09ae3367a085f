#pragma once
// Base of the goods search's tests: the home fixture (service stand-in with
// the sample replies, key window on the manual clock, router, signed-in
// user), an empty pasteboard and trade-kit record, goods rows and search
// replies as the service sends them, the link service and link chains on
// the stand-in, and the page pushed as the router pushes it.
#include "frame/viewadditions/UIScrollViewDropspin.h"
#include "home/ZAVOHomeTestFixture.h"
#include "home/goods/ZAVOCateItemSearchViewController.h"
#include "home/goods/ZAVOHotwordTableView.h"
#include "home/goods/ZAVOSearchCategoryView.h"
#include "home/goods/ZAVOSearchResultCell.h"
#include "platform/foundation/Digest.h"
#include "platform/sdk/TaeSDK.h"
#include "platform/ui/controls/AlertController.h"
#include "platform/ui/core/Application.h"
#include "platform/ui/text/Pasteboard.h"
#include "service/search/HotWordsDTO.h"
#include "service/shop/CateItem.h"

#include <atomic>
#include <future>
#include <memory>
#include <string>
#include <vector>

class ZAVOGoodsSearchTestFixture : public ZAVOHomeTestFixture {
protected:
    using Page = ZAVOCateItemSearchViewController;
    static constexpr const char* kLinkPath = "/tburl/extract.json";
    static constexpr const char* kSearchPath = "/market/item/search.json";
    static constexpr const char* kHotWordsPath = "/rest/hotWords/list.json";

    void SetUp() override
    {
        ZAVOHomeTestFixture::SetUp();
        ui::Pasteboard::general().reset();
        platform::sdk::TaeSDK::log().clear();
        signIn();
    }
    void TearDown() override
    {
        searchPage.reset();
        ui::Pasteboard::general().reset();
        ZAVOHomeTestFixture::TearDown();
    }

    // --- replies ------------------------------------------------------------
    // A good as the search service sends it.
    static platform::Json goodsRow(int i, platform::Json extra = platform::Json::object())
    {
        platform::Json row {
            { "tbItemId", std::to_string(520000 + i) },
            { "title", "婴儿连体衣 " + std::to_string(i) },
            { "pics", platform::Json::array({ "http://127.0.0.1:1/none.png" }) },
            { "price", "89.00" },
            { "umpPrice", "59.00" },
            { "coins", 30 },
            { "monthlySales", 100 + i },
            { "location", "浙江 杭州" },
            { "sellerNick", "萌宝母婴小店" },
            { "itemType", 1 },
            { "isTk", 1 },
            { "taobaoPid", "mm_1_2_" + std::to_string(i) },
        };
        for (auto& [k, v] : extra.items())
            row[k] = v;
        return row;
    }
    static platform::Json goodsPage(int count, int first = 0)
    {
        platform::Json rows = platform::Json::array();
        for (int i = 0; i < count; ++i)
            rows.push_back(goodsRow(first + i));
        return rows;
    }
    // A search reply: the page's goods and the keywords (none: no key).
    static devservice::Reply searchReply(const platform::Json& rows, const std::optional<std::string>& keywords = "婴儿 连体衣")
    {
        platform::Json body { { "code", 0 }, { "result", rows } };
        if (keywords)
            body["keywords"] = *keywords;
        return devservice::Reply::json(body.dump());
    }
    void routeSearch(const platform::Json& rows, const std::optional<std::string>& keywords = "婴儿 连体衣")
    {
        server.route("POST", kSearchPath, searchReply(rows, keywords));
    }
    // The link service's answer: a link (a path on the stand-in or a whole
    // address) and a keyword, either may be left out.
    void routeLink(const std::optional<std::string>& link, const std::optional<std::string>& keyword)
    {
        platform::Json result = platform::Json::object();
        if (link)
            result["key"] = *link;
        if (keyword)
            result["value"] = *keyword;
        server.route("POST", kLinkPath, entitytest::ok(result));
    }
    static devservice::Reply redirect(const std::string& location, int status = 302)
    {
        devservice::Reply reply(status, "text/html", "<html>moved</html>");
        reply.headers.push_back({ "Location", location });
        return reply;
    }
    static devservice::Reply itemPage() { return devservice::Reply(200, "text/html", "<html><body>宝贝详情</body></html>"); }

    // The link service answering `held` only once the test opens its gate
    // (with `heldResult`), every other text at once with `result`.
    struct GatedLinkService {
        std::promise<void> gate;
        std::shared_future<void> opened = gate.get_future().share();
        std::atomic<bool> waiting { false };
        bool isOpen = false;
        void open()
        {
            if (!isOpen)
                gate.set_value();
            isOpen = true;
        }
        ~GatedLinkService() { open(); }
    };
    void routeGatedLink(GatedLinkService& service, const std::string& held, const platform::Json& heldResult,
        const platform::Json& result)
    {
        server.route("POST", kLinkPath, [&service, held = base64(held), heldResult, result](const devservice::RecordedRequest& request) {
            if (request.param("content") != held)
                return entitytest::ok(result);
            service.waiting = true;
            service.opened.wait();
            return entitytest::ok(heldResult);
        });
    }

    // --- the page ---------------------------------------------------------------
    // The page made through the registry and pushed as the router pushes it;
    // waits for what its first appearance sent.
    std::shared_ptr<Page> openSearch(const std::string& keyword = "")
    {
        nav = ui::ViewController::make<ui::NavigationController>(ui::ViewController::make<ZAVOBaseViewController>());
        nav->setNavigationBarHidden(true);
        window->setRootViewController(nav);
        routeFrom(nav);
        settle(0.1);
        ZAVOScreenArguments arguments;
        arguments.set("keyword", keyword);
        searchPage = std::dynamic_pointer_cast<Page>(ZAVOScreenRegistry::shared().makeScreen("ZAVOCateItemSearchViewController", arguments));
        if (!searchPage)
            return nullptr;
        nav->pushViewController(searchPage, false);
        settleSearch();
        return searchPage;
    }
    void settleSearch()
    {
        settle(0.1);
        waitSettling([this] { return delivered(); });
        settle(0.6);
    }
    ui::TableView& results() { return *searchPage->tableView(); }
    std::vector<std::string> shownTitles()
    {
        window->layoutForDisplay();
        std::vector<std::string> titles;
        for (int64_t row = 0; row < searchPage->numberOfRowsInSection(results(), 0); ++row)
            titles.push_back(searchPage->fetchedResultsController()->objectAt<CateItem>({ 0, size_t(row) })->title());
        return titles;
    }
    std::shared_ptr<ui::AlertController> shownAlert()
    {
        // The navigation controller presents for the pages it holds.
        return nav ? std::dynamic_pointer_cast<ui::AlertController>(nav->presentedViewController()) : nullptr;
    }
    // The message of the alert on the page, closed with its "确定"; "" when none.
    std::string takeAlert()
    {
        auto alert = shownAlert();
        if (!alert)
            return "";
        std::string message = alert->message().value_or("");
        EXPECT_EQ(alert->alertTitle(), std::optional<std::string>(Page::kAlertTitle));
        EXPECT_EQ(alert->actions().size(), 1u);
        tapView(*alert->buttonForAction(*alert->actions().front()));
        settle(0.5);
        return message;
    }
    // Types into the search field as the keyboard does, then Search.
    void typeAndSearch(const std::string& text)
    {
        typeAndReturn(text);
        settleSearch();
    }
    // The same without waiting for the replies (a test holds them).
    void typeAndReturn(const std::string& text)
    {
        auto& field = *searchPage->textField();
        if (!field.isFirstResponder())
            tapView(field);
        while (field.hasText())
            field.deleteBackward();
        field.insertText(text);
        field.keyReturn();
        settle(0.1);
    }
    void comeToForeground()
    {
        platform::NotificationCenter::defaultCenter().post(ui::Application::kWillEnterForegroundNotification);
        settleSearch();
    }
    static std::string base64(const std::string& text) { return platform::base64Encode(text); }

    std::shared_ptr<Page> searchPage;
};
