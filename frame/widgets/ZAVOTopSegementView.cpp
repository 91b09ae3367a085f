/*
 * Keeps the titles as buttons in a scrolling strip, with the slider outside that strip in the
 * bar's own coordinates. Taps, outside callers and a pager meet in setSelectedIndex, which stores
 * the index, has changeScrollViewButton update the look and then calls the block; a refresh goes
 * to changeScrollViewButton directly and so stays silent. When the strip scrolls, the relay puts
 * the slider back under the selected title. Badges are children of the strip, looked up by a key
 * made from the index.
 */
#include "frame/widgets/ZAVOTopSegementView.h"

#include "frame/viewadditions/UILabelZAVOAdditions.h"
#include "frame/viewadditions/ZAVOColor.h"
#include "platform/foundation/Logger.h"
#include "platform/foundation/Utf16.h"
#include "platform/ui/core/Animator.h"

#include <algorithm>

using UILabelZAVOAdditions::calLabelFrameWithBoundSize;

ZAVOTopSegementView::ZAVOTopSegementView(ui::Rect frame, SelectBlock selectBlock)
    : ui::View(frame)
    , m_selectBlock(std::move(selectBlock))
    , m_titleFont(ui::Font::fontWithName("HiraginoSansGB-W3", 12))
    , m_titleColor(ZAVOColor::purpleGrey())
    , m_titleSelectColor(ZAVOColor::red())
{
    setBackgroundColor(ui::Color::clear());
    m_scrollView = ui::View::make<ui::ScrollView>(bounds());
    m_scrollView->setBackgroundColor(ui::Color::clear());
    m_scrollView->setShowsHorizontalScrollIndicator(false);
    m_scrollView->setShowsVerticalScrollIndicator(false);
    m_scrollView->setScrollEnabled(true);
    m_scrollView->setScrollsToTop(false);
    m_scrollDelegate = std::make_shared<ZAVOScrollDelegateRelay>();
    // The bar owns the relay, so the callback may hold the bar plainly.
    m_scrollDelegate->didScroll = [this](ui::ScrollView& s) { scrollViewDidScroll(s); };
    m_scrollView->setDelegate(m_scrollDelegate);
    addSubview(m_scrollView);

    // As a child of the bar the slider does not scroll with the strip. Its zero width keeps it out
    // of sight until a title is selected.
    m_sliderView = ui::View::make(ui::Rect { 0, height() - 3, 0, 3 });
    m_sliderView->setBackgroundColor(ZAVOColor::red());
    addSubview(m_sliderView);
}

ui::Label* ZAVOTopSegementView::titleLabelOf(const ui::Button& button)
{
    // A missing view or one of another type under the tag gives null, which the callers in this
    // class check.
    return dynamic_cast<ui::Label*>(const_cast<ui::Button&>(button).viewWithTag(kTitleLabelTag));
}

void ZAVOTopSegementView::refreshMenusWithTitleArray(std::vector<std::string> titles)
{
    m_titleArray = std::move(titles);
    m_buttonArray.clear();
    // Walks a copy because removing a view changes the strip's own list. This also takes out the
    // old badges, which are subviews of the strip.
    for (auto& v : std::vector(m_scrollView->subviews()))
        v->removeFromSuperview();
    m_buttonDic.clear();
    m_selectedButton.reset();
    m_scrollView->setContentSize({ 0, 0 });
    m_sliderView->setWidth(0);
    m_currenIndex = 0;
    // An empty bar keeps index 0 although no button stands behind it; the range check in
    // setSelectedIndex covers that.
    if (m_titleArray.empty())
        return;

    // Every slot is as wide as the longest title (by characters; the first
    // of equally long ones).
    size_t longest = 0;
    for (size_t i = 1; i < m_titleArray.size(); ++i)
        if (platform::utf16Length(m_titleArray[i]) > platform::utf16Length(m_titleArray[longest]))
            longest = i;
    ui::Label probe;
    probe.setFont(m_titleFont);
    probe.setText(m_titleArray[longest]);
    ui::Size slot = calLabelFrameWithBoundSize(probe, { 0, 0 });
    const double labelTop = (height() - slot.height) / 2;

    double total = 0;
    for (size_t i = 0; i < m_titleArray.size(); ++i) {
        // This left is provisional: the loop below sets the final one once the total width is
        // known.
        auto button = ui::View::make<ui::Button>(ui::Rect { m_itemPadding / 2 + i * (slot.width + m_itemPadding), 0, slot.width, height() });
        button->setBackgroundColor(ui::Color::clear());
        auto label = ui::View::make<ui::Label>();
        label->setFont(m_titleFont);
        label->setTextColor(m_titleColor);
        label->setText(m_titleArray[i]);
        label->setSize(calLabelFrameWithBoundSize(*label, { 0, 0 }));
        label->setTag(kTitleLabelTag);
        label->setAlpha(0.7);
        label->setTop(labelTop);
        label->setLeft((slot.width - label->width()) / 2);
        button->addSubview(label);
        m_scrollView->addSubview(button);
        m_buttonArray.push_back(button);
        button->removeAllActions();
        // A strong pointer would make a cycle from the bar through strip, button and action back
        // to the bar. The weak one is empty unless a shared_ptr already owns the bar, so a refresh
        // from the constructor would leave the taps dead.
        std::weak_ptr<ui::View> weak = weak_from_this();
        auto index = static_cast<uint32_t>(i);
        button->addAction(
            [weak, index](ui::Control&) {
                if (auto self = std::static_pointer_cast<ZAVOTopSegementView>(weak.lock()))
                    self->setSelectedIndex(index);
            },
            ui::ControlEvent::TouchUpInside);
        total += slot.width + m_itemPadding;
    }

    // Half the padding lies before the first title and half after the last. Two slots of 24 with
    // padding 64 total 176; in a strip of 320 the first starts at 32 + 72 = 104 and the second
    // ends at 216, centred on 160.
    double left = m_itemPadding / 2;
    if (total < m_scrollView->width())
        left += (m_scrollView->width() - total) / 2;
    for (auto& button : m_buttonArray) {
        button->setLeft(left);
        left = button->right() + m_itemPadding;
    }

    // Needs the final lefts from the loop above, since the slider's target is worked out from
    // them.
    changeScrollViewButton(m_buttonArray.front());
    m_scrollView->setContentSize({ total, 0 });
    m_currenIndex = 0;
}

void ZAVOTopSegementView::setSelectedIndex(uint32_t index)
{
    if (index >= m_buttonArray.size()) {
        platform::log::warn("segment bar: no segment {} of {}", index, m_buttonArray.size());
        return;
    }
    int32_t count = 0;
    if (auto it = m_buttonDic.find(badgeKey(index)); it != m_buttonDic.end())
        count = it->second->count();
    // A missing badge counts as 0. The count is not cleared here, so selecting the same title
    // calls the block again until someone resets the badge.
    if (count < 1 && index == m_currenIndex)
        return;
    m_currenIndex = index;
    changeScrollViewButton(m_buttonArray[index]);
    if (m_selectBlock) {
        // The copy keeps the running function alive if the block replaces itself through
        // setSelectBlock. The index is already stored, so the block sees the new selection.
        auto block = m_selectBlock;
        block(index);
    }
}

double ZAVOTopSegementView::sliderLeftFor(const ui::Button& button) const
{
    ui::Label* label = titleLabelOf(button);
    double l = label ? label->left() : 0, w = label ? label->width() : 0;
    // The slider is half as wide as the title, so it starts a quarter in: for a button at 104 with
    // a label 24 wide at 0 it spans 110 to 122, centred on 116. Subtracting the offset turns strip
    // coordinates into those of the bar.
    return button.left() + l + w / 4 - m_scrollView->contentOffset().x;
}

void ZAVOTopSegementView::changeScrollViewButton(const std::shared_ptr<ui::Button>& button)
{
    // Only the colour goes back. The alpha stays at 1, so a title that was selected once remains
    // fully opaque until the next refresh.
    if (m_selectedButton)
        if (auto* old = titleLabelOf(*m_selectedButton))
            old->setTextColor(m_titleColor);
    ui::Label* label = titleLabelOf(*button);
    if (label) {
        label->setTextColor(m_titleSelectColor);
        label->setAlpha(1);
    }
    m_selectedButton = button;

    double labelWidth = label ? label->width() : 0;
    ui::SpringAnimation slide;
    slide.property = ui::AnimatedProperty::Frame;
    slide.to = { sliderLeftFor(*button), m_sliderView->top(), labelWidth / 2, 3 };
    slide.bounciness = 16;
    slide.speed = 4;
    ui::Animator::add(m_sliderView, "frame", slide);

    double offset = m_scrollView->contentOffset().x;
    // Only the button's left edge decides. In a bar of 320 at offset 0, a button at 400 scrolls
    // the strip to 400, while one at 300 leaves it still even if its right part is cut off.
    if (offset > button->left() || button->left() - offset > width()) {
        ui::SpringAnimation scroll;
        scroll.property = ui::AnimatedProperty::ContentOffset;
        scroll.to = { button->left(), 0 };
        scroll.bounciness = 16;
        scroll.speed = 4;
        ui::Animator::add(m_scrollView, "contentsize", scroll);
    }
}

void ZAVOTopSegementView::scrollViewDidScroll(ui::ScrollView&)
{
    // During a refresh the buttons or the selection are missing for a while, and scroll events
    // then have no title to follow.
    if (m_buttonArray.empty() || !m_selectedButton)
        return;
    m_sliderView->setLeft(sliderLeftFor(*m_selectedButton));
}

void ZAVOTopSegementView::setBadge(uint32_t count, uint32_t index)
{
    if (index >= m_buttonArray.size()) {
        platform::log::warn("segment bar: no segment {} for a badge", index);
        return;
    }
    auto key = badgeKey(index);
    auto it = m_buttonDic.find(key);
    if (it == m_buttonDic.end()) {
        auto& button = m_buttonArray[index];
        ui::Label* label = titleLabelOf(*button);
        auto badge = ZAVOCountBadge::badgeWithCount(static_cast<int32_t>(count));
        double labelLeft = label ? label->left() : 0, labelTop = label ? label->top() : 0, labelHeight = label ? label->height() : 0;
        // The label is centred in its button, so its left margin equals its right one, and right
        // minus margin is the label's right edge. For a button from 192 to 240 with a label 24
        // wide at 12, the badge starts at 240 - 12 + 2 = 230.
        badge->setLeft(button->right() - labelLeft + 2);
        badge->setBottom(labelTop + labelHeight / 2);
        badge->setCount(static_cast<int32_t>(count), { 18, 18 });
        m_buttonDic[key] = badge;
        m_scrollView->addSubview(badge);
    } else {
        it->second->setCount(static_cast<int32_t>(count), { 18, 18 });
    }
}

void ZAVOTopSegementView::clearBadgeAtIndex(uint32_t index)
{
    // The badge stays in the map with count 0, so a later setBadge reuses it. An index without a
    // badge is passed over without a log entry.
    if (auto it = m_buttonDic.find(badgeKey(index)); it != m_buttonDic.end())
        it->second->setCount(0, { 18, 18 });
}

void ZAVOTopSegementView::clearAllBadge()
{
    for (auto& [key, badge] : m_buttonDic)
        badge->setCount(0, { 18, 18 });
}

void ZAVOTopSegementView::followPager(const ui::ScrollView& pager, uint32_t pageCount)
{
    const double x = pager.contentOffset().x;
    // Returning on zero pages also keeps pageCount - 1 below from wrapping around.
    if (x < 0 || pager.width() <= 0 || pageCount == 0)
        return;
    // The division rounds down and the last page is the limit: with pages of 320, an offset of 700
    // gives page 2, and so does 1000 when there are three pages.
    auto page = std::min<uint32_t>(uint32_t(x / pager.width()), pageCount - 1);
    // Resting on the same page calls nothing, even while its badge shows a count, which a direct
    // setSelectedIndex would report.
    if (page != currentSelectedIndex())
        setSelectedIndex(page);
}

std::shared_ptr<ui::ScrollView> ZAVOTopSegementView::makePager(ui::Rect frame, uint32_t pageCount)
{
    auto pager = ui::View::make<ui::ScrollView>(frame);
    pager->setBackgroundColor(ZAVOColor::paleGrey());
    pager->setPagingEnabled(true);
    pager->setScrollsToTop(false);
    pager->setShowsHorizontalScrollIndicator(false);
    pager->setShowsVerticalScrollIndicator(false);
    pager->setContentSize({ frame.width() * pageCount, 0 });
    return pager;
}
