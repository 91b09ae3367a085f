#pragma once
// ui::PixelFilters: pixel work on cairo image surfaces (premultiplied ARGB)
// in the manner of the platform's image processing library: box
// convolutions with the edge pixels extended, Gaussian blurs that spread
// into a transparent margin, and a colour matrix. Each call makes a new
// surface and leaves its input unchanged; a null result means the input was
// not an image surface or memory ran out.
//
// A box is running sums in integers (columns, then along the row), so it
// costs the same per pixel for any n and gives exactly each channel's
// rounded mean over the n x n window. Gaussian kernels go through pixman's
// convolution filter as two passes (a row, then a column), 2n taps a pixel.
typedef struct _cairo_surface cairo_surface_t;

#include <array>
#include <memory>

namespace ui::PixelFilters {

struct SurfaceDeleter {
    void operator()(cairo_surface_t* surface) const;
};
using Surface = std::unique_ptr<cairo_surface_t, SurfaceDeleter>;

// Whether `surface` is a working image surface in ARGB32, the one format
// the filters work on in place.
bool isArgbImage(cairo_surface_t* surface);
// An ARGB32 copy of any image surface.
Surface copy(cairo_surface_t* source);
// An n x n box convolution (n odd, at least 1) with the edges extended:
// each channel becomes (sum over the window + n*n / 2) / (n*n).
Surface boxConvolve(cairo_surface_t* source, int n);
// The same box in the pixels of an ARGB32 surface, allocating no second
// image; false (the surface unchanged) for an empty or other surface.
bool boxConvolveInPlace(cairo_surface_t* surface, int n);
// A Gaussian blur of standard deviation `sigma` pixels; the result is
// larger by `margin` pixels on every side, and the image is taken to be
// transparent outside its bounds.
Surface gaussianBlur(cairo_surface_t* source, double sigma, int margin);
// Every pixel's (r, g, b, a) times the 4 x 4 matrix given row by row for
// the output channels r, g, b, a, clamped (on unpremultiplied values).
Surface colorMatrix(cairo_surface_t* source, const std::array<double, 16>& matrix);

} // namespace ui::PixelFilters
