#pragma once
// What the two search pages put in their title bar: the search bar
// (screen width − 60 by 31 at x 10, centred in the 44-point bar, clear,
// default keyboard, the page's placeholder and delegate; the page focuses
// it once its views are made, so the keyboard is up when it opens) and the white
// "取消" button (system 14, 60 × 44 at the right edge).
#include "frame/base/ZAVOTitleView.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/text/SearchBar.h"

#include <functional>
#include <memory>
#include <string>

namespace ZAVOSearchTitleBar {

inline constexpr const char* kCancelTitle = "取消";

std::shared_ptr<ui::SearchBar> addSearchBar(ZAVOTitleView& titleView, const std::string& placeholder,
    std::weak_ptr<ui::SearchBarDelegate> delegate);
std::shared_ptr<ui::Button> addCancelButton(ZAVOTitleView& titleView, std::function<void()> action);

} // namespace ZAVOSearchTitleBar
