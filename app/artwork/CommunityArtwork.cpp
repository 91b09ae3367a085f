#include "app/artwork/CommunityArtwork.h"

namespace {

constexpr double kGrey = 153 / 255.0;

// A board picture: a soft two-colour ground, a round emblem and a word.
bool boardPicture(const std::string& folder, ArtworkDraw draw, const char* name, const char* word, double r1, double g1,
    double b1, double r2, double g2, double b2)
{
    return draw(folder, name, 80, 80, [=](cairo_t* cr) {
        cairo_pattern_t* ground = cairo_pattern_create_linear(0, 0, 80, 80);
        cairo_pattern_add_color_stop_rgb(ground, 0, r1, g1, b1);
        cairo_pattern_add_color_stop_rgb(ground, 1, r2, g2, b2);
        cairo_set_source(cr, ground);
        cairo_paint(cr);
        cairo_pattern_destroy(ground);
        cairo_set_source_rgba(cr, 1, 1, 1, 0.85);
        circle(cr, 40, 34, 18);
        cairo_fill(cr);
        cairo_set_source_rgb(cr, r2 * 0.8, g2 * 0.8, b2 * 0.8);
        artworkCentredText(cr, word, 40, 34, 15, true);
        cairo_set_source_rgb(cr, 1, 1, 1);
        artworkCentredText(cr, name, 40, 66, 11, true);
    });
}

} // namespace

bool drawCommunityArtwork(const std::string& folder, ArtworkDraw draw)
{
    bool ok = true;
    // The shade over the foot of a post card's picture: clear to dark.
    ok &= draw(folder, "帖子底部透明背景", 365, 59, [](cairo_t* cr) {
        cairo_pattern_t* shade = cairo_pattern_create_linear(0, 0, 0, 59);
        cairo_pattern_add_color_stop_rgba(shade, 0, 0, 0, 0, 0);
        cairo_pattern_add_color_stop_rgba(shade, 1, 0, 0, 0, 0.45);
        cairo_set_source(cr, shade);
        cairo_paint(cr);
        cairo_pattern_destroy(shade);
    });
    // The play button of a video card: a white triangle in a dark ring.
    ok &= draw(folder, "play", 40, 40, [](cairo_t* cr) {
        cairo_set_source_rgba(cr, 0, 0, 0, 0.45);
        circle(cr, 20, 20, 19);
        cairo_fill(cr);
        artworkPen(cr, 1, 1, 1, 2);
        circle(cr, 20, 20, 18);
        cairo_stroke(cr);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_move_to(cr, 16, 12), cairo_line_to(cr, 29, 20), cairo_line_to(cr, 16, 28);
        cairo_close_path(cr);
        cairo_fill(cr);
    });
    // The reply counter: a grey speech bubble.
    ok &= draw(folder, "reply", 13, 12, [](cairo_t* cr) {
        artworkPen(cr, kGrey, kGrey, kGrey, 1.1);
        roundedRect(cr, 1, 1, 11, 8, 2);
        cairo_move_to(cr, 3.5, 9), cairo_line_to(cr, 3, 11.3), cairo_line_to(cr, 6, 9);
        cairo_stroke(cr);
    });
    // The view counter: a grey eye.
    ok &= draw(folder, "viewCount", 15, 11, [](cairo_t* cr) {
        artworkPen(cr, kGrey, kGrey, kGrey, 1.1);
        cairo_move_to(cr, 1, 5.5);
        cairo_curve_to(cr, 4, 0.5, 11, 0.5, 14, 5.5);
        cairo_curve_to(cr, 11, 10.5, 4, 10.5, 1, 5.5);
        cairo_stroke(cr);
        cairo_set_source_rgb(cr, kGrey, kGrey, kGrey);
        circle(cr, 7.5, 5.5, 2);
        cairo_fill(cr);
    });
    // A post card's picture while it loads: light ground, a mountain and sun.
    ok &= draw(folder, "列表默认图", 365, 200, [](cairo_t* cr) {
        cairo_set_source_rgb(cr, 240 / 255.0, 238 / 255.0, 242 / 255.0);
        cairo_paint(cr);
        cairo_set_source_rgb(cr, 220 / 255.0, 214 / 255.0, 226 / 255.0);
        cairo_move_to(cr, 150, 125), cairo_line_to(cr, 172, 92), cairo_line_to(cr, 188, 112);
        cairo_line_to(cr, 198, 100), cairo_line_to(cr, 216, 125);
        cairo_close_path(cr);
        cairo_fill(cr);
        circle(cr, 205, 80, 7);
        cairo_fill(cr);
    });
    ok &= boardPicture(folder, draw, "同城妈妈帮", "城", 255 / 255.0, 183 / 255.0, 120 / 255.0, 250 / 255.0, 120 / 255.0,
        110 / 255.0);
    ok &= boardPicture(folder, draw, "同龄宝宝", "龄", 140 / 255.0, 205 / 255.0, 250 / 255.0, 110 / 255.0, 140 / 255.0,
        235 / 255.0);
    // The plus of "订阅更多": white on the pink button.
    ok &= draw(folder, "订阅+", 14, 14, [](cairo_t* cr) {
        artworkPen(cr, 1, 1, 1, 1.4);
        circle(cr, 7, 7, 6.2);
        cairo_move_to(cr, 7, 3.8), cairo_line_to(cr, 7, 10.2);
        cairo_move_to(cr, 3.8, 7), cairo_line_to(cr, 10.2, 7);
        cairo_stroke(cr);
    });
    // The arrow behind a board page's title that opens the city or circle
    // chooser: a white chevron pointing down.
    ok &= draw(folder, "选择状态箭头", 14, 14, [](cairo_t* cr) {
        artworkPen(cr, 1, 1, 1, 1.8);
        cairo_move_to(cr, 3, 5), cairo_line_to(cr, 7, 9.5), cairo_line_to(cr, 11, 5);
        cairo_stroke(cr);
    });
    // The dot before a subject's title on its page: a small pink disc.
    ok &= draw(folder, "专题圆点", 10, 10, [](cairo_t* cr) {
        cairo_set_source_rgb(cr, 254 / 255.0, 113 / 255.0, 161 / 255.0);
        circle(cr, 5, 5, 4.5);
        cairo_fill(cr);
    });
    return ok;
}
