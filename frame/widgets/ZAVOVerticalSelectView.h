#pragma once
// ZAVOVerticalSelectView: a narrow column of text buttons, one per
// ZAVOItemInfo row, with the selected one marked by a bar at its left edge.
// A tap reports the row to the owner (also on the selected button again),
// selects the button and scrolls the column so that it comes towards the
// middle, never past the column's end; the bar then slides to it.
//
// Setting the rows rebuilds the column and reports nothing; no rows hide
// the selector. An absent selection callback is skipped.
#include "frame/base/ZAVOBaseView.h"
#include "frame/widgets/ZAVOItemInfo.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/lists/ScrollView.h"

#include <cstdint>
#include <functional>
#include <memory>

class ZAVOVerticalSelectView : public ui::View {
public:
    using SelectBlock = std::function<void(const ZAVOItemInfo::Ptr& info)>;
    static constexpr double kColumnWidth = 80;
    static constexpr double kButtonHeight = 45;
    static constexpr double kBarWidth = 4;
    static constexpr double kScrollDuration = 0.3;
    static constexpr double kBarDuration = 0.25;

    ZAVOVerticalSelectView(ui::Rect frame, SelectBlock selectBlock);

    int32_t currentSelectIndex() const { return m_currentIndex; }
    int32_t currentIndex() const { return m_currentIndex; }
    void setCurrentIndex(int32_t index) { m_currentIndex = index; }
    const ZAVOItemInfo::Rows& itemInfoArray() const { return m_itemInfoArray; }
    void setItemInfoArray(ZAVOItemInfo::Rows rows);
    const SelectBlock& selectBlcok() const { return m_selectBlcok; }
    void setSelectBlcok(SelectBlock block) { m_selectBlcok = std::move(block); }
    const std::shared_ptr<ui::ScrollView>& scrollView() const { return m_scrollView; }
    const std::shared_ptr<ui::View>& flagView() const { return m_flagView; }
    const std::shared_ptr<ui::Button>& selectedButton() const { return m_selectedButton; }
    // The column's buttons in row order.
    const std::vector<std::shared_ptr<ui::Button>>& buttons() const { return m_buttons; }

    // Scrolls towards `button` and slides the bar to it.
    void changeScrollViewButton(const std::shared_ptr<ui::Button>& button);
    // Where the column scrolls for a button whose centre lies at `buttonCenterY`
    // (content coordinates); nothing when only the bar moves.
    static std::optional<double> scrollTarget(double buttonCenterY, double selectorCenterY, double selectorHeight,
        double contentHeight, double currentOffset);

    std::string className() const override { return "ZAVOVerticalSelectView"; }

private:
    void tapped(const ZAVOItemInfo::Ptr& info, int32_t index, const std::shared_ptr<ui::Button>& button);
    void moveBar(const std::shared_ptr<ui::Button>& button);

    int32_t m_currentIndex = 0;
    ZAVOItemInfo::Rows m_itemInfoArray;
    SelectBlock m_selectBlcok;
    std::shared_ptr<ui::ScrollView> m_scrollView;
    std::shared_ptr<ui::View> m_flagView;
    std::shared_ptr<ui::Button> m_selectedButton;
    std::vector<std::shared_ptr<ui::Button>> m_buttons;
};
