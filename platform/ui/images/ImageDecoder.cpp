/*
 * Turns encoded picture bytes into an Image whose longer side stays within a pixel bound. The
 * header is read first, so empty, unreadable or oversized pictures are refused before pixels are
 * allocated. A picture within the bound is decoded as it is; a larger JPEG goes through libjpeg's
 * reduced decode, and anything else is decoded in full under a shared lock. Whatever still exceeds
 * the bound is then resized, with the scale lowered so that the size in points stays.
 */
#include "platform/ui/images/ImageDecoder.h"

#include "platform/foundation/DeviceProfile.h"
#include "platform/ui/images/Image.h"

#include <cairo.h>
#include <csetjmp>
#include <cstdio>
#include <jpeglib.h>
#include <stb/stb_image.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <mutex>

namespace ui {

namespace {

// A full-size decode above this many pixels waits for any other such
// decode: a page's worth of hostile headers then holds one at a time.
constexpr double kLargeDecodePixels = 4.0 * 1024 * 1024;

// A function-local static is built on first use, and its construction is thread-safe, so decodes
// on several workers share one mutex.
std::mutex& largeDecodeTurn()
{
    static std::mutex turn;
    return turn;
}

// The manager must stay the first member: jpegFailed casts the error pointer libjpeg holds back to
// this struct to reach the jump buffer.
struct JpegErrors {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

// libjpeg requires error_exit not to return, and its default ends the process; jumping back to
// decodeJpegReduced turns a broken file into a null result.
[[noreturn]] void jpegFailed(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<JpegErrors*>(info->err)->jump, 1);
}

void jpegQuiet(j_common_ptr) {}

// A JPEG decoded at 1/`denominator` of its size by the decoder; null when
// libjpeg cannot (the caller falls back to the full-size decoder).
cairo_surface_t* decodeJpegReduced(const std::string& data, unsigned denominator)
{
    jpeg_decompress_struct info {};
    JpegErrors errors {};
    info.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = jpegFailed;
    errors.manager.output_message = jpegQuiet;
    // Volatile because it is assigned after setjmp and read after a longjmp; otherwise its value
    // there would be indeterminate and the surface could leak.
    cairo_surface_t* volatile surface = nullptr;
    if (setjmp(errors.jump)) {
        jpeg_destroy_decompress(&info);
        if (surface)
            cairo_surface_destroy(surface);
        return nullptr;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(data.data()), static_cast<unsigned long>(data.size()));
    jpeg_read_header(&info, TRUE);
    // The scale and colour space have to be set after the header is read, which fills in defaults,
    // and before decompression starts, which fixes the output size.
    info.scale_num = 1;
    info.scale_denom = denominator;
    // cairo's ARGB32 is B, G, R, A in memory on a little-endian machine;
    // the alpha is opaque, so nothing needs premultiplying.
    info.out_color_space = JCS_EXT_BGRA;
    jpeg_start_decompress(&info);
    surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, int(info.output_width), int(info.output_height));
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS)
        std::longjmp(errors.jump, 1);
    // cairo wants a flush before its pixels are written directly and a mark_dirty afterwards; rows
    // are placed by cairo's stride, which may exceed width times 4.
    cairo_surface_flush(surface);
    unsigned char* base = cairo_image_surface_get_data(surface);
    int stride = cairo_image_surface_get_stride(surface);
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = base + size_t(info.output_scanline) * size_t(stride);
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    cairo_surface_mark_dirty(surface);
    return surface;
}

bool isJpeg(const std::string& data)
{
    return data.size() > 3 && static_cast<unsigned char>(data[0]) == 0xFF && static_cast<unsigned char>(data[1]) == 0xD8;
}

} // namespace

std::shared_ptr<Image> ImageDecoder::decode(const std::string& data, double scale, int maxPixelSide)
{
    if (maxPixelSide <= 0)
        return Image::imageWithData(data, scale);
    if (data.empty() || data.size() > size_t(INT32_MAX))
        return nullptr;
    int w = 0, h = 0, n = 0;
    if (!stbi_info_from_memory(reinterpret_cast<const stbi_uc*>(data.data()), static_cast<int>(data.size()), &w, &h, &n))
        return nullptr;
    // Multiplying as double keeps a huge claimed width and height from overflowing int.
    if (w <= 0 || h <= 0 || double(w) * h > Image::kMaxPixels)
        return nullptr;
    int longer = std::max(w, h);
    if (longer <= maxPixelSide) {
        if (double(w) * h <= kLargeDecodePixels)
            return Image::imageWithData(data, scale);
        std::lock_guard turn(largeDecodeTurn());
        return Image::imageWithData(data, scale);
    }
    std::shared_ptr<Image> decoded;
    // Picks the largest reduction that still leaves at least maxPixelSide pixels. With a longer
    // side of 5000 and a bound of 1000, 2500 and 1250 pass but 625 does not, so the denominator is
    // 4; the 1250 pixel result is then resized to 1000 at scale 0.2, still 5000 points.
    int denominator = 1;
    while (denominator < 8 && longer / (denominator * 2) >= maxPixelSide)
        denominator *= 2;
    if (isJpeg(data) && denominator > 1) {
        if (cairo_surface_t* reduced = decodeJpegReduced(data, unsigned(denominator)))
            decoded = std::make_shared<Image>(reduced, scale * cairo_image_surface_get_width(reduced) / double(w));
    }
    if (!decoded) {
        std::lock_guard turn(largeDecodeTurn());
        decoded = Image::imageWithData(data, scale);
    }
    if (!decoded)
        return nullptr;
    int decodedLonger = std::max(decoded->pixelWidth(), decoded->pixelHeight());
    if (decodedLonger <= maxPixelSide)
        return decoded;
    // Points stay those of the full picture: w / scale wide.
    return decoded->resized({ w / scale, h / scale }, scale * double(maxPixelSide) / longer);
}

int ImageDecoder::screenPixelSide()
{
    // Rounded up, and at least 1, because decode takes 0 to mean no bound.
    auto& device = platform::DeviceProfile::current();
    return std::max(1, int(std::ceil(std::max(device.screenWidth, device.screenHeight) * device.scale)));
}

} // namespace ui
