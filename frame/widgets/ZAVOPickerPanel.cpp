/*
 * Lays the panel out from the bottom of the screen upwards, with frames taken from the screen's
 * size. The constructor completes the tool bar but does not add it to the panel; it appears with
 * the first showWheel. The title label stays without width until setTitle gives it a text.
 */
#include "frame/widgets/ZAVOPickerPanel.h"

#include "frame/viewadditions/ZAVOColor.h"
#include "frame/viewadditions/ZAVOScreen.h"
#include "platform/ui/text/Font.h"

namespace {

const ui::Color kBarTint = ZAVOColor::purpleGrey();

} // namespace

std::shared_ptr<ui::Button> ZAVOPickerPanel::barButton(const std::string& title)
{
    auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
    button->setSize({ 60, 32 });
    button->setTitle(title);
    button->titleLabel()->setFont(ui::Font::fontWithName("HiraginoSansGB-W3", 14));
    button->setTitleColor(kBarTint);
    button->setBorderColor(kBarTint);
    button->setBorderWidth(1);
    button->setCornerRadius(5);
    button->setBackgroundColor(ui::Color::clear());
    return button;
}

ui::Rect ZAVOPickerPanel::wheelFrame()
{
    const ui::Size screen = ZAVOScreen::size();
    // On a screen 667 high the wheel starts at 451, and the tool bar, 44 higher, at 407.
    return { 0, screen.height - kWheelHeight, screen.width, kWheelHeight };
}

ZAVOPickerPanel::ZAVOPickerPanel()
    : ui::View(ui::Rect { 0, 0, ZAVOScreen::width(), ZAVOScreen::height() })
{
    const ui::Size screen = ZAVOScreen::size();
    setBackgroundColor(ui::Color::white(0, 0.3));
    m_toolsBar = ui::View::make<ui::View>(
        ui::Rect { 0, screen.height - kWheelHeight - kToolsBarHeight, screen.width, kToolsBarHeight });
    m_toolsBar->setBackgroundColor(ZAVOColor::paleGrey());
    m_cancelButton = barButton("取消");
    m_cancelButton->setLeft(15);
    m_cancelButton->setCenterY(kToolsBarHeight / 2);
    m_doneButton = barButton("完成");
    // Placing by the right edge relies on the width barButton has set: on a screen 320 wide the
    // button runs from 245 to 305.
    m_doneButton->setRight(screen.width - 15);
    m_doneButton->setCenterY(kToolsBarHeight / 2);
    m_toolsBarLabel = ui::View::make<ui::Label>(ui::Rect { 0, 0, 0, kToolsBarHeight });
    m_toolsBarLabel->setFont(ui::Font::fontWithName("HiraginoSansGB-W6", 15));
    m_toolsBarLabel->setTextColor(kBarTint);
    m_toolsBarLabel->setBackgroundColor(ui::Color::clear());
    m_toolsBar->addSubview(m_cancelButton);
    m_toolsBar->addSubview(m_toolsBarLabel);
    m_toolsBar->addSubview(m_doneButton);
}

void ZAVOPickerPanel::setTitle(const std::string& title)
{
    m_toolsBarLabel->setText(title);
    m_toolsBarLabel->sizeToFit();
    // Centring has to follow sizeToFit, which changes the width. The bar starts at x 0 and is as
    // wide as the screen, so half the screen's width is also the bar's middle.
    m_toolsBarLabel->setCenter({ ZAVOScreen::width() / 2, m_cancelButton->centerY() });
}

void ZAVOPickerPanel::showWheel(const std::shared_ptr<ui::View>& wheel)
{
    wheel->setFrame(wheelFrame());
    addSubview(wheel);
    addSubview(m_toolsBar);
}
