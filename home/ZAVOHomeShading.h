#pragma once
// ZAVOHomeShading: the dark shading "帖子底部透明背景" at the bottom of a
// feed card's picture and the white one-line title over it, as the
// subject and link cards place them.
#include "platform/ui/images/ImageView.h"
#include "platform/ui/text/Font.h"
#include "platform/ui/text/Label.h"

#include <memory>

class ZAVOHomeShading {
public:
    // As wide as `picture`, as high as the shading image, its bottom on the
    // picture's bottom (in the picture's own coordinates).
    static std::shared_ptr<ui::ImageView> shadingAtBottomOf(const ui::View& picture);
    // One line, white, left 10, its bottom 10 above the picture's bottom,
    // the picture's width less 20.
    static std::shared_ptr<ui::Label> titleLabelAtBottomOf(const ui::View& picture, const ui::Font& font);
};
