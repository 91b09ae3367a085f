#pragma once
// ZAVOHotwordTableView: the goods search's hot words under the header
// "   热门搜索", one word a row of 45 points in blue; a tap hands the word to
// the page, which searches for it. The words keep clear of the keyboard:
// while it is up the list scrolls on to its last word above it.
//
// Main loop only.
#include "frame/base/ZAVOBaseViewWithTableView.h"
#include "platform/foundation/NotificationCenter.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class HotWordsDTO;

class ZAVOHotwordTableView : public ZAVOBaseViewWithTableView {
public:
    using HotWordBlock = std::function<void(const std::string& word)>;

    static constexpr const char* kReuseIdentifier = "HotwordCell";
    static constexpr const char* kHeaderText = "   热门搜索";
    static constexpr double kRowHeight = 45;

    ZAVOHotwordTableView(ui::Rect frame, std::vector<std::shared_ptr<HotWordsDTO>> hotwordArray);

    const std::vector<std::shared_ptr<HotWordsDTO>>& hotwordArray() const { return m_hotwordArray; }
    void setHotWordBlock(HotWordBlock block) { m_hotWordBlock = std::move(block); }
    const std::shared_ptr<ui::TableView>& tableView() { return tableview(); }
    // An empty footer and header, so that no lines show below the last row.
    static void setExtraCellLineHidden(ui::TableView& table);

    int64_t numberOfSectionsInTableView(ui::TableView& tableView) override;
    int64_t numberOfRowsInSection(ui::TableView& tableView, int64_t section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    double heightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    void willDisplayCell(ui::TableView&, ui::TableViewCell&, const ui::IndexPath&) override { }
    void didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

    std::string className() const override { return "ZAVOHotwordTableView"; }

protected:
    void didMoveToWindow() override;

private:
    // The list's bottom inset: the part of it the keyboard (its frame in
    // the window) covers.
    void keepClearOf(const ui::Rect& keyboard);

    std::vector<std::shared_ptr<HotWordsDTO>> m_hotwordArray;
    HotWordBlock m_hotWordBlock;
    platform::NotificationCenter::Token m_keyboardObserver;
};
