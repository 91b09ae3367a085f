#include "app/artwork/ReplyComposerArtwork.h"

#include <cmath>

namespace {

// Both buttons: a grey outline glyph on a white round tile with a thin rim,
// so they read on the bar's light grey.
constexpr double kGlyphGrey = 128 / 255.0;

void tile(cairo_t* cr)
{
    roundedRect(cr, 0.5, 0.5, 29, 29, 7);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_fill_preserve(cr);
    cairo_set_source_rgb(cr, 210 / 255.0, 210 / 255.0, 210 / 255.0);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
}

void glyphPen(cairo_t* cr)
{
    cairo_set_source_rgb(cr, kGlyphGrey, kGlyphGrey, kGlyphGrey);
    cairo_set_line_width(cr, 1.6);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
}

} // namespace

bool drawReplyComposerArtwork(const std::string& out, ArtworkDraw draw)
{
    bool ok = true;
    // A camera: body, the bump of the viewfinder, the lens.
    ok &= draw(out, "输入框拍照", 30, 30, [](cairo_t* cr) {
        tile(cr);
        glyphPen(cr);
        cairo_move_to(cr, 11, 10.5);
        cairo_line_to(cr, 12.5, 8);
        cairo_line_to(cr, 17.5, 8);
        cairo_line_to(cr, 19, 10.5);
        roundedRect(cr, 7, 10.5, 16, 11.5, 2);
        cairo_stroke(cr);
        circle(cr, 15, 16, 3.6);
        cairo_stroke(cr);
        circle(cr, 20, 13, 0.7);
        cairo_fill(cr);
    });
    // A microphone on its stand.
    ok &= draw(out, "输入框语音", 30, 30, [](cairo_t* cr) {
        tile(cr);
        glyphPen(cr);
        roundedRect(cr, 12, 6.5, 6, 11, 3);
        cairo_stroke(cr);
        cairo_new_sub_path(cr);
        cairo_arc_negative(cr, 15, 14.5, 6, M_PI, 0);
        cairo_stroke(cr);
        cairo_move_to(cr, 15, 20.5);
        cairo_line_to(cr, 15, 23.5);
        cairo_move_to(cr, 11.5, 23.5);
        cairo_line_to(cr, 18.5, 23.5);
        cairo_stroke(cr);
    });
    return ok;
}
