#pragma once
// ZAVOBoardTopicListViewController: the page of one board. Under the title
// bar a strip of three tabs ("最新回复", "最新发帖", "精华帖子") over a paged
// area of three post lists (ZAVOBoardTopicListTableView), each made when
// its tab is first shown and refreshed on later selections; "更多" opens
// the board card (moderator, questions with a dot for newer ones,
// messages); "+" asks the router for the post chooser.
//
// The board detail is asked for on the first appearance, under the page's
// loading form, and until it came the tabs, "更多" and "+" are not
// offered; when it arrives
// the page derives its city text and date text from the account and the
// life stage (ZAVOBoardContext) and makes the first list. A failed detail
// is told in the lists' area with "点击重试", which asks again. The city
// board (16) and the same-age board (17) carry an arrow behind the title:
// it opens the city picker or the same-age circles, whose choice throws
// every list away and makes the selected tab's list with the new city or
// date (lists dropped so do nothing when their replies come late).
#include "frame/base/ZAVOBaseViewController.h"
#include "frame/widgets/ZAVOTopSegementView.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/lists/ScrollView.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

class Board;
class Question;
class ZAVOBoardInfoView;
class ZAVOBoardTopicListTableView;

class ZAVOBoardTopicListViewController : public ZAVOBaseViewController, public ui::ScrollViewDelegate {
public:
    static constexpr uint32_t kTabCount = 3;
    static constexpr int64_t kTitleBehindTag = 1;

    explicit ZAVOBoardTopicListViewController(int64_t boardId = 0);
    ~ZAVOBoardTopicListViewController() override;

    int64_t boardId() const { return m_boardId; }
    void setBoardId(int64_t boardId) { m_boardId = boardId; }
    const std::shared_ptr<Board>& board() const { return m_board; }
    // Stores the board, derives city, date and title and, on boards 16 and
    // 17, puts the arrow behind the title. None: an ordinary board without
    // a title.
    void setBoard(std::shared_ptr<Board> board);
    bool isFristRefreshed() const { return m_isFristRefreshed; }

    void appendRightButton();
    // Shows the selected tab's list (made, or refreshed when it is there).
    void switchTopicType();
    void appendTableViewAtIndex(uint32_t index);
    // Throws every list away and shows the selected tab anew.
    void changeStatueRefresh();
    void initBoardQuestionData();
    // The newest cached question of the page's filter.
    std::shared_ptr<Question> localQuestion();
    // Asks the service for the filter's newest question number and sets
    // the card's dot.
    void refreshNewBoardQuestion();
    // The arrow or the title's tap: opens or closes the chooser.
    void switchAction();
    // A city or circle choice, as the choosers report them.
    void citySelected(const std::string& city);
    void sameAgeSelected(const std::string& circle, int64_t section);

    void scrollViewDidEndDecelerating(ui::ScrollView& scrollView) override;

    const std::shared_ptr<ZAVOTopSegementView>& segementView() const { return m_segementView; }
    const std::shared_ptr<ui::ScrollView>& scrollView() const { return m_scrollView; }
    const std::map<std::string, std::shared_ptr<ZAVOBoardTopicListTableView>>& tableDic() const { return m_tableDic; }
    std::shared_ptr<ZAVOBoardTopicListTableView> tableAt(uint32_t index) const;
    const std::shared_ptr<ui::Button>& switchButton() const { return m_switchButton; }
    const std::shared_ptr<ui::Button>& switchTapButton() const { return m_switchTapButton; }
    const std::shared_ptr<ui::View>& switchView() const { return m_switchView; }
    const std::shared_ptr<ZAVOBoardInfoView>& boardInfoView() const { return m_boardInfoView; }
    const std::shared_ptr<ui::Button>& addButton() const { return m_addButton; }
    const std::shared_ptr<ui::Button>& moreButton() const { return m_moreButton; }
    const std::string& cityString() const { return m_cityString; }
    const std::string& dateString() const { return m_dateString; }
    const std::string& titleString() const { return m_titleString; }
    platform::DateFormatter& dateFormatter();

    static std::string tableKey(uint32_t index) { return "table_" + std::to_string(index); }

    std::string className() const override { return "ZAVOBoardTopicListViewController"; }

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    std::weak_ptr<ZAVOBoardTopicListViewController> weakPage();
    void loadBoard();
    void offerBoard(bool offered);
    void showTitle(const std::string& title);
    void placeSwitchButton();
    void moreTapped();
    int64_t kindOfBoard() const;

    int64_t m_boardId;
    std::shared_ptr<Board> m_board;
    bool m_isFristRefreshed = false;
    std::shared_ptr<ZAVOTopSegementView> m_segementView;
    std::shared_ptr<ui::ScrollView> m_scrollView;
    std::map<std::string, std::shared_ptr<ZAVOBoardTopicListTableView>> m_tableDic;
    std::shared_ptr<ui::Button> m_switchButton;
    std::shared_ptr<ui::Button> m_switchTapButton;
    std::shared_ptr<ui::View> m_switchView;
    std::shared_ptr<ZAVOBoardInfoView> m_boardInfoView;
    std::shared_ptr<ui::Button> m_addButton;
    std::shared_ptr<ui::Button> m_moreButton;
    std::string m_cityString;
    std::string m_dateString;
    std::string m_titleString;
    std::optional<platform::DateFormatter> m_dateFormatter;
};
