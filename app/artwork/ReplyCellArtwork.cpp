/*
 * Draws a single 22 x 20 line picture with one pen in two strokes, returning the result of draw
 * directly.
 */
#include "app/artwork/ReplyCellArtwork.h"

bool drawReplyCellArtwork(const std::string& folder, ArtworkDraw draw)
{
    // Reply to this reply: a grey speech bubble with a curved arrow.
    return draw(folder, "topicReply", 22, 20, [](cairo_t* cr) {
        artworkPen(cr, 153 / 255.0, 153 / 255.0, 153 / 255.0, 1.4);
        roundedRect(cr, 1.5, 1.5, 19, 13, 3.5);
        // The tail starts and ends on the bubble's lower edge, y 1.5 + 13 = 14.5.
        cairo_move_to(cr, 6, 14.5), cairo_line_to(cr, 5, 18.5), cairo_line_to(cr, 10, 14.5);
        cairo_stroke(cr);
        cairo_move_to(cr, 14.5, 11), cairo_curve_to(cr, 14.5, 7, 11.5, 6, 7.5, 6);
        cairo_move_to(cr, 9.5, 3.8), cairo_line_to(cr, 7.3, 6), cairo_line_to(cr, 9.5, 8.2);
        cairo_stroke(cr);
    });
}
