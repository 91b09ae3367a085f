#pragma once
// The floor of the drawing benchmarks: one opaque paint of a whole
// 750 x 1334 pixel surface, run beside each measured case.
#include "bench/BareTableScreen.h"

#include <benchmark/benchmark.h>
#include <cairo.h>

namespace benchscreen {

inline void bareFill(benchmark::State& state)
{
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, int(kWidth * kScale), int(kHeight * kScale));
    for (auto _ : state) {
        cairo_t* cr = cairo_create(surface);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_paint(cr);
        cairo_destroy(cr);
        cairo_surface_flush(surface);
    }
    cairo_surface_destroy(surface);
}

} // namespace benchscreen
