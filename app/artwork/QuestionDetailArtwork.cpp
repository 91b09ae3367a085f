/*
 * Draws the follow button's faces through one shared routine, then a separate ring-and-pen
 * picture. Each face is chosen by a colour, a filled flag, a word and a mark function. The tag
 * goes down first, then the mark and the word, so that both stay visible on a filled tag.
 */
#include "app/artwork/QuestionDetailArtwork.h"

namespace {

constexpr ArtworkColour kDetailGrey { 170 / 255.0, 170 / 255.0, 170 / 255.0 };

void setColour(cairo_t* cr, ArtworkColour c) { cairo_set_source_rgb(cr, c.r, c.g, c.b); }

void plainLabel(cairo_t* cr, const char* text, double cx, double cy, double size, ArtworkColour colour)
{
    setColour(cr, colour);
    artworkCentredText(cr, text, cx, cy, size, false);
}

// The follow button's face, 44 x 44: a rounded tag with a mark and a word.
void followFace(cairo_t* cr, ArtworkColour colour, bool filled, const char* word, void (*mark)(cairo_t*, ArtworkColour))
{
    // This path is left open for whichever branch follows; the fill or stroke there also clears
    // it, so the mark begins with an empty path.
    roundedRect(cr, 3, 9, 38, 26, 5);
    if (filled) {
        setColour(cr, colour);
        cairo_fill(cr);
    } else {
        artworkPen(cr, colour, 1);
        cairo_stroke(cr);
    }
    // Ink must contrast with the tag: white on a filled one, the outline's own colour on an empty
    // one.
    ArtworkColour ink = filled ? kArtworkWhite : colour;
    mark(cr, ink);
    plainLabel(cr, word, 22, 28.5, 8, ink);
}

// All three marks are centred on y 16.5, which keeps them clear of the word at 28.5.
void plus(cairo_t* cr, ArtworkColour c)
{
    artworkPen(cr, c, 1.6);
    cairo_move_to(cr, 22, 12.5), cairo_line_to(cr, 22, 20.5);
    cairo_move_to(cr, 18, 16.5), cairo_line_to(cr, 26, 16.5);
    cairo_stroke(cr);
}

void tick(cairo_t* cr, ArtworkColour c)
{
    artworkPen(cr, c, 1.6);
    cairo_move_to(cr, 18, 16.5), cairo_line_to(cr, 21, 19.5), cairo_line_to(cr, 26.5, 13.5);
    cairo_stroke(cr);
}

// The lower arrow is the upper one turned half round about (22, 16.5), so move both together.
void arrows(cairo_t* cr, ArtworkColour c)
{
    artworkPen(cr, c, 1.3);
    cairo_move_to(cr, 16.5, 14.5), cairo_line_to(cr, 27.5, 14.5), cairo_line_to(cr, 25, 12.5);
    cairo_move_to(cr, 27.5, 18.5), cairo_line_to(cr, 16.5, 18.5), cairo_line_to(cr, 19, 20.5);
    cairo_stroke(cr);
}

} // namespace

bool drawQuestionDetailArtwork(const std::string& folder, ArtworkDraw drawInto)
{
    auto draw = [&](const std::string& name, double w, double h, const std::function<void(cairo_t*)>& paint) {
        return drawInto(folder, name, w, h, paint);
    };
    bool ok = true;

    // Follow: not followed, followed, followed both ways.
    ok &= draw("关注", 44, 44, [](cairo_t* cr) { followFace(cr, kArtworkAccent, false, "关注", plus); });
    ok &= draw("已关注", 44, 44, [](cairo_t* cr) { followFace(cr, kDetailGrey, true, "已关注", tick); });
    ok &= draw("互相关注", 44, 44, [](cairo_t* cr) { followFace(cr, kArtworkAccent, true, "互相关注", arrows); });

    // The reply bar's pen in a white ring, 30 x 30.
    ok &= draw("回复输入", 30, 30, [](cairo_t* cr) {
        // Radius 13.5 plus half the 1.5 pen reaches 14.25, inside the picture's 15.
        circle(cr, 15, 15, 13.5);
        artworkPen(cr, kArtworkWhite, 1.5);
        cairo_stroke(cr);
        artworkPen(cr, kArtworkWhite, 1.8);
        cairo_move_to(cr, 10.5, 19.5), cairo_line_to(cr, 18.5, 11.5);
        cairo_move_to(cr, 9.5, 20.5), cairo_line_to(cr, 10, 18);
        cairo_move_to(cr, 17, 21), cairo_line_to(cr, 21.5, 21);
        cairo_stroke(cr);
    });
    return ok;
}
