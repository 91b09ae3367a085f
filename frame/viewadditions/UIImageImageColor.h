#pragma once
// Pictures of one colour (the image additions "imageColor"): 1 x 1 point
// backgrounds that the platform stretches, and stretchable rounded squares.
//
// Mapping: `+[UIImage imageWithColor:]` -> UIImageImageColor::imageWithColor(c).
#include "platform/ui/core/Color.h"
#include "platform/ui/images/Image.h"

#include <memory>

namespace UIImageImageColor {

// 1 x 1 point at scale 1.
std::shared_ptr<ui::Image> imageWithColor(const ui::Color& color);
// A (2r + 1)-point square at the screen's scale with corners of radius r,
// filled (no outline), stretchable with caps of r on every side.
std::shared_ptr<ui::Image> imageWithColor(const ui::Color& color, double cornerRadius);

} // namespace UIImageImageColor
