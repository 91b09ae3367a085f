#include "platform/ui/images/JpegCodec.h"

#include "platform/ui/core/PixelFilters.h"

#include <cairo.h>
#include <turbojpeg.h>

#include <algorithm>
#include <bit>
#include <climits>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

namespace ui::JpegCodec {

namespace {

struct HandleDeleter {
    void operator()(void* handle) const
    {
        if (handle)
            tjDestroy(handle);
    }
};
using Handle = std::unique_ptr<void, HandleDeleter>;

// A handle per call: one is not safe to share between threads, and one
// that met a broken file may stay broken.
// cairo's ARGB32 is one native-endian 32-bit word per pixel.
constexpr int kPixelFormat = std::endian::native == std::endian::little ? TJPF_BGRA : TJPF_ARGB;

bool isOpaque(const unsigned char* data, int stride, int w, int h)
{
    for (int y = 0; y < h; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(data + size_t(y) * stride);
        uint32_t all = 0xff000000u;
        for (int x = 0; x < w; ++x)
            all &= row[x];
        if (all != 0xff000000u)
            return false;
    }
    return true;
}

// The surface over white into w x h opaque ARGB32 pixels.
void flatten(cairo_surface_t* surface, uint32_t* out, int w, int h)
{
    if (cairo_image_surface_get_format(surface) == CAIRO_FORMAT_ARGB32) {
        const unsigned char* data = cairo_image_surface_get_data(surface);
        int stride = cairo_image_surface_get_stride(surface);
        for (int y = 0; y < h; ++y) {
            const auto* row = reinterpret_cast<const uint32_t*>(data + size_t(y) * stride);
            for (int x = 0; x < w; ++x) {
                uint32_t uncovered = 255 - (row[x] >> 24);
                out[size_t(y) * w + x] = (row[x] | 0xff000000u) + uncovered * 0x00010101u;
            }
        }
        return;
    }
    cairo_surface_t* argb = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(out), CAIRO_FORMAT_ARGB32, w, h, w * 4);
    cairo_t* cr = cairo_create(argb);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_set_source_surface(cr, surface, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_finish(argb);
    cairo_surface_destroy(argb);
}

int qualityPercent(double quality)
{
    return std::clamp(static_cast<int>(std::lround(quality * 100)), 1, 100);
}

// Rows `first` to `first + rows` of `surface` compressed at `quality`, as
// tjCompress2 does with `jpeg`, `size` and `flags`. An opaque ARGB32 band
// is read as it is; otherwise premultiplied colour plus white for the
// uncovered part goes through `flat` (other formats, only ever compressed
// whole, are drawn over white first).
bool compressRows(tjhandle handle, cairo_surface_t* surface, int first, int rows, double quality,
    std::vector<uint32_t>& flat, unsigned char** jpeg, unsigned long* size, int flags)
{
    int w = cairo_image_surface_get_width(surface);
    int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* pixels = cairo_image_surface_get_data(surface) + size_t(first) * stride;
    bool argb = cairo_image_surface_get_format(surface) == CAIRO_FORMAT_ARGB32;
    if (!argb || !isOpaque(pixels, stride, w, rows)) {
        flat.resize(size_t(w) * rows);
        if (argb && (first != 0 || rows != cairo_image_surface_get_height(surface))) {
            cairo_surface_t* band = cairo_image_surface_create_for_data(const_cast<unsigned char*>(pixels),
                CAIRO_FORMAT_ARGB32, w, rows, stride);
            flatten(band, flat.data(), w, rows);
            cairo_surface_destroy(band);
        } else {
            flatten(surface, flat.data(), w, rows);
        }
        pixels = reinterpret_cast<const unsigned char*>(flat.data());
        stride = w * 4;
    }
    int subsampling = keepsEveryColourSample(quality) ? TJSAMP_444 : TJSAMP_420;
    return tjCompress2(handle, pixels, w, stride, rows, kPixelFormat, jpeg, size, subsampling, qualityPercent(quality),
               flags)
        == 0;
}

// The coders and the compressed bytes of one thread, kept between calls.
struct RoundTripper {
    Handle compressor { tjInitCompress() };
    Handle decompressor { tjInitDecompress() };
    std::vector<uint32_t> flat;
    std::vector<unsigned char> jpeg;
};

} // namespace

bool keepsEveryColourSample(double quality)
{
    return qualityPercent(quality) > 90;
}

bool roundTripRows(cairo_surface_t* surface, int first, int rows, double quality, uint32_t* out)
{
    if (!PixelFilters::isArgbImage(surface))
        return false;
    int w = cairo_image_surface_get_width(surface), h = cairo_image_surface_get_height(surface);
    if (w <= 0 || rows <= 0 || first < 0 || first + rows > h)
        return false;
    thread_local RoundTripper coder;
    if (!coder.compressor || !coder.decompressor)
        return false;
    int subsampling = keepsEveryColourSample(quality) ? TJSAMP_444 : TJSAMP_420;
    unsigned long room = tjBufSize(w, rows, subsampling);
    if (room == static_cast<unsigned long>(-1))
        return false;
    if (coder.jpeg.size() < room)
        coder.jpeg.resize(room);
    unsigned char* jpeg = coder.jpeg.data();
    unsigned long size = room;
    // Flattened as encode() flattens the whole picture: an opaque pixel
    // stays as it is, so the rows' own opacity does not matter.
    if (!compressRows(coder.compressor.get(), surface, first, rows, quality, coder.flat, &jpeg, &size, TJFLAG_NOREALLOC))
        return false;
    return tjDecompress2(coder.decompressor.get(), jpeg, size, reinterpret_cast<unsigned char*>(out), w, w * 4, rows, kPixelFormat, 0) == 0;
}

bool isJpeg(const std::string& data)
{
    return data.size() >= 3 && static_cast<unsigned char>(data[0]) == 0xff && static_cast<unsigned char>(data[1]) == 0xd8
        && static_cast<unsigned char>(data[2]) == 0xff;
}

std::string encode(cairo_surface_t* surface, double quality)
{
    if (!surface || cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE || cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS)
        return {};
    Handle compressor(tjInitCompress());
    tjhandle handle = compressor.get();
    int w = cairo_image_surface_get_width(surface), h = cairo_image_surface_get_height(surface);
    if (!handle || w <= 0 || h <= 0)
        return {};
    cairo_surface_flush(surface);
    std::vector<uint32_t> flat;
    unsigned char* jpeg = nullptr;
    unsigned long size = 0;
    if (!compressRows(handle, surface, 0, h, quality, flat, &jpeg, &size, 0)) {
        tjFree(jpeg);
        return {};
    }
    std::string out(reinterpret_cast<const char*>(jpeg), size);
    tjFree(jpeg);
    return out;
}

cairo_surface_t* decode(const std::string& data, double maxPixels)
{
    Handle decompressor(tjInitDecompress());
    tjhandle handle = decompressor.get();
    if (!handle || !isJpeg(data) || data.size() > size_t(ULONG_MAX))
        return nullptr;
    const auto* bytes = reinterpret_cast<const unsigned char*>(data.data());
    int w = 0, h = 0, subsampling = 0, colorspace = 0;
    if (tjDecompressHeader3(handle, bytes, static_cast<unsigned long>(data.size()), &w, &h, &subsampling, &colorspace) != 0)
        return nullptr;
    if (w <= 0 || h <= 0 || double(w) * h > maxPixels)
        return nullptr;
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(s);
        return nullptr;
    }
    cairo_surface_flush(s);
    // The decoder fills the fourth byte with 0xff: an opaque, and so
    // correctly premultiplied, surface. A progressive file with an absurd
    // number of scans is refused rather than decoded for minutes.
    int result = tjDecompress2(handle, bytes, static_cast<unsigned long>(data.size()), cairo_image_surface_get_data(s), w,
        cairo_image_surface_get_stride(s), h, kPixelFormat, TJFLAG_LIMITSCANS);
    if (result != 0 && tjGetErrorCode(handle) != TJERR_WARNING) {
        cairo_surface_destroy(s);
        return nullptr;
    }
    cairo_surface_mark_dirty(s);
    return s;
}

} // namespace ui::JpegCodec
