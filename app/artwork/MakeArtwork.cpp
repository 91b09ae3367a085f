// Draws the app's small resource pictures (badges, the title-bar
// background, the calendar leaf, the loading frames, list and screen pictures, level marks, avatar
// placeholders, emoticons, ...) with cairo and writes them as @2x PNG files
// into the folder given on the command line; with a second folder it also
// writes the service stand-in's sample pictures there (the third banner,
// the welfare banners, the launch advertisement).
// Run by hand when the artwork changes; the PNGs are kept in resources/ and
// tools/devservice/data/images/.
#include "app/artwork/AnswerCellArtwork.h"
#include "app/artwork/ArtworkPainting.h"
#include "app/artwork/AskArtwork.h"
#include "app/artwork/CommunityArtwork.h"
#include "app/artwork/GuideArtwork.h"
#include "app/artwork/GoodsArtwork.h"
#include "app/artwork/HomeArtwork.h"
#include "app/artwork/KnowledgeArtwork.h"
#include "app/artwork/LoginArtwork.h"
#include "app/artwork/KnowledgePagesArtwork.h"
#include "app/artwork/PersonalCentreArtwork.h"
#include "app/artwork/RankArtwork.h"
#include "app/artwork/ProfileArtwork.h"
#include "app/artwork/MusicArtwork.h"
#include "app/artwork/VideoArtwork.h"
#include "app/artwork/QuestionDetailArtwork.h"
#include "app/artwork/QuestionsArtwork.h"
#include "app/artwork/ReplyCellArtwork.h"
#include "app/artwork/PostComposerArtwork.h"
#include "app/artwork/ReplyComposerArtwork.h"
#include "app/artwork/SearchArtwork.h"
#include "app/artwork/ShareArtwork.h"
#include "app/artwork/MessagesArtwork.h"
#include "app/artwork/CommodityArtwork.h"
#include "app/artwork/CoinsArtwork.h"
#include "app/artwork/EmoticonArtwork.h"
#include "app/artwork/ShopArtwork.h"
#include "app/artwork/StageArtwork.h"

#include <cairo.h>
#include <pango/pangocairo.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <string>

namespace {

// Pixels per point, matching the @2x in the file names that draw builds.
constexpr double kScale = 2;

// Fill colour of the two badge pictures.
constexpr ArtworkColour kBadgeRed { 1.0, 59 / 255.0, 48 / 255.0 };

// Runs one painter on a new transparent bitmap and saves it as a PNG. The painter works in points
// from the top left corner. The outcome is printed either way and returned, so a failure does not
// end the run. The folder has to exist, as nothing here creates it.
bool draw(const std::string& folder, const std::string& name, double w, double h, const std::function<void(cairo_t*)>& paint)
{
    // Rounded to whole pixels: 14.5 x 15 points become 29 x 30.
    int pw = static_cast<int>(std::lround(w * kScale)), ph = static_cast<int>(std::lround(h * kScale));
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pw, ph);
    cairo_t* cr = cairo_create(s);
    // Scales by the rounded size rather than by kScale, so the painter's w x h box fills the
    // bitmap exactly. A width of 12.3 would give 25 pixels and a factor of about 2.03.
    cairo_scale(cr, double(pw) / w, double(ph) / h);
    paint(cr);
    // The context goes first; the surface has its own reference and stays valid for the writing
    // below.
    cairo_destroy(cr);
    std::string path = folder + "/" + name + "@2x.png";
    // A surface that could not be created also ends up here as a failure, because cairo reports
    // its stored error instead of writing.
    bool ok = cairo_surface_write_to_png(s, path.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(s);
    std::printf("%s %s\n", ok ? "wrote" : "FAILED", path.c_str());
    return ok;
}

// A pen of `width` with round ends and joins, in white.
void badge(cairo_t* cr, double w, double h)
{
    // Draws a filled ellipse that touches all four sides of the w x h box, by scaling a unit
    // circle. The restore drops the scaling but not the path, which is filled afterwards.
    cairo_save(cr);
    cairo_translate(cr, w / 2, h / 2);
    cairo_scale(cr, w / 2, h / 2);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_restore(cr);
    cairo_set_source_rgb(cr, kBadgeRed.r, kBadgeRed.g, kBadgeRed.b);
    cairo_fill(cr);
}

// A short text centred on (cx, cy), in white bold unless told.
void text(cairo_t* cr, const std::string& s, double cx, double cy, double size, ArtworkColour colour = { 1, 1, 1 }, bool bold = true)
{
    // Measures the text first and then places it, since pango draws from the top left of the
    // layout. No wrapping width is set, so a long text stays on one line and may run past the
    // picture.
    PangoLayout* layout = artworkTextLayout(cr, size, bold);
    pango_layout_set_text(layout, s.c_str(), -1);
    PangoRectangle ink, logical;
    // The logical box includes the font's line height, so texts of one size sit at the same height
    // whatever their glyphs look like. The ink box is fetched but not used.
    pango_layout_get_extents(layout, &ink, &logical);
    double w = logical.width / double(PANGO_SCALE), h = logical.height / double(PANGO_SCALE);
    // A logical box of 40 x 12 points centred on (30, 16) starts at (10, 10).
    cairo_move_to(cr, cx - w / 2, cy - h / 2);
    cairo_set_source_rgb(cr, colour.r, colour.g, colour.b);
    pango_cairo_show_layout(cr, layout);
    // Releases the layout made by artworkTextLayout above.
    g_object_unref(layout);
}

// A grey head and shoulders on a light disc: the picture of a user without
// one of their own.
void person(cairo_t* cr, double side, ArtworkColour back, ArtworkColour figure)
{
    // Everything is a fraction of `side`. At 80, the head is centred at (40, 32) with radius 14.4,
    // and the shoulders begin at y = 54.4, leaving a gap of 8 points below the head.
    circle(cr, side / 2, side / 2, side / 2);
    cairo_set_source_rgb(cr, back.r, back.g, back.b);
    // The disc stays in the path so that the clip can use it; without the clip the shoulders would
    // stick out below the disc.
    cairo_fill_preserve(cr);
    cairo_clip(cr);
    cairo_set_source_rgb(cr, figure.r, figure.g, figure.b);
    circle(cr, side / 2, side * 0.4, side * 0.18);
    cairo_fill(cr);
    cairo_save(cr);
    cairo_translate(cr, side / 2, side * 0.98);
    // Turns the unit circle into a wide ellipse, 28.8 by 24 points in radius for a side of 80. Its
    // centre is near the lower edge, so mainly the upper half shows.
    cairo_scale(cr, side * 0.36, side * 0.3);
    circle(cr, 0, 0, 1);
    cairo_restore(cr);
    cairo_fill(cr);
    // Removes every clip on the context, including one set by a caller, so call this where no
    // outer clip is needed.
    cairo_reset_clip(cr);
}

// Fills (0, 0, w, h) with a gradient from `from` at the origin to `to` at
// (x1, y1).
void gradient(cairo_t* cr, double w, double h, double x1, double y1, ArtworkColour from, ArtworkColour to)
{
    // (x1, y1) sets the direction: (w, h) runs corner to corner, and x1 = 0 gives a purely
    // vertical change. Past that point the end colour continues.
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, x1, y1);
    cairo_pattern_add_color_stop_rgb(g, 0, from.r, from.g, from.b);
    cairo_pattern_add_color_stop_rgb(g, 1, to.r, to.g, to.b);
    cairo_rectangle(cr, 0, 0, w, h);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
}

// The four tab pictures, 30 x 30 points, drawn with a pen of `colour`.
void tabHome(cairo_t* cr)
{
    // Roof, walls and door as three open lines under one stroke. Like the other tab painters it
    // sets no colour or width, so tabPen has to run first.
    cairo_move_to(cr, 4, 14), cairo_line_to(cr, 15, 4), cairo_line_to(cr, 26, 14);
    cairo_move_to(cr, 7.5, 12), cairo_line_to(cr, 7.5, 26), cairo_line_to(cr, 22.5, 26), cairo_line_to(cr, 22.5, 12);
    cairo_move_to(cr, 12.5, 26), cairo_line_to(cr, 12.5, 19), cairo_line_to(cr, 17.5, 19), cairo_line_to(cr, 17.5, 26);
    cairo_stroke(cr);
}

// Strokes the bag and its handle with the pen that tabPen has set.
void tabGood(cairo_t* cr)
{
    // A shopping bag with its handle.
    cairo_move_to(cr, 6, 10), cairo_line_to(cr, 24, 10), cairo_line_to(cr, 25.5, 26), cairo_line_to(cr, 4.5, 26);
    cairo_close_path(cr);
    // The handle's ends lie at y = 13, inside the bag whose rim is at 10. The curve does not reach
    // its control points at 2.5; its top is at about y = 5.1.
    cairo_move_to(cr, 11, 13), cairo_curve_to(cr, 11, 2.5, 19, 2.5, 19, 13);
    cairo_stroke(cr);
}

// Mixes strokes and fills, both in the source colour chosen by tabPen.
void tabMessage(cairo_t* cr)
{
    // A speech bubble with three dots.
    roundedRect(cr, 3.5, 5, 23, 16, 4);
    // Left open at the top, because the bubble's lower edge at y = 21 already closes the tail.
    cairo_move_to(cr, 10, 21), cairo_line_to(cr, 8, 26.5), cairo_line_to(cr, 15, 21);
    cairo_stroke(cr);
    for (double x : { 9.5, 15.0, 20.5 }) {
        cairo_arc(cr, x, 13, 1.4, 0, 2 * M_PI);
        cairo_fill(cr);
    }
}

// A head circle over a shoulder curve. The curve peaks at y = 19, below the head's lowest point at
// 15.5.
void tabUser(cairo_t* cr)
{
    cairo_arc(cr, 15, 10, 5.5, 0, 2 * M_PI);
    cairo_stroke(cr);
    cairo_move_to(cr, 5, 26.5), cairo_curve_to(cr, 5, 16.5, 25, 16.5, 25, 26.5);
    cairo_stroke(cr);
}

// Prepares colour, width and line ends for the tab painters: red when pressed, grey otherwise. It
// must be called once for each new picture, since every picture has its own context.
void tabPen(cairo_t* cr, bool pressed)
{
    if (pressed)
        cairo_set_source_rgb(cr, 1.0, 0.3, 0.3);
    else
        cairo_set_source_rgb(cr, 0.55, 0.55, 0.55);
    cairo_set_line_width(cr, 1.8);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
}

} // namespace

// Exit status: 0 when everything was written, 1 when at least one picture failed, 2 when the
// output folder is missing from the command line.
int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_FOLDER [SAMPLE_FOLDER]\n", argv[0]);
        return 2;
    }
    std::string out = argv[1];
    // Collected with &= rather than &&, so the right side runs even after a failure and one run
    // reports all the pictures that failed.
    bool ok = true;

    // The second argument becomes the file name, so changing it changes the name under which the
    // picture is saved.
    ok &= draw(out, "角标", 14.5, 15, [](cairo_t* cr) { badge(cr, 14.5, 15); });
    ok &= draw(out, "大角标", 18, 18, [](cairo_t* cr) { badge(cr, 18, 18); });

    ok &= draw(out, "顶部背景", 375, 64, [](cairo_t* cr) {
        // Both ends of the gradient are corners of the band, so it shades from light pink at the
        // top left to the accent at the bottom right.
        gradient(cr, 375, 64, 375, 64, { 1.0, 140 / 255.0, 180 / 255.0 }, kArtworkAccent);
    });

    ok &= draw(out, "calenderBackImg", 40, 44, [](cairo_t* cr) {
        // The leaf starts at y = 4 to leave room for the rings, which stand out from y = 1 to 8.
        roundedRect(cr, 1, 4, 38, 39, 5);
        cairo_set_source_rgb(cr, kArtworkAccent.r, kArtworkAccent.g, kArtworkAccent.b);
        cairo_fill(cr);
        // Two binder rings across the top edge.
        cairo_set_source_rgb(cr, 1, 1, 1);
        for (double x : { 11.0, 29.0 }) {
            roundedRect(cr, x - 1.5, 1, 3, 7, 1.5);
            cairo_fill(cr);
        }
    });

    ok &= draw(out, "三角形", 10, 5, [](cairo_t* cr) {
        // A white triangle with its point at the top centre and its base along the bottom edge.
        cairo_move_to(cr, 0, 5);
        cairo_line_to(cr, 5, 0);
        cairo_line_to(cr, 10, 5);
        cairo_close_path(cr);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_fill(cr);
    });

    ok &= draw(out, "关闭", 30, 30, [](cairo_t* cr) {
        outlinedDisc(cr, 15, 15, 14, { 1, 1, 1 }, { 0.8, 0.8, 0.8 }, { 0.45, 0.45, 0.45 }, 2);
        // No pen is set here for the cross; it is stroked with whatever colour and width
        // outlinedDisc leaves on the context.
        cairo_move_to(cr, 10, 10), cairo_line_to(cr, 20, 20);
        cairo_move_to(cr, 20, 10), cairo_line_to(cr, 10, 20);
        cairo_stroke(cr);
    });

    // The web page's share button: three white dots.
    ok &= draw(out, "更多", 24, 24, [](cairo_t* cr) {
        // One source serves the whole loop, since a fill clears the path but keeps the colour.
        cairo_set_source_rgb(cr, 1, 1, 1);
        for (double x : { 5.0, 12.0, 19.0 }) {
            circle(cr, x, 12, 2.2);
            cairo_fill(cr);
        }
    });

    // The thumbnail of pages shared to WeChat: the accent square with 禾.
    ok &= draw(out, "sharelogo", 60, 60, [](cairo_t* cr) {
        cairo_set_source_rgb(cr, kArtworkAccent.r, kArtworkAccent.g, kArtworkAccent.b);
        // The rounded square fills the whole picture, and just its corners stay transparent.
        roundedRect(cr, 0, 0, 60, 60, 12);
        cairo_fill(cr);
        text(cr, "禾", 30, 30, 34);
    });

    // Entry tiles of the knowledge page: a coloured disc with one character.
    struct Tile {
        // `name` is the file name and `glyph` the single character drawn in white on the disc.
        const char* name;
        const char* glyph;
        ArtworkColour colour;
    };
    for (const Tile& tile : { Tile { "能不能吃", "吃", { 1.0, 0.6, 0.35 } }, Tile { "能不能做", "做", { 0.35, 0.7, 0.95 } },
             Tile { "快速提问", "问", kArtworkAccent } }) {
        // Capturing the tile by reference works because draw runs the painter before it returns,
        // while the loop's element still exists.
        ok &= draw(out, tile.name, 40, 40, [&](cairo_t* cr) {
            cairo_set_source_rgb(cr, tile.colour.r, tile.colour.g, tile.colour.b);
            circle(cr, 20, 20, 20);
            cairo_fill(cr);
            text(cr, tile.glyph, 20, 20, 20);
        });
    }

    // The back arrow of the title bar: a white chevron.
    ok &= draw(out, "返回", 22, 22, [](cairo_t* cr) {
        artworkWhitePen(cr, 2.5);
        // The point at y = 11 is half of the 22-point height, which keeps the chevron centred
        // vertically.
        cairo_move_to(cr, 14, 3), cairo_line_to(cr, 6, 11), cairo_line_to(cr, 14, 19);
        cairo_stroke(cr);
    });

    // The floating shop-cart button's cart, white on the yellow disc.
    ok &= draw(out, "shopCar", 24, 24, [](cairo_t* cr) {
        artworkWhitePen(cr, 1.8);
        // The handle, the slanted post and the lower rail are one stroked line; the basket and
        // wheels are filled afterwards in the same white.
        cairo_move_to(cr, 2, 4), cairo_line_to(cr, 5.5, 4), cairo_line_to(cr, 8, 15.5), cairo_line_to(cr, 19, 15.5);
        cairo_stroke(cr);
        cairo_move_to(cr, 6.5, 7.5), cairo_line_to(cr, 21, 7.5), cairo_line_to(cr, 19.5, 12.5), cairo_line_to(cr, 7.6, 12.5);
        cairo_close_path(cr);
        cairo_fill(cr);
        for (double x : { 9.5, 17.5 }) {
            cairo_arc(cr, x, 19.5, 1.8, 0, 2 * M_PI);
            cairo_fill(cr);
        }
    });

    // The keyboard toolbar's button: a small keyboard over a down chevron.
    ok &= draw(out, "收缩键盘", 35, 16, [](cairo_t* cr) {
        cairo_set_source_rgb(cr, 0.45, 0.45, 0.45);
        cairo_set_line_width(cr, 1);
        // The half-point offsets put the 1-point outline on whole pixels: at x = 9.5 it covers 9
        // to 10 points, which is two full pixels at @2x.
        roundedRect(cr, 9.5, 0.5, 16, 10, 1.5);
        cairo_stroke(cr);
        for (int row = 0; row < 2; ++row)
            for (int key = 0; key < 5; ++key) {
                // Five keys in two rows, 2.7 points apart, from x = 11.5 to 23.9, which keeps them
                // within the case that ends at 25.5.
                cairo_rectangle(cr, 11.5 + key * 2.7, 2.5 + row * 2.6, 1.6, 1.5);
                cairo_fill(cr);
            }
        // The space bar, below the two rows of keys.
        cairo_rectangle(cr, 13.5, 7.7, 8, 1.3);
        cairo_fill(cr);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_move_to(cr, 14.5, 12.5), cairo_line_to(cr, 17.5, 15), cairo_line_to(cr, 20.5, 12.5);
        cairo_stroke(cr);
    });

    // The empty-list picture: an open, empty box on a pale disc.
    ok &= draw(out, "任何地方空白页面", 160, 140, [](cairo_t* cr) {
        cairo_arc(cr, 80, 70, 58, 0, 2 * M_PI);
        cairo_set_source_rgb(cr, 1.0, 0.93, 0.95);
        cairo_fill(cr);
        // Copies the context pointer and sets the source alone; the caller still has to fill or
        // stroke.
        auto grey = [cr](double v) { cairo_set_source_rgb(cr, v, v, v); };
        // Back flaps, then the box, then the front flaps opening outwards.
        cairo_move_to(cr, 52, 62), cairo_line_to(cr, 64, 48), cairo_line_to(cr, 108, 48), cairo_line_to(cr, 96, 62);
        cairo_close_path(cr);
        grey(0.78);
        cairo_fill(cr);
        cairo_rectangle(cr, 52, 62, 56, 40);
        grey(0.86);
        cairo_fill(cr);
        // The two front flaps meet at (80, 62) in the middle of the box's upper edge and share one
        // fill because they have the same tone.
        cairo_move_to(cr, 52, 62), cairo_line_to(cr, 38, 76), cairo_line_to(cr, 66, 76), cairo_line_to(cr, 80, 62);
        cairo_close_path(cr);
        cairo_move_to(cr, 108, 62), cairo_line_to(cr, 122, 76), cairo_line_to(cr, 94, 76), cairo_line_to(cr, 80, 62);
        cairo_close_path(cr);
        grey(0.93);
        cairo_fill(cr);
        cairo_set_line_width(cr, 1.2);
        grey(0.62);
        // The box's outline comes after the flaps so that its edges remain visible across them.
        cairo_rectangle(cr, 52, 62, 56, 40);
        cairo_stroke(cr);
        // Three dots rising from the empty box.
        cairo_set_source_rgb(cr, kArtworkAccent.r, kArtworkAccent.g, kArtworkAccent.b);
        for (int i = 0; i < 3; ++i) {
            // The odd dot is raised by 6, giving (70, 36), (80, 30) and (90, 36).
            cairo_arc(cr, 70 + i * 10, 36 - (i % 2) * 6, 2.5, 0, 2 * M_PI);
            cairo_fill(cr);
        }
    });

    // The pull-to-refresh logo: a white heart on the accent disc.
    ok &= draw(out, "加载logo", 25, 25, [](cairo_t* cr) {
        cairo_arc(cr, 12.5, 12.5, 12, 0, 2 * M_PI);
        cairo_set_source_rgb(cr, kArtworkAccent.r, kArtworkAccent.g, kArtworkAccent.b);
        cairo_fill(cr);
        // The heart goes from the tip at y = 18.5 up the left side to the notch at y = 9 and back
        // down the right side.
        cairo_move_to(cr, 12.5, 18.5);
        cairo_curve_to(cr, 4, 13, 6, 5.5, 12.5, 9);
        cairo_curve_to(cr, 19, 5.5, 21, 13, 12.5, 18.5);
        cairo_close_path(cr);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_fill(cr);
    });

    // Sixteen frames of eight dots chasing round a circle.
    for (int frame = 1; frame <= 16; ++frame) {
        // Numbered from 1 without leading zeros: loading1 to loading16.
        ok &= draw(out, "loading" + std::to_string(frame), 60, 60, [frame](cairo_t* cr) {
            const int dots = 8;
            // Each frame advances 22.5 degrees. Frame 16 stands at 337.5, one step before frame 1,
            // so playing them in a loop shows no jump.
            double lead = (frame - 1) * (2 * M_PI / 16);
            for (int i = 0; i < dots; ++i) {
                // The other dots trail the leading one by 45 degrees each. The step between frames
                // is half of that, so dots move to the midpoints in between.
                double a = lead - i * (2 * M_PI / dots);
                // Fades from 1.0 at the leading dot to 0.3 at the eighth, while the radius on the
                // next line shrinks from 3.5 to 1.75.
                double alpha = 1.0 - i * (0.8 / dots);
                double r = 3.5 - i * 0.25;
                cairo_arc(cr, 30 + std::cos(a) * 18, 30 + std::sin(a) * 18, r, 0, 2 * M_PI);
                cairo_set_source_rgba(cr, kArtworkAccent.r, kArtworkAccent.g, kArtworkAccent.b, alpha);
                cairo_fill(cr);
            }
        });
    }
    // Level marks "lv0".."lv15": a pill 12 points high and 12 wide (16 from
    // level 10), the width every row gives the mark, with the level's number;
    // warmer with the level, a guest's level 0 in grey.
    for (int level = 0; level <= 15; ++level) {
        // Two digits need the wider pill. The text below is centred on w / 2, so it follows this
        // width.
        double w = level < 10 ? 12 : 16;
        ok &= draw(out, "lv" + std::to_string(level), w, 12, [level, w](cairo_t* cr) {
            // Maps levels 1 to 15 onto 0 to 1, with level 8 at 0.5; the divisor must stay a
            // floating-point number or the steps would vanish. The colour then moves from light
            // blue (0.45, 0.75, 0.95) to red (1.0, 0.3, 0.35). The max keeps level 0 from going
            // negative.
            double t = std::max(0, level - 1) / 14.0;
            roundedRect(cr, 0, 0, w, 12, 3);
            if (level == 0)
                cairo_set_source_rgb(cr, 0.72, 0.72, 0.72);
            else
                cairo_set_source_rgb(cr, 0.45 + 0.55 * t, 0.75 - 0.45 * t, 0.95 - 0.6 * t);
            cairo_fill(cr);
            text(cr, std::to_string(level), w / 2, 6, 9);
        });
    }

    // The same figure is saved twice, here in greys and on the next line in pinks.
    ok &= draw(out, "默认头像", 80, 80, [](cairo_t* cr) { person(cr, 80, { 0.93, 0.93, 0.93 }, { 0.75, 0.75, 0.75 }); });
    ok &= draw(out, "头像", 80, 80, [](cairo_t* cr) { person(cr, 80, { 1.0, 0.9, 0.93 }, { 0.96, 0.66, 0.76 }); });

    // Builds a painter for a given size, so the large and small marks keep the same proportions.
    auto consultant = [](double side) {
        // `side` is copied into the painter because the parameter is gone by the time draw calls
        // it.
        return [side](cairo_t* cr) {
            // The radius is reduced by half the line width: at 24, 11.5 plus 0.5 for the rim just
            // reaches the edge at 12.
            circle(cr, side / 2, side / 2, side / 2 - 0.5);
            cairo_set_source_rgb(cr, 0.2, 0.72, 0.55);
            cairo_fill_preserve(cr);
            cairo_set_source_rgb(cr, 1, 1, 1);
            cairo_set_line_width(cr, 1);
            cairo_stroke(cr);
            // The character grows with the disc, to 14.9 points at 24 and 8.7 at 14.
            text(cr, "顾", side / 2, side / 2, side * 0.62);
        };
    };
    ok &= draw(out, "顾问团大", 24, 24, consultant(24));
    ok &= draw(out, "顾问团小", 14, 14, consultant(14));

    ok &= draw(out, "shopTag", 26, 12, [](cairo_t* cr) {
        // An orange label that fills its picture, with the white text centred at half of its width
        // and height.
        roundedRect(cr, 0, 0, 26, 12, 2);
        cairo_set_source_rgb(cr, 1.0, 0.6, 0.1);
        cairo_fill(cr);
        text(cr, "商家", 13, 6, 8.5);
    });

    ok &= draw(out, "itemSelect", 22, 22, [](cairo_t* cr) {
        circle(cr, 11, 11, 10);
        cairo_set_source_rgb(cr, 1.0, 76 / 255.0, 76 / 255.0);
        // The disc is kept in the path so that the same outline can take the white rim.
        cairo_fill_preserve(cr);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_set_line_width(cr, 1.5);
        cairo_stroke(cr);
        // A heavier pen for the tick; the white source from the rim is still in force.
        cairo_set_line_width(cr, 2.2);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_move_to(cr, 6, 11.5), cairo_line_to(cr, 9.5, 15), cairo_line_to(cr, 16, 7.5);
        cairo_stroke(cr);
    });

    // The tile of the confirm buttons' patterned background.
    ok &= draw(out, "首页头部背景", 20, 35, [](cairo_t* cr) {
        // The gradient is vertical, so every column is alike and the tile can be repeated sideways
        // without a seam.
        gradient(cr, 20, 35, 0, 35, { 1.0, 125 / 255.0, 150 / 255.0 }, { 1.0, 76 / 255.0, 76 / 255.0 });
    });

    ok &= draw(out, "图片默认", 80, 80, [](cairo_t* cr) {
        cairo_rectangle(cr, 0, 0, 80, 80);
        cairo_set_source_rgb(cr, 0.94, 0.94, 0.94);
        cairo_fill(cr);
        // A small landscape: sun and hills.
        cairo_set_source_rgb(cr, 0.8, 0.8, 0.8);
        circle(cr, 52, 30, 6);
        cairo_fill(cr);
        // One outline with two peaks, at (34, 38) and (52, 46), standing on a common base at y =
        // 58.
        cairo_move_to(cr, 18, 58), cairo_line_to(cr, 34, 38), cairo_line_to(cr, 46, 52), cairo_line_to(cr, 52, 46),
            cairo_line_to(cr, 64, 58);
        cairo_close_path(cr);
        cairo_fill(cr);
    });

    ok &= draw(out, "Icon", 60, 60, [](cairo_t* cr) {
        // Like the share thumbnail above, but with slightly rounder corners and the character one
        // point higher.
        roundedRect(cr, 0, 0, 60, 60, 13);
        cairo_set_source_rgb(cr, kArtworkAccent.r, kArtworkAccent.g, kArtworkAccent.b);
        cairo_fill(cr);
        text(cr, "禾", 30, 29, 34);
    });

    ok &= draw(out, "右边箭头", 8, 13, [](cairo_t* cr) {
        cairo_set_source_rgb(cr, 0.7, 0.7, 0.7);
        cairo_set_line_width(cr, 1.6);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        // Uses the same points in the same 8 x 13 box as the arrow that HomeArtwork draws, in a
        // slightly lighter grey.
        cairo_move_to(cr, 1.5, 1.5), cairo_line_to(cr, 6.5, 6.5), cairo_line_to(cr, 1.5, 11.5);
        cairo_stroke(cr);
    });

    // Passing draw along gives the other groups the same scale, file naming and report lines as
    // the pictures here.
    ok &= drawEmoticonArtwork(out, &draw);
    ok &= drawQuestionsArtwork(out, &draw);
    if (argc >= 3) {
        // The stand-in's pictures at one pixel a point, like the other samples.
        auto sample = [&argv](const char* name, int w, int h, const std::function<void(cairo_t*)>& paint) {
            // Unlike in draw, `name` is the complete file name with its extension.
            std::string path = std::string(argv[2]) + "/" + name;
            // This format has no transparency and starts out black, so a painter has to cover the
            // whole area; the four below do so by beginning with a gradient. Sizes are in pixels
            // and no scaling is applied.
            cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
            cairo_t* cr = cairo_create(s);
            paint(cr);
            cairo_destroy(cr);
            bool wrote = cairo_surface_write_to_png(s, path.c_str()) == CAIRO_STATUS_SUCCESS;
            cairo_surface_destroy(s);
            std::printf("%s %s\n", wrote ? "wrote" : "FAILED", path.c_str());
            return wrote;
        };
        ok &= sample("banner3.png", 750, 300, [](cairo_t* cr) {
            gradient(cr, 750, 300, 750, 300, { 0.25, 0.75, 0.7 }, { 0.35, 0.5, 0.95 });
            cairo_set_source_rgba(cr, 1, 1, 1, 0.18);
            circle(cr, 640, 70, 120);
            circle(cr, 90, 280, 90);
            // Fills both discs at once in faint white, over the gradient and under the words, so
            // the order of these steps matters.
            cairo_fill(cr);
            text(cr, "宝宝辅食添加指南", 375, 130, 56);
            // The colour is spelled out just to reach the last argument, which turns bold off for
            // the smaller line.
            text(cr, "6个月起 · 一步一步来", 375, 205, 30, { 1, 1, 1 }, false);
        });
        // The welfare page's banners: their campaigns' words on the bands.
        ok &= sample("welfare1.png", 750, 300, [](cairo_t* cr) {
            gradient(cr, 750, 300, 750, 300, { 1.0, 0.36, 0.55 }, { 1.0, 0.72, 0.35 });
            cairo_set_source_rgba(cr, 1, 1, 1, 0.16);
            circle(cr, 660, 60, 110);
            circle(cr, 70, 270, 80);
            cairo_fill(cr);
            // A gift box beside the words.
            roundedRect(cr, 90, 120, 110, 90, 10);
            cairo_set_source_rgb(cr, 1, 1, 1);
            cairo_fill(cr);
            // The ribbons cross in one path. Both rectangles run in the same direction, so under
            // the default winding rule the crossing is filled and not left as a hole.
            cairo_rectangle(cr, 137, 120, 16, 90);
            cairo_rectangle(cr, 90, 150, 110, 12);
            cairo_set_source_rgb(cr, 1.0, 0.45, 0.5);
            cairo_fill(cr);
            // Centred at x = 450 instead of the banner's middle, to keep the words clear of the
            // box that ends at x = 200.
            text(cr, "新人福利", 450, 120, 60);
            text(cr, "签到领金币 · 好礼天天换", 450, 200, 30, { 1, 1, 1 }, false);
        });
        ok &= sample("welfare2.png", 750, 300, [](cairo_t* cr) {
            gradient(cr, 750, 300, 750, 300, { 0.45, 0.62, 0.9 }, { 0.9, 0.66, 0.72 });
            cairo_set_source_rgba(cr, 1, 1, 1, 0.16);
            circle(cr, 80, 60, 100);
            circle(cr, 690, 260, 90);
            cairo_fill(cr);
            // An open book beside the words.
            cairo_move_to(cr, 95, 130), cairo_line_to(cr, 160, 145), cairo_line_to(cr, 225, 130);
            // Continues the outline begun above: down the right side and back along the lower
            // edge, which dips at x = 160 like the upper one.
            cairo_line_to(cr, 225, 215), cairo_line_to(cr, 160, 230), cairo_line_to(cr, 95, 215);
            cairo_close_path(cr);
            cairo_set_source_rgb(cr, 1, 1, 1);
            cairo_fill(cr);
            // The fold joins the two dips of the outline, from (160, 145) to (160, 230).
            cairo_move_to(cr, 160, 145), cairo_line_to(cr, 160, 230);
            cairo_set_source_rgb(cr, 0.55, 0.62, 0.9);
            cairo_set_line_width(cr, 4);
            cairo_stroke(cr);
            text(cr, "孕期知识月", 460, 120, 60);
            text(cr, "分享锦囊 · 赢好礼", 460, 200, 30, { 1, 1, 1 }, false);
        });
        // The launch advertisement (a phone screen of 750 x 1334): the
        // week's live class it leads to.
        ok &= sample("welcome.png", 750, 1334, [](cairo_t* cr) {
            // Ending at x = 300 instead of 750 makes the change run mostly downwards with a slight
            // slant.
            gradient(cr, 750, 1334, 300, 1334, { 1.0, 0.6, 0.66 }, { 0.92, 0.45, 0.62 });
            cairo_set_source_rgba(cr, 1, 1, 1, 0.14);
            circle(cr, 660, 180, 220);
            circle(cr, 60, 1180, 260);
            cairo_fill(cr);
            // A screen with a play mark: the live class.
            roundedRect(cr, 175, 330, 400, 280, 28);
            cairo_set_source_rgb(cr, 1, 1, 1);
            cairo_fill(cr);
            // The triangle is centred at y = 470, the middle of the screen that spans 330 to 610,
            // and its centre of gravity lies near x = 377, close to the screen's middle at 375.
            cairo_move_to(cr, 340, 405), cairo_line_to(cr, 340, 535), cairo_line_to(cr, 450, 470);
            cairo_close_path(cr);
            cairo_set_source_rgb(cr, 0.95, 0.42, 0.55);
            cairo_fill(cr);
            // The stand begins at y = 610, exactly where the screen ends, so the two white shapes
            // join.
            roundedRect(cr, 330, 610, 90, 40, 8);
            cairo_set_source_rgb(cr, 1, 1, 1);
            cairo_fill(cr);
            text(cr, "孕妈课堂", 375, 770, 96);
            text(cr, "本周直播 · 专家在线解答孕期疑问", 375, 880, 34, { 1, 1, 1 }, false);
            // A radius of half the height makes the ends semicircles. The label below is centred
            // at 990 + 42 = 1032.
            roundedRect(cr, 235, 990, 280, 84, 42);
            cairo_set_source_rgb(cr, 1, 1, 1);
            cairo_fill(cr);
            text(cr, "立即预约", 375, 1032, 38, { 0.95, 0.42, 0.55 });
        });
    }
    ok &= drawGuideArtwork(out, &draw);
    // The tab bar: each tab's picture in grey and, pressed, in red.
    struct TabPicture {
        // `name` begins the file name and `paint` draws the shape without choosing a colour.
        const char* name;
        void (*paint)(cairo_t*);
    };
    for (TabPicture tab : { TabPicture { "Home", tabHome }, TabPicture { "Good", tabGood },
             TabPicture { "Message", tabMessage }, TabPicture { "User", tabUser } }) {
        for (bool pressed : { false, true }) {
            // Gives names such as "Home normal" and "Home press", with the space as part of the
            // file name.
            ok &= draw(out, std::string(tab.name) + (pressed ? " press" : " normal"), 30, 30, [tab, pressed](cairo_t* cr) {
                // The pen comes before the shape, because a new context would otherwise paint in
                // cairo's default black.
                tabPen(cr, pressed);
                tab.paint(cr);
            });
        }
    }

    // The centre compose button: a white plus on the accent disc, standing
    // above the bar.
    ok &= draw(out, "+", 56, 56, [](cairo_t* cr) {
        cairo_arc(cr, 28, 28, 26, 0, 2 * M_PI);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_fill(cr);
        // The accent disc is 3 points smaller in radius than the white one beneath it, which
        // leaves a white ring round the button.
        cairo_arc(cr, 28, 28, 23, 0, 2 * M_PI);
        cairo_set_source_rgb(cr, kArtworkAccent.r, kArtworkAccent.g, kArtworkAccent.b);
        cairo_fill(cr);
        artworkWhitePen(cr, 3.5);
        // Both strokes are 22 points long and cross at the disc's centre (28, 28).
        cairo_move_to(cr, 28, 17), cairo_line_to(cr, 28, 39);
        cairo_move_to(cr, 17, 28), cairo_line_to(cr, 39, 28);
        cairo_stroke(cr);
    });

    // The login prompt's icon: a padlock on a pale disc.
    ok &= draw(out, "prompt_icon", 50, 50, [](cairo_t* cr) {
        cairo_arc(cr, 25, 25, 24, 0, 2 * M_PI);
        cairo_set_source_rgb(cr, 1.0, 0.93, 0.95);
        cairo_fill(cr);
        cairo_set_source_rgb(cr, kArtworkAccent.r, kArtworkAccent.g, kArtworkAccent.b);
        cairo_set_line_width(cr, 3);
        // The upper half of a circle forms the shackle. Its ends stop at y = 22, the top of the
        // lock's body, which is painted next and covers them.
        cairo_arc(cr, 25, 22, 7, M_PI, 2 * M_PI);
        cairo_stroke(cr);
        roundedRect(cr, 14, 22, 22, 16, 3);
        cairo_fill(cr);
        // The keyhole, painted last so that it shows white on the body.
        cairo_arc(cr, 25, 29, 2.2, 0, 2 * M_PI);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_fill(cr);
    });

    // The login button's background: the accent, a little lighter above.
    ok &= draw(out, "登录按钮背景", 110, 40, [](cairo_t* cr) {
        // The end point (0, 40) lies straight below the start, so the shade changes with height
        // alone.
        gradient(cr, 110, 40, 0, 40, { 1.0, 120 / 255.0, 110 / 255.0 }, { 1.0, 94 / 255.0, 86 / 255.0 });
    });
    ok &= drawShareArtwork(out, &draw);
    ok &= drawMusicArtwork(out, &draw);
    ok &= drawVideoArtwork(out, &draw);
    ok &= drawReplyComposerArtwork(out, &draw);
    ok &= drawPostComposerArtwork(out, &draw);
    // Here && applies within the line: the sample photos are skipped if the pictures before them
    // fail. The photos go to a folder named photos beside the output folder.
    ok &= drawAskArtwork(out, &draw) && writeSamplePhotos(out + "/../photos");
    ok &= drawAnswerCellArtwork(out, &draw);
    ok &= drawQuestionDetailArtwork(out, &draw);
    ok &= drawReplyCellArtwork(out, &draw);
    ok &= drawKnowledgeArtwork(out, &draw);
    ok &= drawLoginArtwork(out, &draw);
    ok &= drawStageArtwork(out, &draw);
    ok &= drawCommunityArtwork(out, &draw);
    ok &= drawKnowledgePagesArtwork(out, &draw);
    ok &= drawHomeArtwork(out, &draw);
    ok &= drawProfileArtwork(out, &draw);
    ok &= drawPersonalCentreArtwork(out, &draw);
    ok &= drawRankArtwork(out, &draw);
    ok &= drawShopArtwork(out, &draw);
    ok &= drawCoinsArtwork(out, &draw);
    ok &= drawMessagesArtwork(out, &draw);
    ok &= drawCommodityArtwork(out, &draw);
    ok &= drawGoodsArtwork(out, &draw);
    ok &= drawSearchArtwork(out, &draw);
    // Turns the collected result into the exit status, so a script that runs this tool can notice
    // a failed picture.
    return ok ? 0 : 1;
}
