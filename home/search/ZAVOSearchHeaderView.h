#pragma once
// ZAVOSearchHeaderView: the hot words of the question search ("大家都在搜"),
// three columns of word buttons 85 wide with four equal gaps, on a white
// rounded card. A tap on a word hands it to `searchBlock`; after each
// layout `HeaderHeightBlock` gets the header's new height (the last
// button's bottom + 20).
//
// refreshWithTargetArray keeps the buttons it can (each tagged
// kFirstButtonTag + its index, keeping its frame), removes those past the
// new words and adds the missing ones below; every title changes in a
// 0.55 s cross-dissolve. A word longer than its button is cut on one line.
#include "frame/base/ZAVOBaseView.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/text/Label.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class ZAVOSearchHeaderView : public ZAVOBaseView {
public:
    static constexpr int64_t kFirstButtonTag = -451351889;
    static constexpr double kButtonWidth = 85;
    static constexpr double kButtonHeight = 30;
    static constexpr double kTitleFade = 0.55;
    static constexpr const char* kPrompt = "大家都在搜";

    explicit ZAVOSearchHeaderView(ui::Rect frame);

    void refreshWithTargetArray(const std::vector<std::string>& words);

    const std::function<void(int64_t height)>& HeaderHeightBlock() const { return m_headerHeightBlock; }
    void setHeaderHeightBlock(std::function<void(int64_t height)> block) { m_headerHeightBlock = std::move(block); }
    const std::function<void(const std::string& word)>& searchBlock() const { return m_searchBlock; }
    void setSearchBlock(std::function<void(const std::string& word)> block) { m_searchBlock = std::move(block); }

    const std::shared_ptr<ui::Label>& promptLabel() const { return m_promptLabel; }
    const std::shared_ptr<ui::View>& itemsBackView() const { return m_itemsBackView; }
    const std::vector<std::string>& targetArray() const { return m_targetArray; }
    // The button of word `index`, null when there is none.
    ui::Button* buttonAt(size_t index) const;

    std::string className() const override { return "ZAVOSearchHeaderView"; }

private:
    std::shared_ptr<ui::Label> m_promptLabel;
    std::shared_ptr<ui::View> m_itemsBackView;
    std::vector<std::string> m_targetArray;
    std::function<void(int64_t height)> m_headerHeightBlock;
    std::function<void(const std::string& word)> m_searchBlock;
};
