#pragma once
// ZAVOCateItemSearchViewController: the goods search. The user types an
// item's title or keywords, or copies a goods link or share text elsewhere
// and comes back: the text goes to the link service, the link it finds is
// followed as a phone browser follows it, and the search lists the goods
// found with their coin rebate. A sort bar changes the order and opens the
// filter panel; with an empty field and nothing listed the hot words show.
// A row opens the goods through the router's Taobao route.
//
// One lookup counts: every lookup (first appearance, foreground, return
// key, a hot word, a sort tab, the panel, pull-to-refresh) takes a new
// number and cancels the searches still in flight; a reply of an earlier
// number changes nothing, so an older query's goods never replace a newer
// one's and its "未找到商品" never interrupts it. Callbacks hold the page
// weakly; a page that has gone ends its chain.
//
// Links stay on the web: the link service's link and every "Location" must
// be http or https with a host, else the chain ends as "未找到商品" without a
// request; at most 11 link requests per lookup; bodies are dropped. Neither
// the typed or pasted text nor a link is logged.
//
// A search answered with no goods shows "未找到商品" in the list's empty
// area. One the service could not answer (the link service or the search
// failed) says so: the failure's message and, without goods listed, the
// standard failure in the list's place, whose "点击重试" (or a pull) looks
// up again.
//
// Main loop only.
#include "frame/base/ZAVOBaseViewController.h"
#include "frame/base/ZAVOViewControllerProtocol.h"
#include "home/goods/ZAVOCompConditionView.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/store/FetchedResultsController.h"
#include "platform/ui/lists/TableView.h"
#include "platform/ui/text/TextField.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

class CateItem;
class ZAVOHotwordTableView;
class ZAVOSearchCategoryView;
class ZAVOSearchResultCell;

namespace platform::net {
class HttpClient;
}

class ZAVOCateItemSearchViewController : public ZAVOBaseViewController,
                                         public virtual ZAVOViewControllerProtocol,
                                         public virtual ZAVORetrieveMoreProtocol,
                                         public ui::TableViewDataSource,
                                         public ui::TableViewDelegate,
                                         public ui::TextFieldDelegate,
                                         public platform::store::FetchedResultsControllerDelegate {
public:
    using DriectBlock = std::function<void(const std::optional<std::string>& finalLink)>;

    static constexpr const char* kTitle = "搜索";
    static constexpr const char* kPlaceholder = "输入淘宝商品标题或关键字";
    static constexpr const char* kCacheName = "SearchCateItemCache";
    static constexpr const char* kNoResultText = "未找到商品";
    static constexpr const char* kAlertTitle = "禾禾育儿";
    static constexpr const char* kSearchIconImageName = "搜索灰图标";
    // Configuration key of the phone browser's user agent the links are
    // followed with.
    static constexpr const char* kUserAgentKey = "goods_link_user_agent";
    static constexpr int kMaxLinkRequests = 11;
    static constexpr int kMaxSearchAttempts = 3;
    static constexpr double kLinkTimeout = 15;
    static constexpr double kContentTop = 64;
    static constexpr size_t kFirstFetchLimit = 20;

    ZAVOCateItemSearchViewController();
    ~ZAVOCateItemSearchViewController() override;

    // Presets the text to look up (the router calls it before the view
    // loads); an empty keyword presets nothing.
    void initKeyword(const std::string& keyword);

    // --- state --------------------------------------------------------------
    const std::optional<std::string>& searchString() const { return m_searchString; }
    const std::string& keyword() const { return m_keyword; }
    const std::string& urlString() const { return m_urlString; }
    const std::optional<std::string>& pageKeywords() const { return m_pageKeywords; }
    const std::string& orderString() const { return m_orderString; }
    const std::optional<ZAVOCompCondition>& condition() const { return m_condition; }
    bool isFilterSort() const { return m_isFilterSort; }
    int32_t curPage() const { return m_curPage; }
    int32_t retriveNumber() const { return m_retriveNumber; }
    int32_t reDriectCount() const { return m_reDriectCount; }
    bool driectSuccess() const { return m_driectSuccess; }

    // --- views (made on first use) ------------------------------------------
    const std::shared_ptr<ui::TableView>& tableView();
    const std::shared_ptr<ui::TextField>& textField() const { return m_textField; }
    const std::shared_ptr<ui::Button>& cancelButton() const { return m_cancelButton; }
    const std::shared_ptr<ZAVOSearchCategoryView>& searchCategoryView();
    bool hasSearchCategoryView() const { return static_cast<bool>(m_searchCategoryView); }
    const std::shared_ptr<ZAVOCompConditionView>& compconditionView() const { return m_compconditionView; }
    const std::shared_ptr<ZAVOHotwordTableView>& hotwordTableView() const { return m_hotwordTableView; }
    const std::shared_ptr<platform::store::FetchedResultsController>& fetchedResultsController();

    // --- page operations ----------------------------------------------------
    void registerForNotifications();
    void appendSearchBar();
    void configLoadMoreLabelForInfiniteScrollingView();
    void restSearchResultView(bool showResults);
    void retrieveKeywords();
    void restConditionPrice();
    void showCompconditionView();
    void setSearchResultCell(ZAVOSearchResultCell& cell, const ui::IndexPath& indexPath);

    // --- lookup -------------------------------------------------------------
    void retrieveCateItemDetailUrl();
    void retrieveRedriectUrlString(const std::string& urlString, DriectBlock driectBlock);
    void retriveCateIteDetailWithUrlString(const std::string& urlString);
    void retrieveSearchCateItemOfSortString();
    void refresh() override;
    void retrieveMore() override;
    void showSearchNoResult();
    void showRetrieveErrorMessage(const std::string& message);

    // --- table --------------------------------------------------------------
    int64_t numberOfSectionsInTableView(ui::TableView& tableView) override;
    int64_t numberOfRowsInSection(ui::TableView& tableView, int64_t section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    double heightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

    // --- store changes ------------------------------------------------------
    void controllerWillChangeContent(platform::store::FetchedResultsController& controller) override;
    void controllerDidChangeSection(platform::store::FetchedResultsController& controller,
        const platform::store::SectionInfo& section, size_t sectionIndex, platform::store::ChangeType type) override;
    void controllerDidChangeObject(platform::store::FetchedResultsController& controller,
        const platform::store::ObjectPtr& object, std::optional<platform::store::IndexPath> indexPath,
        platform::store::ChangeType type, std::optional<platform::store::IndexPath> newIndexPath) override;
    void controllerDidChangeContent(platform::store::FetchedResultsController& controller) override;

    // --- search field -------------------------------------------------------
    bool textFieldShouldBeginEditing(ui::TextField& field) override;
    bool shouldChangeCharactersInRange(ui::TextField& field, ui::Range range, const std::string& replacement) override;
    bool textFieldShouldReturn(ui::TextField& field) override;
    bool textFieldShouldClear(ui::TextField& field) override;

    ui::StatusBarStyle preferredStatusBarStyle() const override { return ui::StatusBarStyle::Default; }
    std::string className() const override { return "ZAVOCateItemSearchViewController"; }

    // Deletes every goods-search result of the store.
    static void deleteSearchResults();

    // What the link service's result gives: the keyword and the link, each
    // only when it is a text; nothing when neither is.
    struct LinkServiceResult {
        std::optional<std::string> keyword;
        std::optional<std::string> link;
    };
    static std::optional<LinkServiceResult> readLinkServiceResult(const std::optional<platform::Json>& result);
    // The address a link request may go to: an http or https address with a
    // host, else nothing.
    static std::optional<std::string> requestableLink(const std::string& link);
    // Where a redirect of `answered` leads: its "Location" resolved against
    // `answered`, when that is a requestable link.
    static std::optional<std::string> redirectTarget(const std::string& answered, const std::optional<std::string>& location);

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    using Weak = std::weak_ptr<ZAVOCateItemSearchViewController>;
    Weak weakSelf();
    // After an answered search: "未找到商品" in the empty list, or nothing.
    void showFoundNothing();
    // "未找到商品" goes from the list, if it shows.
    void hideFoundNothing();
    bool foundNothingShown();
    // A search that could not be made: its message, and without goods the
    // standard failure in the list's place, whose retry runs `again`.
    void searchFailed(const platform::Error& error, std::function<void()> again);
    // The page while it lives and `lookup` is still the current lookup.
    static std::shared_ptr<ZAVOCateItemSearchViewController> current(const Weak& weak, uint64_t lookup);
    // A new lookup number; the searches and link requests of earlier ones
    // are cancelled.
    uint64_t beginLookup();
    void startSearchFromField();
    void showResultControls(bool shows);
    void searchFirstPage(std::function<void(const std::optional<std::string>& keywords)> success,
        std::function<void(const platform::Error& error)> failure);
    bool hasResults();
    double contentTop() const;

    std::shared_ptr<ui::TableView> m_tableView;
    std::shared_ptr<ui::TextField> m_textField;
    std::shared_ptr<ui::Button> m_cancelButton;
    std::optional<std::string> m_searchString;
    std::string m_keyword;
    std::string m_urlString;
    std::optional<std::string> m_pageKeywords;
    std::string m_orderString;
    std::optional<ZAVOCompCondition> m_condition;
    bool m_isFilterSort = false;
    int32_t m_curPage = 0;
    int32_t m_retriveNumber = 0;
    int32_t m_reDriectCount = 0;
    bool m_driectSuccess = false;
    uint64_t m_lookup = 0;
    platform::NotificationCenter::Token m_observer;
    std::shared_ptr<platform::store::FetchedResultsController> m_fetchedResultsController;
    std::shared_ptr<ZAVOSearchCategoryView> m_searchCategoryView;
    std::shared_ptr<ZAVOCompConditionView> m_compconditionView;
    std::shared_ptr<ZAVOHotwordTableView> m_hotwordTableView;
    std::shared_ptr<platform::net::HttpClient> m_linkClient;
};
