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
    // The shop tab's entry tiles: a white mark on a round coloured face.
    auto tileFace = [](cairo_t* cr, double r, double g, double b) {
        circle(cr, 22, 22, 21.5);
        cairo_set_source_rgb(cr, r / 255.0, g / 255.0, b / 255.0);
        cairo_fill(cr);
        artworkPen(cr, 1, 1, 1, 2.2);
    };
    ok &= draw(out, "全部分类", 44, 44, [&](cairo_t* cr) {
        tileFace(cr, 255, 130, 160);
        for (double x : { 13.0, 24.0 })
            for (double y : { 13.0, 24.0 })
                roundedRect(cr, x, y, 7, 7, 1.5);
        cairo_stroke(cr);
    });
    ok &= draw(out, "每日折扣", 44, 44, [&](cairo_t* cr) {
        tileFace(cr, 255, 170, 60);
        // A price tag with a per-cent sign.
        cairo_move_to(cr, 12, 22), cairo_line_to(cr, 21, 13), cairo_line_to(cr, 32, 13), cairo_line_to(cr, 32, 24);
        cairo_line_to(cr, 23, 33), cairo_close_path(cr);
        cairo_stroke(cr);
        circle(cr, 27.5, 17.5, 1.8);
        cairo_stroke(cr);
        cairo_move_to(cr, 18, 27), cairo_line_to(cr, 25, 20);
        cairo_stroke(cr);
    });
    ok &= draw(out, "热门活动", 44, 44, [&](cairo_t* cr) {
        tileFace(cr, 255, 94, 86);
        // A flame.
        cairo_move_to(cr, 22, 11);
        cairo_curve_to(cr, 30, 18, 31, 25, 28, 30);
        cairo_curve_to(cr, 25, 34.5, 19, 34.5, 16, 30);
        cairo_curve_to(cr, 13, 25, 16, 21, 19, 19);
        cairo_curve_to(cr, 19, 23, 21, 25, 22, 25);
        cairo_curve_to(cr, 24, 21, 24, 16, 22, 11);
        cairo_close_path(cr);
        cairo_stroke(cr);
    });
    ok &= draw(out, "新店开张", 44, 44, [&](cairo_t* cr) {
        tileFace(cr, 120, 190, 120);
        // A shop front with its awning.
        cairo_move_to(cr, 12, 19), cairo_line_to(cr, 15, 13), cairo_line_to(cr, 29, 13), cairo_line_to(cr, 32, 19);
        cairo_close_path(cr);
        cairo_stroke(cr);
        cairo_rectangle(cr, 14, 19, 16, 13);
        cairo_stroke(cr);
        cairo_rectangle(cr, 19.5, 25, 5, 7);
        cairo_stroke(cr);
    });
    // Beside the card stack's title: an arrow in a thin ring.
    ok &= draw(out, "RoundRight", 16, 16, [](cairo_t* cr) {
        artworkPen(cr, 200 / 255.0, 190 / 255.0, 210 / 255.0, 1);
        circle(cr, 8, 8, 7.3);
        cairo_stroke(cr);
        artworkPen(cr, 150 / 255.0, 142 / 255.0, 160 / 255.0, 1.4);
        cairo_move_to(cr, 6.8, 4.8), cairo_line_to(cr, 10, 8), cairo_line_to(cr, 6.8, 11.2);
        cairo_stroke(cr);
    });
    return ok;
}
