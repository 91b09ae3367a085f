#pragma once
// Drawing a view tree off screen: into a cairo context, or into a new image
// (the platform's image context plus layer rendering). Layout that is
// pending runs first, so a snapshot shows what the screen would.
#include "platform/ui/core/View.h"
#include "platform/ui/images/Image.h"

#include <memory>

typedef struct _cairo cairo_t;

namespace ui {

// Draws `view` with its bounds' top-left at the context's origin; `scale`
// is the pixels per point already applied to the context.
void drawViewTree(View& view, cairo_t* cr, double scale);

// A new image of the view's bounds size at `scale` (0: the screen's),
// transparent where nothing is drawn unless `opaque` (then white).
std::shared_ptr<Image> snapshotView(View& view, double scale = 0, bool opaque = false);

} // namespace ui
