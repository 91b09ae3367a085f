#include "app/artwork/VideoArtwork.h"

bool drawVideoArtwork(const std::string& folder, ArtworkDraw draw)
{
    bool ok = true;
    // The video's cover until its picture arrives: a film frame on grey.
    ok &= draw(folder, "默认图片", 160, 120, [](cairo_t* cr) {
        cairo_set_source_rgb(cr, 0.90, 0.90, 0.90);
        cairo_paint(cr);
        cairo_set_source_rgb(cr, 0.72, 0.72, 0.72);
        roundedRect(cr, 52, 38, 56, 44, 4);
        cairo_fill(cr);
        cairo_set_source_rgb(cr, 0.90, 0.90, 0.90);
        for (int i = 0; i < 4; ++i) {
            cairo_rectangle(cr, 56, 42 + i * 10.5, 5, 5);
            cairo_rectangle(cr, 99, 42 + i * 10.5, 5, 5);
        }
        cairo_fill(cr);
        cairo_move_to(cr, 74, 50), cairo_line_to(cr, 89, 60), cairo_line_to(cr, 74, 70);
        cairo_close_path(cr);
        cairo_fill(cr);
    });
    // The focus ring of the camera: a yellow square with marks at its sides.
    ok &= draw(folder, "capture_focus", 50, 50, [](cairo_t* cr) {
        cairo_set_source_rgb(cr, 1.0, 0.80, 0.20);
        cairo_set_line_width(cr, 1.5);
        cairo_rectangle(cr, 2, 2, 46, 46);
        cairo_move_to(cr, 25, 2), cairo_line_to(cr, 25, 8);
        cairo_move_to(cr, 25, 48), cairo_line_to(cr, 25, 42);
        cairo_move_to(cr, 2, 25), cairo_line_to(cr, 8, 25);
        cairo_move_to(cr, 48, 25), cairo_line_to(cr, 42, 25);
        cairo_stroke(cr);
    });
    // The arrow of the "move up to cancel" hint: a thin upward arrow.
    ok &= draw(folder, "箭头-1", 4, 24, [](cairo_t* cr) {
        cairo_set_source_rgb(cr, 243 / 255.0, 97 / 255.0, 90 / 255.0);
        cairo_set_line_width(cr, 1);
        cairo_move_to(cr, 2, 3), cairo_line_to(cr, 2, 21);
        cairo_stroke(cr);
        cairo_move_to(cr, 0, 6), cairo_line_to(cr, 2, 2), cairo_line_to(cr, 4, 6);
        cairo_close_path(cr);
        cairo_fill(cr);
    });
    return ok;
}
