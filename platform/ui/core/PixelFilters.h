#pragma once
// ui::PixelFilters: pixel work on cairo image surfaces (premultiplied ARGB)
// with pixman's convolution filters, in the manner of the platform's image
// processing library: box convolutions with the edge pixels extended,
// Gaussian blurs that spread into a transparent margin, and a colour
// matrix. Each call makes a new surface and leaves its input unchanged; a
// null result means the input was not an image surface or memory ran out.
//
// Kernels are applied as two passes (a row, then a column), so a kernel of
// n pixels costs 2n taps a pixel, not n * n.
typedef struct _cairo_surface cairo_surface_t;

#include <array>
#include <memory>

namespace ui::PixelFilters {

struct SurfaceDeleter {
    void operator()(cairo_surface_t* surface) const;
};
using Surface = std::unique_ptr<cairo_surface_t, SurfaceDeleter>;

// An ARGB32 copy of any image surface.
Surface copy(cairo_surface_t* source);
// An n x n box convolution (n odd, at least 1) with the edges extended.
Surface boxConvolve(cairo_surface_t* source, int n);
// A Gaussian blur of standard deviation `sigma` pixels; the result is
// larger by `margin` pixels on every side, and the image is taken to be
// transparent outside its bounds.
Surface gaussianBlur(cairo_surface_t* source, double sigma, int margin);
// Every pixel's (r, g, b, a) times the 4 x 4 matrix given row by row for
// the output channels r, g, b, a, clamped (on unpremultiplied values).
Surface colorMatrix(cairo_surface_t* source, const std::array<double, 16>& matrix);

} // namespace ui::PixelFilters
