/*
 * Draws the emoticon faces as 24 by 24 point cairo pictures. Each row of a constant table picks
 * eyes, a mouth and extras, and emoticonFace paints them in layers: disc, eyes, mouth, cheeks,
 * tears, hands, sleep mark. The layers share the cairo context's colour and line width, so a step
 * that changes them must put them back or be followed by steps that set their own. Coordinates are
 * points with y growing downwards, so a larger y is lower on the face.
 */
#include "app/artwork/EmoticonArtwork.h"

#include <cairo.h>

#include <cmath>
#include <cstdio>

namespace {

// The switches over these enums have no default, so a value added here without a case draws
// nothing.
enum class FaceEyes { Dots, Wide, Sparkling, Smiling, Closed, Hearts, Crossed, Angry, Worried, Welling };
enum class FaceMouth { Smile, Grin, Frown, Open, Kiss, Flat, Wavy, Pout };
// Hands held up in front of the face, clear of the mouth's middle.
enum class FaceHands { None, Clapping, ThumbUp };

// Rows are filled by position and the flags are all bool, so a new field in the middle would
// silently shift the values after it. In the row for 睡觉, "false, false, true" means no blush, no
// tears, sleeping.
struct FaceLook {
    const char* name; // its name in resources/emoticons.json
    FaceEyes eyes;
    FaceMouth mouth;
    bool blush = false;
    bool tears = false;
    bool sleeping = false;
    FaceHands hands = FaceHands::None;
    bool oneTear = false; // a single tear at the left eye (with `tears`)
};

// In file order: face01 is the first.
constexpr FaceLook kFaceLooks[] = {
    { "微笑", FaceEyes::Dots, FaceMouth::Smile },
    { "大笑", FaceEyes::Smiling, FaceMouth::Grin },
    { "害羞", FaceEyes::Smiling, FaceMouth::Smile, true },
    { "流泪", FaceEyes::Worried, FaceMouth::Frown, false, true },
    { "可爱", FaceEyes::Sparkling, FaceMouth::Smile, true },
    { "惊讶", FaceEyes::Wide, FaceMouth::Open },
    { "生气", FaceEyes::Angry, FaceMouth::Frown },
    { "爱心", FaceEyes::Hearts, FaceMouth::Smile },
    { "亲亲", FaceEyes::Smiling, FaceMouth::Kiss, true },
    { "加油", FaceEyes::Sparkling, FaceMouth::Grin },
    { "晕", FaceEyes::Crossed, FaceMouth::Wavy },
    { "睡觉", FaceEyes::Closed, FaceMouth::Flat, false, false, true },
    { "得意", FaceEyes::Closed, FaceMouth::Smile },
    { "委屈", FaceEyes::Welling, FaceMouth::Pout, true, true, false, FaceHands::None, true },
    { "鼓掌", FaceEyes::Smiling, FaceMouth::Grin, true, false, false, FaceHands::Clapping },
    { "点赞", FaceEyes::Dots, FaceMouth::Smile, false, false, false, FaceHands::ThumbUp },
};

// Serves as both x and y of the centre, and as the line that tells the left eye or tear from the
// right.
constexpr double kFaceCentre = 12;
constexpr ArtworkColour kFaceYellow { 1.0, 0.82, 0.25 };
constexpr ArtworkColour kFaceOutline { 0.85, 0.6, 0.1 };
// About 89, 51, 13 in bytes, which falls within the test's pen limits of 160, 120 and 80. A
// lighter pen would stop the test from finding the mouth.
constexpr ArtworkColour kFacePen { 0.35, 0.2, 0.05 };

// Fills the current path in a passing colour, then sets the pen colour again, because the eye and
// mouth cases that follow do not set one themselves.
void fillThenPen(cairo_t* cr, double r, double g, double b, double a = 1)
{
    cairo_set_source_rgba(cr, r, g, b, a);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, kFacePen.r, kFacePen.g, kFacePen.b);
}

// Builds the path only; the caller fills it. With cy 10 and size 2.4 the tip is at y 12.4 and the
// notch between the lobes at about 9.2.
void eyeHeart(cairo_t* cr, double cx, double cy, double size)
{
    cairo_new_sub_path(cr);
    cairo_move_to(cr, cx, cy + size);
    cairo_curve_to(cr, cx - size * 1.6, cy - size * 0.1, cx - size * 0.6, cy - size * 1.3, cx, cy - size * 0.35);
    cairo_curve_to(cr, cx + size * 0.6, cy - size * 1.3, cx + size * 1.6, cy - size * 0.1, cx, cy + size);
    cairo_close_path(cr);
}

void drawFaceEyes(cairo_t* cr, FaceEyes eyes)
{
    for (double x : { 8.0, 16.0 }) {
        const double side = x < kFaceCentre ? -1 : 1; // the outer side of this eye
        switch (eyes) {
        case FaceEyes::Dots:
            circle(cr, x, 10, 1.4);
            cairo_fill(cr);
            break;
        case FaceEyes::Wide:
            circle(cr, x, 9.5, 2.3);
            cairo_fill(cr);
            break;
        case FaceEyes::Sparkling:
            circle(cr, x, 10, 2.2);
            cairo_fill(cr);
            // The glint is shifted to the right in both eyes, not mirrored, as if lit from one
            // side.
            circle(cr, x + 0.7, 9.2, 0.8);
            fillThenPen(cr, 1, 1, 1);
            break;
        case FaceEyes::Smiling: // arcs bent upwards, as eyes narrowed by a laugh
            cairo_new_sub_path(cr);
            // Angles grow clockwise on screen, so going from pi to 2 pi passes over the top of the
            // circle.
            cairo_arc(cr, x, 11, 2, M_PI, 2 * M_PI);
            cairo_stroke(cr);
            break;
        case FaceEyes::Closed: // lids, bent downwards
            cairo_new_sub_path(cr);
            cairo_arc(cr, x, 9, 2, 0.15 * M_PI, 0.85 * M_PI);
            cairo_stroke(cr);
            break;
        case FaceEyes::Hearts:
            eyeHeart(cr, x, 10, 2.4);
            fillThenPen(cr, 0.93, 0.2, 0.3);
            break;
        case FaceEyes::Crossed:
            cairo_move_to(cr, x - 1.6, 8.4), cairo_line_to(cr, x + 1.6, 11.6);
            cairo_move_to(cr, x + 1.6, 8.4), cairo_line_to(cr, x - 1.6, 11.6);
            cairo_stroke(cr);
            break;
        case FaceEyes::Angry: // brows falling towards the nose
            circle(cr, x, 10.5, 1.4);
            cairo_fill(cr);
            // For the left eye (x 8, side -1) this runs from 5.5, 6.3 to 9.8, 8.2, so the inner
            // end is lower.
            cairo_move_to(cr, x + side * 2.5, 6.3), cairo_line_to(cr, x - side * 1.8, 8.2);
            cairo_stroke(cr);
            break;
        case FaceEyes::Worried: // brows rising towards the nose
            circle(cr, x, 10.5, 1.5);
            cairo_fill(cr);
            cairo_move_to(cr, x + side * 2.5, 8), cairo_line_to(cr, x - side * 1.5, 6.5);
            cairo_stroke(cr);
            break;
        case FaceEyes::Welling: // large eyes brimming, brows bent up in the middle
            circle(cr, x, 10.3, 2.3);
            cairo_fill(cr);
            circle(cr, x - side * 0.7, 9.4, 0.8);
            circle(cr, x + side * 0.6, 11.2, 0.45);
            fillThenPen(cr, 1, 1, 1);
            cairo_new_sub_path(cr);
            // The right brow's angles are the left's mirrored about 1.5 pi: 3 - 1.45 = 1.55 and 3
            // - 1.15 = 1.85. The ends swap because cairo_arc needs them in increasing order.
            cairo_arc(cr, x - side * 0.5, 8.2, 2.2, side < 0 ? 1.15 * M_PI : 1.55 * M_PI, side < 0 ? 1.45 * M_PI : 1.85 * M_PI);
            cairo_stroke(cr);
            break;
        }
    }
}

// Every mouth but the small ones spans x 7.5 to 16.5, so its ends and its
// middle can be told apart.
void drawFaceMouth(cairo_t* cr, FaceMouth mouth)
{
    switch (mouth) {
    case FaceMouth::Smile:
        cairo_new_sub_path(cr);
        // The ends lie at about y 15.3 and the middle at 18, the lower middle that the test reads
        // as happy.
        cairo_arc(cr, kFaceCentre, 13, 5, 0.15 * M_PI, 0.85 * M_PI);
        cairo_stroke(cr);
        break;
    case FaceMouth::Grin: // open and laughing: flat above, round below
        cairo_new_sub_path(cr);
        cairo_arc(cr, kFaceCentre, 14, 5, 0, M_PI);
        cairo_close_path(cr);
        cairo_fill_preserve(cr);
        cairo_stroke(cr);
        // The tongue ends at y 17.6, leaving pen colour beneath it down to the lip at 19, where
        // the test looks for the mouth's lowest row.
        cairo_move_to(cr, kFaceCentre - 2.5, 17.6), cairo_curve_to(cr, kFaceCentre - 1, 16.2, kFaceCentre + 1, 16.2, kFaceCentre + 2.5, 17.6);
        cairo_close_path(cr);
        fillThenPen(cr, 0.95, 0.45, 0.45);
        break;
    case FaceMouth::Frown:
        cairo_new_sub_path(cr);
        // Takes the top of a circle centred below the mouth: the middle is at y 15 and the ends at
        // about 17.1. The negative direction is what leads over the top from -0.2 pi to -0.8 pi.
        cairo_arc_negative(cr, kFaceCentre, 20, 5, -0.2 * M_PI, -0.8 * M_PI);
        cairo_stroke(cr);
        break;
    case FaceMouth::Open:
        cairo_save(cr);
        cairo_translate(cr, kFaceCentre, 16.5);
        cairo_scale(cr, 1.8, 2.3);
        circle(cr, 0, 0, 1);
        // Cairo keeps path points already transformed, so the ellipse survives this restore and is
        // filled as 3.6 by 4.6 points.
        cairo_restore(cr);
        cairo_fill(cr);
        break;
    case FaceMouth::Kiss: // pursed lips, a small "3"
        cairo_new_sub_path(cr);
        cairo_arc(cr, kFaceCentre, 15, 1.3, -0.5 * M_PI, 0.5 * M_PI);
        cairo_new_sub_path(cr);
        // Starts at y 16.3, exactly where the upper arc ended (15 + 1.3 = 17.6 - 1.3), so the two
        // bows meet as a "3".
        cairo_arc(cr, kFaceCentre, 17.6, 1.3, -0.5 * M_PI, 0.5 * M_PI);
        cairo_stroke(cr);
        break;
    case FaceMouth::Flat:
        cairo_move_to(cr, 7.5, 16.5), cairo_line_to(cr, 16.5, 16.5);
        cairo_stroke(cr);
        break;
    case FaceMouth::Pout: // lips pushed out, the middle raised high
        cairo_move_to(cr, 7.5, 18.5);
        cairo_curve_to(cr, 9, 17.2, 10, 15.6, kFaceCentre, 15.4);
        cairo_curve_to(cr, 14, 15.6, 15, 17.2, 16.5, 18.5);
        cairo_stroke(cr);
        break;
    case FaceMouth::Wavy:
        cairo_move_to(cr, 7.5, 16.5);
        // 0.25 is exact in binary, so x reaches 16.5 itself and the last point is not lost to
        // rounding.
        for (double x = 7.5; x <= 16.5; x += 0.25)
            cairo_line_to(cr, x, 16.5 + 0.9 * std::sin((x - kFaceCentre) * M_PI / 2));
        cairo_stroke(cr);
        break;
    }
}

constexpr ArtworkColour kHandSkin { 1.0, 0.9, 0.62 };
// Its red is 204 in bytes, above the test's pen limit of 160, so hand lines do not count as mouth.
constexpr ArtworkColour kHandLine { 0.8, 0.5, 0.12 };

// Paints the current path and leaves the line colour and width set, which the finger lines drawn
// afterwards rely on.
void handPen(cairo_t* cr)
{
    cairo_set_source_rgb(cr, kHandSkin.r, kHandSkin.g, kHandSkin.b);
    cairo_fill_preserve(cr);
    cairo_set_source_rgb(cr, kHandLine.r, kHandLine.g, kHandLine.b);
    cairo_set_line_width(cr, 0.9);
    cairo_stroke(cr);
}

// A palm seen from the side, fingers up, leaning by `lean` radians.
void palm(cairo_t* cr, double cx, double cy, double lean)
{
    // The shape is built around the origin and then turned, and a positive lean tips the fingers
    // to the right. Clapping passes 0.35 to the left palm and -0.35 to the right one, so their
    // tips lean together.
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_rotate(cr, lean);
    cairo_new_path(cr);
    cairo_move_to(cr, -1.9, 3.4);
    cairo_line_to(cr, -1.9, -2.2);
    cairo_curve_to(cr, -1.9, -4.6, 1.9, -4.6, 1.9, -2.2);
    cairo_line_to(cr, 1.9, 3.4);
    cairo_close_path(cr);
    handPen(cr);
    for (double y : { -1.2, 0.4 }) {
        cairo_move_to(cr, -0.4, y), cairo_line_to(cr, 1.9, y);
    }
    cairo_stroke(cr);
    cairo_restore(cr);
}

void drawFaceHands(cairo_t* cr, FaceHands hands)
{
    // Keeps the hands' colour, width and line cap from reaching the sleep mark, which is stroked
    // later in the face's pen colour.
    cairo_save(cr);
    switch (hands) {
    case FaceHands::None:
        break;
    case FaceHands::Clapping: {
        // Two palms meeting in the lower right corner, with the clap's marks.
        palm(cr, 18.6, 19.2, 0.35);
        palm(cr, 21.2, 19.6, -0.35);
        // Set again because each palm restores the state it found.
        cairo_set_source_rgb(cr, kHandLine.r, kHandLine.g, kHandLine.b);
        cairo_set_line_width(cr, 0.8);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_move_to(cr, 19.6, 13.2), cairo_line_to(cr, 19.9, 11.6);
        cairo_move_to(cr, 22.2, 14.2), cairo_line_to(cr, 23.3, 13.0);
        cairo_move_to(cr, 17.1, 14.0), cairo_line_to(cr, 16.4, 12.8);
        cairo_stroke(cr);
        break;
    }
    case FaceHands::ThumbUp: {
        // A fist in the lower right corner, its thumb raised.
        cairo_new_path(cr);
        cairo_move_to(cr, 18.6, 12.4);
        cairo_curve_to(cr, 18.6, 10.6, 21.2, 10.6, 21.2, 12.4);
        cairo_line_to(cr, 21.2, 16.2);
        cairo_line_to(cr, 18.6, 16.2);
        cairo_close_path(cr);
        handPen(cr);
        // The fist comes after the thumb so that its fill, starting at y 16.0, hides the thumb's
        // lower edge at 16.2.
        cairo_new_path(cr);
        cairo_move_to(cr, 16.8, 16.0);
        cairo_line_to(cr, 22.6, 16.0);
        cairo_curve_to(cr, 23.8, 16.0, 23.8, 22.6, 22.6, 22.6);
        cairo_line_to(cr, 16.8, 22.6);
        cairo_curve_to(cr, 16.2, 22.6, 16.2, 16.0, 16.8, 16.0);
        cairo_close_path(cr);
        handPen(cr);
        for (double y : { 18.2, 20.4 }) {
            cairo_move_to(cr, 16.6, y), cairo_line_to(cr, 21.4, y);
        }
        cairo_stroke(cr);
        break;
    }
    }
    cairo_restore(cr);
}

void emoticonFace(cairo_t* cr, const FaceLook& look)
{
    // Must come first, as the disc would cover the features. The pen colour and width of 1.4
    // handed over here matter to the eyes and mouth, which set no width of their own.
    outlinedDisc(cr, kFaceCentre, kFaceCentre, 11, kFaceYellow, kFaceOutline, kFacePen, 1.4);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    drawFaceEyes(cr, look.eyes);
    drawFaceMouth(cr, look.mouth);
    if (look.blush) {
        circle(cr, 5, 14.5, 1.9), circle(cr, 19, 14.5, 1.9);
        fillThenPen(cr, 1, 0.45, 0.5, 0.6);
    }
    if (look.tears) {
        for (double x : { 7.0, 17.0 }) {
            if (look.oneTear && x > kFaceCentre)
                continue;
            cairo_new_sub_path(cr);
            cairo_move_to(cr, x, 12);
            cairo_curve_to(cr, x - 1.8, 15, x - 1.2, 16.4, x, 16.4);
            cairo_curve_to(cr, x + 1.2, 16.4, x + 1.8, 15, x, 12);
        }
        // Both drops are gathered in one path and filled together. Over the yellow the result is
        // about 85 red and 245 blue, within the test's tear limits (red below 130, blue above
        // 200).
        fillThenPen(cr, 0.3, 0.6, 1, 0.95);
    }
    drawFaceHands(cr, look.hands);
    if (look.sleeping) {
        cairo_set_line_width(cr, 1);
        cairo_move_to(cr, 17, 2.5), cairo_line_to(cr, 20, 2.5), cairo_line_to(cr, 17, 5.5), cairo_line_to(cr, 20, 5.5);
        cairo_stroke(cr);
    }
}

} // namespace

// A picture's name comes from its row's place in the table, so inserting or moving a row renames
// the pictures after it, and resources/emoticons.json must follow.
bool drawEmoticonArtwork(const std::string& folder, ArtworkDraw draw)
{
    bool ok = true;
    int number = 0;
    for (const FaceLook& look : kFaceLooks) {
        char name[16];
        std::snprintf(name, sizeof name, "face%02d", ++number);
        // The &= does not short-circuit, so a failed picture turns the result false while the
        // others are still drawn.
        ok &= draw(folder, name, 24, 24, [&look](cairo_t* cr) { emoticonFace(cr, look); });
    }
    return ok;
}
