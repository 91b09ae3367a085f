#include "app/artwork/QuestionsArtwork.h"

namespace {

constexpr ArtworkColour kRed { 1.0, 76 / 255.0, 76 / 255.0 };
constexpr ArtworkColour kGold { 1.0, 0.76, 0.18 };
constexpr ArtworkColour kQuestionsGrey { 153 / 255.0, 153 / 255.0, 153 / 255.0 };

void source(cairo_t* cr, ArtworkColour c, double alpha = 1) { cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha); }

// A short bold label centred on (cx, cy).
void label(cairo_t* cr, const char* text, double cx, double cy, double size, ArtworkColour colour)
{
    source(cr, colour);
    artworkCentredText(cr, text, cx, cy, size, true);
}

// A speech bubble with its tail at the lower left.
void speechBubble(cairo_t* cr, double x, double y, double w, double h)
{
    roundedRect(cr, x, y, w, h, h * 0.3);
    cairo_move_to(cr, x + w * 0.25, y + h);
    cairo_line_to(cr, x + w * 0.18, y + h + h * 0.35);
    cairo_line_to(cr, x + w * 0.45, y + h);
}

} // namespace

bool drawQuestionsArtwork(const std::string& folder, ArtworkDraw drawInto)
{
    auto draw = [&](const std::string& name, double w, double h, const std::function<void(cairo_t*)>& paint) {
        return drawInto(folder, name, w, h, paint);
    };
    bool ok = true;

    // Title-bar buttons: white line drawings on the bar's colour.
    ok &= draw("搜索", 36, 44, [](cairo_t* cr) {
        artworkPen(cr, kArtworkWhite, 2);
        // Right of the image's middle: the message badge beside it reaches
        // 8 points into this image, and must not touch the glass.
        cairo_arc(cr, 20, 20, 7, 0, 2 * M_PI);
        cairo_stroke(cr);
        cairo_move_to(cr, 25.2, 25.2), cairo_line_to(cr, 30, 30);
        cairo_stroke(cr);
    });
    ok &= draw("消息", 36, 44, [](cairo_t* cr) {
        artworkPen(cr, kArtworkWhite, 1.8);
        speechBubble(cr, 7, 13, 22, 15);
        cairo_stroke(cr);
        for (double x : { 13.0, 18.0, 23.0 }) {
            cairo_arc(cr, x, 20.5, 1.3, 0, 2 * M_PI);
            cairo_fill(cr);
        }
    });

    // The floating ask button: an accent disc with a soft shadow, "提问"
    // and a pen stroke above it.
    ok &= draw("圆形提问按钮", 90, 90, [](cairo_t* cr) {
        for (int i = 6; i >= 1; --i) {
            cairo_arc(cr, 45, 47, 30 + i, 0, 2 * M_PI);
            cairo_set_source_rgba(cr, 0, 0, 0, 0.025);
            cairo_fill(cr);
        }
        cairo_arc(cr, 45, 45, 30, 0, 2 * M_PI);
        source(cr, kArtworkAccent);
        cairo_fill(cr);
        artworkPen(cr, kArtworkWhite, 2);
        cairo_move_to(cr, 39, 36), cairo_line_to(cr, 49, 26);
        cairo_move_to(cr, 37, 38), cairo_line_to(cr, 38.2, 34.8);
        cairo_stroke(cr);
        label(cr, "提问", 45, 51, 14, kArtworkWhite);
    });

    // The pinned mark: a red ribbon with "顶".
    ok &= draw("置顶图标", 16, 24, [](cairo_t* cr) {
        cairo_move_to(cr, 0, 0), cairo_line_to(cr, 16, 0), cairo_line_to(cr, 16, 24);
        cairo_line_to(cr, 8, 19), cairo_line_to(cr, 0, 24);
        cairo_close_path(cr);
        source(cr, kRed);
        cairo_fill(cr);
        label(cr, "顶", 8, 9, 10, kArtworkWhite);
    });

    // The coin of a reward.
    ok &= draw("金币图标", 14, 14, [](cairo_t* cr) {
        cairo_arc(cr, 7, 7, 6.5, 0, 2 * M_PI);
        source(cr, kGold);
        cairo_fill(cr);
        cairo_arc(cr, 7, 7, 4.6, 0, 2 * M_PI);
        artworkPen(cr, { 0.92, 0.6, 0.05 }, 1);
        cairo_stroke(cr);
        label(cr, "金", 7, 7, 6.5, { 0.85, 0.5, 0.02 });
    });

    // A question with photos: a small framed landscape.
    ok &= draw("图片图标", 18, 15, [](cairo_t* cr) {
        artworkPen(cr, kQuestionsGrey, 1.2);
        roundedRect(cr, 1, 1, 16, 13, 2);
        cairo_stroke(cr);
        cairo_arc(cr, 12.5, 5, 1.6, 0, 2 * M_PI);
        cairo_fill(cr);
        cairo_move_to(cr, 2.5, 12.5), cairo_line_to(cr, 7, 7), cairo_line_to(cr, 10.5, 10.5), cairo_line_to(cr, 12.5, 9),
            cairo_line_to(cr, 15.5, 12.5);
        cairo_close_path(cr);
        cairo_fill(cr);
    });

    // The city's pin, grey.
    ok &= draw("地理位置灰色", 9, 12, [](cairo_t* cr) {
        cairo_move_to(cr, 4.5, 11.5);
        cairo_curve_to(cr, 0, 7, 0.2, 4.5, 0.5, 4.5);
        cairo_arc(cr, 4.5, 4.5, 4, M_PI, 2 * M_PI);
        cairo_curve_to(cr, 8.8, 4.5, 9, 7, 4.5, 11.5);
        cairo_close_path(cr);
        source(cr, kQuestionsGrey);
        cairo_fill(cr);
        cairo_arc(cr, 4.5, 4.5, 1.6, 0, 2 * M_PI);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_fill(cr);
    });

    // No answer yet: a red speech bubble with a pen.
    ok &= draw("回答图标", 20, 17, [](cairo_t* cr) {
        artworkPen(cr, kRed, 1.4);
        speechBubble(cr, 1.5, 1.5, 17, 11);
        cairo_stroke(cr);
        cairo_move_to(cr, 7, 9.5), cairo_line_to(cr, 12.5, 4);
        cairo_stroke(cr);
    });

    // The flag after a pinned row's text.
    ok &= draw("setTop", 26, 14, [](cairo_t* cr) {
        roundedRect(cr, 0.5, 0.5, 25, 13, 3);
        source(cr, kRed);
        cairo_fill(cr);
        label(cr, "置顶", 13, 7, 9, kArtworkWhite);
    });
    return ok;
}
