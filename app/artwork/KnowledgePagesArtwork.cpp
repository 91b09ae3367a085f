#include "app/artwork/KnowledgePagesArtwork.h"

#include <cmath>

bool drawKnowledgePagesArtwork(const std::string& out, ArtworkDraw draw)
{
    bool ok = true;

    // The tip card's placeholder, shade, play button and counters are the
    // post card's (CommunityArtwork): the same pictures on both lists.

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
