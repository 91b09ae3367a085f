#include "app/artwork/KnowledgeArtwork.h"

#include <cmath>

namespace {

constexpr ArtworkColour kPink { 254 / 255.0, 113 / 255.0, 161 / 255.0 };
constexpr ArtworkColour kRose { 1.0, 160 / 255.0, 190 / 255.0 };
constexpr ArtworkColour kSky { 118 / 255.0, 207 / 255.0, 1.0 };
constexpr ArtworkColour kMint { 110 / 255.0, 205 / 255.0, 170 / 255.0 };
constexpr ArtworkColour kSun { 1.0, 190 / 255.0, 80 / 255.0 };

void fill(cairo_t* cr, ArtworkColour t, double alpha = 1)
{
    cairo_set_source_rgba(cr, t.r, t.g, t.b, alpha);
    cairo_fill(cr);
}

// A head with a round body below it (a person), centred on cx.
void person(cairo_t* cr, double cx, double top, double scale)
{
    circle(cr, cx, top + 9 * scale, 8 * scale);
    cairo_fill(cr);
    cairo_save(cr);
    cairo_translate(cr, cx, top + 33 * scale);
    cairo_scale(cr, 13 * scale, 15 * scale);
    cairo_arc(cr, 0, 0, 1, M_PI, 2 * M_PI);
    cairo_restore(cr);
    cairo_close_path(cr);
    cairo_fill(cr);
}

// The round stage pictures: a pale disc, a ring and a figure.
void stageDisc(cairo_t* cr, ArtworkColour tone)
{
    circle(cr, 59.5, 59.5, 58);
    fill(cr, tone, 0.18);
    cairo_set_line_width(cr, 3);
    circle(cr, 59.5, 59.5, 56);
    cairo_set_source_rgb(cr, tone.r, tone.g, tone.b);
    cairo_stroke(cr);
}

// A tool's tile picture: a disc of its colour with a white sign.
void toolDisc(cairo_t* cr, ArtworkColour tone)
{
    circle(cr, 22, 22, 22);
    fill(cr, tone);
    artworkPen(cr, 1, 1, 1, 2.6);
}

} // namespace

bool drawKnowledgeArtwork(const std::string& out, ArtworkDraw draw)
{
    bool ok = true;

    // The band under the title bar: a rose gradient with soft circles.
    ok &= draw(out, "个人中心默认背景", 375, 105, [](cairo_t* cr) {
        cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 375, 105);
        cairo_pattern_add_color_stop_rgb(p, 0, 1.0, 130 / 255.0, 170 / 255.0);
        cairo_pattern_add_color_stop_rgb(p, 1, 250 / 255.0, 96 / 255.0, 120 / 255.0);
        cairo_rectangle(cr, 0, 0, 375, 105);
        cairo_set_source(cr, p);
        cairo_fill(cr);
        cairo_pattern_destroy(p);
        cairo_set_source_rgba(cr, 1, 1, 1, 0.12);
        circle(cr, 330, 10, 60);
        circle(cr, 40, 100, 45);
        circle(cr, 200, -20, 35);
        cairo_fill(cr);
    });

    // The day buttons beside the strip: white chevrons.
    ok &= draw(out, "pre", 40, 40, [](cairo_t* cr) {
        artworkPen(cr, 1, 1, 1, 2.2);
        cairo_move_to(cr, 23, 13), cairo_line_to(cr, 16, 20), cairo_line_to(cr, 23, 27);
        cairo_stroke(cr);
    });
    ok &= draw(out, "next", 40, 40, [](cairo_t* cr) {
        artworkPen(cr, 1, 1, 1, 2.2);
        cairo_move_to(cr, 17, 13), cairo_line_to(cr, 24, 20), cairo_line_to(cr, 17, 27);
        cairo_stroke(cr);
    });

    // Preparing: a heart over a calendar leaf.
    ok &= draw(out, "备孕大", 119, 119, [](cairo_t* cr) {
        stageDisc(cr, kPink);
        roundedRect(cr, 34, 40, 51, 46, 6);
        fill(cr, { 1, 1, 1 });
        roundedRect(cr, 34, 40, 51, 12, 6);
        fill(cr, kPink);
        cairo_move_to(cr, 59.5, 80);
        cairo_curve_to(cr, 40, 68, 48, 54, 59.5, 62);
        cairo_curve_to(cr, 71, 54, 79, 68, 59.5, 80);
        fill(cr, kPink);
    });
    // Pregnant: a mother with a round belly.
    ok &= draw(out, "怀孕大", 119, 119, [](cairo_t* cr) {
        stageDisc(cr, kRose);
        cairo_set_source_rgb(cr, kPink.r, kPink.g, kPink.b);
        circle(cr, 55, 33, 10);
        cairo_fill(cr);
        roundedRect(cr, 44, 46, 22, 46, 10);
        cairo_fill(cr);
        circle(cr, 66, 70, 14);
        cairo_fill(cr);
        cairo_set_source_rgb(cr, 1, 1, 1);
        circle(cr, 66, 70, 5);
        cairo_fill(cr);
    });
    // Has a baby: a mother and a small child.
    ok &= draw(out, "已有宝宝大", 119, 119, [](cairo_t* cr) {
        stageDisc(cr, kSky);
        cairo_set_source_rgb(cr, kSky.r * 0.8, kSky.g * 0.8, kSky.b * 0.9);
        person(cr, 48, 26, 1.35);
        cairo_set_source_rgb(cr, kPink.r, kPink.g, kPink.b);
        person(cr, 77, 52, 0.85);
    });

    // The four tools of a daily page.
    ok &= draw(out, "知识锦囊能不能吃", 44, 44, [](cairo_t* cr) {
        toolDisc(cr, kSun);
        // A bowl with chopsticks.
        cairo_arc(cr, 22, 22, 11, 0, M_PI);
        cairo_close_path(cr);
        cairo_fill(cr);
        artworkPen(cr, 1, 1, 1, 2);
        cairo_move_to(cr, 26, 9), cairo_line_to(cr, 20, 20);
        cairo_move_to(cr, 31, 10), cairo_line_to(cr, 24, 20);
        cairo_stroke(cr);
    });
    ok &= draw(out, "知识锦囊能不能做", 44, 44, [](cairo_t* cr) {
        toolDisc(cr, kMint);
        // A tick in a ring.
        circle(cr, 22, 22, 11);
        cairo_stroke(cr);
        cairo_move_to(cr, 16.5, 22), cairo_line_to(cr, 20.5, 26), cairo_line_to(cr, 28, 18);
        cairo_stroke(cr);
    });
    ok &= draw(out, "知识锦囊快速提问", 44, 44, [](cairo_t* cr) {
        toolDisc(cr, kPink);
        // A speech bubble with a question mark.
        roundedRect(cr, 11, 12, 22, 16, 5);
        cairo_move_to(cr, 17, 28), cairo_line_to(cr, 15, 34), cairo_line_to(cr, 23, 28);
        cairo_fill(cr);
        cairo_set_source_rgb(cr, kPink.r, kPink.g, kPink.b);
        artworkCentredText(cr, "?", 22, 20, 13, true);
    });
    ok &= draw(out, "知识锦囊小工具", 44, 44, [](cairo_t* cr) {
        toolDisc(cr, kSky);
        // Four small tiles.
        for (int i = 0; i < 4; ++i) {
            roundedRect(cr, 13 + (i % 2) * 10, 13 + (i / 2) * 10, 8, 8, 2);
        }
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_fill(cr);
    });

    // The dot before a task.
    ok &= draw(out, "灰圆点", 6, 6, [](cairo_t* cr) {
        circle(cr, 3, 3, 3);
        cairo_set_source_rgb(cr, 0.75, 0.75, 0.75);
        cairo_fill(cr);
    });
    return ok;
}
