#pragma once
// A display list drawn as the web view draws a screen of it, for tests: the
// screen's picture and the items the drawing looked at.
#include "platform/ui/core/Canvas.h"
#include "platform/ui/core/SurfaceBytesTestSupport.h"
#include "platform/ui/web/message/WebDisplayList.h"
#include "platform/ui/web/message/WebTextRuns.h"

#include <cairo.h>

#include <cstdint>
#include <vector>

namespace ui {

// Draws `list` at `area` on a 375 x 667 point picture at scale 2 (the
// canvas's clip the area); the items looked at, and the picture's bytes.
struct Drawn {
    size_t visited = 0;
    std::vector<unsigned char> bytes;
};
inline Drawn drawn(const WebDisplayList& list, WebTextRuns& runs, const Rect& area)
{
    Drawn out;
    out.bytes = surfaceBytes(750, 1334, [&](cairo_t* cr) {
        cairo_scale(cr, 2, 2);
        cairo_translate(cr, -area.x(), -area.y());
        Canvas canvas(cr, 2);
        canvas.clipToRect(area);
        out.visited = list.draw(canvas, runs, area, nullptr);
    });
    return out;
}

// The pixel at (x, y) points of a drawing: its four bytes (cairo's ARGB32).
inline uint32_t pixelAt(const std::vector<unsigned char>& bytes, int x, int y)
{
    const size_t at = (size_t(y) * 2 * 750 + size_t(x) * 2) * 4;
    return uint32_t(bytes[at]) | uint32_t(bytes[at + 1]) << 8 | uint32_t(bytes[at + 2]) << 16 | uint32_t(bytes[at + 3]) << 24;
}
} // namespace ui
