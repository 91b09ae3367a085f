#pragma once
// ZAVOMoreButton: the title bar's right button of a detail page ("更多" on
// a question's or a post's page): the picture, 40 x 40, 5 points in from
// the right edge, centred in the bar; a tap runs the page's action unless
// the user is a guest, who is asked to log in instead. The action belongs
// to the page and holds it weakly.
#include <functional>
#include <string>

class ZAVOBaseViewController;

namespace ZAVOMoreButton {

void install(ZAVOBaseViewController& screen, const std::string& imageName, std::function<void()> action);

} // namespace ZAVOMoreButton
