#pragma once
// ZAVOAskQuestionViewController: the Q&A page "母婴问答". Three lists, one
// per segment ("最新" all, "悬赏" reward, "抢答" race), side by side in a
// horizontal pager and made lazily the first time their segment is
// selected; the segment bar and the pager follow each other. The title bar
// has the search and message buttons, the message button a badge with the
// sum of the six message counters (capped at 99; left hidden for a guest),
// and "最新" a badge with the count of new questions. A round ask button
// floats over the lists. The page redraws both badges on
// "ZAVOCOUNT_CHANGED_NOTIFY", which it hears from its first appearance on.
//
// Guests go to login from the message and ask buttons; search and the
// lists are open to them. Destinations are asked of the router by name.
#include "frame/base/ZAVOBaseViewController.h"
#include "frame/widgets/ZAVOCountBadge.h"
#include "frame/widgets/ZAVOTopSegementView.h"
#include "platform/ui/lists/ScrollView.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>

class ZAVOAskQuestionTableView;

class ZAVOAskQuestionViewController : public ZAVOBaseViewController, public ui::ScrollViewDelegate {
public:
    static constexpr const char* kTitle = "母婴问答";
    static constexpr uint32_t kSegmentCount = 3;

    ZAVOAskQuestionViewController();
    ~ZAVOAskQuestionViewController() override;

    // Makes, stores under "table_<index>" and loads (with the HUD) the list
    // of one segment; nothing for an index past the last segment or one
    // that has its list.
    void appendTableViewAtIndex(uint32_t index);
    // The "最新" badge, then the message badge.
    void checkCount();
    void refreshBadgeCount();
    void registerForNotifications();

    void scrollViewDidEndDecelerating(ui::ScrollView& scrollView) override;
    // A page coming into view during a swipe is made and laid out before it
    // shows, not when the swipe ends.
    void scrollViewDidScroll(ui::ScrollView& scrollView) override;

    const std::shared_ptr<ui::Button>& searchButon() const { return m_searchButon; }
    const std::shared_ptr<ui::Button>& messageButon() const { return m_messageButon; }
    const std::shared_ptr<ZAVOCountBadge>& countBadge() const { return m_countBadge; }
    const std::shared_ptr<ZAVOTopSegementView>& segementView() const { return m_segementView; }
    const std::shared_ptr<ui::ScrollView>& scrollView() const { return m_scrollView; }
    const std::map<std::string, std::shared_ptr<ZAVOAskQuestionTableView>>& tableDic() const { return m_tableDic; }
    const std::shared_ptr<ZAVOAskQuestionTableView>& askQuestionTableView() const { return m_askQuestionTableView; }
    const std::shared_ptr<ui::Button>& putQuestionButton() const { return m_putQuestionButton; }
    // Set once a list's avatar callback has opened a profile; then a new
    // view of the page does not make the first list.
    bool gotoSubView() const { return m_gotoSubView; }
    void setGotoSubView(bool value) { m_gotoSubView = value; }

    static std::string tableKey(uint32_t index) { return "table_" + std::to_string(index); }
    // The sum of the six message counters as the badge shows it: negative
    // counters count as 0, at most 99.
    static int32_t messageCount();
    // "newQuestionCount" as the "最新" badge shows it, 0 to 99.
    static int32_t newQuestionBadgeCount();

    std::string className() const override { return "ZAVOAskQuestionViewController"; }

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    void selectSegment(uint32_t index);
    void makeTitleButtons();
    void makeAskButton();

    std::shared_ptr<ui::Button> m_searchButon;
    std::shared_ptr<ui::Button> m_messageButon;
    std::shared_ptr<ZAVOCountBadge> m_countBadge;
    std::shared_ptr<ZAVOTopSegementView> m_segementView;
    std::shared_ptr<ui::ScrollView> m_scrollView;
    std::map<std::string, std::shared_ptr<ZAVOAskQuestionTableView>> m_tableDic;
    std::shared_ptr<ZAVOAskQuestionTableView> m_askQuestionTableView;
    std::shared_ptr<ui::Button> m_putQuestionButton;
    bool m_gotoSubView = false;
    bool m_observing = false;
};
