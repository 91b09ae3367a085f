/*
 * Paints a player's current frame through cairo and works out where it lands. The frame listener
 * only asks for a redraw; drawRect fetches the frame anew, so a paint shows what is current then,
 * not what was current when the listener ran. fittedRect does the placing for both videoRect and
 * drawFrame, so the reported rectangle matches the painted one. imageOfFrame stands apart and
 * copies the pixels into a picture.
 */
#include "platform/media/views/MoviePlayerView.h"

#include "platform/ui/core/Canvas.h"

#include <cairo.h>

#include <algorithm>
#include <cstring>
#include <numbers>

namespace platform::media {

MoviePlayerView::MoviePlayerView(ui::Rect frame)
    : View(frame)
{
    setBackgroundColor(ui::Color(0, 0, 0, 1));
}

MoviePlayerView::~MoviePlayerView()
{
    // The player is shared and may outlive the view; a listener left behind would call through a
    // dead `this`.
    if (m_player)
        m_player->setFrameListener(nullptr);
}

void MoviePlayerView::setPlayer(std::shared_ptr<MoviePlayer> player)
{
    // The old player must lose its listener before m_player is overwritten, or it would go on
    // invalidating this view.
    if (m_player)
        m_player->setFrameListener(nullptr);
    m_player = std::move(player);
    if (m_player) {
        // The player goes with the view or is replaced first: `this` stays valid.
        m_player->setFrameListener([this] { setNeedsDisplay(); });
    }
    setNeedsDisplay();
}

ui::Rect MoviePlayerView::fittedRect(const VideoFrame& frame, const ui::Rect& rect, bool fill)
{
    double w = frame.displayWidth();
    double h = frame.displayHeight();
    if (w <= 0 || h <= 0)
        return {};
    // Display size 1920x1080 in a 400x400 rect: fitting takes scale 0.208 and gives 400x225, 87.5
    // down; filling takes 0.370 and gives about 711x400, starting 155.6 left of the rect.
    double scale = fill ? std::max(rect.width() / w, rect.height() / h) : std::min(rect.width() / w, rect.height() / h);
    double dw = w * scale;
    double dh = h * scale;
    return { rect.x() + (rect.width() - dw) / 2, rect.y() + (rect.height() - dh) / 2, dw, dh };
}

ui::Rect MoviePlayerView::videoRect() const
{
    auto frame = m_player ? m_player->currentFrame() : nullptr;
    return frame ? fittedRect(*frame, bounds()) : ui::Rect {};
}

std::shared_ptr<ui::Image> MoviePlayerView::imageOfFrame(const VideoFrame& frame)
{
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, frame.width, frame.height);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return nullptr;
    }
    cairo_surface_flush(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < frame.height; ++y) {
        auto* row = data + static_cast<ptrdiff_t>(y) * stride;
        std::memcpy(row, frame.bgra.data() + static_cast<size_t>(y) * static_cast<size_t>(frame.stride),
            static_cast<size_t>(frame.width) * 4);
        // ARGB32 reads the fourth byte as alpha, so it is forced to 255; the colours then need no
        // premultiplying.
        for (int x = 0; x < frame.width; ++x)
            row[x * 4 + 3] = 255;
    }
    cairo_surface_mark_dirty(surface);
    return std::make_shared<ui::Image>(surface, 1.0);
}

void MoviePlayerView::drawFrame(ui::Canvas& canvas, const VideoFrame& frame, const ui::Rect& rect, bool fill)
{
    ui::Rect target = fittedRect(frame, rect, fill);
    if (target.width() <= 0 || target.height() <= 0)
        return;
    // The frame's pixels are opaque BGRA: cairo's RGB24 reads them in place.
    cairo_surface_t* surface = cairo_image_surface_create_for_data(const_cast<uint8_t*>(frame.bgra.data()),
        CAIRO_FORMAT_RGB24, frame.width, frame.height, frame.stride);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return;
    }
    cairo_t* cr = canvas.cairo();
    cairo_save(cr);
    cairo_rectangle(cr, rect.x(), rect.y(), rect.width(), rect.height());
    cairo_clip(cr);
    // cairo applies the last transform to the picture first: centre it on the origin, scale,
    // rotate, then move it to the target's centre.
    cairo_translate(cr, target.x() + target.width() / 2, target.y() + target.height() / 2);
    cairo_rotate(cr, frame.rotation * std::numbers::pi / 180.0);
    // The target is measured after the turn but the scale acts before it, so a quarter turn swaps
    // the sides: a 225x400 target scales the frame to 400 wide and 225 high.
    bool quarter = frame.rotation == 90 || frame.rotation == 270;
    double sw = quarter ? target.height() : target.width();
    double sh = quarter ? target.width() : target.height();
    cairo_scale(cr, sw / frame.width, sh / frame.height);
    cairo_translate(cr, -frame.width / 2.0, -frame.height / 2.0);
    cairo_set_source_surface(cr, surface, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    cairo_paint(cr);
    cairo_restore(cr);
    cairo_surface_destroy(surface);
}

void MoviePlayerView::drawRect(ui::Canvas& canvas, const ui::Rect&)
{
    auto frame = m_player ? m_player->currentFrame() : nullptr;
    if (!frame)
        return;
    drawFrame(canvas, *frame, bounds());
    ++m_drawn;
}

} // namespace platform::media
