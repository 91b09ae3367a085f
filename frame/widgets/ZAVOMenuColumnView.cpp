/*
 * Builds the column's views from a list of titles and keeps one selection in step across the
 * button state, the stored index and the bar. rebuildColumn creates the views afresh, and each
 * button's action leads to tapped, which reports the entry, moves the selection and calls
 * changeScrollViewButton. That asks scrollTarget for an offset and slides the bar at once when
 * there is none, otherwise after the scroll has finished. Actions and animations hold the column
 * and its views weakly, so they never prolong their lives.
 */
#include "frame/widgets/ZAVOMenuColumnView.h"

#include "frame/viewadditions/UIImageImageColor.h"
#include "frame/viewadditions/ZAVOColor.h"
#include "platform/ui/core/Animator.h"
#include "platform/ui/text/Font.h"

namespace {

// Shared by the scroll view's background and the separators, so both keep the same shade between
// the white buttons.
ui::Color columnGrey() { return ZAVOColor::lightGrey(); }

} // namespace

ZAVOMenuColumnView::ZAVOMenuColumnView(ui::Rect frame, Style style)
    : ui::View(frame)
    , m_style(style)
{
    setBackgroundColor(m_style.background);
}

void ZAVOMenuColumnView::rebuildColumn(const std::vector<std::string>& titles)
{
    // The old buttons, separators and bar leave with their scroll view; the resets below drop the
    // column's own references to them.
    if (m_scrollView)
        m_scrollView->removeFromSuperview();
    m_scrollView.reset();
    m_flagView.reset();
    m_selectedButton.reset();
    m_buttons.clear();
    if (titles.empty()) {
        setHidden(true);
        m_selectedIndex = 0;
        return;
    }
    setHidden(false);
    // With index 5 and 3 titles the selection becomes 2. The empty list has returned above, so
    // size() - 1 cannot wrap round.
    if (m_selectedIndex >= titles.size())
        m_selectedIndex = titles.size() - 1;

    m_scrollView = ui::View::make<ui::ScrollView>(ui::Rect { 0, 0, kColumnWidth, height() });
    m_scrollView->setBackgroundColor(columnGrey());
    m_scrollView->setShowsVerticalScrollIndicator(false);
    m_scrollView->setShowsHorizontalScrollIndicator(false);
    m_scrollView->setScrollEnabled(true);
    // One button height more than the entries fill: 10 titles give 495 points instead of 450.
    // scrollTarget counts this extra room as content.
    m_scrollView->setContentSize({ kColumnWidth, double(titles.size() + 1) * kButtonHeight });
    addSubview(m_scrollView);

    auto normal = UIImageImageColor::imageWithColor(ui::Color::whiteColor());
    auto selected = UIImageImageColor::imageWithColor(m_style.selectedBackground);
    // The column owns the buttons and they own their actions, so a strong reference here would be
    // a cycle.
    std::weak_ptr<ui::View> weakSelf = weak_from_this();
    for (size_t i = 0; i < titles.size(); ++i) {
        auto button = ui::View::make<ui::Button>(ui::Rect { 0, kButtonHeight * double(i), kColumnWidth, kButtonHeight });
        button->setBackgroundImage(normal, ui::ControlState::Normal);
        button->setBackgroundImage(selected, ui::ControlState::Selected);
        button->setTitle(titles[i]);
        button->titleLabel()->setFont(ui::Font::systemFontOfSize(14));
        button->setTitleColor(ZAVOColor::darkGrey(), ui::ControlState::Normal);
        button->setTitleColor(m_style.selectedTitle, ui::ControlState::Selected);
        m_scrollView->addSubview(button);
        // Lies over the button's last half point; the next button starts exactly below it and does
        // not cover it.
        auto separator = ui::View::make(ui::Rect { 0, button->bottom() - 0.5, kColumnWidth, 0.5 });
        separator->setBackgroundColor(columnGrey());
        m_scrollView->addSubview(separator);
        // The index was clamped above, so exactly one button matches. It is selected here without
        // a call to reportEntry.
        if (i == m_selectedIndex) {
            m_flagView = ui::View::make(ui::Rect { 0, button->top(), kBarWidth, kButtonHeight });
            m_flagView->setBackgroundColor(ZAVOColor::coral());
            m_scrollView->addSubview(m_flagView);
            m_selectedButton = button;
            button->setSelected(true);
        }
        std::weak_ptr<ui::Button> weakButton = button;
        button->addAction(
            [weakSelf, weakButton, i](ui::Control&) {
                auto self = std::static_pointer_cast<ZAVOMenuColumnView>(weakSelf.lock());
                if (auto b = weakButton.lock(); self && b)
                    self->tapped(i, b);
            },
            ui::ControlEvent::TouchUpInside);
        m_buttons.push_back(button);
    }
    // Buttons after the selected one were added above the bar, which would slide beneath them.
    if (m_flagView)
        m_scrollView->bringSubviewToFront(m_flagView.get());
}

void ZAVOMenuColumnView::tapped(size_t index, const std::shared_ptr<ui::Button>& button)
{
    // reportEntry runs the owner's code, which may give up its last reference to the column; this
    // one keeps it alive until the method ends.
    auto keep = shared_from_this();
    reportEntry(index);
    // Clearing comes before setting, so a tap on the entry already selected leaves it selected.
    if (m_selectedButton)
        m_selectedButton->setSelected(false);
    button->setSelected(true);
    m_selectedButton = button;
    m_selectedIndex = index;
    changeScrollViewButton(button);
}

// With a column 400 high, its middle at 200 and 900 of content, a button centred at 292.5 gives
// 92.5. One at 832.5 would give 632.5 and is held at 900 - 400 = 500. One at 22.5 gives 0, or
// nothing if the column is already at its top.
std::optional<double> ZAVOMenuColumnView::scrollTarget(double buttonCenterY, double middleY, double columnHeight,
    double contentHeight, double currentOffset)
{
    if (contentHeight <= columnHeight)
        return std::nullopt;
    double d = buttonCenterY - middleY;
    if (d > 0)
        return d + columnHeight > contentHeight ? contentHeight - columnHeight : d;
    if (currentOffset == 0)
        return std::nullopt;
    return 0.0;
}

void ZAVOMenuColumnView::changeScrollViewButton(const std::shared_ptr<ui::Button>& button)
{
    if (!m_scrollView || !button)
        return;
    // centerY() counts from the superview's top: a column 400 high that starts at 100 gets 300
    // instead of 200, so buttons settle 100 points lower.
    double middle = m_style.middleInSuperview ? centerY() : height() / 2;
    auto target = scrollTarget(button->centerY(), middle, height(), m_scrollView->contentSize().height,
        m_scrollView->contentOffset().y);
    if (!target) {
        moveBar(button);
        return;
    }
    std::weak_ptr<ui::View> weakSelf = weak_from_this();
    std::weak_ptr<ui::Button> weakButton = button;
    std::weak_ptr<ui::ScrollView> scroll = m_scrollView;
    ui::Animator::animate(
        kScrollDuration,
        [scroll, target] {
            if (auto view = scroll.lock())
                view->setContentOffset({ 0, *target });
        },
        [weakSelf, weakButton](bool) {
            // The finished flag is ignored, so the bar also moves when the scroll was cut short.
            auto self = std::static_pointer_cast<ZAVOMenuColumnView>(weakSelf.lock());
            if (auto b = weakButton.lock(); self && b)
                self->moveBar(b);
        });
}

void ZAVOMenuColumnView::moveBar(const std::shared_ptr<ui::Button>& button)
{
    // Bar and button share the scroll view's content coordinates, so the button's top can be used
    // as it is, whatever the offset.
    std::weak_ptr<ui::View> flag = m_flagView;
    double top = button->top();
    ui::Animator::animate(kBarDuration, [flag, top] {
        if (auto view = flag.lock())
            view->setTop(top);
    });
}
