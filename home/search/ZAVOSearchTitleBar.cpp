/*
 * Builds the search bar and the cancel button straight into a title view, taking both widths from
 * the main screen at the moment of the call.
 */
#include "home/search/ZAVOSearchTitleBar.h"

#include "platform/ui/core/Screen.h"
#include "platform/ui/text/Font.h"

namespace ZAVOSearchTitleBar {

std::shared_ptr<ui::SearchBar> addSearchBar(ZAVOTitleView& titleView, const std::string& placeholder,
    std::weak_ptr<ui::SearchBarDelegate> delegate)
{
    const double width = ui::Screen::main().bounds().width();
    // On a 375-point screen the bar is 315 wide and ends at x 325; its y of 0 holds only until the
    // centring on the next line.
    auto bar = ui::View::make<ui::SearchBar>(ui::Rect { 10, 0, width - 60, 31 });
    bar->setCenterY(titleView.bounds().height() / 2);
    bar->setKeyboardType(ui::KeyboardType::Default);
    bar->setPlaceholder(placeholder);
    bar->setDelegate(std::move(delegate));
    titleView.addSubview(bar);
    return bar;
}

std::shared_ptr<ui::Button> addCancelButton(ZAVOTitleView& titleView, std::function<void()> action)
{
    const double width = ui::Screen::main().bounds().width();
    auto button = ui::View::make<ui::Button>(ui::Rect { width - 60, 0, 60, 44 });
    button->setCenterY(titleView.bounds().height() / 2);
    button->setTitle(kCancelTitle);
    button->setTitleColor(ui::Color::whiteColor());
    button->titleLabel()->setFont(ui::Font::systemFontOfSize(14));
    // The action is called unchecked, so an empty function would throw on the tap; callers must
    // pass a real one.
    button->addAction([action = std::move(action)](ui::Control&) { action(); }, ui::ControlEvent::TouchUpInside);
    titleView.addSubview(button);
    return button;
}

} // namespace ZAVOSearchTitleBar
