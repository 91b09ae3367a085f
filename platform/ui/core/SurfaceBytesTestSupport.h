#pragma once
// Pictures compared byte for byte, for drawing tests: what a drawing leaves
// on a fresh surface of a given size, and whether two snapshots hold the
// same pixels.
#include "platform/ui/images/Image.h"

#include <cairo.h>

#include <functional>
#include <vector>

namespace ui {

// The bytes a fresh ARGB surface of `width` x `height` device pixels holds
// after `draw` (given the surface's context, nothing set on it yet).
inline std::vector<unsigned char> surfaceBytes(int width, int height, const std::function<void(cairo_t*)>& draw,
    cairo_format_t format = CAIRO_FORMAT_ARGB32)
{
    cairo_surface_t* surface = cairo_image_surface_create(format, width, height);
    cairo_t* cr = cairo_create(surface);
    draw(cr);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    std::vector<unsigned char> bytes(data, data + size_t(cairo_image_surface_get_stride(surface)) * size_t(height));
    cairo_surface_destroy(surface);
    return bytes;
}

inline bool samePixels(const Image& a, const Image& b)
{
    if (a.pixelWidth() != b.pixelWidth() || a.pixelHeight() != b.pixelHeight())
        return false;
    for (int y = 0; y < a.pixelHeight(); ++y)
        for (int x = 0; x < a.pixelWidth(); ++x)
            if (!(a.pixelAt(x, y) == b.pixelAt(x, y)))
                return false;
    return true;
}

} // namespace ui
