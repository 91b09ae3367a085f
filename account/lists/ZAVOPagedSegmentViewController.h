#pragma once
// ZAVOPagedSegmentViewController: the base of the pages that show one list
// per segment: a segment bar (35 high) under the title bar over a
// horizontal pager one page wide per segment. A segment's list is made the
// first time it is shown and kept under "table_%d" with its index.
//
// Choosing a segment (a tap on another title, or a swipe that comes to
// rest on another page) makes only that list answer status-bar taps, then
// either reloads its first page without the loading form (`Again::Reload`)
// or only shows it (`Again::Show`); a list not made yet is made, and loads
// its first page with the loading form when `loadsNewList`. The pager then
// moves to the segment's page without animation.
//
// Main loop only; the segment bar's block holds the page weakly.
#include "frame/base/ZAVOBaseViewController.h"
#include "platform/ui/lists/ScrollView.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class ZAVOTopSegementView;

class ZAVOPagedSegmentViewController : public ZAVOBaseViewController, public ui::ScrollViewDelegate {
public:
    static constexpr double kSegmentHeight = 35;
    enum class Again { Reload, Show };

    ~ZAVOPagedSegmentViewController() override;

    const std::shared_ptr<ZAVOTopSegementView>& segementView();
    const std::shared_ptr<ui::ScrollView>& scrollView();
    const std::map<std::string, std::shared_ptr<ui::View>>& tableDic() const { return m_tableDic; }
    // The list of a segment, null while it is not made.
    std::shared_ptr<ui::View> tableAtIndex(uint32_t index) const;
    static std::string tableKey(uint32_t index) { return "table_" + std::to_string(index); }

    void appendTableViewAtIndex(uint32_t index);
    void scrollViewDidEndDecelerating(ui::ScrollView& scrollView) override;

protected:
    ZAVOPagedSegmentViewController(std::vector<std::string> titles, Again again, bool loadsNewList);

    // The list of segment `index` in `frame`, null for none.
    virtual std::shared_ptr<ui::View> makeTableAtIndex(uint32_t index, ui::Rect frame) = 0;
    // Adds the segment bar and the pager (no list).
    void viewDidLoad() override;
    // The segment titles, for a page told them after it was made (before
    // its view loads).
    void setTitles(std::vector<std::string> titles) { m_titles = std::move(titles); }
    const std::vector<std::string>& titles() const { return m_titles; }

private:
    void selectSegment(uint32_t index);

    std::vector<std::string> m_titles;
    Again m_again;
    bool m_loadsNewList;
    std::shared_ptr<ZAVOTopSegementView> m_segementView;
    std::shared_ptr<ui::ScrollView> m_scrollView;
    std::map<std::string, std::shared_ptr<ui::View>> m_tableDic;
};
