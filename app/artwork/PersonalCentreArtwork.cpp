/*
 * Paints seven small round tiles from a table and one wide banner, passing each to the caller's
 * draw as a name, a size and a paint callback. Results are gathered with &=, which still evaluates
 * its right side after a failure, so one failed picture doesn't keep the later ones from being
 * attempted.
 */
#include "app/artwork/PersonalCentreArtwork.h"

bool drawPersonalCentreArtwork(const std::string& out, ArtworkDraw draw)
{
    bool ok = true;
    // The tiles: a coloured disc with one character, as the knowledge page's.
    struct Tile {
        const char* name;
        const char* glyph;
        double r, g, b;
    };
    for (const Tile& tile : { Tile { "我的订单", "单", 1.0, 0.55, 0.4 }, Tile { "购物车", "车", 1.0, 0.72, 0.25 },
             Tile { "我的收藏", "藏", 0.95, 0.45, 0.6 }, Tile { "儿歌", "歌", 0.55, 0.6, 0.95 },
             Tile { "排行榜", "榜", 0.95, 0.6, 0.3 }, Tile { "禾禾商城", "淘", 1.0, 0.45, 0.45 },
             Tile { "小工具", "具", 0.45, 0.8, 0.5 } }) {
        // The callback holds the loop's tile by reference, so it has to run before the loop ends.
        ok &= draw(out, tile.name, 28, 28, [&](cairo_t* cr) {
            cairo_set_source_rgb(cr, tile.r, tile.g, tile.b);
            circle(cr, 14, 14, 14);
            cairo_fill(cr);
            cairo_set_source_rgb(cr, 1, 1, 1);
            artworkCentredText(cr, tile.glyph, 14, 14, 15, true);
        });
    }
    // The welfare banner: a warm band with a gift box and its line.
    ok &= draw(out, "wekfare", 345, 130, [](cairo_t* cr) {
        cairo_pattern_t* band = cairo_pattern_create_linear(0, 0, 345, 0);
        cairo_pattern_add_color_stop_rgb(band, 0, 1.0, 0.55, 0.5);
        cairo_pattern_add_color_stop_rgb(band, 1, 1.0, 0.75, 0.45);
        roundedRect(cr, 0, 0, 345, 130, 10);
        cairo_set_source(cr, band);
        cairo_fill(cr);
        // The context took its own reference in cairo_set_source, so this only gives up the
        // creator's one.
        cairo_pattern_destroy(band);
        cairo_set_source_rgb(cr, 1, 1, 1);
        roundedRect(cr, 30, 45, 60, 50, 4);
        cairo_fill(cr);
        cairo_set_source_rgb(cr, 1.0, 0.45, 0.4);
        // Centred on the box: it spans x 30 to 90, middle 60, and the ribbon 56 to 64.
        cairo_rectangle(cr, 56, 45, 8, 50);
        cairo_rectangle(cr, 30, 60, 60, 7);
        cairo_fill(cr);
        artworkPen(cr, 1, 1, 1, 3);
        cairo_move_to(cr, 60, 45), cairo_curve_to(cr, 45, 25, 38, 40, 60, 45);
        cairo_move_to(cr, 60, 45), cairo_curve_to(cr, 75, 25, 82, 40, 60, 45);
        cairo_stroke(cr);
        cairo_set_source_rgb(cr, 1, 1, 1);
        artworkCentredText(cr, "福利社", 210, 50, 28, true);
        artworkCentredText(cr, "每天领好礼", 210, 88, 16, false);
    });
    return ok;
}
