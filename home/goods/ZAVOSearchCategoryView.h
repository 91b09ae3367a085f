#pragma once
// ZAVOSearchCategoryView: the goods search's sort bar, four tabs side by side:
// 综合 (the service's order), 返利 (rebate), 销量 (sales) and 筛选 with its
// arrow, which opens and closes the filter panel (closed by 筛选 again, the
// marks go back to what they were, as the list's order does). The bar talks
// to nobody: each tab runs its own rule and then the block the page set.
//
// Main loop only.
#include "frame/viewadditions/ZAVOColor.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/core/View.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/text/Label.h"

#include <functional>
#include <memory>
#include <string>

class ZAVOSearchCategoryView : public ui::View {
public:
    using Block = std::function<void()>;

    static constexpr const char* kArrowDownImageName = "未选中箭头";
    static constexpr const char* kArrowUpImageName = "选中箭头向上";
    static constexpr double kHeight = 40;
    static ui::Color accentColor() { return ZAVOColor::coral(); }

    explicit ZAVOSearchCategoryView(ui::Rect frame);

    // Each replaces its tab's action with the tab rule followed by `block`.
    void setSampleSortBlock(Block block);
    void setCashSortBlock(Block block);
    void setSellSortBlock(Block block);
    void setConditionBlock(Block block);

    // Closes the filter panel as 筛选 again does (nothing while it is closed).
    void closeConditionPanel();
    // After the panel closed: whether a filter is in force.
    void restCompSortStatus(bool isSelectedComp);

    const std::shared_ptr<ui::Button>& sampleButton() const { return m_sampleButton; }
    const std::shared_ptr<ui::Button>& cashButton() const { return m_cashButton; }
    const std::shared_ptr<ui::Button>& sellButton() const { return m_sellButton; }
    const std::shared_ptr<ui::Button>& compButton() const { return m_compButton; }
    const std::shared_ptr<ui::Button>& selectedButton() const { return m_selectedButton; }
    const std::shared_ptr<ui::Label>& compLabel() const { return m_compLabel; }
    const std::shared_ptr<ui::ImageView>& compImgView() const { return m_compImgView; }
    bool isPrepairing() const { return m_isPrepairing; }
    bool isSelectedComp() const { return m_isSelectedComp; }

    std::string className() const override { return "ZAVOSearchCategoryView"; }

private:
    std::shared_ptr<ui::Button> makeTab(const std::string& title, int index);
    void setSortAction(const std::shared_ptr<ui::Button>& tab, Block block);
    void selectTab(const std::shared_ptr<ui::Button>& tab);
    void showArrow(bool up);
    // 筛选: opens or closes the panel, then runs the page's block.
    void toggleConditionPanel();

    std::shared_ptr<ui::Button> m_sampleButton, m_cashButton, m_sellButton, m_compButton;
    std::shared_ptr<ui::Button> m_selectedButton;
    // The chosen tab when the panel opened, chosen again when it closes
    // without a choice (null: none was, a filter being in force).
    std::shared_ptr<ui::Button> m_tabBeforePanel;
    std::shared_ptr<ui::Label> m_compLabel;
    std::shared_ptr<ui::ImageView> m_compImgView;
    Block m_conditionBlock;
    bool m_isPrepairing = false;
    bool m_isSelectedComp = false;
};
