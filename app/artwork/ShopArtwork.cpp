#include "app/artwork/ShopArtwork.h"

#include <cmath>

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
    // The vendor summary's place and phone marks, in the summary's violet.
    ok &= draw(out, "地理位置", 12, 16, [](cairo_t* cr) {
        cairo_move_to(cr, 6, 15.5);
        cairo_curve_to(cr, 0.3, 9.5, 0.5, 6, 0.5, 6);
        cairo_arc(cr, 6, 6, 5.5, M_PI, 2 * M_PI);
        cairo_curve_to(cr, 11.5, 6, 11.7, 9.5, 6, 15.5);
        cairo_close_path(cr);
        cairo_set_source_rgb(cr, 125 / 255.0, 114 / 255.0, 139 / 255.0);
        cairo_fill(cr);
        circle(cr, 6, 6, 2.2);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_fill(cr);
    });
    ok &= draw(out, "电话", 16, 16, [](cairo_t* cr) {
        // A handset: two rounded ends joined by a curved grip.
        artworkPen(cr, 125 / 255.0, 114 / 255.0, 139 / 255.0, 3);
        cairo_move_to(cr, 3.5, 3);
        cairo_curve_to(cr, 2, 8, 8, 14, 13, 12.5);
        cairo_stroke(cr);
        cairo_set_source_rgb(cr, 125 / 255.0, 114 / 255.0, 139 / 255.0);
        roundedRect(cr, 1, 1, 5, 4, 1.5);
        cairo_fill(cr);
        roundedRect(cr, 11, 10, 4, 5, 1.5);
        cairo_fill(cr);
    });
    // The recommended shop's follow button: red with a white plus; once
    // followed, a grey outline with a tick.
    ok &= draw(out, "按钮关注", 60, 27, [](cairo_t* cr) {
        roundedRect(cr, 0.5, 0.5, 59, 26, 5);
        cairo_set_source_rgb(cr, 1, 76 / 255.0, 76 / 255.0);
        cairo_fill(cr);
        artworkPen(cr, 1, 1, 1, 2);
        cairo_move_to(cr, 23, 13.5), cairo_line_to(cr, 37, 13.5);
        cairo_move_to(cr, 30, 6.5), cairo_line_to(cr, 30, 20.5);
        cairo_stroke(cr);
    });
    ok &= draw(out, "按钮已关注", 60, 27, [](cairo_t* cr) {
        roundedRect(cr, 0.5, 0.5, 59, 26, 5);
        artworkPen(cr, 180 / 255.0, 174 / 255.0, 188 / 255.0, 1);
        cairo_stroke(cr);
        artworkPen(cr, 150 / 255.0, 142 / 255.0, 160 / 255.0, 2);
        cairo_move_to(cr, 23.5, 13.5), cairo_line_to(cr, 28, 18), cairo_line_to(cr, 36.5, 8.5);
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
