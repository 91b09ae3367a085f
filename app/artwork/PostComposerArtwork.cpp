#include "app/artwork/PostComposerArtwork.h"

#include <cmath>

namespace {


void disc(cairo_t* cr, double size, ArtworkColour colour)
{
    circle(cr, size / 2, size / 2, size / 2 - 0.5);
    cairo_set_source_rgb(cr, colour.r, colour.g, colour.b);
    cairo_fill(cr);
}

// A pencil from the lower left to the upper right of a square of `s`.
void pencil(cairo_t* cr, double s)
{
    cairo_move_to(cr, 0.2 * s, 0.8 * s);
    cairo_line_to(cr, 0.25 * s, 0.6 * s);
    cairo_line_to(cr, 0.65 * s, 0.2 * s);
    cairo_line_to(cr, 0.8 * s, 0.35 * s);
    cairo_line_to(cr, 0.4 * s, 0.75 * s);
    cairo_close_path(cr);
    cairo_stroke(cr);
    cairo_move_to(cr, 0.55 * s, 0.3 * s);
    cairo_line_to(cr, 0.7 * s, 0.45 * s);
    cairo_stroke(cr);
}

} // namespace

bool drawPostComposerArtwork(const std::string& out, ArtworkDraw draw)
{
    bool ok = true;
    // The picture area's mark: a grey camera with a plus.
    ok &= draw(out, "发帖添加图片", 44, 36, [](cairo_t* cr) {
        cairo_set_source_rgb(cr, 170 / 255.0, 170 / 255.0, 170 / 255.0);
        cairo_set_line_width(cr, 2);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_move_to(cr, 14, 8);
        cairo_line_to(cr, 17, 4);
        cairo_line_to(cr, 27, 4);
        cairo_line_to(cr, 30, 8);
        roundedRect(cr, 4, 8, 36, 24, 4);
        cairo_stroke(cr);
        circle(cr, 22, 20, 7);
        cairo_stroke(cr);
        cairo_move_to(cr, 22, 16.5);
        cairo_line_to(cr, 22, 23.5);
        cairo_move_to(cr, 18.5, 20);
        cairo_line_to(cr, 25.5, 20);
        cairo_stroke(cr);
    });
    // The description's pencil, in the accent colour.
    ok &= draw(out, "topic_add_word", 18, 18, [](cairo_t* cr) {
        cairo_set_source_rgb(cr, 1.0, 94 / 255.0, 86 / 255.0);
        cairo_set_line_width(cr, 1.5);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        pencil(cr, 18);
    });
    // The chooser's actions: a pencil on rose, a question mark on amber,
    // a film frame with a play mark on teal.
    ok &= draw(out, "sendTopic", 75, 75, [](cairo_t* cr) {
        disc(cr, 75, { 1.0, 110 / 255.0, 120 / 255.0 });
        artworkWhitePen(cr, 3.5);
        cairo_translate(cr, 18, 18);
        pencil(cr, 39);
    });
    ok &= draw(out, "sendQuestion", 75, 75, [](cairo_t* cr) {
        disc(cr, 75, { 1.0, 176 / 255.0, 64 / 255.0 });
        artworkWhitePen(cr, 5);
        cairo_arc(cr, 37.5, 30, 10, M_PI, 2.3 * M_PI);
        cairo_line_to(cr, 37.5, 45);
        cairo_stroke(cr);
        circle(cr, 37.5, 54, 3.2);
        cairo_fill(cr);
    });
    ok &= draw(out, "sendVideo", 75, 75, [](cairo_t* cr) {
        disc(cr, 75, { 64 / 255.0, 184 / 255.0, 170 / 255.0 });
        artworkWhitePen(cr, 3.5);
        roundedRect(cr, 18, 24, 30, 27, 4);
        cairo_stroke(cr);
        cairo_move_to(cr, 48, 33);
        cairo_line_to(cr, 58, 27);
        cairo_line_to(cr, 58, 48);
        cairo_line_to(cr, 48, 42);
        cairo_stroke(cr);
        cairo_move_to(cr, 29, 31);
        cairo_line_to(cr, 38, 37.5);
        cairo_line_to(cr, 29, 44);
        cairo_close_path(cr);
        cairo_fill(cr);
    });
    // The close button: a grey cross on a white disc (it turns as it shows).
    ok &= draw(out, "sendClose", 49, 49, [](cairo_t* cr) {
        disc(cr, 49, { 1, 1, 1 });
        cairo_set_source_rgb(cr, 130 / 255.0, 130 / 255.0, 130 / 255.0);
        cairo_set_line_width(cr, 2.5);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_move_to(cr, 17, 17);
        cairo_line_to(cr, 32, 32);
        cairo_move_to(cr, 32, 17);
        cairo_line_to(cr, 17, 32);
        cairo_stroke(cr);
    });
    return ok;
}
