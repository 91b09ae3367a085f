/*
 * Paints the five small pictures of an answer's row with cairo. Each one is a lambda of vector
 * strokes in its own point coordinates, handed through one callback that supplies the cairo
 * context and reports success, so nothing here opens a surface or a file.
 */
#include "app/artwork/AnswerCellArtwork.h"

namespace {

// Equal to kArtworkAccent, split into plain doubles; a change of the accent has to be made in both
// places.
constexpr double kAccentR = 254 / 255.0, kAccentG = 113 / 255.0, kAccentB = 161 / 255.0;


} // namespace

bool drawAnswerCellArtwork(const std::string& folder, ArtworkDraw drawInto)
{
    auto draw = [&](const std::string& name, double w, double h, const std::function<void(cairo_t*)>& paint) {
        return drawInto(folder, name, w, h, paint);
    };
    // Results are gathered with &=, which does not short-circuit, so a picture that fails turns
    // the result false while the later ones are still drawn.
    bool ok = true;

    // The best-answer badge: a ribbon hanging from the card's top edge.
    ok &= draw("最佳答案", 34, 40, [](cairo_t* cr) {
        cairo_move_to(cr, 0, 0), cairo_line_to(cr, 34, 0), cairo_line_to(cr, 34, 40);
        // The bottom edge rises to 33 in the middle and falls to 40 at both sides, which cuts the
        // swallow tail.
        cairo_line_to(cr, 17, 33), cairo_line_to(cr, 0, 40);
        cairo_close_path(cr);
        cairo_set_source_rgb(cr, 1.0, 0.72, 0.16);
        cairo_fill(cr);
        cairo_set_source_rgb(cr, 1, 1, 1);
        artworkCentredText(cr, "最佳", 17, 10, 10, true);
        artworkCentredText(cr, "答案", 17, 22, 10, true);
    });

    // The button that opens the action bar: three dots in a soft pill.
    ok &= draw("弹出回复点赞功能按钮", 26, 16, [](cairo_t* cr) {
        roundedRect(cr, 0.5, 0.5, 25, 15, 7.5);
        cairo_set_source_rgb(cr, 0.93, 0.91, 0.95);
        cairo_fill(cr);
        cairo_set_source_rgb(cr, 125 / 255.0, 114 / 255.0, 139 / 255.0);
        // Centred on 13, half the width of 26. Each circle starts its own sub-path, so no line
        // joins the dots and one fill paints all three.
        for (double x : { 7.5, 13.0, 18.5 })
            circle(cr, x, 8, 1.8);
        cairo_fill(cr);
    });

    // The bar's marks, white on its dark background.
    ok &= draw("问题采纳图标", 14, 14, [](cairo_t* cr) {
        artworkWhitePen(cr, 1.4);
        circle(cr, 7, 7, 6);
        cairo_stroke(cr);
        cairo_move_to(cr, 4, 7.2), cairo_line_to(cr, 6.3, 9.5), cairo_line_to(cr, 10.2, 4.8);
        cairo_stroke(cr);
    });
    ok &= draw("提问点赞", 14, 14, [](cairo_t* cr) {
        artworkWhitePen(cr, 1.3);
        roundedRect(cr, 1, 6, 3, 7, 0.8);
        cairo_stroke(cr);
        cairo_move_to(cr, 5.5, 6.5), cairo_line_to(cr, 7.8, 1.5);
        cairo_curve_to(cr, 9.5, 1.5, 9.8, 3.5, 9.2, 5.5);
        cairo_line_to(cr, 12, 5.5);
        cairo_curve_to(cr, 13.2, 5.5, 13.4, 6.8, 13, 7.6);
        cairo_line_to(cr, 11.6, 12), cairo_line_to(cr, 5.5, 12.5);
        cairo_close_path(cr);
        cairo_stroke(cr);
    });
    ok &= draw("提问回复", 14, 14, [](cairo_t* cr) {
        artworkWhitePen(cr, 1.3);
        roundedRect(cr, 1, 1.5, 12, 8.5, 2.5);
        // The tail starts and ends at y = 10, the bubble's lower edge (1.5 + 8.5), and stays open
        // there because the bubble's outline already closes it.
        cairo_move_to(cr, 4, 10), cairo_line_to(cr, 3.5, 13), cairo_line_to(cr, 7, 10);
        cairo_stroke(cr);
        cairo_set_source_rgb(cr, kAccentR, kAccentG, kAccentB);
        for (double x : { 4.5, 7.0, 9.5 })
            circle(cr, x, 5.8, 0.9);
        cairo_fill(cr);
    });
    return ok;
}
