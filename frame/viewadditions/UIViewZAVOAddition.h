#pragma once
// The app's view additions ("ZAVOAddition" of the platform's view): screen
// positions of a view, a snapshot image, the two small decorative views that
// many screens place, and views built by class name.
//
// Mapping: the frame accessors (left, top, right, bottom, centerX, centerY,
// width, height, origin, size and their setters) are members of ui::View.
// Every other instance operation is a function taking the view first
// (`-[view ttScreenX]` -> ttScreenX(view)); class operations are plain
// functions. Interface files become builders registered by class name
// (registerViewFromXib); viewFromXib of a name without one gives nullptr.
#include "platform/ui/core/Geometry.h"
#include "platform/ui/core/View.h"
#include "platform/ui/images/Image.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace UIViewZAVOAddition {

// Sum of `left` (`top`) over the view and its ancestors up to the root.
double ttScreenX(const ui::View& view);
double ttScreenY(const ui::View& view);
// The same walk, less the content offset of every scroll view on it (the
// view itself included).
double screenViewX(const ui::View& view);
double screenViewY(const ui::View& view);
ui::Rect screenFrame(const ui::View& view);

// A new image of the view as shown now, at the main screen's scale, not
// opaque.
std::shared_ptr<ui::Image> screenShotImage(ui::View& view);

// A plain view (0, y, screen width, 35) in grey 244: the band behind a
// section title.
std::shared_ptr<ui::View> ZAVOTitleBehindViewWithStartY(double y);
// A plain view of zero width and height 0.5 in grey 240: a separator line
// the caller places and sizes.
std::shared_ptr<ui::View> ZAVOLineView();

// The top-level objects an interface file of a class would hold, last one
// returned by viewFromXib.
using XibBuilder = std::function<std::vector<std::shared_ptr<ui::View>>()>;
void registerViewFromXib(const std::string& className, XibBuilder builder);
std::shared_ptr<ui::View> viewFromXib(const std::string& className);

} // namespace UIViewZAVOAddition
