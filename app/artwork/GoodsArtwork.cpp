#include "app/artwork/GoodsArtwork.h"

namespace {

// A small chevron in (r, g, b), pointing down or up, in a 10 x 6 box.
void chevron(cairo_t* cr, bool up, double r, double g, double b)
{
    artworkPen(cr, r, g, b, 1.3);
    if (up) {
        cairo_move_to(cr, 1.5, 5), cairo_line_to(cr, 5, 1.5), cairo_line_to(cr, 8.5, 5);
    } else {
        cairo_move_to(cr, 1.5, 1.5), cairo_line_to(cr, 5, 5), cairo_line_to(cr, 8.5, 1.5);
    }
    cairo_stroke(cr);
}

} // namespace

bool drawGoodsArtwork(const std::string& out, ArtworkDraw draw)
{
    bool ok = true;

    // The search field's magnifier in grey.
    ok &= draw(out, "搜索灰图标", 14, 14, [](cairo_t* cr) {
        artworkPen(cr, 0.6, 0.6, 0.6, 1.5);
        circle(cr, 6, 6, 4.5);
        cairo_stroke(cr);
        cairo_move_to(cr, 9.4, 9.4), cairo_line_to(cr, 12.8, 12.8);
        cairo_stroke(cr);
    });

    // The Tmall mark: a red tag with the word in white.
    ok &= draw(out, "天猫标志", 30, 16, [](cairo_t* cr) {
        roundedRect(cr, 0, 0, 30, 16, 3);
        cairo_set_source_rgb(cr, 0.87, 0.1, 0.16);
        cairo_fill(cr);
        cairo_set_source_rgb(cr, 1, 1, 1);
        artworkCentredText(cr, "天猫", 15, 8, 10, true);
    });

    // The filter tab's arrow: grey down while closed, accent up while open.
    ok &= draw(out, "未选中箭头", 10, 6, [](cairo_t* cr) { chevron(cr, false, 0.6, 0.6, 0.6); });
    ok &= draw(out, "选中箭头向上", 10, 6, [](cairo_t* cr) { chevron(cr, true, 1.0, 94 / 255.0, 86 / 255.0); });
    return ok;
}
