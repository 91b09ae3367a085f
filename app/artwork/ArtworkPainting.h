#pragma once
// Painting helpers the artwork files share: colours and the app's accent,
// a text layout in the app's font, a circle and a rounded rectangle as
// paths of their own, pens.
#include <cairo.h>
#include <pango/pangocairo.h>

#include <cmath>
#include <functional>
#include <string>

// How an area's file has one named picture of w x h points drawn into
// `folder`: MakeArtwork's `draw`, handed to each area's function.
using ArtworkDraw = bool (*)(const std::string& folder, const std::string& name, double w, double h,
    const std::function<void(cairo_t*)>& paint);

// A colour of the artwork: red, green and blue from 0 to 1.
struct ArtworkColour {
    double r, g, b;
};

// The app's pink accent, and white.
inline constexpr ArtworkColour kArtworkAccent { 254 / 255.0, 113 / 255.0, 161 / 255.0 };
inline constexpr ArtworkColour kArtworkWhite { 1, 1, 1 };

// A layout in Noto Sans CJK SC (bold or regular) of `size` points; the
// caller unrefs it.
inline PangoLayout* artworkTextLayout(cairo_t* cr, double size, bool bold)
{
    PangoLayout* layout = pango_cairo_create_layout(cr);
    PangoFontDescription* font = pango_font_description_from_string(bold ? "Noto Sans CJK SC Bold" : "Noto Sans CJK SC");
    pango_font_description_set_absolute_size(font, size * PANGO_SCALE);
    pango_layout_set_font_description(layout, font);
    pango_font_description_free(font);
    return layout;
}

// A circle added to the path as a sub-path of its own.
inline void circle(cairo_t* cr, double cx, double cy, double r)
{
    cairo_new_sub_path(cr);
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
}

// A rectangle with corners of radius `r`, added as a sub-path of its own.
inline void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r)
{
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

// A pen of `width` in (r, g, b) with round ends and joins.
inline void artworkPen(cairo_t* cr, double r, double g, double b, double width)
{
    cairo_set_source_rgb(cr, r, g, b);
    cairo_set_line_width(cr, width);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
}

// The same pen in `colour`, and in white.
inline void artworkPen(cairo_t* cr, ArtworkColour colour, double width)
{
    artworkPen(cr, colour.r, colour.g, colour.b, width);
}
inline void artworkWhitePen(cairo_t* cr, double width) { artworkPen(cr, 1, 1, 1, width); }

// A short text centred on (cx, cy) in the current source colour.
inline void artworkCentredText(cairo_t* cr, const char* text, double cx, double cy, double size, bool bold)
{
    PangoLayout* layout = artworkTextLayout(cr, size, bold);
    pango_layout_set_text(layout, text, -1);
    PangoRectangle logical;
    pango_layout_get_extents(layout, nullptr, &logical);
    cairo_move_to(cr, cx - logical.width / double(PANGO_SCALE) / 2, cy - logical.height / double(PANGO_SCALE) / 2);
    pango_cairo_show_layout(cr, layout);
    g_object_unref(layout);
}

// A disc filled and outlined, then the pen set for the strokes drawn on it.
inline void outlinedDisc(cairo_t* cr, double cx, double cy, double r, ArtworkColour fill, ArtworkColour outline,
    ArtworkColour pen, double penWidth)
{
    circle(cr, cx, cy, r);
    cairo_set_source_rgb(cr, fill.r, fill.g, fill.b);
    cairo_fill_preserve(cr);
    cairo_set_source_rgb(cr, outline.r, outline.g, outline.b);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    cairo_set_source_rgb(cr, pen.r, pen.g, pen.b);
    cairo_set_line_width(cr, penWidth);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
}
