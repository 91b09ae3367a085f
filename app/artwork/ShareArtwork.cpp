/*
 * Paints round icons with cairo, each as a lambda handed to draw with its name and size. Most
 * start with a disc that fills the square, then lay the sign over it, so the order of the calls is
 * the order of the layers. The helpers differ in what they leave behind: circle paints at once and
 * changes the source colour, while star and ellipse only add a path for the caller to fill or
 * stroke.
 */
#include "app/artwork/ShareArtwork.h"

#include <cmath>

namespace {

void circle(cairo_t* cr, double cx, double cy, double r, double red, double green, double blue)
{
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
    cairo_set_source_rgb(cr, red, green, blue);
    cairo_fill(cr);
}

// Ten corners 36 degrees apart alternate between the outer and inner radius, starting straight up.
// With centre (25, 26) and outer 15 the first corner is (25, 11).
void star(cairo_t* cr, double cx, double cy, double outer, double inner)
{
    for (int i = 0; i < 10; ++i) {
        double a = -M_PI / 2 + i * M_PI / 5;
        double r = i % 2 ? inner : outer;
        if (i == 0)
            cairo_move_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
        else
            cairo_line_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
    }
    cairo_close_path(cr);
}

void ellipse(cairo_t* cr, double cx, double cy, double rx, double ry)
{
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, rx, ry);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    // Restoring drops the scale but keeps the path, so a later stroke has an even width.
    cairo_restore(cr);
}

} // namespace

bool drawShareArtwork(const std::string& out, ArtworkDraw draw)
{
    bool ok = true;
    // The non-short-circuit &= still draws the remaining pictures after one fails.
    ok &= draw(out, "QQ", 50, 50, [](cairo_t* cr) {
        circle(cr, 25, 25, 25, 18 / 255.0, 183 / 255.0, 245 / 255.0);
        // A round body with two eyes.
        ellipse(cr, 25, 27, 11, 14);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_fill(cr);
        circle(cr, 21, 22, 2, 0.1, 0.1, 0.1);
        circle(cr, 29, 22, 2, 0.1, 0.1, 0.1);
    });
    ok &= draw(out, "QQ空间", 50, 50, [](cairo_t* cr) {
        circle(cr, 25, 25, 25, 1.0, 200 / 255.0, 40 / 255.0);
        star(cr, 25, 26, 15, 6.5);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_fill(cr);
    });
    ok &= draw(out, "微信", 50, 50, [](cairo_t* cr) {
        circle(cr, 25, 25, 25, 68 / 255.0, 176 / 255.0, 53 / 255.0);
        // White serves both bubbles, as ellipse leaves the source colour alone; the eyes then
        // repeat the disc's green to look like holes.
        cairo_set_source_rgb(cr, 1, 1, 1);
        ellipse(cr, 21, 22, 11, 9);
        cairo_fill(cr);
        ellipse(cr, 31, 30, 9, 7.5);
        cairo_fill(cr);
        circle(cr, 17, 21, 1.5, 68 / 255.0, 176 / 255.0, 53 / 255.0);
        circle(cr, 25, 21, 1.5, 68 / 255.0, 176 / 255.0, 53 / 255.0);
    });
    ok &= draw(out, "朋友圈", 50, 50, [](cairo_t* cr) {
        circle(cr, 25, 25, 25, 1, 1, 1);
        const double colours[6][3] = { { 0.96, 0.33, 0.28 }, { 1.0, 0.75, 0.2 }, { 0.45, 0.78, 0.3 },
            { 0.2, 0.7, 0.85 }, { 0.3, 0.45, 0.9 }, { 0.7, 0.4, 0.85 } };
        for (int i = 0; i < 6; ++i) {
            // Each wedge spans 60 degrees, clockwise on screen from the right: i = 1 runs from 60
            // to 120.
            double a0 = i * M_PI / 3, a1 = a0 + M_PI / 3;
            cairo_move_to(cr, 25, 25);
            cairo_arc(cr, 25, 25, 20, a0, a1);
            cairo_close_path(cr);
            cairo_set_source_rgb(cr, colours[i][0], colours[i][1], colours[i][2]);
            cairo_fill(cr);
        }
        // Covers the wedges' inner ends, leaving a ring from radius 8 to 20.
        circle(cr, 25, 25, 8, 1, 1, 1);
    });
    ok &= draw(out, "微博", 50, 50, [](cairo_t* cr) {
        circle(cr, 25, 25, 25, 230 / 255.0, 22 / 255.0, 45 / 255.0);
        ellipse(cr, 24, 28, 13, 9);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_fill(cr);
        circle(cr, 22, 29, 3, 0.15, 0.15, 0.15);
    });
    auto favourite = [](bool filled) {
        // The flag is captured by value because the returned painter outlives this call.
        return [filled](cairo_t* cr) {
            circle(cr, 25, 25, 25, 0.96, 0.96, 0.96);
            star(cr, 25, 26, 14, 6);
            if (filled) {
                cairo_set_source_rgb(cr, 1.0, 76 / 255.0, 76 / 255.0);
                cairo_fill(cr);
            } else {
                cairo_set_source_rgb(cr, 0.55, 0.55, 0.55);
                cairo_set_line_width(cr, 1.5);
                cairo_stroke(cr);
            }
        };
    };
    ok &= draw(out, "未收藏", 50, 50, favourite(false));
    ok &= draw(out, "已收藏", 50, 50, favourite(true));
    ok &= draw(out, "switch_page", 50, 50, [](cairo_t* cr) {
        circle(cr, 25, 25, 25, 0.96, 0.96, 0.96);
        cairo_set_source_rgb(cr, 0.55, 0.55, 0.55);
        cairo_set_line_width(cr, 2);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_move_to(cr, 14, 20), cairo_line_to(cr, 36, 20), cairo_line_to(cr, 31, 15);
        cairo_move_to(cr, 36, 30), cairo_line_to(cr, 14, 30), cairo_line_to(cr, 19, 35);
        cairo_stroke(cr);
    });
    ok &= draw(out, "video_play", 60, 60, [](cairo_t* cr) {
        cairo_arc(cr, 30, 30, 28, 0, 2 * M_PI);
        cairo_set_source_rgba(cr, 0, 0, 0, 0.45);
        // Keeps the circle's path so that the stroke below can outline it.
        cairo_fill_preserve(cr);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
        // The corners average to (30, 30), which centres the triangle by weight.
        cairo_move_to(cr, 24, 18), cairo_line_to(cr, 42, 30), cairo_line_to(cr, 24, 42);
        cairo_close_path(cr);
        cairo_fill(cr);
    });
    return ok;
}
