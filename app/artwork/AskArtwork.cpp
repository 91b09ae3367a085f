/*
 * Draws the ask screens' icons and paints six sample photos. The icons go through the caller's
 * draw callback in fixed point sizes, while the photos are scenes painted by writeJpeg on a
 * surface of its own and encoded with stb_image_write. Scenes place their shapes mostly as
 * fractions of the width and height, so one scene can fill differently shaped frames. The stb
 * implementation is compiled into this unit, so no other unit of the same program may define it
 * too.
 */
#include "app/artwork/AskArtwork.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include <cairo.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <vector>

namespace {


void set(cairo_t* cr, ArtworkColour c, double a = 1) { cairo_set_source_rgba(cr, c.r, c.g, c.b, a); }

// Fills a w x h rectangle at the origin, not the whole surface, so a scene can pass a smaller
// height to colour just its upper part.
void verticalGradient(cairo_t* cr, double w, double h, ArtworkColour top, ArtworkColour bottom)
{
    cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 0, h);
    cairo_pattern_add_color_stop_rgb(p, 0, top.r, top.g, top.b);
    cairo_pattern_add_color_stop_rgb(p, 1, bottom.r, bottom.g, bottom.b);
    cairo_set_source(cr, p);
    cairo_rectangle(cr, 0, 0, w, h);
    cairo_fill(cr);
    // The context holds its own reference to the pattern while it is the source, so this drops
    // only the local one.
    cairo_pattern_destroy(p);
}

// A kind icon: a coloured disc with a white mark of its own.
void kindIcon(cairo_t* cr, ArtworkColour colour, const std::function<void(cairo_t*)>& mark)
{
    set(cr, colour);
    circle(cr, 14, 14, 13.5);
    cairo_fill(cr);
    // The white round pen is set before `mark` runs, so a mark only has to build its path and
    // stroke it, and may change the width first.
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_set_line_width(cr, 2);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    mark(cr);
}

// A coin with a yuan sign: the reward. (Upright strokes alone in a ring
// read as a pause button.)
void coinMark(cairo_t* cr)
{
    circle(cr, 14, 14, 7.5);
    // Stroking clears the path, so the ring keeps the pen's width of 2 and is not drawn again with
    // the thinner sign below.
    cairo_stroke(cr);
    cairo_set_line_width(cr, 1.6);
    cairo_move_to(cr, 11, 9.5), cairo_line_to(cr, 14, 13.5), cairo_line_to(cr, 17, 9.5);
    cairo_move_to(cr, 14, 13.5), cairo_line_to(cr, 14, 19);
    cairo_move_to(cr, 11.5, 14.5), cairo_line_to(cr, 16.5, 14.5);
    cairo_move_to(cr, 11.5, 17), cairo_line_to(cr, 16.5, 17);
    cairo_stroke(cr);
}

// --- sample photos ---------------------------------------------------------

using Scene = std::function<void(cairo_t*, double w, double h)>;

// Paints `scene` on a w x h pixel surface, repacks the pixels as tight RGB rows and encodes them
// at quality 82. Returns false if the file could not be written, and prints the outcome either
// way.
bool writeJpeg(const std::string& path, int w, int h, const Scene& scene)
{
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
    cairo_t* cr = cairo_create(s);
    scene(cr, w, h);
    cairo_destroy(cr);
    // Drawing has to be flushed before the pixels are read directly, and the surface must outlive
    // the copying loop because `data` points into it.
    cairo_surface_flush(s);
    const unsigned char* data = cairo_image_surface_get_data(s);
    int stride = cairo_image_surface_get_stride(s);
    std::vector<unsigned char> rgb(size_t(w) * h * 3);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // An RGB24 pixel is a native-endian 32-bit word with red in bits 16 to 23 and an
            // unused top byte. Reading it whole and shifting works on either byte order:
            // 0x00FF8000 gives 255, 128, 0. Rows advance by cairo's stride, the output by w * 3.
            uint32_t px;
            std::memcpy(&px, data + size_t(y) * stride + size_t(x) * 4, 4);
            unsigned char* o = &rgb[(size_t(y) * w + x) * 3];
            o[0] = (px >> 16) & 0xff, o[1] = (px >> 8) & 0xff, o[2] = px & 0xff;
        }
    }
    cairo_surface_destroy(s);
    bool ok = stbi_write_jpg(path.c_str(), w, h, 3, rgb.data(), 82) != 0;
    std::printf("%s %s\n", ok ? "wrote" : "FAILED", path.c_str());
    return ok;
}

void meadow(cairo_t* cr, double w, double h)
{
    verticalGradient(cr, w, h, { 0.45, 0.7, 0.95 }, { 0.85, 0.93, 1 });
    cairo_set_source_rgb(cr, 1, 0.85, 0.3);
    circle(cr, w * 0.8, h * 0.2, h * 0.09);
    cairo_fill(cr);
    // Hills are painted back to front, each covering part of the one before. Their right ends sit
    // at 0.6, 0.68 and 0.76 of the height, so the earlier hills still show above the later ones.
    for (int i = 0; i < 3; ++i) {
        cairo_set_source_rgb(cr, 0.3 + 0.1 * i, 0.65 - 0.05 * i, 0.3);
        cairo_move_to(cr, 0, h);
        cairo_curve_to(cr, w * 0.2, h * (0.55 + 0.1 * i), w * 0.6, h * (0.75 - 0.05 * i), w, h * (0.6 + 0.08 * i));
        cairo_line_to(cr, w, h);
        cairo_close_path(cr);
        cairo_fill(cr);
    }
}

void bottle(cairo_t* cr, double w, double h)
{
    verticalGradient(cr, w, h, { 1, 0.88, 0.92 }, { 1, 0.75, 0.84 });
    double cx = w / 2;
    cairo_set_source_rgb(cr, 0.98, 0.98, 1);
    cairo_rectangle(cr, cx - w * 0.18, h * 0.35, w * 0.36, h * 0.5);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 0.55, 0.8, 0.95);
    cairo_rectangle(cr, cx - w * 0.18, h * 0.3, w * 0.36, h * 0.06);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 1, 0.8, 0.5);
    // The teat's curve starts and ends at 0.3h, the top edge of the collar, so closing the path
    // runs along that edge.
    cairo_move_to(cr, cx - w * 0.08, h * 0.3);
    cairo_curve_to(cr, cx - w * 0.08, h * 0.15, cx + w * 0.08, h * 0.15, cx + w * 0.08, h * 0.3);
    cairo_close_path(cr);
    cairo_fill(cr);
    cairo_set_source_rgba(cr, 0.4, 0.55, 0.75, 0.8);
    cairo_set_line_width(cr, w * 0.008);
    for (int i = 1; i <= 4; ++i) {
        // The marks fall at 0.49, 0.58, 0.67 and 0.76 of the height, inside the body, which spans
        // 0.35 to 0.85.
        double y = h * 0.4 + i * h * 0.09;
        cairo_move_to(cr, cx - w * 0.18, y), cairo_line_to(cr, cx - w * 0.08, y);
    }
    cairo_stroke(cr);
}

void flowers(cairo_t* cr, double w, double h)
{
    verticalGradient(cr, w, h, { 0.8, 0.92, 0.75 }, { 0.55, 0.78, 0.5 });
    const ArtworkColour petals[] = { { 1, 0.55, 0.65 }, { 1, 0.85, 0.35 }, { 0.75, 0.6, 1 }, { 1, 1, 1 }, { 1, 0.6, 0.35 } };
    for (int f = 0; f < 9; ++f) {
        // A three by three grid: f % 3 is the column and the integer f / 3 the row, with each row
        // shifted right by 0.05w. Flower 5 is column 2 of row 1, so it lands at 0.9w, 0.5h.
        double cx = w * (0.15 + 0.35 * (f % 3)) + (f / 3) * w * 0.05, cy = h * (0.2 + 0.3 * (f / 3));
        double r = w * 0.05;
        set(cr, petals[f % 5]);
        // Six petals stand 60 degrees apart at distance r. With a radius of 0.8r neighbours
        // overlap, and the small gap left in the middle is covered by the yellow disc painted
        // afterwards.
        for (int p = 0; p < 6; ++p) {
            double a = p * M_PI / 3;
            circle(cr, cx + std::cos(a) * r, cy + std::sin(a) * r, r * 0.8);
        }
        cairo_fill(cr);
        cairo_set_source_rgb(cr, 0.95, 0.75, 0.2);
        circle(cr, cx, cy, r * 0.6);
        cairo_fill(cr);
    }
}

void beach(cairo_t* cr, double w, double h)
{
    // The sky takes only the top 0.55 of the height; the sea's rectangle begins exactly there.
    verticalGradient(cr, w, h * 0.55, { 0.5, 0.75, 1 }, { 0.8, 0.9, 1 });
    cairo_set_source_rgb(cr, 0.15, 0.5, 0.75);
    cairo_rectangle(cr, 0, h * 0.55, w, h * 0.2);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 0.96, 0.86, 0.65);
    cairo_move_to(cr, 0, h * 0.75);
    cairo_curve_to(cr, w * 0.3, h * 0.7, w * 0.7, h * 0.8, w, h * 0.72);
    cairo_line_to(cr, w, h), cairo_line_to(cr, 0, h);
    cairo_close_path(cr);
    cairo_fill(cr);
    // A bucket and its spade.
    cairo_set_source_rgb(cr, 1, 0.35, 0.35);
    cairo_move_to(cr, w * 0.3, h * 0.78), cairo_line_to(cr, w * 0.38, h * 0.78);
    cairo_line_to(cr, w * 0.36, h * 0.92), cairo_line_to(cr, w * 0.32, h * 0.92);
    cairo_close_path(cr);
    cairo_fill(cr);
}

void bear(cairo_t* cr, double w, double h)
{
    verticalGradient(cr, w, h, { 0.95, 0.92, 0.85 }, { 0.85, 0.8, 0.7 });
    ArtworkColour fur { 0.7, 0.5, 0.3 };
    double cx = w / 2, s = w * 0.22;
    set(cr, fur);
    // Body, head and ears share one path and one fill, so their overlaps show no seams. At 960 x
    // 1280 s is about 211: the head reaches down to about 659 and the body up to about 557, which
    // joins them.
    circle(cr, cx, h * 0.65, s * 1.3);
    circle(cr, cx, h * 0.35, s);
    circle(cr, cx - s * 0.8, h * 0.35 - s * 0.8, s * 0.35);
    circle(cr, cx + s * 0.8, h * 0.35 - s * 0.8, s * 0.35);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 0.9, 0.8, 0.65);
    circle(cr, cx, h * 0.39, s * 0.4);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 0.15, 0.1, 0.05);
    // Eyes and nose come last because the nose lies on the muzzle and would be hidden under it.
    circle(cr, cx - s * 0.35, h * 0.32, s * 0.08);
    circle(cr, cx + s * 0.35, h * 0.32, s * 0.08);
    circle(cr, cx, h * 0.37, s * 0.1);
    cairo_fill(cr);
}

void blocks(cairo_t* cr, double w, double h)
{
    verticalGradient(cr, w, h, { 0.93, 0.95, 1 }, { 0.8, 0.85, 0.95 });
    const ArtworkColour colours[] = { { 1, 0.4, 0.4 }, { 0.35, 0.7, 1 }, { 1, 0.8, 0.3 }, { 0.45, 0.8, 0.45 } };
    double side = w * 0.16;
    int n = 0;
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3 - row; ++col) {
            // Rows stack upwards from 0.85h, each one block shorter and moved right by half a
            // block, which centres it on the row below. At 1280 x 960 a side is 204.8, so the
            // first block of row 1 has its cell at x = 435.2, y = 406.4.
            double x = w * 0.26 + col * side + row * side / 2, y = h * 0.85 - (row + 1) * side;
            set(cr, colours[n++ % 4]);
            // The inset of 2 on every side leaves a gap of 4 pixels between neighbours.
            cairo_rectangle(cr, x + 2, y + 2, side - 4, side - 4);
            cairo_fill(cr);
        }
    }
}

} // namespace

bool drawAskArtwork(const std::string& folder, ArtworkDraw draw)
{
    bool ok = true;
    // The ask guide's badge behind the number of mothers online: a pink disc
    // in a ring of lighter pink.
    ok &= draw(folder, "在线宝妈数量背景", 130, 130, [](cairo_t* cr) {
        set(cr, kArtworkAccent, 0.25);
        circle(cr, 65, 65, 64);
        cairo_fill(cr);
        set(cr, kArtworkAccent);
        // The opaque disc covers the middle of the translucent one, leaving a ring 10 points wide
        // at quarter strength.
        circle(cr, 65, 65, 54);
        cairo_fill(cr);
    });
    ok &= draw(folder, "免费提问", 28, 28, [](cairo_t* cr) {
        kindIcon(cr, { 0.35, 0.75, 0.55 }, [](cairo_t* c) {
            // A speech bubble with a question mark's dot.
            cairo_move_to(c, 7, 9), cairo_line_to(c, 21, 9), cairo_line_to(c, 21, 18), cairo_line_to(c, 12, 18);
            cairo_line_to(c, 8, 22), cairo_line_to(c, 9, 18), cairo_line_to(c, 7, 18);
            cairo_close_path(c);
            cairo_stroke(c);
        });
    });
    // Both reward icons share the coin mark and differ only in the colour of the disc.
    ok &= draw(folder, "悬赏20", 28, 28, [](cairo_t* cr) { kindIcon(cr, { 1, 0.7, 0.25 }, [](cairo_t* c) { coinMark(c); }); });
    ok &= draw(folder, "悬赏50", 28, 28, [](cairo_t* cr) { kindIcon(cr, { 1, 0.5, 0.2 }, [](cairo_t* c) { coinMark(c); }); });
    ok &= draw(folder, "禾禾诊室", 28, 28, [](cairo_t* cr) {
        kindIcon(cr, { 0.3, 0.6, 0.95 }, [](cairo_t* c) {
            // A cross.
            cairo_set_line_width(c, 3.5);
            cairo_move_to(c, 14, 8), cairo_line_to(c, 14, 20);
            cairo_move_to(c, 8, 14), cairo_line_to(c, 20, 14);
            cairo_stroke(c);
        });
    });
    // The grey chevron at the end of a row.
    ok &= draw(folder, "cell的箭头", 8, 13, [](cairo_t* cr) {
        cairo_set_source_rgb(cr, 0.75, 0.75, 0.75);
        cairo_set_line_width(cr, 1.5);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_move_to(cr, 1.5, 1.5), cairo_line_to(cr, 6.5, 6.5), cairo_line_to(cr, 1.5, 11.5);
        cairo_stroke(cr);
    });
    // The photo grid's add cell: a dashed square with a plus.
    ok &= draw(folder, "addPhoto", 65, 65, [](cairo_t* cr) {
        cairo_set_source_rgb(cr, 0.96, 0.96, 0.96);
        cairo_rectangle(cr, 0, 0, 65, 65);
        cairo_fill(cr);
        cairo_set_source_rgb(cr, 0.8, 0.8, 0.8);
        cairo_set_line_width(cr, 1);
        double dash[] = { 4, 3 };
        cairo_set_dash(cr, dash, 2, 0);
        // The half-point inset keeps the one-point outline wholly inside the picture; centred on 0
        // its outer half would be cut off.
        cairo_rectangle(cr, 0.5, 0.5, 64, 64);
        cairo_stroke(cr);
        // Dashing stays in force until it is reset, and would otherwise break up the plus as well.
        cairo_set_dash(cr, nullptr, 0, 0);
        cairo_set_line_width(cr, 2.5);
        cairo_move_to(cr, 32.5, 20), cairo_line_to(cr, 32.5, 45);
        cairo_move_to(cr, 20, 32.5), cairo_line_to(cr, 45, 32.5);
        cairo_stroke(cr);
    });
    return ok;
}

// Writes the six samples in landscape, portrait and square shapes. The folder must already exist,
// since the encoder only opens files; files of the same names are overwritten, and one failure
// does not stop the rest.
bool writeSamplePhotos(const std::string& folder)
{
    bool ok = true;
    ok &= writeJpeg(folder + "/01-草地.jpg", 1280, 960, meadow);
    ok &= writeJpeg(folder + "/02-奶瓶.jpg", 960, 1280, bottle);
    ok &= writeJpeg(folder + "/03-小花.jpg", 1080, 1080, flowers);
    ok &= writeJpeg(folder + "/04-海边.jpg", 1280, 720, beach);
    ok &= writeJpeg(folder + "/05-小熊.jpg", 960, 1280, bear);
    ok &= writeJpeg(folder + "/06-积木.jpg", 1280, 960, blocks);
    return ok;
}
