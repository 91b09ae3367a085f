#include "app/artwork/EmoticonArtwork.h"

#include <cairo.h>

#include <cmath>
#include <cstdio>

namespace {

enum class FaceEyes { Dots, Wide, Sparkling, Smiling, Closed, Hearts, Crossed, Angry, Worried };
enum class FaceMouth { Smile, Grin, Frown, Open, Kiss, Flat, Wavy };

struct FaceLook {
    const char* name; // its name in resources/emoticons.json
    FaceEyes eyes;
    FaceMouth mouth;
    bool blush = false;
    bool tears = false;
    bool sleeping = false;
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
    { "委屈", FaceEyes::Worried, FaceMouth::Frown, false, true },
    { "鼓掌", FaceEyes::Smiling, FaceMouth::Grin, true },
    { "点赞", FaceEyes::Dots, FaceMouth::Grin },
};

constexpr double kFaceCentre = 12;
constexpr ArtworkColour kFaceYellow { 1.0, 0.82, 0.25 };
constexpr ArtworkColour kFaceOutline { 0.85, 0.6, 0.1 };
constexpr ArtworkColour kFacePen { 0.35, 0.2, 0.05 };

void fillThenPen(cairo_t* cr, double r, double g, double b, double a = 1)
{
    cairo_set_source_rgba(cr, r, g, b, a);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, kFacePen.r, kFacePen.g, kFacePen.b);
}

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
            circle(cr, x + 0.7, 9.2, 0.8);
            fillThenPen(cr, 1, 1, 1);
            break;
        case FaceEyes::Smiling: // arcs bent upwards, as eyes narrowed by a laugh
            cairo_new_sub_path(cr);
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
            cairo_move_to(cr, x + side * 2.5, 6.3), cairo_line_to(cr, x - side * 1.8, 8.2);
            cairo_stroke(cr);
            break;
        case FaceEyes::Worried: // brows rising towards the nose
            circle(cr, x, 10.5, 1.5);
            cairo_fill(cr);
            cairo_move_to(cr, x + side * 2.5, 8), cairo_line_to(cr, x - side * 1.5, 6.5);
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
        cairo_arc(cr, kFaceCentre, 13, 5, 0.15 * M_PI, 0.85 * M_PI);
        cairo_stroke(cr);
        break;
    case FaceMouth::Grin: // open and laughing: flat above, round below
        cairo_new_sub_path(cr);
        cairo_arc(cr, kFaceCentre, 14, 5, 0, M_PI);
        cairo_close_path(cr);
        cairo_fill_preserve(cr);
        cairo_stroke(cr);
        cairo_move_to(cr, kFaceCentre - 2.5, 17.6), cairo_curve_to(cr, kFaceCentre - 1, 16.2, kFaceCentre + 1, 16.2, kFaceCentre + 2.5, 17.6);
        cairo_close_path(cr);
        fillThenPen(cr, 0.95, 0.45, 0.45);
        break;
    case FaceMouth::Frown:
        cairo_new_sub_path(cr);
        cairo_arc_negative(cr, kFaceCentre, 20, 5, -0.2 * M_PI, -0.8 * M_PI);
        cairo_stroke(cr);
        break;
    case FaceMouth::Open:
        cairo_save(cr);
        cairo_translate(cr, kFaceCentre, 16.5);
        cairo_scale(cr, 1.8, 2.3);
        circle(cr, 0, 0, 1);
        cairo_restore(cr);
        cairo_fill(cr);
        break;
    case FaceMouth::Kiss: // pursed lips, a small "3"
        cairo_new_sub_path(cr);
        cairo_arc(cr, kFaceCentre, 15, 1.3, -0.5 * M_PI, 0.5 * M_PI);
        cairo_new_sub_path(cr);
        cairo_arc(cr, kFaceCentre, 17.6, 1.3, -0.5 * M_PI, 0.5 * M_PI);
        cairo_stroke(cr);
        break;
    case FaceMouth::Flat:
        cairo_move_to(cr, 7.5, 16.5), cairo_line_to(cr, 16.5, 16.5);
        cairo_stroke(cr);
        break;
    case FaceMouth::Wavy:
        cairo_move_to(cr, 7.5, 16.5);
        for (double x = 7.5; x <= 16.5; x += 0.25)
            cairo_line_to(cr, x, 16.5 + 0.9 * std::sin((x - kFaceCentre) * M_PI / 2));
        cairo_stroke(cr);
        break;
    }
}

void emoticonFace(cairo_t* cr, const FaceLook& look)
{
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
            cairo_new_sub_path(cr);
            cairo_move_to(cr, x, 12);
            cairo_curve_to(cr, x - 1.8, 15, x - 1.2, 16.4, x, 16.4);
            cairo_curve_to(cr, x + 1.2, 16.4, x + 1.8, 15, x, 12);
        }
        fillThenPen(cr, 0.3, 0.6, 1, 0.95);
    }
    if (look.sleeping) {
        cairo_set_line_width(cr, 1);
        cairo_move_to(cr, 17, 2.5), cairo_line_to(cr, 20, 2.5), cairo_line_to(cr, 17, 5.5), cairo_line_to(cr, 20, 5.5);
        cairo_stroke(cr);
    }
}

} // namespace

bool drawEmoticonArtwork(const std::string& folder, ArtworkDraw draw)
{
    bool ok = true;
    int number = 0;
    for (const FaceLook& look : kFaceLooks) {
        char name[16];
        std::snprintf(name, sizeof name, "face%02d", ++number);
        ok &= draw(folder, name, 24, 24, [&look](cairo_t* cr) { emoticonFace(cr, look); });
    }
    return ok;
}
