#pragma once
// ZAVOHomeSearchViewController: the home tab's search. One search bar
// ("请输入查询关键字或用户uid", focused at once) serves three segments:
// questions ("搜提问"), posts ("搜帖子") and a user by uid ("搜宝妈"). Before
// a search a panel of the three icons shows; an icon searches the bar's
// text as typed in its segment and shows that segment's list. The
// keyboard's search button searches the segment whose list shows
// (questions when none does); emptying the bar brings the panel back;
// editing fades every no-result view out; "取消" makes the main tab's
// navigation controller the router's top again and closes the page.
//
// The router presents it in a navigation controller of its own, which
// becomes the router's top, so what a result opens is pushed there. Made
// with a keyword (and a segment 1..3) it searches at once as if typed.
// Main loop only.
#include "frame/base/ZAVOBaseViewController.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/text/Label.h"
#include "platform/ui/text/SearchBar.h"

#include <array>
#include <memory>
#include <optional>
#include <string>

class ZAVOSearchQuestionResultTableView;
class ZAVOSearchResultList;
class ZAVOSearchTopicResultTableView;
class ZAVOSearchUserResultTableView;

class ZAVOHomeSearchViewController : public ZAVOBaseViewController, public ui::SearchBarDelegate {
public:
    static constexpr const char* kPlaceholder = "请输入查询关键字或用户uid";
    static constexpr const char* kQuestionIcon = "搜提问";
    static constexpr const char* kTopicIcon = "搜帖子";
    static constexpr const char* kUserIcon = "搜宝妈";
    static constexpr double kPanelHeight = 150;

    ZAVOHomeSearchViewController();
    ~ZAVOHomeSearchViewController() override;

    // A keyword to search as soon as the page has loaded, in `segment`
    // (1..3) or as the keyboard's search button would.
    void setInitialSearch(const std::string& keyword, std::optional<int> segment);

    void leftButtonOnClick() { searchInSegment(1); }
    void centerButtonOnClick() { searchInSegment(2); }
    void rightButtonOnClick() { searchInSegment(3); }

    void searchBarSearchButtonClicked(ui::SearchBar& searchBar) override;
    void textDidChange(ui::SearchBar& searchBar, const std::string& searchText) override;
    void searchBarTextDidBeginEditing(ui::SearchBar& searchBar) override;
    void cancelButtonOnClick();

    const std::shared_ptr<ui::SearchBar>& searchBar() const { return m_searchBar; }
    const std::shared_ptr<ui::View>& searchView() const { return m_searchView; }
    const std::shared_ptr<ui::Button>& cancelButton() const { return m_cancelButton; }
    // The icons and captions, left to right.
    const std::shared_ptr<ui::Button>& iconButton(int segment) const { return m_iconButtons.at(size_t(segment - 1)); }
    const std::shared_ptr<ui::Label>& captionLabel(int segment) const { return m_captions.at(size_t(segment - 1)); }
    const std::shared_ptr<ZAVOSearchQuestionResultTableView>& questionResultTableView() const { return m_questionList; }
    const std::shared_ptr<ZAVOSearchTopicResultTableView>& topicResultTableView() const { return m_topicList; }
    const std::shared_ptr<ZAVOSearchUserResultTableView>& userResultTableView() const { return m_userList; }

    std::string className() const override { return "ZAVOHomeSearchViewController"; }

protected:
    void viewDidLoad() override;

private:
    void searchInSegment(int segment);
    ZAVOSearchResultList* listOf(int segment) const;
    void makeSearchView();

    std::shared_ptr<ui::SearchBar> m_searchBar;
    std::shared_ptr<ui::View> m_searchView;
    std::shared_ptr<ui::Button> m_cancelButton;
    std::array<std::shared_ptr<ui::Button>, 3> m_iconButtons;
    std::array<std::shared_ptr<ui::Label>, 3> m_captions;
    std::shared_ptr<ZAVOSearchQuestionResultTableView> m_questionList;
    std::shared_ptr<ZAVOSearchTopicResultTableView> m_topicList;
    std::shared_ptr<ZAVOSearchUserResultTableView> m_userList;
    std::optional<std::string> m_initialKeyword;
    std::optional<int> m_initialSegment;
};
