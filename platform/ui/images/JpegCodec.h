#pragma once
// ui::JpegCodec: JPEG encoding and decoding of cairo image surfaces through
// libjpeg-turbo (its TurboJPEG interface), which reads and writes the
// surface's 32-bit pixels directly and runs the DCT and colour conversion
// in SIMD. Image's JPEG data and JPEG decoding come from here; other
// formats stay with stb.
typedef struct _cairo_surface cairo_surface_t;

#include <cstdint>
#include <string>

namespace ui::JpegCodec {

// Whether the bytes begin like a JPEG file (the start-of-image marker).
bool isJpeg(const std::string& data);

// The surface as JPEG at `quality` 0..1 (as the platform's JPEG
// representation: 1.0 keeps every colour sample, lower qualities halve the
// chroma both ways), flattened over white since JPEG has no alpha; empty
// when the surface is empty or encoding fails.
std::string encode(cairo_surface_t* surface, double quality);

// A new opaque ARGB32 surface of the picture (owned by the caller), or null
// for data that is no JPEG, is broken beyond its header, or has more than
// `maxPixels` pixels (checked before anything is allocated). A picture cut
// short decodes as far as it goes, the rest grey, as browsers show it.
cairo_surface_t* decode(const std::string& data, double maxPixels);

// Whether encoding at `quality` keeps every colour sample (4:4:4): then
// every 8 x 8 block encodes and decodes on its own, and a band of rows cut
// at a multiple of 8 comes back exactly as it does from the whole picture.
bool keepsEveryColourSample(double quality);

// Rows [first, first + rows) of an ARGB32 surface encoded at `quality` and
// decoded again into `out` (w x rows opaque ARGB32 pixels, w * 4 bytes a
// row), as encode() then decode() give those rows of the whole picture when
// `first` is a multiple of 8 and the rows end at one or at the picture's
// end (4:4:4 only). The calling thread's coder and buffers are kept for
// its next call. False when the surface is no ARGB32 image or coding fails.
bool roundTripRows(cairo_surface_t* surface, int first, int rows, double quality, uint32_t* out);

} // namespace ui::JpegCodec
