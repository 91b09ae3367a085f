#include "app/artwork/CoinsArtwork.h"

#include <cmath>

namespace {

// A gold coin: an amber disc with a lighter rim and a "¥"-like mark.
void coin(cairo_t* cr, double cx, double cy, double r)
{
    circle(cr, cx, cy, r);
    cairo_set_source_rgb(cr, 1.0, 198 / 255.0, 44 / 255.0);
    cairo_fill(cr);
    artworkPen(cr, 1.0, 226 / 255.0, 140 / 255.0, r * 0.14);
    circle(cr, cx, cy, r * 0.78);
    cairo_stroke(cr);
    cairo_set_source_rgb(cr, 222 / 255.0, 140 / 255.0, 0);
    artworkCentredText(cr, "金", cx, cy, r * 0.95, true);
}

// The check-in badge: a round seal with its word under a row of coins.
void signBadge(cairo_t* cr, const char* word, double r, double g, double b)
{
    circle(cr, 45, 45, 43);
    cairo_set_source_rgb(cr, r, g, b);
    cairo_fill(cr);
    artworkPen(cr, 1, 1, 1, 2);
    double dash[] = { 3, 3 };
    cairo_set_dash(cr, dash, 2, 0);
    circle(cr, 45, 45, 37);
    cairo_stroke(cr);
    cairo_set_dash(cr, nullptr, 0, 0);
    coin(cr, 33, 30, 7);
    coin(cr, 45, 26, 8);
    coin(cr, 57, 30, 7);
    cairo_set_source_rgb(cr, 1, 1, 1);
    artworkCentredText(cr, word, 45, 55, 17, true);
}

// A tile's picture: a rounded card of one colour with a simple mark.
void card(cairo_t* cr, double w, double h, double r, double g, double b)
{
    roundedRect(cr, 1, 1, w - 2, h - 2, 8);
    cairo_set_source_rgb(cr, r, g, b);
    cairo_fill(cr);
}

// A gift box: a body, a lid and a ribbon crossing both, with a bow.
void giftBox(cairo_t* cr, double x, double y, double w, double h, double r, double g, double b)
{
    cairo_set_source_rgb(cr, r, g, b);
    cairo_rectangle(cr, x + w * 0.08, y + h * 0.4, w * 0.84, h * 0.6);
    cairo_fill(cr);
    cairo_rectangle(cr, x, y + h * 0.22, w, h * 0.2);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_rectangle(cr, x + w * 0.44, y + h * 0.22, w * 0.12, h * 0.78);
    cairo_fill(cr);
    artworkPen(cr, r, g, b, 3);
    cairo_move_to(cr, x + w * 0.5, y + h * 0.22);
    cairo_curve_to(cr, x + w * 0.2, y - h * 0.05, x + w * 0.1, y + h * 0.25, x + w * 0.5, y + h * 0.22);
    cairo_move_to(cr, x + w * 0.5, y + h * 0.22);
    cairo_curve_to(cr, x + w * 0.8, y - h * 0.05, x + w * 0.9, y + h * 0.25, x + w * 0.5, y + h * 0.22);
    cairo_stroke(cr);
}

} // namespace

bool drawCoinsArtwork(const std::string& out, ArtworkDraw draw)
{
    bool ok = true;
    // --- check-in, welfare and missions -------------------------------------
    ok &= draw(out, "welfrareSignin", 90, 90, [](cairo_t* cr) {
        signBadge(cr, "签到", 1.0, 108 / 255.0, 0);
    });
    ok &= draw(out, "welfrareSigninSuccess", 90, 90, [](cairo_t* cr) {
        signBadge(cr, "已签到", 190 / 255.0, 184 / 255.0, 196 / 255.0);
    });
    // The free-trial tile: a violet box; the new-user gift: a green one.
    ok &= draw(out, "freeUse", 72, 62, [](cairo_t* cr) {
        giftBox(cr, 8, 6, 56, 52, 174 / 255.0, 117 / 255.0, 234 / 255.0);
    });
    ok &= draw(out, "greenHandGift", 72, 62, [](cairo_t* cr) {
        giftBox(cr, 8, 6, 56, 52, 100 / 255.0, 200 / 255.0, 160 / 255.0);
        cairo_set_source_rgb(cr, 1.0, 76 / 255.0, 76 / 255.0);
        circle(cr, 60, 12, 9);
        cairo_fill(cr);
        cairo_set_source_rgb(cr, 1, 1, 1);
        artworkCentredText(cr, "新", 60, 12, 10, true);
    });
    // The missions: an open book with a share arrow; a speech bubble.
    ok &= draw(out, "shareKnowledge", 50, 50, [](cairo_t* cr) {
        card(cr, 50, 50, 1.0, 198 / 255.0, 44 / 255.0);
        artworkPen(cr, 1, 1, 1, 2);
        cairo_move_to(cr, 25, 16), cairo_curve_to(cr, 20, 13, 14, 13, 10, 15);
        cairo_line_to(cr, 10, 36), cairo_curve_to(cr, 14, 34, 20, 34, 25, 37);
        cairo_curve_to(cr, 30, 34, 36, 34, 40, 36), cairo_line_to(cr, 40, 15);
        cairo_curve_to(cr, 36, 13, 30, 13, 25, 16), cairo_line_to(cr, 25, 37);
        cairo_stroke(cr);
        cairo_move_to(cr, 31, 10), cairo_line_to(cr, 38, 5), cairo_line_to(cr, 38, 12);
        cairo_move_to(cr, 38, 5), cairo_curve_to(cr, 33, 6, 30, 8, 29, 12);
        cairo_stroke(cr);
    });
    ok &= draw(out, "answerQuestion", 50, 50, [](cairo_t* cr) {
        card(cr, 50, 50, 1.0, 113 / 255.0, 160 / 255.0);
        cairo_set_source_rgb(cr, 1, 1, 1);
        roundedRect(cr, 9, 11, 32, 22, 6);
        cairo_move_to(cr, 16, 32), cairo_line_to(cr, 14, 40), cairo_line_to(cr, 23, 32);
        cairo_fill(cr);
        cairo_set_source_rgb(cr, 1.0, 113 / 255.0, 160 / 255.0);
        artworkCentredText(cr, "答", 25, 22, 14, true);
    });
    // The share mission's pop-up: a white card whose upper part is a warm
    // band with coins falling into an open hand-drawn purse; the texts go
    // below 100 points.
    ok &= draw(out, "金币任务弹窗背景", 280, 300, [](cairo_t* cr) {
        roundedRect(cr, 0, 0, 280, 300, 5);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_fill(cr);
        cairo_save(cr);
        roundedRect(cr, 0, 0, 280, 300, 5);
        cairo_clip(cr);
        cairo_pattern_t* band = cairo_pattern_create_linear(0, 0, 0, 90);
        cairo_pattern_add_color_stop_rgb(band, 0, 1.0, 214 / 255.0, 102 / 255.0);
        cairo_pattern_add_color_stop_rgb(band, 1, 1.0, 176 / 255.0, 60 / 255.0);
        cairo_rectangle(cr, 0, 0, 280, 90);
        cairo_set_source(cr, band);
        cairo_fill(cr);
        cairo_pattern_destroy(band);
        cairo_restore(cr);
        coin(cr, 100, 28, 11);
        coin(cr, 140, 20, 13);
        coin(cr, 180, 30, 10);
        cairo_set_source_rgb(cr, 1, 1, 1);
        artworkCentredText(cr, "+3", 140, 66, 20, true);
    });
    // --- gold market ----------------------------------------------------------
    // A ticked row: a green disc with a white tick (the row's unticked mark
    // is the shared white ring, on the tick's grey disc).
    ok &= draw(out, "勾-选中", 20, 20, [](cairo_t* cr) {
        circle(cr, 10, 10, 10);
        cairo_set_source_rgb(cr, 72 / 255.0, 190 / 255.0, 106 / 255.0);
        cairo_fill(cr);
        artworkPen(cr, 1, 1, 1, 2);
        cairo_move_to(cr, 5.5, 10.3), cairo_line_to(cr, 8.8, 13.5), cairo_line_to(cr, 14.5, 7);
        cairo_stroke(cr);
    });
    // A gift without its own picture: a grey box on a light ground.
    ok &= draw(out, "兑换中心默认图片", 80, 80, [](cairo_t* cr) {
        cairo_rectangle(cr, 0, 0, 80, 80);
        cairo_set_source_rgb(cr, 244 / 255.0, 244 / 255.0, 244 / 255.0);
        cairo_fill(cr);
        giftBox(cr, 20, 20, 40, 38, 200 / 255.0, 200 / 255.0, 204 / 255.0);
    });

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
