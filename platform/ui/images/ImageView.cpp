#include "platform/ui/images/ImageView.h"

#include "platform/foundation/RunLoop.h"
#include "platform/ui/core/Canvas.h"
#include "platform/ui/images/ScaledImageCache.h"

#include <cairo.h>

#include <any>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <optional>

namespace ui {

namespace {

// A kept copy with no transparent or translucent pixel (a photo) is kept
// in an opaque format, which the canvas copies straight onto the screen
// instead of blending each pixel; the pixels drawn are the same.
std::shared_ptr<Image> opaqueIfItIs(std::shared_ptr<Image> copy)
{
    cairo_surface_t* s = copy->surface();
    cairo_surface_flush(s);
    const int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
    const int stride = cairo_image_surface_get_stride(s);
    const unsigned char* data = cairo_image_surface_get_data(s);
    if (!data || cairo_image_surface_get_format(s) != CAIRO_FORMAT_ARGB32)
        return copy;
    for (int y = 0; y < h; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(data + size_t(y) * size_t(stride));
        for (int x = 0; x < w; ++x)
            if ((row[x] >> 24) != 0xff)
                return copy;
    }
    cairo_surface_t* opaque = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
    if (cairo_surface_status(opaque) != CAIRO_STATUS_SUCCESS || cairo_image_surface_get_stride(opaque) != stride) {
        cairo_surface_destroy(opaque);
        return copy;
    }
    cairo_surface_flush(opaque);
    std::memcpy(cairo_image_surface_get_data(opaque), data, size_t(stride) * size_t(h));
    cairo_surface_mark_dirty(opaque);
    return std::make_shared<Image>(opaque, copy->scale());
}

// Drawn pixels per picture pixel, at the least, for a kept resampled part
// (see drawResampledPart); a picture shrunk further is kept as a scaled copy.
constexpr double kMinResampledScale = 0.76;

// A picture drawn smaller than it is (a camera photo in a thumbnail cell)
// is scaled once into a copy of the drawn pixel size, kept with the view
// (as associated values, "ImageView.scaledCopy" and its source) until the
// image, the drawn size or the scale changes; a redraw then only paints the
// copy. The copy is shared through ui::ScaledImageCache, so another view
// that draws the same picture at the same size (a reused row showing the
// same entry, the row made again after a reload) takes it rather than
// scaling the picture again. Pictures drawn near their size are kept as a
// resampled part instead, and stretchable ones keep their caps.
constexpr const char* kScaledCopyKey = "ImageView.scaledCopy";
constexpr const char* kScaledSourceKey = "ImageView.scaledCopySource";

// The drawn size in whole device pixels.
int copyPixels(double points, double scale) { return int(std::ceil(points * scale - 1e-6)); }

std::shared_ptr<Image> makeScaledCopy(const Image& image, int w, int h, double scale)
{
    auto made = std::make_shared<Image>(w, h, scale);
    {
        Canvas c(cairo_create(made->surface()), 1);
        c.drawImage(image, { 0, 0, double(w), double(h) });
        cairo_destroy(c.cairo());
    }
    return opaqueIfItIs(std::move(made));
}

std::shared_ptr<Image> sharedScaledCopy(const std::shared_ptr<Image>& image, int w, int h, double scale)
{
    return ScaledImageCache::shared().copyOf(image, w, h, scale, [&] { return makeScaledCopy(*image, w, h, scale); });
}

std::shared_ptr<Image> scaledCopy(View& view, const std::shared_ptr<Image>& image, const Rect& target, double scale)
{
    const int w = copyPixels(target.width(), scale), h = copyPixels(target.height(), scale);
    const bool shrunk = image->surface() && image->pixelWidth() > 0 && image->pixelHeight() > 0
        && (target.width() * scale < kMinResampledScale * image->pixelWidth()
            || target.height() * scale < kMinResampledScale * image->pixelHeight());
    if (w <= 0 || h <= 0 || image->capInsets() != EdgeInsets {} || !shrunk) {
        if (view.associatedValue(kScaledCopyKey)) {
            view.setAssociatedValue(kScaledCopyKey, std::shared_ptr<Image>());
            view.setAssociatedValue(kScaledSourceKey, std::weak_ptr<const Image>());
        }
        return nullptr;
    }
    const auto* kept = view.associatedValue(kScaledCopyKey);
    const auto* source = view.associatedValue(kScaledSourceKey);
    const auto* copy = kept ? std::any_cast<std::shared_ptr<Image>>(kept) : nullptr;
    const auto* from = source ? std::any_cast<std::weak_ptr<const Image>>(source) : nullptr;
    if (copy && *copy && from && from->lock() == image && (*copy)->pixelWidth() == w && (*copy)->pixelHeight() == h
        && (*copy)->scale() == scale)
        return *copy;
    auto made = sharedScaledCopy(image, w, h, scale);
    view.setAssociatedValue(kScaledCopyKey, made);
    view.setAssociatedValue(kScaledSourceKey, std::weak_ptr<const Image>(image));
    return made;
}

// Where the copy goes: its own pixel size, its corner on a whole device
// pixel, so painting it is a plain copy of pixels and not a resampling
// (which costs several times as much and softens the picture). Kept as
// `target` when the context is turned or scaled other than by `scale`.
Rect pixelAlignedRect(cairo_t* cr, const Image& copy, const Rect& target, double scale)
{
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    if (m.xy != 0 || m.yx != 0 || std::abs(m.xx - scale) > 1e-9 || std::abs(m.yy - scale) > 1e-9)
        return target;
    double x = target.x(), y = target.y();
    cairo_user_to_device(cr, &x, &y);
    // Halves go up, also below zero, so that the same picture moved by
    // whole pixels (drawn into a kept copy) lands on the same pixels.
    x = std::floor(x + 0.5), y = std::floor(y + 0.5);
    cairo_device_to_user(cr, &x, &y);
    return { x, y, copy.pixelWidth() / scale, copy.pixelHeight() / scale };
}

// An animation's frame (the loading indicator in every cell of a list
// waiting for its pictures) changes too often to keep with each view. It is
// painted on whole device pixels, from the frame itself when drawn at its
// own pixel size, else from its copy at the drawn size, which every view
// showing that frame at that size shares (ui::ScaledImageCache): a tick
// of each cell paints pixels as they are, rather than resampling the frame
// for a cell that sits between pixels. False (nothing drawn) in a turned
// or otherwise scaled context and for a stretchable frame.
bool drawAnimationFrame(Canvas& canvas, const std::shared_ptr<Image>& frame, const Rect& target)
{
    cairo_matrix_t m;
    cairo_get_matrix(canvas.cairo(), &m);
    const double scale = canvas.scale();
    if (m.xy != 0 || m.yx != 0 || m.xx != scale || m.yy != scale || frame->capInsets() != EdgeInsets {}
        || !frame->surface() || frame->pixelWidth() <= 0 || frame->pixelHeight() <= 0)
        return false;
    const int w = copyPixels(target.width(), scale), h = copyPixels(target.height(), scale);
    if (w <= 0 || h <= 0)
        return false;
    const auto shown = w == frame->pixelWidth() && h == frame->pixelHeight() ? frame : sharedScaledCopy(frame, w, h, scale);
    canvas.drawImage(*shown, pixelAlignedRect(canvas.cairo(), *shown, target, scale));
    return true;
}

// A picture drawn at another pixel size than its own, or between device
// pixels (a small pattern stretched over a header, a placeholder enlarged
// in a cell), is resampled on every frame, which costs several times a
// plain copy of pixels. The part of it that shows is resampled once into a
// copy on whole device pixels, drawn exactly as it would be drawn straight
// away (the same transform, moved by whole pixels, so the same samples);
// the copy is kept with the view ("ImageView.resampledPart") until the
// image, the drawn rectangle, the part shown or the offset within a pixel
// changes, and a redraw, a scrolled one too, only paints it.
constexpr const char* kResampledPartKey = "ImageView.resampledPart";
// Larger parts are drawn straight away rather than kept.
constexpr double kMaxResampledPixels = 2048.0 * 2048.0;

struct ResampledPart {
    std::weak_ptr<const Image> source;
    std::shared_ptr<Image> copy;
    cairo_matrix_t matrix; // user space to the copy's pixels
    Rect target, shown;
};

// Offsets within a pixel that differ by rounding alone count as the same.
bool sameMatrix(const cairo_matrix_t& a, const cairo_matrix_t& b)
{
    return a.xx == b.xx && a.yx == b.yx && a.xy == b.xy && a.yy == b.yy && std::abs(a.x0 - b.x0) < 1e-9
        && std::abs(a.y0 - b.y0) < 1e-9;
}

// Lets go of what a view keeps under `key`.
void forgetKept(View& view, const char* key)
{
    if (view.associatedValue(key))
        view.setAssociatedValue(key, std::any());
}

// Paints a kept copy with its corner on device pixel (x0, y0), within
// `clip` (user space) when given.
void paintKeptCopy(cairo_t* cr, const Image& copy, double x0, double y0, const Rect* clip)
{
    cairo_save(cr);
    if (clip) {
        cairo_rectangle(cr, clip->x(), clip->y(), clip->width(), clip->height());
        cairo_clip(cr);
    }
    cairo_identity_matrix(cr);
    cairo_set_source_surface(cr, copy.surface(), x0, y0);
    cairo_paint(cr);
    cairo_restore(cr);
}

void forgetResampledPart(View& view) { forgetKept(view, kResampledPartKey); }

// Paints `image` into `target`, of which `shown` (user space) can show,
// through a kept copy; false (nothing drawn) where a copy gains nothing or
// does not apply: a turned or skewed context, stretchable caps, a picture
// painted pixel for pixel already, or a part too large to keep.
bool drawResampledPart(View& view, Canvas& canvas, const std::shared_ptr<Image>& image, const Rect& target, const Rect& shown)
{
    cairo_t* cr = canvas.cairo();
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    const double scale = canvas.scale();
    const Rect part = target.intersection(shown);
    if (m.xy != 0 || m.yx != 0 || m.xx != scale || m.yy != scale || image->capInsets() != EdgeInsets {} || !image->surface()
        || part.isEmpty()) {
        forgetResampledPart(view);
        return false;
    }
    // The part in device pixels, widened to whole pixels.
    const double x0 = std::floor(m.x0 + part.minX() * scale + 1e-6), y0 = std::floor(m.y0 + part.minY() * scale + 1e-6);
    const double x1 = std::ceil(m.x0 + part.maxX() * scale - 1e-6), y1 = std::ceil(m.y0 + part.maxY() * scale - 1e-6);
    const double tx = m.x0 + target.minX() * scale, ty = m.y0 + target.minY() * scale;
    const bool wholePixels = tx == std::round(tx) && ty == std::round(ty)
        && target.width() * scale == double(image->pixelWidth()) && target.height() * scale == double(image->pixelHeight());
    // Shrunk further, the canvas's filter averages areas and takes other
    // samples at clipped edges; down to that point it samples as bilinear
    // does, the same at every pixel of the copy as on the screen.
    const double kx = target.width() * scale / image->pixelWidth(), ky = target.height() * scale / image->pixelHeight();
    if (wholePixels || kx < kMinResampledScale || ky < kMinResampledScale || x1 <= x0 || y1 <= y0
        || (x1 - x0) * (y1 - y0) > kMaxResampledPixels) {
        forgetResampledPart(view);
        return false;
    }
    cairo_matrix_t local = m;
    local.x0 -= x0;
    local.y0 -= y0;
    const auto* kept = view.associatedValue(kResampledPartKey);
    const auto* held = kept ? std::any_cast<ResampledPart>(kept) : nullptr;
    const int w = int(x1 - x0), h = int(y1 - y0);
    if (!held || held->source.lock() != image || !sameMatrix(held->matrix, local) || held->target != target
        || held->shown != part || held->copy->pixelWidth() != w || held->copy->pixelHeight() != h) {
        ResampledPart made { image, std::make_shared<Image>(w, h, scale), local, target, part };
        // The samples the canvas would take, unclipped: the target's own
        // edge is clipped when the copy is painted, together with every
        // other clip, as a straight drawing is.
        cairo_t* copyCr = cairo_create(made.copy->surface());
        cairo_set_matrix(copyCr, &local);
        cairo_translate(copyCr, target.x(), target.y());
        const double sw = image->pixelWidth(), sh = image->pixelHeight();
        cairo_scale(copyCr, target.width() / sw, target.height() / sh);
        cairo_set_source_surface(copyCr, image->paintingSurface(), 0, 0);
        cairo_pattern_t* pattern = cairo_get_source(copyCr);
        cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
        cairo_pattern_set_filter(pattern, Canvas::resamplingFilter(target.width() / sw, target.height() / sh));
        cairo_paint(copyCr);
        cairo_destroy(copyCr);
        made.copy = opaqueIfItIs(std::move(made.copy));
        view.setAssociatedValue(kResampledPartKey, std::move(made));
        held = std::any_cast<ResampledPart>(view.associatedValue(kResampledPartKey));
    }
    paintKeptCopy(cr, *held->copy, x0, y0, &target);
    return true;
}

// A rounded picture (an avatar) would be clipped through a rounded path on
// every frame, which makes the canvas build and apply a mask. Instead the
// picture is drawn once through that clip into a copy on whole device
// pixels, at the same offset within a pixel (so the same samples and the
// same edge), kept with the view ("ImageView.roundedCopy") until the image,
// the bounds, the corners, the content mode or that offset changes; a
// redraw, a scrolled one too, only paints the copy.
constexpr const char* kRoundedCopyKey = "ImageView.roundedCopy";

struct RoundedCopy {
    std::weak_ptr<const Image> source;
    std::shared_ptr<Image> copy;
    cairo_matrix_t matrix; // user space to the copy's pixels
    Rect bounds;
    double radius = 0;
    ContentMode mode = ContentMode::ScaleToFill;
};

void forgetRoundedCopy(View& view) { forgetKept(view, kRoundedCopyKey); }

// Where a kept copy of what is drawn within `r` (user space) goes: the
// whole device pixels it reaches, and the user space to the copy's pixels
// (the context's, moved by whole pixels, so the same samples and edges).
// None in a turned or skewed context, or past the largest copy kept.
struct CopyPlace {
    double x0, y0; // the copy's corner, in device pixels
    int w, h;
    cairo_matrix_t local;
};

std::optional<CopyPlace> copyPlace(cairo_t* cr, const Rect& r)
{
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    if (m.xy != 0 || m.yx != 0 || m.xx <= 0 || m.yy <= 0 || r.isEmpty())
        return std::nullopt;
    const double x0 = std::floor(m.x0 + r.minX() * m.xx + 1e-6), y0 = std::floor(m.y0 + r.minY() * m.yy + 1e-6);
    const double x1 = std::ceil(m.x0 + r.maxX() * m.xx - 1e-6), y1 = std::ceil(m.y0 + r.maxY() * m.yy - 1e-6);
    if (x1 <= x0 || y1 <= y0 || (x1 - x0) * (y1 - y0) > kMaxResampledPixels)
        return std::nullopt;
    cairo_matrix_t local = m;
    local.x0 -= x0;
    local.y0 -= y0;
    return CopyPlace { x0, y0, int(x1 - x0), int(y1 - y0), local };
}

// A copy at `place` holding what `draw` draws on a canvas in the same user
// space as the screen's.
std::shared_ptr<Image> drawnCopy(const CopyPlace& place, double scale, const std::function<void(Canvas&)>& draw)
{
    auto copy = std::make_shared<Image>(place.w, place.h, scale);
    cairo_t* copyCr = cairo_create(copy->surface());
    cairo_set_matrix(copyCr, &place.local);
    {
        Canvas copyCanvas(copyCr, scale);
        draw(copyCanvas);
    }
    cairo_destroy(copyCr);
    cairo_surface_flush(copy->surface());
    return copy;
}

// Paints the rounded picture through a kept copy; false (nothing drawn)
// where a copy does not apply: a turned or skewed context, or bounds too
// large to keep. `drawPlain` draws the picture unclipped on a canvas.
bool drawRoundedCopy(View& view, Canvas& canvas, const std::shared_ptr<Image>& image, const Rect& b,
    const std::function<void(Canvas&)>& drawPlain)
{
    cairo_t* cr = canvas.cairo();
    const auto place = copyPlace(cr, b);
    if (!place) {
        forgetRoundedCopy(view);
        return false;
    }
    const auto& [x0, y0, w, h, local] = *place;
    const auto* kept = view.associatedValue(kRoundedCopyKey);
    const auto* held = kept ? std::any_cast<RoundedCopy>(kept) : nullptr;
    if (!held || held->source.lock() != image || !sameMatrix(held->matrix, local) || held->bounds != b
        || held->radius != view.cornerRadius() || held->mode != view.contentMode() || held->copy->pixelWidth() != w
        || held->copy->pixelHeight() != h || held->copy->scale() != canvas.scale()) {
        auto copy = drawnCopy(*place, canvas.scale(), [&](Canvas& on) {
            on.clipToRoundedRect(b, view.cornerRadius());
            drawPlain(on);
        });
        RoundedCopy made { image, std::move(copy), local, b, view.cornerRadius(), view.contentMode() };
        view.setAssociatedValue(kRoundedCopyKey, std::move(made));
        held = std::any_cast<RoundedCopy>(view.associatedValue(kRoundedCopyKey));
    }
    paintKeptCopy(cr, *held->copy, x0, y0, nullptr);
    return true;
}

// A stretchable picture (a mail's bubble, a pill behind a title) is nine
// pieces, each resampled to its place on every frame. It is drawn once
// into a copy on whole device pixels at the same offset within a pixel (so
// the same samples and the same edges), kept with the view
// ("ImageView.stretchedCopy") until the image, the drawn rectangle or that
// offset changes; a redraw, a scrolled one too, only paints the copy (to two
// levels of a channel where pieces meet between pixels: they are put
// together in bytes before the copy is painted). False (nothing drawn) in a turned or skewed context,
// for a picture cut by the view's bounds, or one too large to keep.
constexpr const char* kStretchedCopyKey = "ImageView.stretchedCopy";

struct StretchedCopy {
    std::weak_ptr<const Image> source;
    std::shared_ptr<Image> copy;
    cairo_matrix_t matrix; // user space to the copy's pixels
    Rect target;
};

void forgetStretchedCopy(View& view) { forgetKept(view, kStretchedCopyKey); }

bool drawStretchedCopy(View& view, Canvas& canvas, const std::shared_ptr<Image>& image, const Rect& target, const Rect& shown)
{
    cairo_t* cr = canvas.cairo();
    const auto place = image->capInsets() != EdgeInsets {} && image->surface() && target.intersection(shown) == target
        ? copyPlace(cr, target)
        : std::nullopt;
    if (!place) {
        forgetStretchedCopy(view);
        return false;
    }
    const auto& [x0, y0, w, h, local] = *place;
    const auto* kept = view.associatedValue(kStretchedCopyKey);
    const auto* held = kept ? std::any_cast<StretchedCopy>(kept) : nullptr;
    if (!held || held->source.lock() != image || !sameMatrix(held->matrix, local) || held->target != target
        || held->copy->pixelWidth() != w || held->copy->pixelHeight() != h || held->copy->scale() != canvas.scale()) {
        StretchedCopy made { image, drawnCopy(*place, canvas.scale(), [&](Canvas& on) { on.drawImage(*image, target); }), local,
            target };
        made.copy = opaqueIfItIs(std::move(made.copy));
        view.setAssociatedValue(kStretchedCopyKey, std::move(made));
        held = std::any_cast<StretchedCopy>(view.associatedValue(kStretchedCopyKey));
    }
    paintKeptCopy(cr, *held->copy, x0, y0, nullptr);
    return true;
}

} // namespace

ImageView::ImageView(Rect frame) : View(frame) { setUserInteractionEnabled(false); }

ImageView::ImageView(std::shared_ptr<Image> image) : View(image ? Rect({ 0, 0 }, image->size()) : Rect {})
{
    setUserInteractionEnabled(false);
    m_image = std::move(image);
}

ImageView::~ImageView()
{
    if (m_timer)
        m_timer->invalidate();
}

void ImageView::setImage(std::shared_ptr<Image> image)
{
    if (image == m_image)
        return;
    m_image = std::move(image);
    setNeedsDisplay();
}

void ImageView::setHighlightedImage(std::shared_ptr<Image> image)
{
    m_highlightedImage = std::move(image);
    setNeedsDisplay();
}

void ImageView::setHighlighted(bool highlighted)
{
    if (highlighted == m_highlighted)
        return;
    m_highlighted = highlighted;
    setNeedsDisplay();
}

void ImageView::setAnimationImages(std::vector<std::shared_ptr<Image>> images)
{
    std::erase(images, nullptr);
    m_animationImages = std::move(images);
    if (m_animationImages.empty())
        stopAnimating();
    setNeedsDisplay();
}

double ImageView::frameDuration() const
{
    size_t n = m_animationImages.size();
    if (n == 0)
        return 0;
    // The platform's default is 1/30 s per frame.
    double total = m_animationDuration > 0 ? m_animationDuration : n / 30.0;
    return total / double(n);
}

void ImageView::startAnimating()
{
    if (m_animationImages.empty() || m_animating)
        return;
    m_animating = true;
    m_animationStart = platform::RunLoop::main().now();
    updateTimer();
    setNeedsDisplay();
}

void ImageView::didMoveToWindow() { updateTimer(); }

void ImageView::updateTimer()
{
    // The timer only asks for redraws, so it runs only while the view is
    // in a window; the frame shown is worked out from the clock.
    bool wanted = m_animating && window() && frameDuration() > 0;
    if (!wanted) {
        if (m_timer) {
            m_timer->invalidate();
            m_timer.reset();
        }
        return;
    }
    if (m_timer)
        return;
    std::weak_ptr<View> weak = weak_from_this();
    m_timer = platform::Timer::scheduled(frameDuration(), true, [weak](platform::Timer& timer) {
        auto self = std::static_pointer_cast<ImageView>(weak.lock());
        if (!self) {
            timer.invalidate();
            return;
        }
        self->setNeedsDisplay();
        if (!self->isAnimating()) {
            // A finite repeat count has run out.
            self->m_animating = false;
            self->updateTimer();
        }
    });
}

void ImageView::stopAnimating()
{
    m_animating = false;
    if (m_timer) {
        m_timer->invalidate();
        m_timer.reset();
    }
    setNeedsDisplay();
}

bool ImageView::isAnimating() const
{
    if (!m_animating)
        return false;
    if (m_repeatCount <= 0)
        return true;
    double total = frameDuration() * double(m_animationImages.size());
    return platform::RunLoop::main().now() - m_animationStart < total * m_repeatCount;
}

size_t ImageView::currentAnimationFrame() const
{
    if (!isAnimating())
        return 0;
    double step = frameDuration();
    if (step <= 0)
        return 0;
    double elapsed = platform::RunLoop::main().now() - m_animationStart;
    // A tolerance so that a frame boundary reached exactly counts as
    // reached despite the rounding of times near 1.7e9 seconds.
    auto index = static_cast<size_t>(std::floor(elapsed / step + 1e-4));
    return index % m_animationImages.size();
}

std::shared_ptr<Image> ImageView::displayedImage() const
{
    if (isAnimating())
        return m_animationImages[currentAnimationFrame()];
    if (m_highlighted && m_highlightedImage)
        return m_highlightedImage;
    if (m_image && !m_image->images().empty() && m_image->duration() > 0) {
        // An animated image plays by itself.
        double elapsed = platform::RunLoop::main().now();
        size_t n = m_image->images().size();
        auto index = static_cast<size_t>(std::floor(elapsed / (m_image->duration() / double(n)))) % n;
        return m_image->images()[index];
    }
    return m_image;
}

Size ImageView::sizeThatFits(Size) const { return m_image ? m_image->size() : Size {}; }
Size ImageView::intrinsicContentSize() const { return m_image ? m_image->size() : Size { -1, -1 }; }

std::optional<Rect> ImageView::drawnArea(const Rect& b) const
{
    auto image = displayedImage();
    if (!image)
        return Rect { b.origin, { 0, 0 } };
    // The picture's rectangle, and room round it for a kept copy placed on
    // whole pixels (moved by half a pixel, and up to a pixel larger).
    return Canvas::imageRect(image->size(), b, contentMode()).insetBy(-1.5, -1.5);
}

void ImageView::drawRect(Canvas& canvas, const Rect& rect)
{
    auto image = displayedImage();
    if (!image) {
        forgetRoundedCopy(*this);
        forgetStretchedCopy(*this);
        return;
    }
    // draw() leaves a rounded view without subviews unclipped: its corners
    // are kept here (see roundsItsOwnCorners()). An animation's frames
    // change too often to keep.
    const bool rounded = clipsToBounds() && cornerRadius() > 0 && subviews().empty();
    const bool animated = !m_animationImages.empty() || !image->images().empty();
    auto drawPlain = [&](Canvas& on) {
        Rect target = Canvas::imageRect(image->size(), rect, contentMode());
        if (animated || image->capInsets() == EdgeInsets {})
            forgetStretchedCopy(*this);
        if (animated && drawAnimationFrame(on, image, target))
            return;
        if (auto scaled = scaledCopy(*this, image, target, on.scale())) {
            forgetResampledPart(*this);
            on.drawImage(*scaled, pixelAlignedRect(on.cairo(), *scaled, target, on.scale()));
            return;
        }
        if (!animated && drawResampledPart(*this, on, image, target, clipsToBounds() ? rect : target))
            return;
        if (!animated && drawStretchedCopy(*this, on, image, target, clipsToBounds() ? rect : target))
            return;
        on.drawImage(*image, target);
    };
    if (rounded && !animated && drawRoundedCopy(*this, canvas, image, rect, drawPlain))
        return;
    forgetRoundedCopy(*this);
    if (rounded)
        canvas.clipToRoundedRect(rect, cornerRadius());
    drawPlain(canvas);
}

} // namespace ui
