#include "messages/tab/ZAVOMainMessageTableView.h"

#include "messages/ZAVOMainMessageData.h"
#include "messages/tab/ZAVOMainMessageViewCell.h"

ZAVOMainMessageTableView::ZAVOMainMessageTableView(ui::Rect frame, bool needAnimation)
    : ZAVOBaseViewWithTableView(frame)
    , m_cellAppearWithAnimation(needAnimation)
{
    registerCellClass<ZAVOMainMessageViewCell>(ZAVOMainMessageViewCell::kReuseIdentifier);
}

void ZAVOMainMessageTableView::setCountAt(size_t row, uint64_t count)
{
    if (row < m_counts.size())
        m_counts[row] = count;
}

int64_t ZAVOMainMessageTableView::numberOfSectionsInTableView(ui::TableView&) { return 1; }

int64_t ZAVOMainMessageTableView::numberOfRowsInSection(ui::TableView&, int64_t)
{
    return ZAVOMainMessageData::kRowCount;
}

std::shared_ptr<ui::TableViewCell> ZAVOMainMessageTableView::cellForRowAtIndexPath(ui::TableView& tableView,
    const ui::IndexPath& indexPath)
{
    auto cell = std::dynamic_pointer_cast<ZAVOMainMessageViewCell>(
        tableView.dequeueReusableCell(ZAVOMainMessageViewCell::kReuseIdentifier, indexPath));
    if (!cell)
        cell = std::make_shared<ZAVOMainMessageViewCell>();
    const auto* kind = ZAVOMainMessageData::sharedInstance().dicAtIndex(indexPath.row);
    cell->setInfoDic({ kind ? kind->cellImgName : std::string(), kind ? kind->title : std::string(),
        std::to_string(countAt(static_cast<size_t>(indexPath.row))) });
    return cell;
}

double ZAVOMainMessageTableView::heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&)
{
    return ZAVOMainMessageViewCell::kHeight;
}

void ZAVOMainMessageTableView::willDisplayCell(ui::TableView& tableView, ui::TableViewCell& cell, const ui::IndexPath& indexPath)
{
    if (m_cellAppearWithAnimation)
        ZAVOBaseViewWithTableView::willDisplayCell(tableView, cell, indexPath);
}

void ZAVOMainMessageTableView::didSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath)
{
    if (m_indexSelectBlock)
        m_indexSelectBlock(indexPath);
}
