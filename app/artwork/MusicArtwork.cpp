/*
 * Paints the pictures of the music pages with cairo, one lambda to a picture, through the caller's
 * draw function. Most shapes are helpers that work in fractions of a given size or radius, so one
 * helper serves several pictures that differ only in size, colour or state. Most helpers set their
 * own colour, but note paints with whatever source is current, so its callers must set one first.
 * The outcome of each draw call is folded into one result.
 */
#include "app/artwork/MusicArtwork.h"

#include <cmath>

namespace {

constexpr double kPinkR = 1.0, kPinkG = 128 / 255.0, kPinkB = 171 / 255.0;

// A round button face: a filled disc with a thin white ring.
void disc(cairo_t* cr, double size, double alpha)
{
    // The inset of 1 leaves room for the ring: on a 40 face the radius is 19, and half the 1.5
    // line takes it to 19.75.
    circle(cr, size / 2, size / 2, size / 2 - 1);
    cairo_set_source_rgba(cr, kPinkR, kPinkG, kPinkB, alpha);
    // Keeps the path, so the ring is stroked along the same circle.
    cairo_fill_preserve(cr);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.9);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
}

// Fills a white triangle pointing right, reaching from 0.45 r left of cx to 0.75 r right of it.
// The faces pass cx 21 rather than 20: with r 12 the corners lie at 15.6 and 30, which puts the
// centre of area at 20.4, close to the middle of the disc.
void playTriangle(cairo_t* cr, double cx, double cy, double r)
{
    cairo_move_to(cr, cx - r * 0.45, cy - r * 0.7);
    cairo_line_to(cr, cx + r * 0.75, cy);
    cairo_line_to(cr, cx - r * 0.45, cy + r * 0.7);
    cairo_close_path(cr);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_fill(cr);
}

// Fills two white bars placed evenly about cx, each 0.32 r wide with a gap of 0.36 r. With cx 20
// and r 12 they cover 14 to 17.84 and 22.16 to 26.
void pauseBars(cairo_t* cr, double cx, double cy, double r)
{
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_rectangle(cr, cx - r * 0.5, cy - r * 0.6, r * 0.32, r * 1.2);
    cairo_rectangle(cr, cx + r * 0.18, cy - r * 0.6, r * 0.32, r * 1.2);
    cairo_fill(cr);
}

// Two triangles pointing one way (1 forward, -1 back) and a bar.
void skip(cairo_t* cr, double size, int direction)
{
    double c = size / 2, r = size * 0.3;
    cairo_save(cr);
    cairo_translate(cr, c, c);
    // With the origin at the centre, -1 mirrors the sign in place. The direction must not be 0, as
    // cairo would reject the matrix and the context would stay in an error state. At size 20 the
    // forward sign spans 4 to 17.2 and the back one 2.8 to 16.
    cairo_scale(cr, direction, 1);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_move_to(cr, -r, -r * 0.8);
    cairo_line_to(cr, 0, 0);
    cairo_line_to(cr, -r, r * 0.8);
    cairo_close_path(cr);
    cairo_move_to(cr, 0, -r * 0.8);
    cairo_line_to(cr, r, 0);
    cairo_line_to(cr, 0, r * 0.8);
    cairo_close_path(cr);
    cairo_rectangle(cr, r, -r * 0.8, size * 0.06, r * 1.6);
    cairo_fill(cr);
    cairo_restore(cr);
}

// A quaver: a note head and its stem with a flag.
void note(cairo_t* cr, double x, double y, double s)
{
    // The point (x, y) is the centre of the head, and the stem rises 16 * s above it, so leave
    // room at the top. All parts use the caller's current colour.
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_scale(cr, s, s);
    cairo_save(cr);
    cairo_scale(cr, 1.25, 1);
    circle(cr, 0, 0, 4);
    // Only the stretch is undone; the points already laid keep it, so the head fills as an ellipse
    // 10 wide and 8 high before s is applied.
    cairo_restore(cr);
    cairo_fill(cr);
    cairo_rectangle(cr, 3.5, -16, 1.6, 16);
    cairo_fill(cr);
    cairo_move_to(cr, 5, -16);
    cairo_curve_to(cr, 9, -13, 11, -10, 8, -6);
    cairo_set_line_width(cr, 1.6);
    cairo_stroke(cr);
    cairo_restore(cr);
}

// A downward arrow into a tray, in (r, g, b).
void downloadArrow(cairo_t* cr, double size, double r, double g, double b)
{
    artworkPen(cr, r, g, b, size * 0.09);
    // Shaft, arrowhead and tray are three separate lines painted by one stroke. At size 18 the
    // shaft runs from 2.7 to 11.16, the head's tip is at 11.52 and the tray's floor at 15.3.
    double c = size / 2;
    cairo_move_to(cr, c, size * 0.15);
    cairo_line_to(cr, c, size * 0.62);
    cairo_move_to(cr, c - size * 0.22, size * 0.42);
    cairo_line_to(cr, c, size * 0.64);
    cairo_line_to(cr, c + size * 0.22, size * 0.42);
    cairo_move_to(cr, size * 0.15, size * 0.7);
    cairo_line_to(cr, size * 0.15, size * 0.85);
    cairo_line_to(cr, size * 0.85, size * 0.85);
    cairo_line_to(cr, size * 0.85, size * 0.7);
    cairo_stroke(cr);
}

// Headphones, the sign of a listen count.
void headphones(cairo_t* cr, double size, double r, double g, double b)
{
    artworkPen(cr, r, g, b, size * 0.1);
    // With y pointing down, going from pi to 2 pi passes over the top, which gives the headband.
    // At size 12 its ends fall at x 1.68 and 10.32, within the cups at 1.2 to 3.6 and 8.4 to 10.8.
    cairo_arc(cr, size / 2, size * 0.55, size * 0.36, M_PI, 2 * M_PI);
    cairo_stroke(cr);
    cairo_set_source_rgb(cr, r, g, b);
    roundedRect(cr, size * 0.1, size * 0.5, size * 0.2, size * 0.35, size * 0.06);
    roundedRect(cr, size * 0.7, size * 0.5, size * 0.2, size * 0.35, size * 0.06);
    cairo_fill(cr);
}

// Two arrows chasing round a loop; struck through when the loop is off.
void loopSign(cairo_t* cr, double size, bool on)
{
    artworkPen(cr, 1, 1, 1, size * 0.09);
    double c = size / 2, r = size * 0.33;
    cairo_arc(cr, c, c, r, M_PI * 0.15, M_PI * 0.95);
    // Stroking here clears the path. Otherwise the next cairo_arc would join the end of this arc
    // to its own start with a straight line.
    cairo_stroke(cr);
    cairo_arc(cr, c, c, r, M_PI * 1.15, M_PI * 1.95);
    cairo_stroke(cr);
    cairo_set_source_rgb(cr, 1, 1, 1);
    // End of the upper arc, where its arrowhead sits; angles grow clockwise on screen. At size 18
    // this is about (14.87, 8.07).
    double ax = c + r * std::cos(M_PI * 1.95), ay = c + r * std::sin(M_PI * 1.95);
    cairo_move_to(cr, ax + size * 0.12, ay);
    cairo_line_to(cr, ax - size * 0.05, ay - size * 0.1);
    cairo_line_to(cr, ax - size * 0.02, ay + size * 0.12);
    cairo_close_path(cr);
    // End of the lower arc, about (3.13, 9.93) at size 18. Its arrowhead has the first one's
    // offsets with the signs turned, so the sign looks the same after half a turn; change both
    // together.
    double bx = c + r * std::cos(M_PI * 0.95), by = c + r * std::sin(M_PI * 0.95);
    cairo_move_to(cr, bx - size * 0.12, by);
    cairo_line_to(cr, bx + size * 0.05, by + size * 0.1);
    cairo_line_to(cr, bx + size * 0.02, by - size * 0.12);
    cairo_close_path(cr);
    cairo_fill(cr);
    if (!on) {
        artworkPen(cr, 1, 1, 1, size * 0.08);
        cairo_move_to(cr, size * 0.15, size * 0.85);
        cairo_line_to(cr, size * 0.85, size * 0.15);
        cairo_stroke(cr);
    }
}

// The album cover placeholder: a soft pink disc with notes.
void coverPlaceholder(cairo_t* cr, double size, const char* caption)
{
    // The gradient runs from corner to corner and fills the whole square. A null caption means no
    // text and larger, lower notes.
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, size, size);
    cairo_pattern_add_color_stop_rgb(g, 0, 1, 0.86, 0.91);
    cairo_pattern_add_color_stop_rgb(g, 1, 1, 0.70, 0.80);
    cairo_rectangle(cr, 0, 0, size, size);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    // Needed before the notes, which bring no colour of their own.
    cairo_set_source_rgb(cr, 1, 1, 1);
    if (caption) {
        // The page's play button stands in the middle of this cover: the
        // notes keep above it and the caption below it.
        note(cr, size * 0.40, size * 0.30, size / 80);
        note(cr, size * 0.58, size * 0.26, size / 100);
    } else {
        // At size 120 the scale is 3 and the head is centred at y 66, so the stem's top is at 66 -
        // 48 = 18.
        note(cr, size * 0.38, size * 0.55, size / 40);
        note(cr, size * 0.62, size * 0.48, size / 55);
    }
    if (caption) {
        cairo_set_source_rgb(cr, 1, 1, 1);
        artworkCentredText(cr, caption, size / 2, size * 0.82, size * 0.1, true);
    }
}

} // namespace

bool drawMusicArtwork(const std::string& out, ArtworkDraw draw)
{
    // Gathered with &=, which evaluates every draw call, so one failed picture does not stop the
    // others.
    bool ok = true;
    ok &= draw(out, "顶部音乐状态条", 375, 20, [](cairo_t* cr) {
        cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 375, 0);
        cairo_pattern_add_color_stop_rgb(g, 0, kPinkR, kPinkG, kPinkB);
        cairo_pattern_add_color_stop_rgb(g, 1, 1, 160 / 255.0, 190 / 255.0);
        cairo_rectangle(cr, 0, 0, 375, 20);
        cairo_set_source(cr, g);
        cairo_fill(cr);
        cairo_pattern_destroy(g);
        cairo_set_source_rgba(cr, 1, 1, 1, 0.85);
        // At scale 0.6 the note reaches from 15 - 9.6 = 5.4 down to 17.4, inside the strip's 20.
        note(cr, 360, 15, 0.6);
    });
    // The play and pause faces over the cover, and their pressed looks.
    ok &= draw(out, "播放", 40, 40, [](cairo_t* cr) {
        disc(cr, 40, 0.85);
        playTriangle(cr, 21, 20, 12);
    });
    ok &= draw(out, "播放点击", 40, 40, [](cairo_t* cr) {
        // The pressed look is a fully opaque disc with a slightly smaller sign, 11 instead of 12;
        // the pause faces below follow the same pattern.
        disc(cr, 40, 1.0);
        playTriangle(cr, 21, 20, 11);
    });
    ok &= draw(out, "播放中", 40, 40, [](cairo_t* cr) {
        disc(cr, 40, 0.85);
        pauseBars(cr, 20, 20, 12);
    });
    ok &= draw(out, "播放中点击", 40, 40, [](cairo_t* cr) {
        disc(cr, 40, 1.0);
        pauseBars(cr, 20, 20, 11);
    });
    ok &= draw(out, "上一首", 20, 20, [](cairo_t* cr) { skip(cr, 20, -1); });
    ok &= draw(out, "下一首", 20, 20, [](cairo_t* cr) { skip(cr, 20, 1); });
    ok &= draw(out, "循环播放", 18, 18, [](cairo_t* cr) { loopSign(cr, 18, true); });
    ok &= draw(out, "取消循环播放", 18, 18, [](cairo_t* cr) { loopSign(cr, 18, false); });
    ok &= draw(out, "儿歌默认图", 120, 120, [](cairo_t* cr) { coverPlaceholder(cr, 120, nullptr); });
    ok &= draw(out, "我的下载封面", 130, 130, [](cairo_t* cr) { coverPlaceholder(cr, 130, "我的下载"); });
    // The header's backdrop: a pink dusk with a few stars.
    ok &= draw(out, "播放背景", 375, 260, [](cairo_t* cr) {
        cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, 260);
        cairo_pattern_add_color_stop_rgb(g, 0, 1, 150 / 255.0, 185 / 255.0);
        cairo_pattern_add_color_stop_rgb(g, 1, 200 / 255.0, 110 / 255.0, 160 / 255.0);
        cairo_rectangle(cr, 0, 0, 375, 260);
        cairo_set_source(cr, g);
        cairo_fill(cr);
        cairo_pattern_destroy(g);
        cairo_set_source_rgba(cr, 1, 1, 1, 0.5);
        const double stars[][2] = { { 30, 40 }, { 80, 120 }, { 300, 30 }, { 340, 140 }, { 60, 210 }, { 320, 220 } };
        for (auto& s : stars) {
            // Each star is filled before the next is laid, in the half-clear white set above.
            circle(cr, s[0], s[1], 1.5);
            cairo_fill(cr);
        }
    });
    ok &= draw(out, "儿歌听听白色收听图标", 12, 12, [](cairo_t* cr) { headphones(cr, 12, 1, 1, 1); });
    ok &= draw(out, "播放次数", 12, 12, [](cairo_t* cr) { headphones(cr, 12, 0.6, 0.6, 0.6); });
    ok &= draw(out, "收听", 12, 12, [](cairo_t* cr) { headphones(cr, 12, 0.6, 0.6, 0.6); });
    ok &= draw(out, "下载", 18, 18, [](cairo_t* cr) { downloadArrow(cr, 18, 0.45, 0.45, 0.45); });
    ok &= draw(out, "下载点击", 18, 18, [](cairo_t* cr) { downloadArrow(cr, 18, kPinkR, kPinkG, kPinkB); });
    ok &= draw(out, "正在下载", 18, 18, [](cairo_t* cr) {
        artworkPen(cr, kPinkR, kPinkG, kPinkB, 1.6);
        // Three quarters of a ring, clockwise from the top round to the left, with the upper left
        // quarter open. The square below it is centred on the same point, 6.5 + 2.5 = 9. The arc
        // is fixed and does not show real progress.
        cairo_arc(cr, 9, 9, 7, -M_PI / 2, M_PI);
        cairo_stroke(cr);
        cairo_set_source_rgb(cr, kPinkR, kPinkG, kPinkB);
        cairo_rectangle(cr, 6.5, 6.5, 5, 5);
        cairo_fill(cr);
    });
    ok &= draw(out, "儿歌听听下载图标", 22, 22, [](cairo_t* cr) { downloadArrow(cr, 22, 1, 1, 1); });
    ok &= draw(out, "下载列表为空", 160, 120, [](cairo_t* cr) {
        cairo_set_source_rgb(cr, 0.85, 0.85, 0.85);
        // Both notes take the light grey set above. Their heads end at about y 79 and 64, clear of
        // the darker text centred at 105.
        note(cr, 60, 70, 2.2);
        note(cr, 100, 58, 1.6);
        cairo_set_source_rgb(cr, 0.6, 0.6, 0.6);
        artworkCentredText(cr, "还没有下载的歌曲", 80, 105, 12, false);
    });
    return ok;
}
