#include "app/artwork/CoinsArtwork.h"

bool drawCoinsArtwork(const std::string& out, ArtworkDraw draw)
{
    bool ok = true;

    // --- the app-coin account ---
    // The dashed upright line between a record's amount and its state.
    ok &= draw(out, "提现记录虚线", 1, 55, [](cairo_t* cr) {
        const double dash[] = { 3, 2 };
        cairo_set_dash(cr, dash, 2, 0);
        cairo_set_source_rgb(cr, 0.86, 0.86, 0.86);
        cairo_set_line_width(cr, 1);
        cairo_move_to(cr, 0.5, 0);
        cairo_line_to(cr, 0.5, 55);
        cairo_stroke(cr);
    });

    return ok;
}
