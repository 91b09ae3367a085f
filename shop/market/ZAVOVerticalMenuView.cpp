#include "shop/market/ZAVOVerticalMenuView.h"

#include "frame/viewadditions/UIImageImageColor.h"
#include "platform/store/ManagedObject.h"
#include "platform/ui/core/Animator.h"
#include "platform/ui/text/Font.h"

namespace {

ui::Color menuGrey() { return ui::Color::rgb(240, 240, 240); }
ui::Color menuRed() { return ui::Color::rgb(255, 94, 86); }

std::string nameOf(const platform::store::ObjectPtr& menu)
{
    auto value = menu ? menu->valueForKey("name") : platform::store::Value {};
    auto* text = std::get_if<std::string>(&value);
    return text ? *text : std::string();
}

} // namespace

ZAVOVerticalMenuView::ZAVOVerticalMenuView(ui::Rect frame, MenuBlock menuBlock)
    : ZAVOBaseView(frame)
    , m_menuBlock(std::move(menuBlock))
{
    setBackgroundColor(menuGrey());
}

void ZAVOVerticalMenuView::refreshWithMenuArray(const std::vector<platform::store::ObjectPtr>& menus)
{
    for (auto& button : m_buttons)
        button->removeFromSuperview();
    m_buttons.clear();
    if (m_scrollView)
        m_scrollView->removeFromSuperview();
    if (m_flagView)
        m_flagView->removeFromSuperview();
    m_scrollView.reset();
    m_flagView.reset();
    m_selectedButton.reset();
    if (menus.empty()) {
        setHidden(true);
        m_currentIndex = 0;
        return;
    }
    setHidden(false);
    if (m_currentIndex >= menus.size())
        m_currentIndex = menus.size() - 1;

    m_scrollView = ui::View::make<ui::ScrollView>(ui::Rect { 0, 0, kWidth, height() });
    m_scrollView->setBackgroundColor(menuGrey());
    m_scrollView->setShowsVerticalScrollIndicator(false);
    m_scrollView->setShowsHorizontalScrollIndicator(false);
    m_scrollView->setScrollEnabled(true);
    ui::Size content { kWidth, kEntryHeight * double(menus.size()) + kEntryHeight };
    m_scrollView->setContentSize(content);
    m_scrollView->setDelegate(std::dynamic_pointer_cast<ui::ScrollViewDelegate>(shared_from_this()));
    addSubview(m_scrollView);

    std::weak_ptr<ZAVOVerticalMenuView> weakSelf = std::static_pointer_cast<ZAVOVerticalMenuView>(shared_from_this());
    for (size_t i = 0; i < menus.size(); ++i) {
        double y = kEntryHeight * double(i);
        auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
        button->setFrame({ 0, y, kWidth, kEntryHeight });
        button->setBackgroundImage(UIImageImageColor::imageWithColor(ui::Color::whiteColor()), ui::ControlState::Normal);
        button->setBackgroundImage(UIImageImageColor::imageWithColor(menuGrey()), ui::ControlState::Selected);
        button->setTitle(nameOf(menus[i]));
        button->titleLabel()->setFont(ui::Font::systemFontOfSize(14));
        button->setTitleColor(ui::Color::rgb(51, 51, 51), ui::ControlState::Normal);
        button->setTitleColor(menuRed(), ui::ControlState::Selected);
        m_scrollView->addSubview(button);
        auto line = ui::View::make<ui::View>(ui::Rect { 0, button->bottom() - 0.5, kWidth, 0.5 });
        line->setBackgroundColor(menuGrey());
        m_scrollView->addSubview(line);
        if (!m_flagView && i == m_currentIndex) {
            m_flagView = ui::View::make<ui::View>(ui::Rect { 0, y, 4, kEntryHeight });
            m_flagView->setBackgroundColor(menuRed());
            m_scrollView->addSubview(m_flagView);
            button->setSelected(true);
            m_selectedButton = button;
        }
        button->removeAllActions();
        std::weak_ptr<ui::Button> weakButton = button;
        platform::store::ObjectPtr menu = menus[i];
        button->addAction(
            [weakSelf, weakButton, menu, i](ui::Control&) {
                auto self = weakSelf.lock();
                auto tapped = weakButton.lock();
                if (self && tapped)
                    self->select(menu, tapped, i);
            },
            ui::ControlEvent::TouchUpInside);
        m_buttons.push_back(button);
    }
    if (m_flagView)
        m_scrollView->bringSubviewToFront(m_flagView.get());
    m_scrollView->setContentSize(content);
}

void ZAVOVerticalMenuView::select(const platform::store::ObjectPtr& menu, const std::shared_ptr<ui::Button>& button,
    size_t index)
{
    if (m_menuBlock)
        m_menuBlock(menu);
    if (m_selectedButton)
        m_selectedButton->setSelected(false);
    button->setSelected(true);
    m_selectedButton = button;
    m_currentIndex = index;
    changeScrollViewButton(button);
}

void ZAVOVerticalMenuView::moveFlag(const std::shared_ptr<ui::Button>& button)
{
    std::weak_ptr<ui::View> flag = m_flagView;
    double top = button->top();
    ui::Animator::animate(0.25, [flag, top] {
        if (auto view = flag.lock())
            view->setTop(top);
    });
}

void ZAVOVerticalMenuView::changeScrollViewButton(const std::shared_ptr<ui::Button>& button)
{
    if (!m_scrollView || !button)
        return;
    double h = height();
    double contentHeight = m_scrollView->contentSize().height;
    if (contentHeight <= h) {
        moveFlag(button);
        return;
    }
    double d = button->centerY() - h / 2;
    double target = 0;
    if (d > 0) {
        target = d + h > contentHeight ? contentHeight - h : d;
    } else if (m_scrollView->contentOffset().y == 0) {
        moveFlag(button);
        return;
    }
    std::weak_ptr<ZAVOVerticalMenuView> weakSelf = std::static_pointer_cast<ZAVOVerticalMenuView>(shared_from_this());
    std::weak_ptr<ui::ScrollView> scroll = m_scrollView;
    std::weak_ptr<ui::Button> weakButton = button;
    ui::Animator::animate(
        0.3,
        [scroll, target] {
            if (auto view = scroll.lock())
                view->setContentOffset({ 0, target });
        },
        [weakSelf, weakButton](bool) {
            auto self = weakSelf.lock();
            auto tapped = weakButton.lock();
            if (self && tapped)
                self->moveFlag(tapped);
        });
}
