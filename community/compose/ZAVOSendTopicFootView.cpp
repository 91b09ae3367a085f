/*
 * Builds two equal buttons side by side and passes their taps to blocks. The blocks are looked up
 * at the tap, so they can be set after construction, and a tap without one does nothing.
 */
#include "community/compose/ZAVOSendTopicFootView.h"

#include "frame/viewadditions/UIButtonZAVOAdditions.h"
#include "platform/ui/text/Font.h"
#include "platform/ui/text/Label.h"

ZAVOSendTopicFootView::ZAVOSendTopicFootView(ui::Rect frame)
    : ZAVOBaseView(frame)
{
    setBackgroundColor(ui::Color::whiteColor());
    m_addButton = makeButton(45, kAddTitle);
    m_addButton->addAction([this](ui::Control&) {
        if (m_addBlock)
            m_addBlock();
    }, ui::ControlEvent::TouchUpInside);
    // Placed from the first button's edge: 45 + 106 + 10 = 161.
    m_sortButton = makeButton(m_addButton->right() + 10, kSortTitle);
    // Shows while setOrderCompleted(true) holds; the tap itself does not switch the state.
    m_sortButton->setTitle(kSortDoneTitle, ui::ControlState::Selected);
    m_sortButton->addAction([this](ui::Control&) {
        if (m_orderBlock)
            m_orderBlock();
    }, ui::ControlEvent::TouchUpInside);
}

std::shared_ptr<ui::Button> ZAVOSendTopicFootView::makeButton(double left, const std::string& title)
{
    auto button = UIButtonZAVOAdditions::createZAVOButton();
    button->setFrame({ left, 25, 106, 35 });
    button->setCornerRadius(5);
    button->setClipsToBounds(true);
    button->titleLabel()->setFont(ui::Font::fontWithName("HiraginoSansGB-W3", 15));
    button->setTitle(title);
    button->setTitleColor(ui::Color::whiteColor());
    addSubview(button);
    return button;
}
