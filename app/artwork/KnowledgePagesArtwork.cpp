#include "app/artwork/KnowledgePagesArtwork.h"

#include <cmath>

namespace {

constexpr double kGrey = 153 / 255.0;

void greyPen(cairo_t* cr, double width) { artworkPen(cr, kGrey, kGrey, kGrey, width); }

} // namespace

bool drawKnowledgePagesArtwork(const std::string& out, ArtworkDraw draw)
{
    bool ok = true;

    // The tip card's picture while it loads: a pale field with a landscape.
    ok &= draw(out, "列表默认图", 365, 200, [](cairo_t* cr) {
        cairo_rectangle(cr, 0, 0, 365, 200);
        cairo_set_source_rgb(cr, 240 / 255.0, 240 / 255.0, 242 / 255.0);
        cairo_fill(cr);
        cairo_set_source_rgb(cr, 214 / 255.0, 214 / 255.0, 220 / 255.0);
        cairo_move_to(cr, 142, 122), cairo_line_to(cr, 168, 88), cairo_line_to(cr, 186, 110);
        cairo_line_to(cr, 198, 96), cairo_line_to(cr, 224, 122), cairo_close_path(cr);
        cairo_fill(cr);
        circle(cr, 208, 80, 8);
        cairo_fill(cr);
    });

    // The shade along the picture's lower edge: clear to a soft dark.
    ok &= draw(out, "帖子底部透明背景", 365, 59, [](cairo_t* cr) {
        cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 0, 59);
        cairo_pattern_add_color_stop_rgba(p, 0, 0, 0, 0, 0);
        cairo_pattern_add_color_stop_rgba(p, 1, 0, 0, 0, 0.35);
        cairo_rectangle(cr, 0, 0, 365, 59);
        cairo_set_source(cr, p);
        cairo_fill(cr);
        cairo_pattern_destroy(p);
    });

    // A video's play button: a white ring on a dark disc with a triangle.
    ok &= draw(out, "play", 40, 40, [](cairo_t* cr) {
        circle(cr, 20, 20, 19);
        cairo_set_source_rgba(cr, 0, 0, 0, 0.45);
        cairo_fill_preserve(cr);
        artworkPen(cr, 1, 1, 1, 1.6);
        cairo_stroke(cr);
        cairo_move_to(cr, 16, 12), cairo_line_to(cr, 29, 20), cairo_line_to(cr, 16, 28), cairo_close_path(cr);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_fill(cr);
    });

    // The counters: an eye for views, a speech bubble for replies.
    ok &= draw(out, "viewCount", 15, 11, [](cairo_t* cr) {
        greyPen(cr, 1.2);
        cairo_move_to(cr, 1, 5.5);
        cairo_curve_to(cr, 4, 0.8, 11, 0.8, 14, 5.5);
        cairo_curve_to(cr, 11, 10.2, 4, 10.2, 1, 5.5);
        cairo_close_path(cr);
        cairo_stroke(cr);
        circle(cr, 7.5, 5.5, 2);
        cairo_fill(cr);
    });
    ok &= draw(out, "reply", 14, 12, [](cairo_t* cr) {
        greyPen(cr, 1.2);
        roundedRect(cr, 1, 1, 12, 8, 2);
        cairo_stroke(cr);
        cairo_move_to(cr, 4, 9), cairo_line_to(cr, 3.5, 11.2), cairo_line_to(cr, 7, 9);
        cairo_stroke(cr);
    });

    // The knowledge list's card: white with a hairline edge and soft corners.
    ok &= draw(out, "问题背景", 355, 234, [](cairo_t* cr) {
        roundedRect(cr, 0.5, 0.5, 354, 233, 5);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_fill_preserve(cr);
        cairo_set_source_rgb(cr, 226 / 255.0, 226 / 255.0, 230 / 255.0);
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
    });

    // A group's clock in the list's section band.
    ok &= draw(out, "时间图标", 12, 12, [](cairo_t* cr) {
        artworkPen(cr, 254 / 255.0, 113 / 255.0, 161 / 255.0, 1.3);
        circle(cr, 6, 6, 5);
        cairo_stroke(cr);
        cairo_move_to(cr, 6, 3.2), cairo_line_to(cr, 6, 6), cairo_line_to(cr, 8.2, 7.4);
        cairo_stroke(cr);
    });
    return ok;
}
