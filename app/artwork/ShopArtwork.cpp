#include "app/artwork/ShopArtwork.h"

namespace {

// The order form's quantity buttons: a light grey square with a grey edge.
void quantityButton(cairo_t* cr)
{
    cairo_rectangle(cr, 0.5, 0.5, 29, 29);
    cairo_set_source_rgb(cr, 248 / 255.0, 248 / 255.0, 248 / 255.0);
    cairo_fill_preserve(cr);
    artworkPen(cr, 210 / 255.0, 210 / 255.0, 210 / 255.0, 1);
    cairo_stroke(cr);
    artworkPen(cr, 125 / 255.0, 114 / 255.0, 139 / 255.0, 2);
}

} // namespace

bool drawShopArtwork(const std::string& out, ArtworkDraw draw)
{
    bool ok = true;
    // Under the password title: a dashed line between two half circles, as
    // on a torn-off ticket.
    ok &= draw(out, "commoditySplitLine", 375, 15, [](cairo_t* cr) {
        cairo_set_source_rgb(cr, 240 / 255.0, 240 / 255.0, 244 / 255.0);
        circle(cr, 0, 7.5, 7.5);
        circle(cr, 375, 7.5, 7.5);
        cairo_fill(cr);
        double dash[] = { 4, 3 };
        cairo_set_dash(cr, dash, 2, 0);
        artworkPen(cr, 220 / 255.0, 216 / 255.0, 226 / 255.0, 1);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
        cairo_move_to(cr, 12, 7.5), cairo_line_to(cr, 363, 7.5);
        cairo_stroke(cr);
    });
    // The refund badges: a white tick in a white ring.
    ok &= draw(out, "勾-没选中", 12, 12, [](cairo_t* cr) {
        artworkPen(cr, 1, 1, 1, 1);
        circle(cr, 6, 6, 5.3);
        cairo_stroke(cr);
        artworkPen(cr, 1, 1, 1, 1.3);
        cairo_move_to(cr, 3.4, 6.2), cairo_line_to(cr, 5.3, 8), cairo_line_to(cr, 8.8, 4.2);
        cairo_stroke(cr);
    });
    ok &= draw(out, "sub", 30, 30, [](cairo_t* cr) {
        quantityButton(cr);
        cairo_move_to(cr, 9, 15), cairo_line_to(cr, 21, 15);
        cairo_stroke(cr);
    });
    ok &= draw(out, "add", 30, 30, [](cairo_t* cr) {
        quantityButton(cr);
        cairo_move_to(cr, 9, 15), cairo_line_to(cr, 21, 15);
        cairo_move_to(cr, 15, 9), cairo_line_to(cr, 15, 21);
        cairo_stroke(cr);
    });
    // The number between them: white with the same grey edge above and
    // below.
    ok &= draw(out, "数字背景", 40, 30, [](cairo_t* cr) {
        cairo_rectangle(cr, 0, 0, 40, 30);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_fill(cr);
        artworkPen(cr, 210 / 255.0, 210 / 255.0, 210 / 255.0, 1);
        cairo_move_to(cr, 0, 0.5), cairo_line_to(cr, 40, 0.5);
        cairo_move_to(cr, 0, 29.5), cairo_line_to(cr, 40, 29.5);
        cairo_stroke(cr);
    });
    return ok;
}
