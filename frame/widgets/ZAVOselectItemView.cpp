/*
 * Builds and runs a modal sheet of selectable tiles. The constructor creates the whole view tree
 * and the initial selection, but the panel stays below the visible area until the sheet gets a
 * parent, which starts a delayed spring animation. Tile taps go through tapItem(), which keeps two
 * records in step: each tile's own mark and m_selectIndexs, the list of picks in order. Confirming
 * passes that list to the block and then closes. m_closing spans the closing slide and keeps the
 * opening animation and a second close from interfering with it.
 */
#include "frame/widgets/ZAVOselectItemView.h"

#include "frame/core/ZAVOArgumentKeys.h"
#include "frame/viewadditions/UIButtonZAVOAdditions.h"

#include "frame/core/ZAVOScreenArguments.h"
#include "frame/viewadditions/ZAVOColor.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/core/Animator.h"
#include "platform/ui/core/Screen.h"

namespace {
const ui::Font kFont15 = ui::Font::fontWithName("HiraginoSansGB-W3", 15);
}

// The order of construction matters: the page dots are placed from the top of m_sureButton, and
// addItems() reads the width of m_scrollView, so both must exist before they are used.
ZAVOselectItemView::ZAVOselectItemView(std::string selectTitle, std::vector<ZAVOItemInfo::Ptr> itemArray,
    selectInfoSettingInfor settingInfo)
    : ZAVOBaseView(ui::Screen::main().bounds())
    , m_selectTitle(std::move(selectTitle))
    , m_itemArray(std::move(itemArray))
    , m_settingInfo(settingInfo)
{
    // Rounds up to whole pages and keeps at least one: 0 items give 1, 9 give 17 / 9 = 1, and 10
    // give 18 / 9 = 2.
    m_pageCount = std::max<int32_t>(1, static_cast<int32_t>((m_itemArray.size() + kPerPage - 1) / kPerPage));
    setBackgroundColor(ui::Color::white(0, 0.4));
    const double w = ui::Screen::main().bounds().width();

    // The panel waits below the sheet until the opening animation.
    m_contentView = ui::View::make(ui::Rect { 0, height(), w, kPanelHeight });
    m_contentView->setBackgroundColor(ui::Color::whiteColor());
    addSubview(m_contentView);

    m_selecttitleView = ui::View::make(ui::Rect { 0, 0, width(), 40 });
    m_selecttitleView->setBackgroundColor(ui::Color::white(244 / 255.0));
    m_selecttitleLabel = ui::View::make<ui::Label>();
    m_selecttitleLabel->setFont(ui::Font::fontWithName("HiraginoSansGB-W3", 14));
    m_selecttitleLabel->setTextColor(ZAVOColor::purpleGrey());
    m_selecttitleLabel->setText(m_selectTitle);
    m_selecttitleLabel->sizeToFit();
    m_selecttitleLabel->setLeft(15);
    m_selecttitleLabel->setCenterY(20);
    m_selecttitleView->addSubview(m_selecttitleLabel);
    m_contentView->addSubview(m_selecttitleView);

    // Both buttons sit at y = 540 - 15 - 35 = 490. On a screen 320 wide they cover x from 20 to
    // 155 and from 165 to 300. The helper clears the actions, so the sheet's own are added only
    // after it has run.
    auto button = [](const std::string& title, const ui::Color& background, double x) {
        auto b = ui::View::make<ui::Button>(ui::Rect { x, kPanelHeight - 15 - 35, 135, 35 });
        b->setCornerRadius(5);
        b->setBackgroundColor(background);
        b->setTitle(title);
        b->titleLabel()->setFont(kFont15);
        b->setTitleColor(ui::Color::whiteColor());
        b->removeAllActions();
        return b;
    };
    m_sureButton = button("确定", ui::Color::withPatternImage(ui::Image::imageNamed("首页头部背景")), w / 2 - 5 - 135);
    m_cancelButton = button("取消", UIButtonZAVOAdditions::secondaryBackgroundColor(), w / 2 + 5);
    UIButtonZAVOAdditions::styleAsSecondary(*m_cancelButton);
    m_contentView->addSubview(m_sureButton);
    m_contentView->addSubview(m_cancelButton);

    // The dots span y from 460 to 475, which leaves 15 points above the buttons and meets the
    // lower edge of the scroll area (40 + 420). They take no touches; the current page follows the
    // scroll view.
    m_pageControl = ui::View::make<ui::PageControl>(ui::Rect { 0, m_sureButton->top() - 15 - 15, w, 15 });
    m_pageControl->setPageIndicatorTintColor(ui::Color::white(244 / 255.0));
    m_pageControl->setCurrentPageIndicatorTintColor(ZAVOColor::red());
    m_pageControl->setNumberOfPages(m_pageCount);
    m_pageControl->setHidden(m_pageCount == 1);
    m_pageControl->setCurrentPage(0);
    m_pageControl->setUserInteractionEnabled(false);
    m_contentView->addSubview(m_pageControl);

    m_scrollView = ui::View::make<ui::ScrollView>(ui::Rect { 0, 40, w, 420 });
    m_scrollView->setContentSize({ w * m_pageCount, 0 });
    m_scrollView->setPagingEnabled(true);
    m_scrollView->setShowsHorizontalScrollIndicator(false);
    m_scrollView->setShowsVerticalScrollIndicator(false);
    m_scrollDelegate = std::make_shared<ZAVOScrollDelegateRelay>();
    // The sheet owns the relay, so the relay's callbacks may hold it plainly.
    m_scrollDelegate->didEndDecelerating = [this](ui::ScrollView& s) { scrollViewDidEndDecelerating(s); };
    m_scrollView->setDelegate(m_scrollDelegate);
    m_contentView->addSubview(m_scrollView);

    addItems();

    // The buttons belong to the sheet; their actions hold it plainly for
    // the same reason.
    m_sureButton->addAction([this](ui::Control&) { sure(); }, ui::ControlEvent::TouchUpInside);
    m_cancelButton->addAction([this](ui::Control&) { removeFromSuperview(); }, ui::ControlEvent::TouchUpInside);

    setViewTapBlock([this] {
        if (m_settingInfo.closeOnViewTap)
            removeFromSuperview();
    });
}

std::shared_ptr<ZAVOselectItemView> ZAVOselectItemView::makeWithArguments(const ZAVOScreenArguments& arguments)
{
    // The whole settings value is the base and each named flag present overrides its own field, so
    // a "singleSelect" flag wins over the one inside "settingInfo". Absent arguments fall back to
    // default settings, an empty title and no items.
    auto setting = arguments.any<selectInfoSettingInfor>(ZAVOArgumentKeys::kSettingInfo).value_or(selectInfoSettingInfor {});
    if (auto v = arguments.flag("closeOnViewTap"))
        setting.closeOnViewTap = *v;
    if (auto v = arguments.flag("defaultSelectAll"))
        setting.defaultSelectAll = *v;
    if (auto v = arguments.flag("singleSelect"))
        setting.singleSelect = *v;
    auto sheet = std::make_shared<ZAVOselectItemView>(arguments.text(ZAVOArgumentKeys::kSelectTitle).value_or(""),
        arguments.any<std::vector<ZAVOItemInfo::Ptr>>(ZAVOArgumentKeys::kItemArray).value_or(std::vector<ZAVOItemInfo::Ptr> {}), setting);
    if (auto block = arguments.any<SureBlock>(ZAVOArgumentKeys::kSureBlock))
        sheet->setSureBlock(*block);
    return sheet;
}

// Preselects while building, so the initial picks are listed in item order. A selectedIndex that
// matches no item, such as -1, selects nothing. Each tap block captures its tile's index, so tiles
// must keep their places in m_itemViewsArray.
void ZAVOselectItemView::addItems()
{
    m_itemViewsArray.clear();
    m_selectIndexs.clear();
    const double pageWidth = m_scrollView->width();
    for (size_t i = 0; i < m_itemArray.size(); ++i) {
        auto tile = std::make_shared<ZAVOItemView>(m_itemArray[i]);
        if (m_settingInfo.defaultSelectAll || static_cast<int64_t>(i) == m_settingInfo.selectedIndex) {
            tile->setSelected();
            m_selectIndexs.push_back(static_cast<int64_t>(i));
        }
        m_itemViewsArray.push_back(tile);
        m_scrollView->addSubview(tile);
        // The tiles belong to the sheet.
        tile->setViewTapBlock([this, i] { tapItem(i); });

        // Item 13 lands on page 1, row (13 % 9) / 3 = 1, column 1. Taking the column from i % 3
        // works only while kPerPage is a multiple of 3.
        size_t page = i / kPerPage, row = (i % kPerPage) / 3, column = i % 3;
        tile->setTop(15 + row * ZAVOItemView::kHeight);
        // On pages 320 wide, page 1 has its centre at 480, so its left column ends at 480 - 40 -
        // 20 = 420.
        double centre = (page + 0.5) * pageWidth;
        const double half = ZAVOItemView::kWidth / 2, gap = 20;
        if (column == 0)
            tile->setRight(centre - half - gap);
        else if (column == 1)
            tile->setCenterX(centre);
        else
            tile->setLeft(centre + half + gap);
    }
}

// In single mode a tap on another tile moves the selection, and a tap on the selected one changes
// nothing. Otherwise a tap toggles, and a tile picked again goes to the end: with 0, 1, 2, 3
// selected, tapping 1 twice gives 0, 2, 3, 1.
void ZAVOselectItemView::tapItem(size_t index)
{
    if (index >= m_itemViewsArray.size())
        return;
    auto& tile = m_itemViewsArray[index];
    // Read before either cancel call: asking the tile afterwards would find it unselected and
    // select it again, so it could never be switched off.
    bool wasSelected = tile->isSelected();
    if (m_settingInfo.singleSelect && !wasSelected)
        cancelSelectItemAllSelect();
    if (!m_settingInfo.singleSelect && wasSelected)
        cancelSelectItemSingleSelect(static_cast<int64_t>(index));
    if (!wasSelected) {
        tile->setSelected();
        m_selectIndexs.push_back(static_cast<int64_t>(index));
    }
}

void ZAVOselectItemView::cancelSelectItemAllSelect()
{
    // The list names the tiles to unmark, so it is cleared only after the loop.
    for (int64_t i : m_selectIndexs)
        if (i >= 0 && static_cast<size_t>(i) < m_itemViewsArray.size())
            m_itemViewsArray[static_cast<size_t>(i)]->cancelSelect();
    m_selectIndexs.clear();
}

void ZAVOselectItemView::cancelSelectItemSingleSelect(int64_t index)
{
    if (index >= 0 && static_cast<size_t>(index) < m_itemViewsArray.size())
        m_itemViewsArray[static_cast<size_t>(index)]->cancelSelect();
    // Erases by value, so the other picks keep their order and an index that is not listed is
    // harmless.
    std::erase(m_selectIndexs, index);
}

void ZAVOselectItemView::sure()
{
    // Without a block the button does nothing and the sheet stays open.
    if (!m_sureBlock)
        return;
    // The block is outside code: it may replace the sheet's block or take the sheet off its
    // parent. The copy and the extra reference keep the running block and the list passed to it
    // alive until it returns. If the block has already begun the close, the call below returns at
    // once.
    auto keep = shared();
    auto block = m_sureBlock;
    block(m_selectIndexs);
    removeFromSuperview();
}

void ZAVOselectItemView::scrollViewDidEndDecelerating(ui::ScrollView& scrollView)
{
    double x = scrollView.contentOffset().x;
    if (x < 0 || scrollView.width() <= 0)
        return;
    // Truncation picks the page at or before the offset: 330 / 320 gives page 1, and the offset
    // snaps to 320. Negative offsets and a zero width have returned above.
    int page = static_cast<int>(x / scrollView.width());
    scrollView.setContentOffset({ page * scrollView.width(), 0 }, false);
    m_pageControl->setCurrentPage(page);
}

void ZAVOselectItemView::didMoveToSuperview()
{
    if (!superview())
        return;
    // The delayed task holds the sheet weakly, so a pending opening does not keep it alive. After
    // the delay the sheet may be gone, detached or already closing, and each case skips the slide.
    std::weak_ptr<ui::View> weak = weak_from_this();
    platform::RunLoop::main().postDelayed(kOpenDelay, [weak] {
        auto self = std::static_pointer_cast<ZAVOselectItemView>(weak.lock());
        if (!self || !self->superview() || self->m_closing)
            return;
        ui::AnimationOptions options;
        options.curve = ui::AnimationCurve::EaseOut;
        ui::Animator::animateWithSpring(kSlideDuration, 0, 0.63, 0, options,
            [self] { self->m_contentView->setBottom(self->bounds().height()); });
    });
}

void ZAVOselectItemView::removeFromSuperview()
{
    if (!superview() || m_closing)
        return;
    // Blocks a second close during the slide, such as a double tap on the cancel button.
    m_closing = true;
    // The animation blocks own the sheet, because the parent may be its only other owner and lets
    // go of it in the completion.
    auto self = std::static_pointer_cast<ZAVOselectItemView>(shared());
    ui::Animator::animate(
        kSlideDuration, [self] { self->m_contentView->setTop(self->bounds().height()); },
        [self](bool finished) {
            // Reset even when the slide was interrupted, so that a later call can close the sheet.
            self->m_closing = false;
            if (finished)
                self->ZAVOBaseView::removeFromSuperview();
        });
}
