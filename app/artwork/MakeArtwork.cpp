// Draws the app's small resource pictures (badges, the title-bar
// background, the calendar leaf, the loading frames, ...) with cairo and
// writes them as @2x PNG files into the folder given on the command line.
// Run by hand when the artwork changes; the PNGs are kept in resources/.
#include "app/artwork/ShareArtwork.h"

#include <cairo.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <string>

namespace {

constexpr double kScale = 2;

struct Rgb {
    double r, g, b;
};
constexpr Rgb kAccent { 254 / 255.0, 113 / 255.0, 161 / 255.0 };
constexpr Rgb kBadgeRed { 1.0, 59 / 255.0, 48 / 255.0 };

bool draw(const std::string& folder, const std::string& name, double w, double h, const std::function<void(cairo_t*)>& paint)
{
    int pw = static_cast<int>(std::lround(w * kScale)), ph = static_cast<int>(std::lround(h * kScale));
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pw, ph);
    cairo_t* cr = cairo_create(s);
    cairo_scale(cr, double(pw) / w, double(ph) / h);
    paint(cr);
    cairo_destroy(cr);
    std::string path = folder + "/" + name + "@2x.png";
    bool ok = cairo_surface_write_to_png(s, path.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(s);
    std::printf("%s %s\n", ok ? "wrote" : "FAILED", path.c_str());
    return ok;
}

void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r)
{
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

void badge(cairo_t* cr, double w, double h)
{
    cairo_save(cr);
    cairo_translate(cr, w / 2, h / 2);
    cairo_scale(cr, w / 2, h / 2);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_restore(cr);
    cairo_set_source_rgb(cr, kBadgeRed.r, kBadgeRed.g, kBadgeRed.b);
    cairo_fill(cr);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_FOLDER\n", argv[0]);
        return 2;
    }
    std::string out = argv[1];
    bool ok = true;

    ok &= draw(out, "角标", 14.5, 15, [](cairo_t* cr) { badge(cr, 14.5, 15); });
    ok &= draw(out, "大角标", 18, 18, [](cairo_t* cr) { badge(cr, 18, 18); });

    ok &= draw(out, "顶部背景", 375, 64, [](cairo_t* cr) {
        cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 375, 64);
        cairo_pattern_add_color_stop_rgb(g, 0, 1.0, 140 / 255.0, 180 / 255.0);
        cairo_pattern_add_color_stop_rgb(g, 1, kAccent.r, kAccent.g, kAccent.b);
        cairo_rectangle(cr, 0, 0, 375, 64);
        cairo_set_source(cr, g);
        cairo_fill(cr);
        cairo_pattern_destroy(g);
    });

    ok &= draw(out, "calenderBackImg", 40, 44, [](cairo_t* cr) {
        roundedRect(cr, 1, 4, 38, 39, 5);
        cairo_set_source_rgb(cr, kAccent.r, kAccent.g, kAccent.b);
        cairo_fill(cr);
        // Two binder rings across the top edge.
        cairo_set_source_rgb(cr, 1, 1, 1);
        for (double x : { 11.0, 29.0 }) {
            roundedRect(cr, x - 1.5, 1, 3, 7, 1.5);
            cairo_fill(cr);
        }
    });

    ok &= draw(out, "三角形", 10, 5, [](cairo_t* cr) {
        cairo_move_to(cr, 0, 5);
        cairo_line_to(cr, 5, 0);
        cairo_line_to(cr, 10, 5);
        cairo_close_path(cr);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_fill(cr);
    });

    ok &= draw(out, "关闭", 30, 30, [](cairo_t* cr) {
        cairo_arc(cr, 15, 15, 14, 0, 2 * M_PI);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_fill_preserve(cr);
        cairo_set_source_rgb(cr, 0.8, 0.8, 0.8);
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
        cairo_set_source_rgb(cr, 0.45, 0.45, 0.45);
        cairo_set_line_width(cr, 2);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_move_to(cr, 10, 10), cairo_line_to(cr, 20, 20);
        cairo_move_to(cr, 20, 10), cairo_line_to(cr, 10, 20);
        cairo_stroke(cr);
    });

    // Sixteen frames of eight dots chasing round a circle.
    for (int frame = 1; frame <= 16; ++frame) {
        ok &= draw(out, "loading" + std::to_string(frame), 60, 60, [frame](cairo_t* cr) {
            const int dots = 8;
            double lead = (frame - 1) * (2 * M_PI / 16);
            for (int i = 0; i < dots; ++i) {
                double a = lead - i * (2 * M_PI / dots);
                double alpha = 1.0 - i * (0.8 / dots);
                double r = 3.5 - i * 0.25;
                cairo_arc(cr, 30 + std::cos(a) * 18, 30 + std::sin(a) * 18, r, 0, 2 * M_PI);
                cairo_set_source_rgba(cr, kAccent.r, kAccent.g, kAccent.b, alpha);
                cairo_fill(cr);
            }
        });
    }
    ok &= drawShareArtwork(out, &draw);
    return ok ? 0 : 1;
}
