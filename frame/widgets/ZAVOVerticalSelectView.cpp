#include "frame/widgets/ZAVOVerticalSelectView.h"

#include "frame/viewadditions/UIImageImageColor.h"
#include "platform/ui/core/Animator.h"

ZAVOVerticalSelectView::ZAVOVerticalSelectView(ui::Rect frame, SelectBlock selectBlock)
    : ui::View(frame)
    , m_selectBlcok(std::move(selectBlock))
{
    setBackgroundColor(ui::Color::rgb(244, 244, 244));
}

void ZAVOVerticalSelectView::setItemInfoArray(ZAVOItemInfo::Rows rows)
{
    m_itemInfoArray = std::move(rows);
    if (m_scrollView)
        m_scrollView->removeFromSuperview();
    m_scrollView.reset();
    m_flagView.reset();
    m_selectedButton.reset();
    m_buttons.clear();
    if (m_itemInfoArray.empty()) {
        setHidden(true);
        m_currentIndex = 0;
        return;
    }
    setHidden(false);
    const auto count = static_cast<int32_t>(m_itemInfoArray.size());
    // Compared as unsigned, as the design does: a negative index counts as
    // past the end too.
    if (static_cast<uint32_t>(m_currentIndex) >= static_cast<uint32_t>(count))
        m_currentIndex = count - 1;

    m_scrollView = ui::View::make<ui::ScrollView>(ui::Rect { 0, 0, kColumnWidth, height() });
    m_scrollView->setBackgroundColor(ui::Color::rgb(240, 240, 240));
    m_scrollView->setShowsVerticalScrollIndicator(false);
    m_scrollView->setShowsHorizontalScrollIndicator(false);
    m_scrollView->setScrollEnabled(true);
    m_scrollView->setContentSize({ kColumnWidth, (count + 1) * kButtonHeight });
    addSubview(m_scrollView);

    auto normal = UIImageImageColor::imageWithColor(ui::Color::whiteColor());
    auto selected = UIImageImageColor::imageWithColor(ui::Color::rgb(244, 244, 244));
    std::weak_ptr<ui::View> weakSelf = weak_from_this();
    for (int32_t i = 0; i < count; ++i) {
        const auto& info = m_itemInfoArray[static_cast<size_t>(i)];
        auto button = ui::View::make<ui::Button>(ui::Rect { 0, kButtonHeight * i, kColumnWidth, kButtonHeight });
        button->setBackgroundImage(normal, ui::ControlState::Normal);
        button->setBackgroundImage(selected, ui::ControlState::Selected);
        button->setTitle(info ? info->bigTitle().value_or("") : "");
        button->titleLabel()->setFont(ui::Font::systemFontOfSize(14));
        button->setTitleColor(ui::Color::rgb(51, 51, 51), ui::ControlState::Normal);
        button->setTitleColor(ui::Color::rgb(255, 76, 76), ui::ControlState::Selected);
        m_scrollView->addSubview(button);
        auto separator = ui::View::make(ui::Rect { button->left(), button->bottom() - 0.5, button->width(), 0.5 });
        separator->setBackgroundColor(ui::Color::rgb(240, 240, 240));
        m_scrollView->addSubview(separator);
        if (i == m_currentIndex && !m_flagView) {
            m_flagView = ui::View::make(ui::Rect { 0, button->top(), kBarWidth, button->height() });
            m_flagView->setBackgroundColor(ui::Color::rgb(255, 94, 86));
            m_scrollView->addSubview(m_flagView);
            m_selectedButton = button;
            button->setSelected(true);
        }
        std::weak_ptr<ui::Button> weakButton = button;
        button->addAction(
            [weakSelf, weakButton, info, i](ui::Control&) {
                auto self = std::static_pointer_cast<ZAVOVerticalSelectView>(weakSelf.lock());
                auto b = weakButton.lock();
                if (self && b)
                    self->tapped(info, i, b);
            },
            ui::ControlEvent::TouchUpInside);
        m_buttons.push_back(button);
    }
    if (m_flagView)
        m_scrollView->bringSubviewToFront(m_flagView.get());
}

void ZAVOVerticalSelectView::tapped(const ZAVOItemInfo::Ptr& info, int32_t index, const std::shared_ptr<ui::Button>& button)
{
    auto keep = shared_from_this();
    if (m_selectBlcok)
        m_selectBlcok(info);
    if (m_selectedButton)
        m_selectedButton->setSelected(false);
    button->setSelected(true);
    m_selectedButton = button;
    m_currentIndex = index;
    changeScrollViewButton(button);
}

std::optional<double> ZAVOVerticalSelectView::scrollTarget(double buttonCenterY, double selectorCenterY,
    double selectorHeight, double contentHeight, double currentOffset)
{
    if (contentHeight <= selectorHeight)
        return std::nullopt;
    double d = buttonCenterY - selectorCenterY;
    if (d > 0)
        return d + selectorHeight > contentHeight ? contentHeight - selectorHeight : d;
    if (currentOffset == 0)
        return std::nullopt;
    return 0.0;
}

void ZAVOVerticalSelectView::changeScrollViewButton(const std::shared_ptr<ui::Button>& button)
{
    if (!m_scrollView || !button)
        return;
    auto target = scrollTarget(button->centerY(), centerY(), height(), m_scrollView->contentSize().height,
        m_scrollView->contentOffset().y);
    if (!target) {
        moveBar(button);
        return;
    }
    std::weak_ptr<ui::View> weakSelf = weak_from_this();
    std::weak_ptr<ui::Button> weakButton = button;
    auto scroll = m_scrollView;
    ui::Animator::animate(
        kScrollDuration, [scroll, target] { scroll->setContentOffset({ 0, *target }); },
        [weakSelf, weakButton](bool) {
            auto self = std::static_pointer_cast<ZAVOVerticalSelectView>(weakSelf.lock());
            if (auto b = weakButton.lock(); self && b)
                self->moveBar(b);
        });
}

void ZAVOVerticalSelectView::moveBar(const std::shared_ptr<ui::Button>& button)
{
    auto flag = m_flagView;
    if (!flag)
        return;
    double top = button->top();
    ui::Animator::animate(kBarDuration, [flag, top] { flag->setOrigin({ 0, top }); });
}
