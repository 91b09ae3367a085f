/*
 * Makes altered copies of images: grey, blurred, tinted or cut round, plus a snapshot of the
 * windows. Most results are painted by drawn(), which sets up the cairo surface and runs a
 * callback on a canvas in points; eachPixel() then rewrites bytes where needed, and adopt() wraps
 * a finished filter surface as an image. The JPEG-style blur has a fast path for ARGB pictures
 * that can run on a worker and a slower one for others. Async blurs share one pending count, whose
 * token travels with the work until the main queue runs or drops the result.
 */
#include "frame/viewadditions/UIImageGrayImage.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Logger.h"
#include "platform/foundation/PendingCount.h"
#include "platform/ui/core/Canvas.h"
#include "platform/ui/core/PixelFilters.h"
#include "platform/ui/core/Screen.h"
#include "platform/ui/core/ViewSnapshot.h"
#include "platform/ui/core/Window.h"
#include "platform/ui/images/JpegBoxBlur.h"

#include <cairo.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>

namespace UIImageGrayImage {

namespace {

using ui::PixelFilters::Surface;

// A transparent ARGB image of w x h pixels at `scale`, drawn into through
// `paint` with user space in points.
ImagePtr drawn(int w, int h, double scale, const std::function<void(ui::Canvas&)>& paint)
{
    // An empty size ends here, before the callback runs, so callbacks may divide by or scale with
    // the size.
    if (w <= 0 || h <= 0)
        return nullptr;
    auto image = std::make_shared<ui::Image>(w, h, scale);
    if (cairo_surface_status(image->surface()) != CAIRO_STATUS_SUCCESS)
        return nullptr;
    cairo_t* cr = cairo_create(image->surface());
    cairo_scale(cr, scale, scale);
    {
        ui::Canvas canvas(cr, scale);
        paint(canvas);
    }
    cairo_destroy(cr);
    cairo_surface_flush(image->surface());
    return image;
}

// Calls f(r, g, b, a) on every pixel's bytes (premultiplied).
template<typename F>
void eachPixel(cairo_surface_t* s, F f)
{
    // Cairo needs a flush before its pixels are touched directly and a mark_dirty afterwards, or
    // drawing and bytes may disagree.
    cairo_surface_flush(s);
    int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s), stride = cairo_image_surface_get_stride(s);
    unsigned char* data = cairo_image_surface_get_data(s);
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(data + y * stride);
        for (int x = 0; x < w; ++x) {
            uint32_t p = row[x];
            uint32_t a = p >> 24, r = (p >> 16) & 0xff, g = (p >> 8) & 0xff, b = p & 0xff;
            // f gets references and changes the pixel through them. The values are packed back
            // without masking, so each must stay within 0 to 255.
            f(r, g, b, a);
            row[x] = (a << 24) | (r << 16) | (g << 8) | b;
        }
    }
    cairo_surface_mark_dirty(s);
}

// Takes over the surface's reference; a null surface gives a null image.
ImagePtr adopt(Surface surface, double scale) { return surface ? std::make_shared<ui::Image>(surface.release(), scale) : nullptr; }

// Three box passes with the edges extended, in the pixels of `from`; a
// pass that fails is logged and skipped.
Surface threeBoxes(Surface from, int n)
{
    // The passes below work in place on ARGB32 pixels, so another format is swapped for a copy
    // first.
    if (from && cairo_image_surface_get_format(from.get()) != CAIRO_FORMAT_ARGB32)
        from = ui::PixelFilters::copy(from.get());
    for (int pass = 0; pass < 3; ++pass) {
        if (!from || !ui::PixelFilters::boxConvolveInPlace(from.get(), n))
            platform::log::error("error from convolution {}", -1);
    }
    return from;
}

} // namespace

ImagePtr getGrayImage(const ImagePtr& image)
{
    if (!image)
        return nullptr;
    int w = static_cast<int>(image->size().width), h = static_cast<int>(image->size().height);
    auto out = drawn(w, h, 1, [&](ui::Canvas& canvas) {
        // The black ground makes transparent parts black and lets the alpha be set to 255 without
        // leaving premultiplied colours behind.
        canvas.fillRect({ 0, 0, double(w), double(h) }, ui::Color::black());
        canvas.drawImage(*image, { 0, 0, double(w), double(h) });
    });
    if (!out)
        return nullptr;
    eachPixel(out->surface(), [](uint32_t& r, uint32_t& g, uint32_t& b, uint32_t& a) {
        // Weighted by perceived brightness and rounded: pure red gives 0.299 * 255 = 76.2, so 76.
        auto grey = static_cast<uint32_t>(std::lround(0.299 * r + 0.587 * g + 0.114 * b));
        r = g = b = std::min<uint32_t>(255, grey);
        a = 255;
    });
    return out;
}

ImagePtr convertToGrayscale(const ui::Image& image)
{
    int w = static_cast<int>(image.size().width), h = static_cast<int>(image.size().height);
    auto out = drawn(w, h, 1, [&](ui::Canvas& canvas) { canvas.drawImage(image, { 0, 0, double(w), double(h) }); });
    if (!out)
        return nullptr;
    eachPixel(out->surface(), [](uint32_t& r, uint32_t& g, uint32_t& b, uint32_t&) {
        // Works on premultiplied values. The weights add up to 0.99, so the grey cannot exceed the
        // alpha and the pixel stays valid. Opaque red gives 0.33 * 255 = 84.15, so 84.
        auto grey = static_cast<uint32_t>(0.33 * r + 0.33 * g + 0.33 * b);
        r = g = b = grey;
    });
    return out;
}

// Forces an odd size, so that the box has a centre pixel: 0.1 gives 4 and then 5, while 0.19 gives
// 7 and stays 7. A negative amount gives a size below 1, which is why the callers clamp to 1.
int blurKernelSize(double amount)
{
    int n = static_cast<int>(amount * 40);
    return n - (n % 2) + 1;
}

namespace {

bool isArgb(const ui::Image& image)
{
    return image.pixelWidth() > 0 && image.pixelHeight() > 0 && ui::PixelFilters::isArgbImage(image.surface());
}

// An ARGB32 picture already flushed: in bands side by side, byte for byte
// the whole picture's round trip and passes (a JPEG decodes opaque, and
// boxes of opaque pixels stay opaque). Any thread.
ImagePtr blurFlushedArgb(const ui::Image& image, double amount)
{
    // Quality 1.0 and three passes match the slow path in blurImageWithBlur; change both together
    // or the two kinds of picture will blur differently.
    Surface out = ui::JpegBoxBlur::blur(image.surface(), 1.0, std::max(1, blurKernelSize(amount)), 3);
    if (!out) {
        platform::log::error("No pixelbuffer");
        return nullptr;
    }
    return adopt(std::move(out), 1);
}

} // namespace

ImagePtr blurImageWithBlur(const ui::Image& image, double amount)
{
    if (isArgb(image)) {
        cairo_surface_flush(image.surface());
        return blurFlushedArgb(image, amount);
    }
    // The decoded picture is ours alone: the passes may work in its pixels.
    auto decoded = ui::Image::imageWithData(image.jpegData(1.0), 1);
    // Takes a reference of its own on the surface, so the pixels outlive the decoded image
    // released on the next line.
    Surface first = decoded && decoded->surface() ? Surface(cairo_surface_reference(decoded->surface())) : nullptr;
    decoded.reset();
    if (!first) {
        platform::log::error("No pixelbuffer");
        return nullptr;
    }
    Surface out = threeBoxes(std::move(first), std::max(1, blurKernelSize(amount)));
    // No alpha in the result.
    eachPixel(out.get(), [](uint32_t&, uint32_t&, uint32_t&, uint32_t& a) { a = 255; });
    return adopt(std::move(out), 1);
}

namespace {

// Blurs whose result has not reached the main loop yet.
platform::PendingCount& blursPending()
{
    static platform::PendingCount count;
    return count;
}

// Hands a blur's result to `done` on the main queue; the blur stops being
// pending when that block has run or has been dropped unrun.
void finishBlur(ImagePtr blurred, std::function<void(ImagePtr)> done, platform::PendingCount::Token pending)
{
    platform::DispatchQueue::main().async(
        [blurred = std::move(blurred), done = std::move(done), pending = std::move(pending)]() mutable {
            // Counted down before the callback, so a count read inside `done` no longer includes
            // this blur. If the block is dropped instead, the token goes with it and the count
            // falls all the same.
            pending.reset();
            if (done)
                done(blurred);
        });
}

} // namespace

// The result always arrives through a main queue block, even for a null image, so `done` does not
// run inside this call.
void blurImageWithBlurAsync(const ImagePtr& image, double amount, std::function<void(ImagePtr)> done)
{
    // Begun before any work is queued, so the count already includes this blur when the call
    // returns.
    auto pending = blursPending().begin();
    if (!image || !isArgb(*image)) {
        // Other pictures are drawn over white first, on this thread.
        finishBlur(image ? blurImageWithBlur(*image, amount) : nullptr, std::move(done), std::move(pending));
        return;
    }
    // The worker reads the pixels directly and expects them flushed, so this happens here, before
    // the hand-over. The block's copy of the pointer keeps the image alive until then.
    cairo_surface_flush(image->surface());
    platform::DispatchQueue::global().async([image, amount, done = std::move(done), pending = std::move(pending)]() mutable {
        finishBlur(blurFlushedArgb(*image, amount), std::move(done), std::move(pending));
    });
}

size_t pendingBlurCount()
{
    return blursPending().count();
}

ImagePtr gaussImageBlur(const ui::Image& image, double radius)
{
    // Written as a negated comparison so that a NaN radius is refused along with negative ones.
    if (!image.surface() || !(radius >= 0))
        return nullptr;
    // A radius of 2 gives a margin of 6, so a picture 10 pixels wide comes out 22 wide.
    int margin = static_cast<int>(std::ceil(3 * radius));
    return adopt(ui::PixelFilters::gaussianBlur(image.surface(), radius, margin), 1);
}

std::shared_ptr<ui::VisualEffectView> gaussImageBlurWithType(const ui::Image& image, ui::BlurEffectStyle style)
{
    return ui::View::make<ui::VisualEffectView>(ui::VisualEffect::blur(style), ui::Rect { 0, 0, image.size().width, image.size().height });
}

ImagePtr screenshot()
{
    ui::Rect screen = ui::Screen::main().bounds();
    double scale = ui::Screen::main().scale();
    // The small subtraction keeps a floating-point excess just above a whole number from adding a
    // pixel row or column.
    int w = static_cast<int>(std::ceil(screen.width() * scale - 1e-9)), h = static_cast<int>(std::ceil(screen.height() * scale - 1e-9));
    return drawn(w, h, scale, [&](ui::Canvas& canvas) {
        for (ui::Window* window : ui::Window::allWindows()) {
            // Each window gets its own canvas state, so its translation does not carry over to the
            // next one.
            ui::Canvas::State state(canvas);
            ui::Rect f = window->frame();
            canvas.translate(f.x(), f.y());
            ui::drawViewTree(*window, canvas.cairo(), scale);
        }
    });
}

// The box width whose three passes come close to a Gaussian, made odd to have a centre pixel.
// Radius 10 at scale 2 gives 37.6, rounded to 38 and raised to 39; at scale 1 it gives 19.
int blurBoxSize(double radius, double scale)
{
    double inputRadius = radius * scale;
    auto n = static_cast<int>(std::floor(inputRadius * 3.0 * std::sqrt(2 * M_PI) / 4 + 0.5));
    if (n % 2 == 0)
        ++n;
    return n;
}

ImagePtr applyBlurWithRadius(const ui::Image& image, double radius, const std::optional<ui::Color>& tintColor, double saturationDeltaFactor,
    const ImagePtr& maskImage)
{
    ui::Size size = image.size();
    if (size.width < 1 || size.height < 1) {
        platform::log::error("*** error: invalid size: ({:.2f} x {:.2f}). Both dimensions must be >= 1: image", size.width, size.height);
        return nullptr;
    }
    if (!image.surface()) {
        platform::log::error("*** error: image must be backed by a CGImage: image");
        return nullptr;
    }
    if (maskImage && !maskImage->surface()) {
        platform::log::error("*** error: maskImage must be backed by a CGImage: mask");
        return nullptr;
    }
    const double scale = ui::Screen::main().scale();
    const int w = static_cast<int>(std::ceil(size.width * scale - 1e-9)), h = static_cast<int>(std::ceil(size.height * scale - 1e-9));
    // Tiny differences count as none: a radius near 0 means no blur, and a factor near 1 means no
    // saturation change.
    const bool hasBlur = radius > FLT_EPSILON;
    const bool hasSaturation = std::fabs(saturationDeltaFactor - 1) > FLT_EPSILON;
    ui::Rect rect { 0, 0, size.width, size.height };

    ImagePtr effect;
    if (hasBlur || hasSaturation) {
        effect = drawn(w, h, scale, [&](ui::Canvas& canvas) { canvas.drawImage(image, rect); });
        if (!effect)
            return nullptr;
        // The filters get a separate buffer, which threeBoxes takes over and may change in place.
        Surface buffer = ui::PixelFilters::copy(effect->surface());
        if (hasBlur)
            buffer = threeBoxes(std::move(buffer), blurBoxSize(radius, scale));
        if (hasSaturation && buffer) {
            double s = saturationDeltaFactor;
            // Mixes each channel with the pixel's luminance. At factor 0 the three colour rows are
            // equal, so the result is grey: red becomes 0.2126 * 255, about 54. At 1 the channels
            // stay practically as they were.
            auto m = ui::PixelFilters::colorMatrix(buffer.get(),
                { 0.2126 + 0.7873 * s, 0.7152 - 0.7152 * s, 0.0722 - 0.0722 * s, 0, //
                    0.2126 - 0.2126 * s, 0.7152 + 0.2848 * s, 0.0722 - 0.0722 * s, 0, //
                    0.2126 - 0.2126 * s, 0.7152 - 0.7152 * s, 0.0722 + 0.9278 * s, 0, //
                    0, 0, 0, 1 });
            // If the matrix step gives nothing, the blurred buffer is kept without the saturation
            // change.
            if (m)
                buffer = std::move(m);
        }
        effect = adopt(std::move(buffer), scale);
    }
    return drawn(w, h, scale, [&](ui::Canvas& canvas) {
        // The untouched picture goes down first and shows wherever the mask leaves the effect out.
        canvas.drawImage(image, rect);
        if (hasBlur && effect) {
            ui::Canvas::State state(canvas);
            if (maskImage) {
                // Only where the mask is opaque.
                cairo_t* cr = canvas.cairo();
                // The effect is drawn into a group, which then becomes the source that cairo_mask
                // paints through the mask's alpha.
                cairo_push_group(cr);
                canvas.drawImage(*effect, rect);
                cairo_pop_group_to_source(cr);
                cairo_pattern_t* mask = cairo_pattern_create_for_surface(maskImage->surface());
                cairo_matrix_t m;
                // A pattern matrix maps from user space to the pattern, so this goes from points
                // to mask pixels and stretches the mask over the whole picture. A mask 12 pixels
                // wide on a 6-point image gives a factor of 2.
                cairo_matrix_init_scale(&m, maskImage->pixelWidth() / size.width, maskImage->pixelHeight() / size.height);
                cairo_pattern_set_matrix(mask, &m);
                cairo_mask(cr, mask);
                cairo_pattern_destroy(mask);
            } else {
                canvas.drawImage(*effect, rect);
            }
        }
        // The tint comes last, so it covers both the picture and the effect.
        if (tintColor)
            canvas.fillRect(rect, *tintColor);
    });
}

ImagePtr circleImage(const ui::Image& image)
{
    ui::Size size = image.size();
    int w = static_cast<int>(std::ceil(size.width - 1e-9)), h = static_cast<int>(std::ceil(size.height - 1e-9));
    return drawn(w, h, 1, [&](ui::Canvas& canvas) {
        cairo_t* cr = canvas.cairo();
        // The scaled space turns a unit circle into the inscribed ellipse; a 40 x 20 image gets
        // radii of 20 and 10.
        cairo_save(cr);
        cairo_translate(cr, size.width / 2, size.height / 2);
        cairo_scale(cr, size.width / 2, size.height / 2);
        cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
        // Cairo's restore brings back the matrix but keeps the current path, so the ellipse is
        // still there to clip with while the image is drawn in plain points.
        cairo_restore(cr);
        cairo_clip(cr);
        canvas.drawImage(image, { 0, 0, size.width, size.height });
    });
}

ImagePtr circleImageNamed(const std::string& name)
{
    auto image = ui::Image::imageNamed(name);
    return image ? circleImage(*image) : nullptr;
}

} // namespace UIImageGrayImage
