#pragma once
// ZAVOEditDateViewSettingController: the due-date page "预产期", which
// sets the pregnant stage. Two tabs over two pages side by side: "选择预产期"
// (the due date itself, ZAVOEnterDateTableView) and "计算预产期" (the last
// menses day and the cycle, ZAVOCalculateDateTableView). The tab bar and
// the pager follow each other; the calculating page is made the first
// time its tab is selected, by a tap or by a swipe, and both pages stay
// (under "table_%d") until the page is left.
#include "frame/base/ZAVOBaseViewController.h"
#include "frame/widgets/ZAVOTopSegementView.h"
#include "platform/ui/lists/ScrollView.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>

class ZAVOStageSettingTableView;

class ZAVOEditDateViewSettingController : public ZAVOBaseViewController, public ui::ScrollViewDelegate {
public:
    static constexpr const char* kTitle = "预产期";
    static constexpr uint32_t kPageCount = 2;
    static constexpr double kSegmentHeight = 35;

    ZAVOEditDateViewSettingController();
    ~ZAVOEditDateViewSettingController() override;

    const std::shared_ptr<ZAVOTopSegementView>& segementView() const { return m_segementView; }
    const std::shared_ptr<ui::ScrollView>& scrollView() const { return m_scrollView; }
    const std::map<std::string, std::shared_ptr<ZAVOStageSettingTableView>>& tableDic() const { return m_tableDic; }

    static std::string tableKey(uint32_t index) { return "table_" + std::to_string(index); }
    // Makes the page of tab `index` (the entry page for 0, the calculating
    // page otherwise) and keeps it; nothing when it exists.
    void appendTableViewAtIndex(uint32_t index);

    void scrollViewDidEndDecelerating(ui::ScrollView& scrollView) override;
    // The calculating page is made as it comes into view during a swipe,
    // not when the swipe has ended.
    void scrollViewDidScroll(ui::ScrollView& scrollView) override;

    std::string className() const override { return "ZAVOEditDateViewSettingController"; }

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    void selectSegment(uint32_t index);

    std::shared_ptr<ZAVOTopSegementView> m_segementView;
    std::shared_ptr<ui::ScrollView> m_scrollView;
    std::map<std::string, std::shared_ptr<ZAVOStageSettingTableView>> m_tableDic;
};
