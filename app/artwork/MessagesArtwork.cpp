/*
 * Paints a set of small fixed-size pictures with cairo, one captureless lambda to a picture, each
 * handed to the caller's draw function with a folder, a name, a width and a height. The helpers
 * differ in what they leave behind: kindTile and tail fill their own shapes, while bubble and
 * thumb only lay a path that the calling lambda must stroke or fill. The six 30 by 30 icons start
 * with kindTile and rely on the pen it leaves set. The result is true only if every draw call
 * succeeded.
 */
#include "app/artwork/MessagesArtwork.h"

#include <cmath>

namespace {


// A kind's icon: a filled round tile of its colour with a white mark.
void kindTile(cairo_t* cr, ArtworkColour tint)
{
    // Centre 15 and radius 15 make the tile touch all four edges of a 30 by 30 picture, so it fits
    // that size only.
    circle(cr, 15, 15, 15);
    cairo_set_source_rgb(cr, tint.r, tint.g, tint.b);
    cairo_fill(cr);
    // Set after the fill, so that the white pen is what the caller's next stroke uses.
    artworkPen(cr, 1, 1, 1, 2);
}

// A speech bubble outline of the icons.
void bubble(cairo_t* cr, double x, double y, double w, double h)
{
    // Only adds to the path; nothing shows until the caller strokes. The tip hangs 4 below the
    // box, so leave room for it: in the 16 high picture it ends at 2 + 9 + 4 = 15.
    roundedRect(cr, x, y, w, h, 3);
    cairo_move_to(cr, x + 4, y + h), cairo_line_to(cr, x + 3, y + h + 4), cairo_line_to(cr, x + 9, y + h);
}

// The bubble's tail: a small triangle pointing left (or right when mirrored).
void tail(cairo_t* cr, ArtworkColour tint, bool pointsRight)
{
    if (pointsRight) {
        // Shift then flip turns x into 20 - x, so the tip moves from 6 to 14 and the base from 20
        // to 0. This works for a picture 20 wide. The transform is not undone, so later drawing in
        // the same picture would be mirrored too.
        cairo_translate(cr, 20, 0);
        cairo_scale(cr, -1, 1);
    }
    cairo_move_to(cr, 20, 4), cairo_line_to(cr, 6, 10), cairo_line_to(cr, 20, 16);
    cairo_close_path(cr);
    cairo_set_source_rgb(cr, tint.r, tint.g, tint.b);
    cairo_fill(cr);
}

// Lays the path of a raised thumb, a cuff and a hand as two closed shapes, without painting it. In
// cairo the path outlives cairo_restore, so callers can fill or stroke it afterwards, and the line
// width they set is not affected by scale.
void thumb(cairo_t* cr, double scale)
{
    cairo_save(cr);
    cairo_scale(cr, scale, scale);
    cairo_move_to(cr, 2, 7), cairo_line_to(cr, 5, 7), cairo_line_to(cr, 5, 15), cairo_line_to(cr, 2, 15);
    cairo_close_path(cr);
    cairo_move_to(cr, 6, 7), cairo_line_to(cr, 9, 1.5), cairo_curve_to(cr, 11, 1.5, 11.5, 3, 11, 5);
    cairo_line_to(cr, 10.5, 6.5), cairo_line_to(cr, 14.5, 6.5), cairo_curve_to(cr, 15.5, 6.5, 16, 7.5, 15.6, 8.5);
    cairo_line_to(cr, 14, 14), cairo_curve_to(cr, 13.7, 14.8, 13, 15, 12.5, 15), cairo_line_to(cr, 6, 15);
    cairo_close_path(cr);
    cairo_restore(cr);
}

} // namespace

bool drawMessagesArtwork(const std::string& out, ArtworkDraw draw)
{
    // The &= does not short-circuit as && would: after one failure the remaining pictures are
    // still drawn, and ok stays false.
    bool ok = true;
    ok &= draw(out, "采纳我的", 30, 30, [](cairo_t* cr) {
        kindTile(cr, { 1.0, 0.62, 0.25 });
        cairo_move_to(cr, 9, 15.5), cairo_line_to(cr, 13.5, 20), cairo_line_to(cr, 21.5, 10.5);
        cairo_stroke(cr);
    });
    ok &= draw(out, "我收到的回答", 30, 30, [](cairo_t* cr) {
        kindTile(cr, { 0.37, 0.79, 0.95 });
        bubble(cr, 8, 8, 14, 10);
        cairo_stroke(cr);
    });
    ok &= draw(out, "被赞", 30, 30, [](cairo_t* cr) {
        kindTile(cr, { 1.0, 0.44, 0.63 });
        // The thumb spans roughly 2 to 16 in its own units, so a shift of 7 puts it near the
        // middle of the tile.
        cairo_translate(cr, 7, 7);
        thumb(cr, 1);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_fill(cr);
    });
    ok &= draw(out, "我收到的回帖", 30, 30, [](cairo_t* cr) {
        kindTile(cr, { 0.55, 0.78, 0.36 });
        roundedRect(cr, 8.5, 8, 13, 14, 2);
        cairo_move_to(cr, 11.5, 12.5), cairo_line_to(cr, 18.5, 12.5);
        cairo_move_to(cr, 11.5, 16.5), cairo_line_to(cr, 16.5, 16.5);
        cairo_stroke(cr);
    });
    ok &= draw(out, "私信", 30, 30, [](cairo_t* cr) {
        kindTile(cr, { 0.6, 0.5, 0.88 });
        roundedRect(cr, 7.5, 9.5, 15, 11, 1.5);
        cairo_move_to(cr, 8, 10.5), cairo_line_to(cr, 15, 16), cairo_line_to(cr, 22, 10.5);
        cairo_stroke(cr);
    });
    ok &= draw(out, "系统消息", 30, 30, [](cairo_t* cr) {
        kindTile(cr, { 1.0, 0.36, 0.34 });
        // The bell's dome. The control points at y 9 only pull the curve, whose top lies at 0.25 *
        // 18.5 + 0.75 * 9, about 11.4.
        cairo_move_to(cr, 10, 18.5), cairo_curve_to(cr, 10, 9, 20, 9, 20, 18.5);
        cairo_close_path(cr);
        cairo_move_to(cr, 8.5, 18.5), cairo_line_to(cr, 21.5, 18.5);
        cairo_stroke(cr);
        // The clapper is laid after the stroke has cleared the path, so it is filled alone and the
        // dome stays an outline.
        circle(cr, 15, 21.5, 1.6);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_fill(cr);
    });
    // Behind the system messages and a conversation: a pale lilac wash with
    // a few soft dots.
    ok &= draw(out, "messageBack", 375, 603, [](cairo_t* cr) {
        cairo_pattern_t* wash = cairo_pattern_create_linear(0, 0, 0, 603);
        cairo_pattern_add_color_stop_rgb(wash, 0, 242 / 255.0, 240 / 255.0, 248 / 255.0);
        cairo_pattern_add_color_stop_rgb(wash, 1, 232 / 255.0, 236 / 255.0, 246 / 255.0);
        cairo_rectangle(cr, 0, 0, 375, 603);
        cairo_set_source(cr, wash);
        cairo_fill(cr);
        // The context holds its own reference to the pattern, so ours can be dropped here.
        cairo_pattern_destroy(wash);
        cairo_set_source_rgba(cr, 1, 1, 1, 0.45);
        for (int i = 0; i < 14; ++i) {
            // Fixed steps wrapped at the picture's size scatter the dots the same way on every
            // run. For i = 4, x is 425 - 375 = 50 and y is 593, with radius 6; the radii cycle
            // through 6, 11, 16 and 21.
            double x = std::fmod(37.0 + i * 97.0, 375.0), y = std::fmod(21.0 + i * 143.0, 603.0);
            circle(cr, x, y, 6 + (i % 4) * 5);
        }
        cairo_fill(cr);
    });
    ok &= draw(out, "两点", 20, 20, [](cairo_t* cr) { tail(cr, { 1, 1, 1 }, false); });
    ok &= draw(out, "蓝两点", 20, 20, [](cairo_t* cr) { tail(cr, { 94 / 255.0, 202 / 255.0, 241 / 255.0 }, true); });
    ok &= draw(out, "我收到的回答_问题采纳图标", 16, 16, [](cairo_t* cr) {
        circle(cr, 8, 8, 7);
        // The pen may follow the circle because cairo reads colour and width only when it strokes.
        // Radius 7 plus half of 1.4 reaches 7.7, inside the 8 available.
        artworkPen(cr, 1.0, 0.62, 0.25, 1.4);
        cairo_stroke(cr);
        cairo_move_to(cr, 4.8, 8.2), cairo_line_to(cr, 7.2, 10.6), cairo_line_to(cr, 11.4, 5.6);
        cairo_stroke(cr);
    });
    ok &= draw(out, "帖子赞图标", 16, 16, [](cairo_t* cr) {
        thumb(cr, 1);
        artworkPen(cr, 125 / 255.0, 114 / 255.0, 139 / 255.0, 1.2);
        cairo_stroke(cr);
    });
    ok &= draw(out, "回复图标", 16, 16, [](cairo_t* cr) {
        bubble(cr, 1.5, 2, 13, 9);
        artworkPen(cr, 125 / 255.0, 114 / 255.0, 139 / 255.0, 1.2);
        cairo_stroke(cr);
    });
    ok &= draw(out, "帖子详情回复", 44, 22, [](cairo_t* cr) {
        // The half-unit inset keeps a line of width 1 wholly inside 44 by 22, and a radius of half
        // the height rounds the ends into a pill.
        roundedRect(cr, 0.5, 0.5, 43, 21, 10.5);
        artworkPen(cr, 254 / 255.0, 113 / 255.0, 161 / 255.0, 1);
        cairo_stroke(cr);
        // No colour is passed here; the pink set for the outline is still the current source.
        artworkCentredText(cr, "回复", 22, 11, 11, false);
    });
    return ok;
}
