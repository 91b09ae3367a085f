/*
 * Composes the rank and level pictures from three helpers: a filled disc, a medal built on that
 * disc, and a shield. Each helper sets its own colours and paints opaquely, so the order of calls
 * decides what lies on top, as with the coin's rim and face. The categories and sample medals come
 * from tables, the rest from single calls. Every draw is attempted even after one fails, and the
 * result is true only if all succeeded.
 */
#include "app/artwork/RankArtwork.h"

#include <string>

namespace {


void disc(cairo_t* cr, double cx, double cy, double radius, ArtworkColour tint)
{
    cairo_set_source_rgb(cr, tint.r, tint.g, tint.b);
    circle(cr, cx, cy, radius);
    cairo_fill(cr);
}

// A medal: two ribbon tails under a disc with a ring and a figure.
void medal(cairo_t* cr, double side, ArtworkColour face, ArtworkColour ribbon, const char* figure)
{
    // Everything scales with side: for 30 the centre is (15, 16.8) and the radius 10.8, so the
    // disc spans y 6 to 27.6 and leaves the top for the ribbon.
    double cx = side / 2, cy = side * 0.56, r = side * 0.36;
    cairo_set_source_rgb(cr, ribbon.r, ribbon.g, ribbon.b);
    // The two tails are mirror images and wind in opposite directions, so under cairo's default
    // fill rule their overlap cancels to a gap. For side 30 they cross from y 6.88 down, already
    // below the disc's top at 6, so the disc painted next covers the gap. Keep that in mind when
    // changing these factors.
    cairo_move_to(cr, cx - r * 0.9, 0), cairo_line_to(cr, cx - r * 0.2, 0), cairo_line_to(cr, cx + r * 0.1, cy - r * 0.6);
    cairo_line_to(cr, cx - r * 0.4, cy - r * 0.4), cairo_close_path(cr);
    cairo_move_to(cr, cx + r * 0.9, 0), cairo_line_to(cr, cx + r * 0.2, 0), cairo_line_to(cr, cx - r * 0.1, cy - r * 0.6);
    cairo_line_to(cr, cx + r * 0.4, cy - r * 0.4), cairo_close_path(cr);
    cairo_fill(cr);
    disc(cr, cx, cy, r, face);
    artworkPen(cr, 1, 1, 1, side * 0.04);
    // For side 30 the ring has radius 8.4 and a pen of 1.2, so it stays within the face's 10.8.
    circle(cr, cx, cy, r * 0.78);
    cairo_stroke(cr);
    cairo_set_source_rgb(cr, 1, 1, 1);
    artworkCentredText(cr, figure, cx, cy, r * 1.1, true);
}

// A badge of a level: a shield with a rounded top.
void shield(cairo_t* cr, double w, double h, ArtworkColour tint)
{
    cairo_set_source_rgb(cr, tint.r, tint.g, tint.b);
    cairo_move_to(cr, 0, h * 0.2);
    // The control points lie at y 0 but the curve only comes near them: its peak is at 0.05 h,
    // about 1.35 for a height of 27.
    cairo_curve_to(cr, 0, 0, w, 0, w, h * 0.2);
    cairo_line_to(cr, w, h * 0.62);
    cairo_line_to(cr, w / 2, h);
    cairo_line_to(cr, 0, h * 0.62);
    cairo_close_path(cr);
    cairo_fill(cr);
}

} // namespace

bool drawRankArtwork(const std::string& out, ArtworkDraw draw)
{
    bool ok = true;
    // The categories: a coloured disc with one character.
    struct Category {
        const char* name;
        const char* glyph;
        ArtworkColour tint;
    };
    for (const Category& c : { Category { "排行榜-禾禾达人", "达", { 0.98, 0.55, 0.35 } },
             Category { "排行榜-宝妈顾问团", "顾", { 0.95, 0.45, 0.6 } }, Category { "排行榜-金币排行榜", "金", { 1.0, 0.75, 0.2 } },
             Category { "排行榜-回答排行榜", "答", { 0.4, 0.7, 0.95 } }, Category { "排行榜-今日回帖榜", "帖", { 0.45, 0.8, 0.55 } },
             Category { "排行榜-被采纳排行榜", "采", { 0.65, 0.5, 0.9 } } }) {
        // Captured by reference, so the painting has to happen while the loop's list is still
        // alive.
        ok &= draw(out, c.name, 45, 45, [&c](cairo_t* cr) {
            disc(cr, 22.5, 22.5, 22.5, c.tint);
            cairo_set_source_rgb(cr, 1, 1, 1);
            artworkCentredText(cr, c.glyph, 22.5, 22.5, 21, true);
        });
    }
    ok &= draw(out, "第一", 30, 30, [](cairo_t* cr) { medal(cr, 30, { 1.0, 0.76, 0.15 }, { 0.95, 0.35, 0.35 }, "1"); });
    ok &= draw(out, "第二", 30, 30, [](cairo_t* cr) { medal(cr, 30, { 0.7, 0.74, 0.8 }, { 0.35, 0.55, 0.9 }, "2"); });
    ok &= draw(out, "第三", 30, 30, [](cairo_t* cr) { medal(cr, 30, { 0.8, 0.5, 0.28 }, { 0.4, 0.75, 0.5 }, "3"); });
    ok &= draw(out, "皇冠", 20, 14, [](cairo_t* cr) {
        cairo_set_source_rgb(cr, 1.0, 0.76, 0.15);
        cairo_move_to(cr, 1, 13), cairo_line_to(cr, 1, 3), cairo_line_to(cr, 6, 8), cairo_line_to(cr, 10, 1);
        cairo_line_to(cr, 14, 8), cairo_line_to(cr, 19, 3), cairo_line_to(cr, 19, 13), cairo_close_path(cr);
        cairo_fill(cr);
        disc(cr, 10, 9.5, 1.6, { 0.95, 0.35, 0.35 });
    });
    ok &= draw(out, "金币", 12, 12, [](cairo_t* cr) {
        disc(cr, 6, 6, 6, { 1.0, 0.72, 0.1 });
        // The smaller disc goes on second and leaves a darker rim 1.7 wide.
        disc(cr, 6, 6, 4.3, { 1.0, 0.84, 0.3 });
        cairo_set_source_rgb(cr, 0.85, 0.5, 0.05);
        artworkCentredText(cr, "¥", 6, 6, 7, true);
    });
    ok &= draw(out, "当前等级", 21, 27, [](cairo_t* cr) { shield(cr, 21, 27, { 254 / 255.0, 113 / 255.0, 161 / 255.0 }); });
    ok &= draw(out, "下一等级", 21, 27, [](cairo_t* cr) { shield(cr, 21, 27, { 0.72, 0.72, 0.76 }); });
    // The bar: the filled colour; the slot: the unfilled grey laid over it.
    ok &= draw(out, "经验条", 260, 8, [](cairo_t* cr) {
        cairo_pattern_t* fill = cairo_pattern_create_linear(0, 0, 260, 0);
        cairo_pattern_add_color_stop_rgb(fill, 0, 1.0, 0.6, 0.7);
        cairo_pattern_add_color_stop_rgb(fill, 1, 254 / 255.0, 113 / 255.0, 161 / 255.0);
        // A corner radius of 4, half the height of 8, makes both ends full half circles.
        roundedRect(cr, 0, 0, 260, 8, 4);
        cairo_set_source(cr, fill);
        cairo_fill(cr);
        cairo_pattern_destroy(fill);
    });
    ok &= draw(out, "经验槽", 260, 8, [](cairo_t* cr) {
        cairo_set_source_rgb(cr, 0.9, 0.9, 0.91);
        cairo_rectangle(cr, 0, 0, 260, 8);
        cairo_fill(cr);
    });
    ok &= draw(out, "过渡点", 8, 8, [](cairo_t* cr) {
        disc(cr, 4, 4, 4, { 254 / 255.0, 113 / 255.0, 161 / 255.0 });
        // Leaves a coloured ring 2 wide around a white centre.
        disc(cr, 4, 4, 2, { 1, 1, 1 });
    });
    ok &= draw(out, "勋章说明背景", 240, 260, [](cairo_t* cr) {
        roundedRect(cr, 0, 0, 240, 260, 12);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_fill(cr);
        cairo_pattern_t* band = cairo_pattern_create_linear(0, 0, 0, 120);
        cairo_pattern_add_color_stop_rgb(band, 0, 1.0, 0.88, 0.92);
        cairo_pattern_add_color_stop_rgb(band, 1, 1, 1, 1);
        // Uses the card's corner radius so that the upper corners coincide. The gradient ends in
        // white at y 120, where it melts into the white card without a visible edge.
        roundedRect(cr, 0, 0, 240, 120, 12);
        cairo_set_source(cr, band);
        cairo_fill(cr);
        cairo_pattern_destroy(band);
    });
    // The sample medals' placeholders: a medal with the medal's number.
    const ArtworkColour faces[] = { { 0.98, 0.55, 0.35 }, { 0.4, 0.7, 0.95 }, { 0.45, 0.8, 0.55 }, { 0.95, 0.45, 0.6 },
        { 0.65, 0.5, 0.9 }, { 1.0, 0.72, 0.1 } };
    for (int id = 1; id <= 6; ++id) {
        // Ids start at 1 and the table at 0, so id 6 takes faces[5]; raising the loop's limit
        // needs another colour in the table.
        ArtworkColour face = faces[id - 1];
        std::string figure = std::to_string(id);
        // Captures copies, so the c_str() handed to medal points into the callback's own string
        // and not the loop's.
        ok &= draw(out, "勋章" + figure, 40, 40, [face, figure](cairo_t* cr) { medal(cr, 40, face, { 0.95, 0.35, 0.35 }, figure.c_str()); });
    }
    return ok;
}
