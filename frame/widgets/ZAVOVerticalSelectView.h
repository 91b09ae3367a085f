#pragma once
// ZAVOVerticalSelectView: the category column (ZAVOMenuColumnView) with one
// button per ZAVOItemInfo row; a tap reports the row. Its "middle" is its
// centre in its superview.
//
// Setting the rows rebuilds the column and reports nothing; no rows hide
// the selector. An absent selection callback is skipped.
#include "frame/widgets/ZAVOItemInfo.h"
#include "frame/widgets/ZAVOMenuColumnView.h"

#include <cstdint>
#include <functional>
#include <memory>

class ZAVOVerticalSelectView : public ZAVOMenuColumnView {
public:
    using SelectBlock = std::function<void(const ZAVOItemInfo::Ptr& info)>;

    ZAVOVerticalSelectView(ui::Rect frame, SelectBlock selectBlock);

    int32_t currentSelectIndex() const { return int32_t(selectedIndex()); }
    int32_t currentIndex() const { return int32_t(selectedIndex()); }
    // A negative index counts as past the end, as the design compares it
    // unsigned: the next rows select their last.
    void setCurrentIndex(int32_t index) { setSelectedIndex(index < 0 ? SIZE_MAX : size_t(index)); }
    const ZAVOItemInfo::Rows& itemInfoArray() const { return m_itemInfoArray; }
    void setItemInfoArray(ZAVOItemInfo::Rows rows);
    const SelectBlock& selectBlcok() const { return m_selectBlcok; }
    void setSelectBlcok(SelectBlock block) { m_selectBlcok = std::move(block); }

    std::string className() const override { return "ZAVOVerticalSelectView"; }

protected:
    void reportEntry(size_t index) override;

private:
    ZAVOItemInfo::Rows m_itemInfoArray;
    SelectBlock m_selectBlcok;
};
