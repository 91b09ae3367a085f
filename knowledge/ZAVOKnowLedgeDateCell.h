#pragma once
// ZAVOKnowLedgeDateCell ("KRDateCell"): one day of the knowledge home's
// date strip, a round-cornered button with the day's "M月d日". Selected, it
// is white with a red, larger title. A tap selects it and, after the title
// has grown, runs the cell's action.
#include "frame/base/ZAVOBaseCollectionViewCell.h"
#include "platform/ui/controls/Button.h"

#include <functional>
#include <memory>
#include <string>

class ZAVOKnowLedgeDateCell : public ZAVOBaseCollectionViewCell {
public:
    static constexpr const char* kReuseIdentifier = "KRDateCell";

    explicit ZAVOKnowLedgeDateCell(ui::Rect frame = {});

    void setCellActionBlock(std::function<void()> block) { m_cellActionBlock = std::move(block); }
    const std::string& dateString() const { return m_dateString; }
    void setDateString(std::string text) { m_dateString = std::move(text); }
    bool isSelected() const { return m_isSelected; }
    void setIsSelected(bool selected);
    int64_t index() const { return m_index; }
    void setIndex(int64_t index) { m_index = index; }
    const std::shared_ptr<ui::Button>& button() const { return m_button; }

    // Shows `dateString`, not selected.
    void refresh();

    std::string className() const override { return "ZAVOKnowLedgeDateCell"; }

protected:
    void layoutSubviews() override;

private:
    void tapped();

    std::function<void()> m_cellActionBlock;
    std::string m_dateString;
    bool m_isSelected = false;
    int64_t m_index = 0;
    std::shared_ptr<ui::Button> m_button;
};
