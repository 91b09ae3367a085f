#include "app/artwork/LoginArtwork.h"

#include <cmath>

bool drawLoginArtwork(const std::string& out, ArtworkDraw draw)
{
    bool ok = true;
    // The header: the accent fading to a warm pink, with a few soft discs
    // and a wave at its foot into the white page.
    ok &= draw(out, "登录页背景", 375, 220, [](cairo_t* cr) {
        cairo_pattern_t* fill = cairo_pattern_create_linear(0, 0, 375, 220);
        cairo_pattern_add_color_stop_rgb(fill, 0, 1.0, 94 / 255.0, 86 / 255.0);
        cairo_pattern_add_color_stop_rgb(fill, 1, 1.0, 150 / 255.0, 140 / 255.0);
        cairo_move_to(cr, 0, 0);
        cairo_line_to(cr, 375, 0);
        cairo_line_to(cr, 375, 190);
        cairo_curve_to(cr, 280, 230, 120, 160, 0, 205);
        cairo_close_path(cr);
        cairo_set_source(cr, fill);
        cairo_fill_preserve(cr);
        cairo_pattern_destroy(fill);
        cairo_clip(cr);
        struct Disc {
            double x, y, r, a;
        };
        for (const Disc& d : { Disc { 40, 30, 70, 0.10 }, Disc { 330, 150, 90, 0.08 }, Disc { 300, 20, 35, 0.12 },
                 Disc { 90, 170, 30, 0.10 } }) {
            circle(cr, d.x, d.y, d.r);
            cairo_set_source_rgba(cr, 1, 1, 1, d.a);
            cairo_fill(cr);
        }
    });
    // The close button: a white cross for the coloured header.
    ok &= draw(out, "登录关闭", 22, 22, [](cairo_t* cr) {
        artworkPen(cr, 1, 1, 1, 2.2);
        cairo_move_to(cr, 5, 5), cairo_line_to(cr, 17, 17);
        cairo_move_to(cr, 17, 5), cairo_line_to(cr, 5, 17);
        cairo_stroke(cr);
    });
    // Registration by phone: a handset on a green disc, as big as the
    // share sheet's QQ and Weibo pictures.
    ok &= draw(out, "快捷登录手机", 50, 50, [](cairo_t* cr) {
        circle(cr, 25, 25, 25);
        cairo_set_source_rgb(cr, 87 / 255.0, 199 / 255.0, 108 / 255.0);
        cairo_fill(cr);
        artworkPen(cr, 1, 1, 1, 2);
        roundedRect(cr, 17.5, 11, 15, 28, 3);
        cairo_stroke(cr);
        cairo_move_to(cr, 23, 14.5), cairo_line_to(cr, 27, 14.5);
        cairo_stroke(cr);
        circle(cr, 25, 34.5, 1.6);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_fill(cr);
    });
    return ok;
}
