#pragma once
// ZAVOMainMessageTableView: the six fixed rows of the messages tab, one per
// kind of the kind table, each with its count of new items (at most 99 as
// the page gives them). No query, no pull-to-refresh, no load-more. Rows
// grow in as they appear only when the list was made with needAnimation
// (the page's appearance), not when a counter change rebuilt it.
#include "frame/base/ZAVOBaseViewWithTableView.h"

#include <array>
#include <cstdint>
#include <functional>

class ZAVOMainMessageTableView : public ZAVOBaseViewWithTableView {
public:
    using IndexSelectBlock = std::function<void(const ui::IndexPath& indexPath)>;

    ZAVOMainMessageTableView(ui::Rect frame, bool needAnimation);

    uint64_t adoptedCount() const { return m_counts[0]; }
    uint64_t receivedAnswerCount() const { return m_counts[1]; }
    uint64_t praisedCount() const { return m_counts[2]; }
    uint64_t receivedTopicCount() const { return m_counts[3]; }
    uint64_t messageCount() const { return m_counts[4]; }
    uint64_t systemMessageCount() const { return m_counts[5]; }
    // The count of row `row` (0 to 5).
    uint64_t countAt(size_t row) const { return row < m_counts.size() ? m_counts[row] : 0; }
    void setCountAt(size_t row, uint64_t count);

    const IndexSelectBlock& indexSelectBlock() const { return m_indexSelectBlock; }
    void setIndexSelectBlock(IndexSelectBlock block) { m_indexSelectBlock = std::move(block); }
    bool cellAppearWithAnimation() const { return m_cellAppearWithAnimation; }

    int64_t numberOfSectionsInTableView(ui::TableView& tableView) override;
    int64_t numberOfRowsInSection(ui::TableView& tableView, int64_t section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    double heightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    void willDisplayCell(ui::TableView& tableView, ui::TableViewCell& cell, const ui::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    void checkNoContentView() override {}

    std::string className() const override { return "ZAVOMainMessageTableView"; }

private:
    std::array<uint64_t, 6> m_counts {};
    IndexSelectBlock m_indexSelectBlock;
    bool m_cellAppearWithAnimation;
};
