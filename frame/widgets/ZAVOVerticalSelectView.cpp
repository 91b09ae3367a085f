/*
 * Turns item rows into titles for the base column and a reported index back into its row, so both
 * lists must keep the same order.
 */
#include "frame/widgets/ZAVOVerticalSelectView.h"

#include "frame/viewadditions/ZAVOColor.h"

ZAVOVerticalSelectView::ZAVOVerticalSelectView(ui::Rect frame, SelectBlock selectBlock)
    : ZAVOMenuColumnView(frame,
          { ZAVOColor::paleGrey(), ZAVOColor::paleGrey(), ZAVOColor::red(), true })
    , m_selectBlcok(std::move(selectBlock))
{
}

void ZAVOVerticalSelectView::setItemInfoArray(ZAVOItemInfo::Rows rows)
{
    m_itemInfoArray = std::move(rows);
    std::vector<std::string> titles;
    // A null or untitled row still adds an empty title; skipping it would shift the later indexes.
    for (const auto& info : m_itemInfoArray)
        titles.push_back(info ? info->bigTitle().value_or("") : "");
    rebuildColumn(titles);
}

void ZAVOVerticalSelectView::reportEntry(size_t index)
{
    if (m_selectBlcok && index < m_itemInfoArray.size())
        m_selectBlcok(m_itemInfoArray[index]);
}
