#include "app/artwork/CommodityArtwork.h"

bool drawCommodityArtwork(const std::string& out, ArtworkDraw draw)
{
    bool ok = true;
    // Under the transparent title bar: black fading out downwards, so the
    // white title and buttons stay readable over a light photo.
    ok &= draw(out, "商品头部透明遮罩", 375, 80, [](cairo_t* cr) {
        cairo_pattern_t* fade = cairo_pattern_create_linear(0, 0, 0, 80);
        cairo_pattern_add_color_stop_rgba(fade, 0, 0, 0, 0, 0.45);
        cairo_pattern_add_color_stop_rgba(fade, 1, 0, 0, 0, 0);
        cairo_rectangle(cr, 0, 0, 375, 80);
        cairo_set_source(cr, fade);
        cairo_fill(cr);
        cairo_pattern_destroy(fade);
    });
    // The deposit's help: a question mark in a ring of the deposit's red.
    ok &= draw(out, "explain", 18, 18, [](cairo_t* cr) {
        artworkPen(cr, 1, 76 / 255.0, 76 / 255.0, 1.3);
        circle(cr, 9, 9, 8);
        cairo_stroke(cr);
        artworkCentredText(cr, "?", 9, 9, 11, true);
    });
    // The payment channel: a blue rounded square with a white "支".
    ok &= draw(out, "alipay", 24, 24, [](cairo_t* cr) {
        roundedRect(cr, 0, 0, 24, 24, 5);
        cairo_set_source_rgb(cr, 0, 160 / 255.0, 233 / 255.0);
        cairo_fill(cr);
        cairo_set_source_rgb(cr, 1, 1, 1);
        artworkCentredText(cr, "支", 12, 12, 15, true);
    });
    return ok;
}
