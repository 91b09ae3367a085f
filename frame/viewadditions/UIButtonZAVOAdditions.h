#pragma once
// The app's button additions ("ZAVOAdditions" of the platform's button):
// factories in the app's styles, the layout that puts a button's image
// above its title, and a user's avatar loaded as a round background.
//
// Mapping: class operations are plain functions
// (`+buttonWithTitle:` -> buttonWithTitle(title)); instance operations take
// the button first (`-[button centerImageAndTitle:]` ->
// centerImageAndTitle(button, spacing)).
#include "platform/ui/controls/Button.h"

#include <memory>
#include <string>

namespace UIButtonZAVOAdditions {

using ButtonPtr = std::shared_ptr<ui::Button>;

// A 32 x 32 picture over a one-line white title (12 points), both centred,
// the button as wide as the wider of the two. Picture and title are plain
// subviews, not the button's own image and title.
ButtonPtr homeTabButtonWithImageName(const std::string& imageName, const std::string& title);
// (0, 0, 47, 21), grey 153 title in the system font of 12.
ButtonPtr buttonWithTitle(const std::string& title);
// The app's pink button: background 254/113/161, image aspect-filled.
ButtonPtr createZAVOButton();
// The right-arrow disclosure button, sized to its picture.
ButtonPtr gotoRightButton();

// The pale lilac of a secondary or unavailable button ("取消", "未开始"), and
// the dark violet its title takes on it: white on that lilac cannot be read,
// this title has more than 4.5:1 of contrast against it.
ui::Color secondaryBackgroundColor();
ui::Color secondaryTitleColor();
// Both at once (the normal state's title).
void styleAsSecondary(ui::Button& button);

// Insets that put the image centred above the title with `spacing` between,
// from the sizes the button has laid out now.
void centerImageAndTitle(ui::Button& button, double spacing = 6);
// The avatar at `url` as the round background of the normal state, with
// the avatar placeholder meanwhile and when it cannot be had.
void setCircleHeader(const ButtonPtr& button, const std::string& url);

} // namespace UIButtonZAVOAdditions
