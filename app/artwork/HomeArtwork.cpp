#include "app/artwork/HomeArtwork.h"

#include <cmath>

namespace {

// A white ring the tiles' signs sit in.
void tileRing(cairo_t* cr)
{
    cairo_set_source_rgba(cr, 1, 1, 1, 0.25);
    circle(cr, 16, 16, 15.5);
    cairo_fill(cr);
    artworkPen(cr, 1, 1, 1, 1.6);
    circle(cr, 16, 16, 14.5);
    cairo_stroke(cr);
}

} // namespace

bool drawHomeArtwork(const std::string& out, ArtworkDraw draw)
{
    bool ok = true;

    // Ask a talent: a speech bubble with a question mark.
    ok &= draw(out, "问达人", 32, 32, [](cairo_t* cr) {
        tileRing(cr);
        cairo_set_source_rgb(cr, 1, 1, 1);
        roundedRect(cr, 8, 8, 16, 12, 3);
        cairo_move_to(cr, 12, 19), cairo_line_to(cr, 11, 24), cairo_line_to(cr, 16, 19);
        cairo_fill(cr);
        artworkPen(cr, 0.94, 0.3, 0.3, 1.6);
        cairo_arc(cr, 16, 12.5, 2.5, M_PI, 2.3 * M_PI);
        cairo_line_to(cr, 16, 16);
        cairo_stroke(cr);
    });

    // Ask a doctor: a cross.
    ok &= draw(out, "问医生", 32, 32, [](cairo_t* cr) {
        tileRing(cr);
        cairo_set_source_rgb(cr, 1, 1, 1);
        roundedRect(cr, 13, 7, 6, 18, 1.5);
        roundedRect(cr, 7, 13, 18, 6, 1.5);
        cairo_fill(cr);
    });

    // The user's boards: three people.
    ok &= draw(out, "禾禾帮", 32, 32, [](cairo_t* cr) {
        tileRing(cr);
        cairo_set_source_rgb(cr, 1, 1, 1);
        for (double cx : { 10.0, 22.0 }) {
            circle(cr, cx, 12, 2.6);
            cairo_fill(cr);
            cairo_arc(cr, cx, 21, 4.5, M_PI, 2 * M_PI);
            cairo_fill(cr);
        }
        circle(cr, 16, 11, 3.2);
        cairo_fill(cr);
        cairo_arc(cr, 16, 22, 5.5, M_PI, 2 * M_PI);
        cairo_fill(cr);
    });

    // The knowledge block's baby: a round face on a pink disc.
    ok &= draw(out, "babyKnowLedge", 70, 70, [](cairo_t* cr) {
        cairo_set_source_rgb(cr, 1.0, 228 / 255.0, 236 / 255.0);
        circle(cr, 35, 35, 33);
        cairo_fill(cr);
        cairo_set_source_rgb(cr, 1.0, 222 / 255.0, 196 / 255.0);
        circle(cr, 35, 38, 20);
        cairo_fill(cr);
        cairo_set_source_rgb(cr, 0.35, 0.25, 0.22);
        circle(cr, 28, 36, 2.2);
        circle(cr, 42, 36, 2.2);
        cairo_fill(cr);
        artworkPen(cr, 0.9, 0.4, 0.45, 1.8);
        cairo_arc(cr, 35, 42, 5, 0.15 * M_PI, 0.85 * M_PI);
        cairo_stroke(cr);
        cairo_set_source_rgba(cr, 1.0, 0.55, 0.65, 0.5);
        circle(cr, 24, 43, 3);
        circle(cr, 46, 43, 3);
        cairo_fill(cr);
        // A curl of hair.
        artworkPen(cr, 0.35, 0.25, 0.22, 2);
        cairo_arc(cr, 35, 20, 4, 0.9 * M_PI, 2.2 * M_PI);
        cairo_stroke(cr);
    });

    // The arrow after the block's title: a grey chevron.
    ok &= draw(out, "全部箭头", 8, 13, [](cairo_t* cr) {
        artworkPen(cr, 0.6, 0.6, 0.6, 1.6);
        cairo_move_to(cr, 1.5, 1.5), cairo_line_to(cr, 6.5, 6.5), cairo_line_to(cr, 1.5, 11.5);
        cairo_stroke(cr);
    });

    return ok;
}
