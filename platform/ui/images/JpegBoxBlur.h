#pragma once
// ui::JpegBoxBlur: a picture through a JPEG round trip and then box passes
// (PixelFilters' n x n box with the edges extended), done in bands of rows
// side by side on the global queue's workers and the calling thread. Every
// band codes its rows and the 8-row blocks above and below that the passes
// reach, so the result is byte for byte that of the whole picture coded
// once and blurred pass by pass (the colour samples are all kept at the
// qualities above 0.9, and every block then codes on its own; below, the
// picture is one band). The band buffers and coders stay with their
// threads from one call to the next.
#include "platform/ui/core/PixelFilters.h"

namespace ui::JpegBoxBlur {

// A new opaque ARGB32 surface, or null for a surface that is no ARGB32
// image or when coding fails. The source's pixels are read as they are:
// the caller has flushed it and nobody draws into it meanwhile (it may be
// read on other threads). `bands` 0 picks from the picture's size and
// the workers at hand (tests give a number).
PixelFilters::Surface blur(cairo_surface_t* source, double quality, int n, int passes, int bands = 0);

} // namespace ui::JpegBoxBlur
