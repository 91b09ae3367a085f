#include "app/artwork/StageArtwork.h"

#include <cmath>

namespace {

// Each icon is a soft pink disc with a sign in the app's pink.

void iconDisc(cairo_t* cr)
{
    circle(cr, 20, 20, 19);
    cairo_set_source_rgba(cr, kArtworkAccent.r, kArtworkAccent.g, kArtworkAccent.b, 0.15);
    cairo_fill(cr);
}

void pinkPen(cairo_t* cr, double width) { artworkPen(cr, kArtworkAccent.r, kArtworkAccent.g, kArtworkAccent.b, width); }

} // namespace

bool drawStageArtwork(const std::string& out, ArtworkDraw draw)
{
    bool ok = true;

    // A calendar leaf with its rings and a marked day.
    ok &= draw(out, "日期", 40, 40, [](cairo_t* cr) {
        iconDisc(cr);
        pinkPen(cr, 1.8);
        roundedRect(cr, 11, 12, 18, 17, 2.5);
        cairo_stroke(cr);
        cairo_move_to(cr, 11, 17.5), cairo_line_to(cr, 29, 17.5);
        cairo_move_to(cr, 15.5, 9.5), cairo_line_to(cr, 15.5, 13.5);
        cairo_move_to(cr, 24.5, 9.5), cairo_line_to(cr, 24.5, 13.5);
        cairo_stroke(cr);
        roundedRect(cr, 21, 21, 4.5, 4.5, 1);
        cairo_fill(cr);
    });

    // A drop: the days of the menses.
    ok &= draw(out, "经期天数", 40, 40, [](cairo_t* cr) {
        iconDisc(cr);
        cairo_set_source_rgb(cr, kArtworkAccent.r, kArtworkAccent.g, kArtworkAccent.b);
        cairo_move_to(cr, 20, 9);
        cairo_curve_to(cr, 24, 16, 28, 19, 28, 24);
        cairo_arc(cr, 20, 24, 8, 0, M_PI);
        cairo_curve_to(cr, 12, 19, 16, 16, 20, 9);
        cairo_close_path(cr);
        cairo_fill(cr);
        cairo_set_source_rgba(cr, 1, 1, 1, 0.8);
        circle(cr, 17, 25, 2);
        cairo_fill(cr);
    });

    // A circle of arrows: the length of the cycle.
    ok &= draw(out, "间隔天数", 40, 40, [](cairo_t* cr) {
        iconDisc(cr);
        pinkPen(cr, 2);
        cairo_new_sub_path(cr);
        cairo_arc(cr, 20, 20, 9, -M_PI * 0.35, M_PI * 0.9);
        cairo_stroke(cr);
        cairo_new_sub_path(cr);
        cairo_arc(cr, 20, 20, 9, M_PI * 0.65, M_PI * 1.9);
        cairo_stroke(cr);
        // Arrow heads at the two ends.
        for (double a : { -M_PI * 0.35, M_PI * 0.65 }) {
            double x = 20 + 9 * std::cos(a), y = 20 + 9 * std::sin(a);
            double tx = -std::sin(a), ty = std::cos(a); // along the turn
            cairo_move_to(cr, x - tx * 4 + ty * 3, y - ty * 4 - tx * 3);
            cairo_line_to(cr, x, y);
            cairo_line_to(cr, x - tx * 4 - ty * 3, y - ty * 4 + tx * 3);
            cairo_stroke(cr);
        }
    });

    // A baby's face with a bow.
    ok &= draw(out, "宝宝性别", 40, 40, [](cairo_t* cr) {
        iconDisc(cr);
        pinkPen(cr, 1.8);
        circle(cr, 20, 22, 9);
        cairo_stroke(cr);
        cairo_set_source_rgb(cr, kArtworkAccent.r, kArtworkAccent.g, kArtworkAccent.b);
        circle(cr, 16.8, 21, 1.3);
        circle(cr, 23.2, 21, 1.3);
        cairo_fill(cr);
        pinkPen(cr, 1.5);
        cairo_arc(cr, 20, 24, 3, 0.15 * M_PI, 0.85 * M_PI);
        cairo_stroke(cr);
        // The bow on top.
        cairo_set_source_rgb(cr, kArtworkAccent.r, kArtworkAccent.g, kArtworkAccent.b);
        cairo_move_to(cr, 20, 12.5), cairo_line_to(cr, 14.5, 9), cairo_line_to(cr, 14.5, 16), cairo_close_path(cr);
        cairo_move_to(cr, 20, 12.5), cairo_line_to(cr, 25.5, 9), cairo_line_to(cr, 25.5, 16), cairo_close_path(cr);
        cairo_fill(cr);
    });

    return ok;
}
