#pragma once
// ZAVOSearchQuestionController: the question search of the Q&A page: a
// search bar ("请输入查询关键字", focused at once) and "取消" in the title bar
// over one ZAVOSearchQuestionResultTableView. The keyboard's search button
// searches the bar's text; editing fades the no-result view out; "取消"
// makes the main tab's navigation controller the router's top again and
// closes the page. A memory warning while the page is out of the window
// drops the list and the view (both are made again when the view next
// loads). The router presents it in a navigation controller of its own,
// which becomes its top. Made with a keyword it searches at once as if
// typed. Main loop only.
#include "frame/base/ZAVOBaseViewController.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/text/SearchBar.h"

#include <memory>
#include <optional>
#include <string>

class ZAVOSearchQuestionResultTableView;

class ZAVOSearchQuestionController : public ZAVOBaseViewController, public ui::SearchBarDelegate {
public:
    static constexpr const char* kPlaceholder = "请输入查询关键字";

    ZAVOSearchQuestionController();
    ~ZAVOSearchQuestionController() override;

    void setInitialKeyword(const std::string& keyword) { m_initialKeyword = keyword; }

    void searchBarSearchButtonClicked(ui::SearchBar& searchBar) override;
    void searchBarTextDidBeginEditing(ui::SearchBar& searchBar) override;
    void cancelButtonOnClick();
    void didReceiveMemoryWarning();

    const std::shared_ptr<ui::SearchBar>& searchBar() const { return m_searchBar; }
    const std::shared_ptr<ui::Button>& cancelButton() const { return m_cancelButton; }
    // Made on first use.
    const std::shared_ptr<ZAVOSearchQuestionResultTableView>& aTableView();
    bool hasTableView() const { return static_cast<bool>(m_tableView); }

    std::string className() const override { return "ZAVOSearchQuestionController"; }

protected:
    void viewDidLoad() override;
    void viewWillDisappear(bool animated) override;

private:
    std::shared_ptr<ui::SearchBar> m_searchBar;
    std::shared_ptr<ui::Button> m_cancelButton;
    std::shared_ptr<ZAVOSearchQuestionResultTableView> m_tableView;
    std::optional<std::string> m_initialKeyword;
    platform::NotificationCenter::Token m_memoryObserver;
};
