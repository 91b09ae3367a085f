/*
 * Shows one ranking as a page of segments, each with its own table. The paged base class holds the
 * tables by index and asks makeTableAtIndex() for a new one; m_rankName and the index settle its
 * type.
 */
#include "account/rank/ZAVOSubRankViewController.h"

#include "account/rank/ZAVOBaseRankTableView.h"
#include "account/rank/ZAVOOtherRankTableView.h"
#include "frame/base/ZAVOTitleView.h"

ZAVOSubRankViewController::ZAVOSubRankViewController()
    : ZAVOPagedSegmentViewController({}, Again::Show, false)
{
}

void ZAVOSubRankViewController::viewDidLoad()
{
    ZAVOPagedSegmentViewController::viewDidLoad();
    titleView()->setTitle(m_rankName);
}

void ZAVOSubRankViewController::viewWillAppear(bool animated)
{
    ZAVOPagedSegmentViewController::viewWillAppear(animated);
    muteTables(false);
    // On a return from a profile the first table is still there and is not made again.
    if (!tableAtIndex(0))
        appendTableViewAtIndex(0);
}

void ZAVOSubRankViewController::viewDidDisappear(bool animated)
{
    ZAVOPagedSegmentViewController::viewDidDisappear(animated);
    muteTables(true);
}

void ZAVOSubRankViewController::muteTables(bool muted)
{
    // Tells both kinds of table whether the page is out of sight.
    for (const auto& [key, table] : tableDic()) {
        if (auto coins = std::dynamic_pointer_cast<ZAVOBaseRankTableView>(table))
            coins->setViewDissappear(muted);
        else if (auto statistics = std::dynamic_pointer_cast<ZAVOOtherRankTableView>(table))
            statistics->setViewDissappear(muted);
    }
}

// Only indexes 0 and 1 have a type: "回答排行榜" gives 4 and 5. No type means no table for that
// segment.
std::optional<int16_t> ZAVOSubRankViewController::tableType(const std::string& rankName, uint32_t index)
{
    if (index > 1)
        return std::nullopt;
    if (rankName == "金币排行榜")
        return int16_t(index == 0 ? 10 : 11);
    if (rankName == "回答排行榜")
        return int16_t(index == 0 ? 4 : 5);
    if (rankName == "被采纳排行榜")
        return int16_t(index == 0 ? 7 : 8);
    return std::nullopt;
}

std::shared_ptr<ui::View> ZAVOSubRankViewController::makeTableAtIndex(uint32_t index, ui::Rect frame)
{
    auto type = tableType(m_rankName, index);
    if (!type)
        return nullptr;
    // The same split as the types themselves: 10 and 11 go here, 4, 5, 7 and 8 below.
    if (*type >= 9)
        return ui::View::make<ZAVOBaseRankTableView>(frame, *type);
    return ui::View::make<ZAVOOtherRankTableView>(frame, *type);
}
