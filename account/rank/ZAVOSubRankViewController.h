#pragma once
// ZAVOSubRankViewController: a ranking with two lists under two segments,
// titled by `rankName`, which also picks the tables:
//
//   "金币排行榜"    coins yesterday (10)    all time (11)
//   "回答排行榜"    answers today (4)        all time (5)
//   "被采纳排行榜"  accepted today (7)       all time (8)
//
// Any other name (or index) has no table. A segment's table is made the
// first time it shows (segment 0 on the first appearance) and kept: coming
// back from a profile keeps tables, rows and positions, and choosing a
// segment again only shows its table. Follow messages are muted while the
// page is out of sight.
#include "account/lists/ZAVOPagedSegmentViewController.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class ZAVOSubRankViewController : public ZAVOPagedSegmentViewController {
public:
    ZAVOSubRankViewController();

    const std::string& rankName() const { return m_rankName; }
    void setRankName(std::string name) { m_rankName = std::move(name); }
    const std::vector<std::string>& rankTableArray() const { return titles(); }
    void setRankTableArray(std::vector<std::string> titles) { setTitles(std::move(titles)); }

    // The rank type of a segment's table, none for no table.
    static std::optional<int16_t> tableType(const std::string& rankName, uint32_t index);

    std::string className() const override { return "ZAVOSubRankViewController"; }

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    std::shared_ptr<ui::View> makeTableAtIndex(uint32_t index, ui::Rect frame) override;

private:
    void muteTables(bool muted);

    std::string m_rankName;
};
