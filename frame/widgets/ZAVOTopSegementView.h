#pragma once
// ZAVOTopSegementView: the row of tab titles at the top of many pages. The
// titles sit in a horizontally scrolling strip at equal spacing (centred
// when they take less than the bar's width); the selected one is drawn in
// the accent colour over a short bar that springs from title to title; a
// title may carry a count badge. A selection calls the owner's block with
// the index.
//
// Selecting the selected title again calls nothing unless its badge shows
// a count. An index at or beyond the number of titles is ignored (and
// logged). Refreshing the titles drops the badges of the old ones.
#include "frame/base/ZAVOScrollDelegateRelay.h"
#include "frame/widgets/ZAVOCountBadge.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/core/View.h"
#include "platform/ui/lists/ScrollView.h"
#include "platform/ui/text/Font.h"
#include "platform/ui/text/Label.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class ZAVOTopSegementView : public ui::View {
public:
    using SelectBlock = std::function<void(uint32_t index)>;
    static constexpr int64_t kTitleLabelTag = 2;

    ZAVOTopSegementView(ui::Rect frame, SelectBlock selectBlock);

    // Rebuilds the titles and selects the first one without calling the
    // block.
    void refreshMenusWithTitleArray(std::vector<std::string> titles);
    // Selects a segment and calls the block (see above).
    void setSelectedIndex(uint32_t index);
    uint32_t currentSelectedIndex() const { return m_currenIndex; }
    // A pager of `pageCount` pages under the segments came to rest: the
    // segment of its page is selected (with the block) unless it is
    // already. Nothing for an offset before the first page.
    void followPager(const ui::ScrollView& pager, uint32_t pageCount);
    // The pager of `pageCount` pages that fills `frame` below a segment
    // bar: grey 244, paging, no indicators, not scrolling to top on a tap
    // of the status bar.
    static std::shared_ptr<ui::ScrollView> makePager(ui::Rect frame, uint32_t pageCount);
    // Shows `count` on the segment's badge (made on first use).
    void setBadge(uint32_t count, uint32_t index);
    void clearBadgeAtIndex(uint32_t index);
    void clearAllBadge();

    const SelectBlock& selectBlock() const { return m_selectBlock; }
    void setSelectBlock(SelectBlock block) { m_selectBlock = std::move(block); }
    // Take effect at the next refresh (the colours also at the next
    // selection).
    double itemPadding() const { return m_itemPadding; }
    void setItemPadding(double padding) { m_itemPadding = padding; }
    const ui::Font& titleFont() const { return m_titleFont; }
    void setTitleFont(const ui::Font& font) { m_titleFont = font; }
    const ui::Color& titleColor() const { return m_titleColor; }
    void setTitleColor(const ui::Color& color) { m_titleColor = color; }
    const ui::Color& titleSelectColor() const { return m_titleSelectColor; }
    void setTitleSelectColor(const ui::Color& color) { m_titleSelectColor = color; }

    const std::vector<std::string>& titleArray() const { return m_titleArray; }
    const std::vector<std::shared_ptr<ui::Button>>& buttonArray() const { return m_buttonArray; }
    // Badges under "badge_%lu" with the index.
    const std::map<std::string, std::shared_ptr<ZAVOCountBadge>>& buttonDic() const { return m_buttonDic; }
    const std::shared_ptr<ui::Button>& selectedButton() const { return m_selectedButton; }
    const std::shared_ptr<ui::ScrollView>& scrollView() const { return m_scrollView; }
    const std::shared_ptr<ui::View>& sliderView() const { return m_sliderView; }
    // The title label of a segment's button (tag 2).
    static ui::Label* titleLabelOf(const ui::Button& button);

    void scrollViewDidScroll(ui::ScrollView& scrollView);

    std::string className() const override { return "ZAVOTopSegementView"; }

private:
    static std::string badgeKey(uint32_t index) { return "badge_" + std::to_string(index); }
    void changeScrollViewButton(const std::shared_ptr<ui::Button>& button);
    double sliderLeftFor(const ui::Button& button) const;

    SelectBlock m_selectBlock;
    ui::Font m_titleFont;
    ui::Color m_titleColor;
    ui::Color m_titleSelectColor;
    double m_itemPadding = 64;
    std::vector<std::string> m_titleArray;
    std::vector<std::shared_ptr<ui::Button>> m_buttonArray;
    std::map<std::string, std::shared_ptr<ZAVOCountBadge>> m_buttonDic;
    std::shared_ptr<ui::Button> m_selectedButton;
    uint32_t m_currenIndex = 0;
    std::shared_ptr<ui::ScrollView> m_scrollView;
    std::shared_ptr<ui::View> m_sliderView;
    std::shared_ptr<ZAVOScrollDelegateRelay> m_scrollDelegate;
};
