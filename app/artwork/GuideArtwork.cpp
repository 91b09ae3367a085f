/*
 * Paints four full-page pictures, one smaller card and three bar icons with cairo, passing each
 * painter to the caller's draw function, which supplies the context and writes the result. A table
 * row holds a page's colours, texts and painter, and one loop runs backdrop, painter and captions
 * in that order, since later paint covers earlier paint. The helpers share nothing but the cairo
 * context: heart and bubble just build a path and leave colour and fill to the caller, while
 * caption and the picture functions paint at once. A failed picture is remembered in the result
 * but does not stop the rest.
 */
#include "app/artwork/GuideArtwork.h"

#include "app/artwork/ArtworkPainting.h"

#include <pango/pangocairo.h>

#include <array>
#include <cmath>

namespace {

// Page size in points. The painters below use fixed coordinates around x = 187, so changing these
// numbers resizes the page and its wash but does not move the figures.
constexpr double kWidth = 375;
constexpr double kHeight = 667;


// Changes the source and paints nothing; the colour stays in force until another source is set.
void setTone(cairo_t* cr, ArtworkColour t, double alpha = 1) { cairo_set_source_rgba(cr, t.r, t.g, t.b, alpha); }

// Text centred on `cx` with its top at `top`, wrapped at `width` points.
void caption(cairo_t* cr, const std::string& s, double cx, double top, double width, double size, bool bold, double alpha)
{
    PangoLayout* layout = artworkTextLayout(cr, size, bold);
    // Pango measures in its own units, hence PANGO_SCALE. Without a width, a single line would
    // have no box to be centred in.
    pango_layout_set_width(layout, static_cast<int>(width * PANGO_SCALE));
    pango_layout_set_alignment(layout, PANGO_ALIGN_CENTER);
    // Extra space between wrapped lines, in proportion to the type: size 15 gives 5.25 points.
    pango_layout_set_spacing(layout, static_cast<int>(size * 0.35 * PANGO_SCALE));
    pango_layout_set_text(layout, s.c_str(), -1);
    // The layout is placed by the left edge of its wrapping box: cx 187.5 and width 300 start it
    // at 37.5.
    cairo_move_to(cr, cx - width / 2, top);
    cairo_set_source_rgba(cr, 1, 1, 1, alpha);
    pango_cairo_show_layout(cr, layout);
    g_object_unref(layout);
}

// Two mirrored curves from the bottom tip at cy + 0.55 s to the notch at cy - 0.4 s and back. It
// adds a closed outline to the path, so several hearts can share one fill.
void heart(cairo_t* cr, double cx, double cy, double s)
{
    cairo_move_to(cr, cx, cy + s * 0.55);
    cairo_curve_to(cr, cx - s * 1.1, cy - s * 0.1, cx - s * 0.55, cy - s * 0.95, cx, cy - s * 0.4);
    cairo_curve_to(cr, cx + s * 0.55, cy - s * 0.95, cx + s * 1.1, cy - s * 0.1, cx, cy + s * 0.55);
    cairo_close_path(cr);
}

// A speech bubble with its tail at the lower left (or right, mirrored).
void bubble(cairo_t* cr, double x, double y, double w, double h, bool tailLeft)
{
    roundedRect(cr, x, y, w, h, 22);
    // The tail sits 50 points in from its side. For x = 70, w = 160 on the left, tx is 120 and the
    // tip falls at x = 104, 26 points below the body.
    double tx = tailLeft ? x + 50 : x + w - 50;
    double dir = tailLeft ? -1 : 1;
    // The tail runs the way the bubble's outline does: the other way, the
    // strip where they overlap would cancel out under the fill's winding
    // rule and the tail would float below the bubble.
    cairo_move_to(cr, tx + 14, y + h - 4);
    cairo_line_to(cr, tx + dir * 16, y + h + 26);
    cairo_line_to(cr, tx - 12, y + h - 4);
    cairo_close_path(cr);
}

// The page behind every picture: a diagonal wash and soft rings.
void backdrop(cairo_t* cr, ArtworkColour top, ArtworkColour bottom)
{
    // The colours run along the line from (0, 0) to (150, 667), which tilts the bands; beyond its
    // ends cairo repeats the end colours.
    cairo_pattern_t* wash = cairo_pattern_create_linear(0, 0, kWidth * 0.4, kHeight);
    cairo_pattern_add_color_stop_rgb(wash, 0, top.r, top.g, top.b);
    cairo_pattern_add_color_stop_rgb(wash, 1, bottom.r, bottom.g, bottom.b);
    cairo_rectangle(cr, 0, 0, kWidth, kHeight);
    cairo_set_source(cr, wash);
    cairo_fill(cr);
    // The context holds its own reference to its source, so this releases just the one taken at
    // creation.
    cairo_pattern_destroy(wash);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.12);
    // Both large discs reach past the page edge on purpose of the layout: this one spans x = 215
    // to 455 and is cut at 375.
    circle(cr, kWidth - 40, 90, 120);
    cairo_fill(cr);
    circle(cr, 30, kHeight - 150, 150);
    cairo_fill(cr);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.25);
    // Each row is x, y and radius of a small dot.
    for (auto [x, y, r] : std::array<std::array<double, 3>, 5> { { { 60, 110, 4 }, { 320, 250, 3 }, { 40, 380, 3 }, { 335, 375, 5 }, { 180, 70, 2.5 } } }) {
        circle(cr, x, y, r);
        cairo_fill(cr);
    }
}

// Questions answered: a question bubble answered by a bubble with a heart.
void askingPicture(cairo_t* cr, ArtworkColour accent)
{
    cairo_set_source_rgb(cr, 1, 1, 1);
    bubble(cr, 70, 150, 160, 110, true);
    cairo_fill(cr);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.9);
    // Starts at y = 250, ten points above the first bubble's lower edge, so it must be painted
    // second to lie on top.
    bubble(cr, 150, 250, 150, 100, false);
    cairo_fill(cr);
    setTone(cr, accent);
    heart(cr, 225, 300, 30);
    cairo_fill(cr);
    // The question mark in the accent on the white bubble.
    cairo_set_line_width(cr, 9);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    // Angles grow clockwise on screen because y points down. The hook runs from 198 degrees over
    // the top to 72 degrees, and the next line joins its end to the stem.
    cairo_arc(cr, 150, 190, 18, M_PI * 1.1, M_PI * 2.4);
    cairo_line_to(cr, 150, 222);
    cairo_stroke(cr);
    circle(cr, 150, 240, 5);
    cairo_fill(cr);
}

// Mothers together: three faces side by side.
void circlePicture(cairo_t* cr, ArtworkColour accent)
{
    // Centre x, centre y and radius. The middle face comes last because it overlaps both
    // neighbours: its left edge is at 127, while the left face reaches 163.
    const std::array<std::array<double, 3>, 3> people { { { 115, 240, 48 }, { 260, 240, 48 }, { 187, 215, 60 } } };
    for (auto [x, y, r] : people) {
        cairo_set_source_rgb(cr, 1, 1, 1);
        circle(cr, x, y, r + 5);
        cairo_fill(cr);
        cairo_set_source_rgb(cr, 1.0, 0.88, 0.8);
        circle(cr, x, y, r);
        cairo_fill(cr);
        // Hair, eyes and a smile.
        setTone(cr, { 0.35, 0.22, 0.18 });
        // Closing the arc with a straight chord makes a cap of hair. The chord lies about 0.16 r
        // above the centre, clear of the eyes at 0.1 r below it.
        cairo_arc(cr, x, y, r, M_PI * 1.05, M_PI * 1.95);
        cairo_close_path(cr);
        cairo_fill(cr);
        circle(cr, x - r * 0.35, y + r * 0.1, r * 0.08);
        circle(cr, x + r * 0.35, y + r * 0.1, r * 0.08);
        cairo_fill(cr);
        setTone(cr, accent);
        cairo_set_line_width(cr, r * 0.08);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        // This range passes through the lowest point of the circle, so the mouth curves upwards at
        // its ends.
        cairo_arc(cr, x, y + r * 0.3, r * 0.3, M_PI * 0.15, M_PI * 0.85);
        cairo_stroke(cr);
    }
    cairo_set_source_rgb(cr, 1, 1, 1);
    heart(cr, 187, 340, 22);
    cairo_fill(cr);
}

// Daily knowledge: an open book with a heart above it.
void bookPicture(cairo_t* cr, ArtworkColour accent)
{
    cairo_set_source_rgb(cr, 1, 1, 1);
    // The sign mirrors one page outline about the spine at x = 187, giving pages that reach x = 67
    // and x = 307.
    for (int side : { -1, 1 }) {
        cairo_move_to(cr, 187, 215);
        cairo_curve_to(cr, 187 + side * 40, 195, 187 + side * 90, 195, 187 + side * 120, 210);
        cairo_line_to(cr, 187 + side * 120, 340);
        cairo_curve_to(cr, 187 + side * 90, 325, 187 + side * 40, 325, 187, 345);
        cairo_close_path(cr);
        cairo_fill(cr);
    }
    setTone(cr, accent, 0.45);
    cairo_set_line_width(cr, 3);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    for (int side : { -1, 1 })
        for (int line = 0; line < 4; ++line) {
            // Text rows at y = 240, 262, 284 and 306, with the outer end 4 points higher to follow
            // the page's slant.
            double y = 240 + line * 22;
            cairo_move_to(cr, 187 + side * 22, y);
            cairo_line_to(cr, 187 + side * 98, y - 4);
            cairo_stroke(cr);
        }
    cairo_set_source_rgb(cr, 1, 1, 1);
    heart(cr, 187, 150, 34);
    cairo_fill(cr);
}

// The journey ahead: two small footprints and a star.
void journeyPicture(cairo_t* cr, ArtworkColour accent)
{
    for (auto [x, y, tilt] : std::array<std::array<double, 3>, 2> { { { 150, 270, -0.25 }, { 225, 220, 0.25 } } }) {
        cairo_save(cr);
        cairo_translate(cr, x, y);
        cairo_rotate(cr, tilt);
        // The inner save confines the 32 x 48 scaling to the sole's ellipse. The path keeps its
        // shape after the restore, and the toes are then placed unscaled in the same tilted frame.
        cairo_save(cr);
        cairo_scale(cr, 32, 48);
        circle(cr, 0, 0, 1);
        cairo_restore(cr);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_fill(cr);
        for (int toe = 0; toe < 5; ++toe) {
            // Five toes fan from 216 to 324 degrees, shrinking from radius 7 to 4.6. The third, at
            // 270 degrees, lies at (0, -70) above the sole's centre.
            double a = M_PI * (1.2 + toe * 0.15);
            circle(cr, std::cos(a) * 36, -30 + std::sin(a) * 30 - 10, 7 - toe * 0.6);
        }
        cairo_fill(cr);
        cairo_restore(cr);
    }
    setTone(cr, accent);
    // Drawn after the restore, so these hearts stand upright, 15 points below the centre of each
    // sole.
    heart(cr, 150, 285, 12);
    heart(cr, 225, 235, 12);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 1, 1, 1);
    for (int i = 0; i < 10; ++i) {
        // Ten corners, 36 degrees apart and starting at the top, alternate between radius 24 and
        // 10 to form a five-pointed star.
        double a = -M_PI / 2 + i * M_PI / 5, r = i % 2 ? 10 : 24;
        double x = 290 + r * std::cos(a), y = 150 + r * std::sin(a);
        i ? cairo_line_to(cr, x, y) : cairo_move_to(cr, x, y);
    }
    cairo_close_path(cr);
    cairo_fill(cr);
}

// One page of the guide: `name` becomes the picture's name, `picture` paints the figure in
// `accent`, and `title` and `line` are the large and small captions.
struct GuidePage {
    const char* name;
    ArtworkColour top, bottom, accent;
    void (*picture)(cairo_t*, ArtworkColour);
    const char* title;
    const char* line;
};

const std::array<GuidePage, 4> kPages { {
    { "yd-1", { 1.0, 0.62, 0.70 }, { 0.98, 0.42, 0.55 }, { 0.98, 0.42, 0.55 }, askingPicture, "有问必答",
        "孕育路上的每一个疑问，都有过来人的妈妈们帮你解答" },
    { "yd-2", { 1.0, 0.72, 0.55 }, { 0.98, 0.52, 0.42 }, { 0.95, 0.45, 0.35 }, circlePicture, "妈妈圈子",
        "同城、同龄的宝妈聚在一起，聊孕事、晒宝宝、互相打气" },
    { "yd-3", { 0.55, 0.80, 0.85 }, { 0.35, 0.62, 0.80 }, { 0.30, 0.55, 0.75 }, bookPicture, "每日知识",
        "按你的孕育阶段，每天送上一份贴心的育儿小知识" },
    { "yd-4", { 0.78, 0.65, 0.92 }, { 0.60, 0.45, 0.85 }, { 0.55, 0.40, 0.80 }, journeyPicture, "一起出发",
        "记录、分享、成长，孕育的每一步我们都陪着你" },
} };

// A bar icon: white strokes on nothing (the button gives the backing).
void iconPen(cairo_t* cr, double grey)
{
    // Sets up the pen without stroking. A grey of 1 is white; the highlighted save icon passes
    // 0.6.
    cairo_set_source_rgb(cr, grey, grey, grey);
    cairo_set_line_width(cr, 2);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
}

// An arrow down into a tray.
void saveIcon(cairo_t* cr, double grey)
{
    iconPen(cr, grey);
    cairo_move_to(cr, 12, 3), cairo_line_to(cr, 12, 15);
    cairo_move_to(cr, 7, 10.5), cairo_line_to(cr, 12, 15.5), cairo_line_to(cr, 17, 10.5);
    cairo_move_to(cr, 4, 15), cairo_line_to(cr, 4, 20.5), cairo_line_to(cr, 20, 20.5), cairo_line_to(cr, 20, 15);
    cairo_stroke(cr);
}

} // namespace

// The pointer type is written out here and must remain the same type as the header's ArtworkDraw,
// or this would define a different overload.
bool drawGuideArtwork(const std::string& folder,
    bool (*draw)(const std::string& folder, const std::string& name, double w, double h,
        const std::function<void(cairo_t*)>& paint))
{
    bool ok = true;
    for (const auto& page : kPages) {
        // Capturing by reference is fine for any lifetime of the callback, since the rows of
        // kPages live as long as the program.
        ok &= draw(folder, page.name, kWidth, kHeight, [&page](cairo_t* cr) {
            backdrop(cr, page.top, page.bottom);
            page.picture(cr, page.accent);
            caption(cr, page.title, kWidth / 2, 405, 300, 30, true, 1);
            caption(cr, page.line, kWidth / 2, 458, 260, 15, false, 0.92);
        });
    }
    // The welcome page's picture over its two options: the mothers'
    // circle of the guide on a rounded card in the page's pink.
    ok &= draw(folder, "欢迎插图", kWidth, 270, [](cairo_t* cr) {
        roundedRect(cr, 20, 10, kWidth - 40, 250, 16);
        cairo_pattern_t* wash = cairo_pattern_create_linear(0, 10, kWidth * 0.4, 260);
        cairo_pattern_add_color_stop_rgb(wash, 0, 1.0, 0.62, 0.70);
        cairo_pattern_add_color_stop_rgb(wash, 1, 0.98, 0.42, 0.55);
        cairo_set_source(cr, wash);
        // Keeps the card's outline in the path for the clip below, which holds the discs inside
        // the rounded corners.
        cairo_fill_preserve(cr);
        cairo_pattern_destroy(wash);
        cairo_clip(cr);
        cairo_set_source_rgba(cr, 1, 1, 1, 0.12);
        circle(cr, kWidth - 50, 30, 80);
        circle(cr, 40, 240, 70);
        cairo_fill(cr);
        // Lifts the guide's figures into the shorter card: the middle face moves from y = 215 to
        // 115 and the heart from 340 to 240.
        cairo_translate(cr, 0, -100);
        circlePicture(cr, { 0.98, 0.42, 0.55 });
    });
    ok &= draw(folder, "save_icon", 24, 24, [](cairo_t* cr) { saveIcon(cr, 1); });
    ok &= draw(folder, "save_icon_highlighted", 24, 24, [](cairo_t* cr) { saveIcon(cr, 0.6); });
    ok &= draw(folder, "删除图标", 24, 24, [](cairo_t* cr) {
        iconPen(cr, 1);
        // A bin with its lid and handle.
        cairo_move_to(cr, 4, 6.5), cairo_line_to(cr, 20, 6.5);
        cairo_move_to(cr, 9.5, 6.5), cairo_line_to(cr, 9.5, 3.5), cairo_line_to(cr, 14.5, 3.5), cairo_line_to(cr, 14.5, 6.5);
        cairo_move_to(cr, 6, 6.5), cairo_line_to(cr, 7, 21), cairo_line_to(cr, 17, 21), cairo_line_to(cr, 18, 6.5);
        cairo_move_to(cr, 10, 10), cairo_line_to(cr, 10, 17.5);
        cairo_move_to(cr, 14, 10), cairo_line_to(cr, 14, 17.5);
        cairo_stroke(cr);
    });
    return ok;
}
