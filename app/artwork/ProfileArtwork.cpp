#include "app/artwork/ProfileArtwork.h"

bool drawProfileArtwork(const std::string& out, ArtworkDraw draw)
{
    bool ok = true;
    // The cover: clear at the top, darkening towards the foot so that the
    // white name and counts read on any photo.
    ok &= draw(out, "个人背景蒙层", 375, 244, [](cairo_t* cr) {
        cairo_pattern_t* shade = cairo_pattern_create_linear(0, 0, 0, 244);
        cairo_pattern_add_color_stop_rgba(shade, 0, 0, 0, 0, 0.25);
        cairo_pattern_add_color_stop_rgba(shade, 0.35, 0, 0, 0, 0.05);
        cairo_pattern_add_color_stop_rgba(shade, 1, 0, 0, 0, 0.45);
        cairo_rectangle(cr, 0, 0, 375, 244);
        cairo_set_source(cr, shade);
        cairo_fill(cr);
        cairo_pattern_destroy(shade);
    });
    // Cancel: a white cross for the coloured title bar.
    ok &= draw(out, "取消发送", 22, 22, [](cairo_t* cr) {
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_set_line_width(cr, 2.2);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_move_to(cr, 5, 5), cairo_line_to(cr, 17, 17);
        cairo_move_to(cr, 17, 5), cairo_line_to(cr, 5, 17);
        cairo_stroke(cr);
    });
    // Send: a white paper plane.
    ok &= draw(out, "确定发送", 24, 22, [](cairo_t* cr) {
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_set_line_width(cr, 1.8);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_move_to(cr, 2, 10);
        cairo_line_to(cr, 22, 2);
        cairo_line_to(cr, 15, 20);
        cairo_line_to(cr, 11, 13);
        cairo_close_path(cr);
        cairo_stroke(cr);
        cairo_move_to(cr, 11, 13), cairo_line_to(cr, 22, 2);
        cairo_stroke(cr);
    });
    // The question block's icon: a speech bubble with a question mark on a
    // soft rose square.
    ok &= draw(out, "accountProfileQuestion", 55, 55, [](cairo_t* cr) {
        roundedRect(cr, 0, 0, 55, 55, 6);
        cairo_set_source_rgb(cr, 1.0, 228 / 255.0, 232 / 255.0);
        cairo_fill(cr);
        roundedRect(cr, 11, 12, 33, 24, 6);
        cairo_move_to(cr, 20, 36), cairo_line_to(cr, 17, 44), cairo_line_to(cr, 27, 36);
        cairo_set_source_rgb(cr, 1.0, 94 / 255.0, 106 / 255.0);
        cairo_fill(cr);
        PangoLayout* layout = artworkTextLayout(cr, 18, true);
        pango_layout_set_text(layout, "?", -1);
        int w = 0, h = 0;
        pango_layout_get_pixel_size(layout, &w, &h);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_move_to(cr, 27.5 - w / 2.0, 24 - h / 2.0);
        pango_cairo_show_layout(cr, layout);
        g_object_unref(layout);
    });
    // All topics: a grey tile with a grid of four squares and "全部".
    ok &= draw(out, "accountProfileAllTopic", 80, 80, [](cairo_t* cr) {
        cairo_rectangle(cr, 0, 0, 80, 80);
        cairo_set_source_rgb(cr, 245 / 255.0, 243 / 255.0, 247 / 255.0);
        cairo_fill(cr);
        cairo_set_source_rgb(cr, 180 / 255.0, 172 / 255.0, 190 / 255.0);
        for (int i = 0; i < 4; ++i)
            roundedRect(cr, 27 + (i % 2) * 14, 16 + (i / 2) * 14, 11, 11, 2);
        cairo_fill(cr);
        PangoLayout* layout = artworkTextLayout(cr, 13, false);
        pango_layout_set_text(layout, "全部", -1);
        int w = 0, h = 0;
        pango_layout_get_pixel_size(layout, &w, &h);
        cairo_set_source_rgb(cr, 125 / 255.0, 114 / 255.0, 139 / 255.0);
        cairo_move_to(cr, 40 - w / 2.0, 50);
        pango_cairo_show_layout(cr, layout);
        g_object_unref(layout);
    });
    return ok;
}
