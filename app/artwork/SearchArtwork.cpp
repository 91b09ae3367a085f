#include "app/artwork/SearchArtwork.h"

namespace {

// A filled disc of 60 points in (r, g, b) with a soft white ring.
void disc(cairo_t* cr, double r, double g, double b)
{
    circle(cr, 30, 30, 29);
    cairo_set_source_rgb(cr, r, g, b);
    cairo_fill(cr);
    artworkPen(cr, 1, 1, 1, 1.5);
    circle(cr, 30, 30, 25);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.35);
    cairo_stroke(cr);
}

} // namespace

bool drawSearchArtwork(const std::string& out, ArtworkDraw draw)
{
    bool ok = true;

    // Questions: a speech bubble with a question mark on green.
    ok &= draw(out, "搜提问", 60, 60, [](cairo_t* cr) {
        disc(cr, 87 / 255.0, 199 / 255.0, 108 / 255.0);
        roundedRect(cr, 15, 16, 30, 22, 6);
        cairo_move_to(cr, 22, 37), cairo_line_to(cr, 20, 45), cairo_line_to(cr, 30, 37);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_fill(cr);
        cairo_set_source_rgb(cr, 87 / 255.0, 199 / 255.0, 108 / 255.0);
        artworkCentredText(cr, "?", 30, 27, 16, true);
    });

    // Posts: a page with text lines on pink.
    ok &= draw(out, "搜帖子", 60, 60, [](cairo_t* cr) {
        disc(cr, 254 / 255.0, 113 / 255.0, 161 / 255.0);
        roundedRect(cr, 18, 14, 24, 32, 3);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_fill(cr);
        artworkPen(cr, 254 / 255.0, 113 / 255.0, 161 / 255.0, 2);
        for (double y : { 22.0, 28.0, 34.0 }) {
            cairo_move_to(cr, 23, y), cairo_line_to(cr, y == 34.0 ? 31 : 37, y);
            cairo_stroke(cr);
        }
    });

    // Users: a head and shoulders on orange.
    ok &= draw(out, "搜宝妈", 60, 60, [](cairo_t* cr) {
        disc(cr, 1.0, 165 / 255.0, 64 / 255.0);
        cairo_set_source_rgb(cr, 1, 1, 1);
        circle(cr, 30, 24, 7.5);
        cairo_fill(cr);
        cairo_new_sub_path(cr);
        cairo_arc(cr, 30, 47, 14, M_PI, 2 * M_PI);
        cairo_close_path(cr);
        cairo_fill(cr);
    });

    // The no-result picture: a mother's bubble with three dots in grey.
    ok &= draw(out, "母婴问答", 75, 75, [](cairo_t* cr) {
        circle(cr, 37.5, 37.5, 34);
        cairo_set_source_rgb(cr, 0.86, 0.86, 0.88);
        cairo_fill(cr);
        roundedRect(cr, 16, 20, 43, 28, 9);
        cairo_move_to(cr, 26, 46), cairo_line_to(cr, 22, 57), cairo_line_to(cr, 36, 47);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_fill(cr);
        cairo_set_source_rgb(cr, 0.7, 0.7, 0.74);
        for (double x : { 28.0, 37.5, 47.0 }) {
            circle(cr, x, 34, 3);
            cairo_fill(cr);
        }
    });
    return ok;
}
