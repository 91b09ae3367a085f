#pragma once
// ui::TextLayout: the one text layout path of the platform. Labels, buttons,
// text fields and the measuring operations all lay text out here, on Pango,
// with unhinted metrics and unrounded glyph positions, so that the size a
// text is measured at is exactly the size it draws at, at any screen scale,
// and measuring needs no window or surface.
//
// Maps to the platform's string drawing and bounding-rectangle measuring:
// a width (<= 0 or infinite: unlimited), a height bound that limits the
// number of whole lines shown (at least one), a number of lines (0: no
// limit), a line-break mode and alignment; the font-leading option adds the
// face's line gap to every line.
//
// Attributed text costs Pango in proportion to its attributes, and some of
// Pango's work per attribute walks the paragraph from its start. So equal
// values side by side (a run of links of one colour) go to Pango as one
// attribute; an inline picture's characters after its first (which take no
// room) are laid out as grapheme and word joiners of the same byte length
// in place of a no-break attribute each, so that byte offsets stay those of
// the given text and the lines break exactly as with the attribute; and
// colours and lines over those hidden characters are left out. A text of
// thousands of pictures whose lines all show (a detail page) is laid out in
// pieces that meet at line starts, each given only the spans that meet it:
// Pango's work per picture grows with the number in one layout.
//
// Text is shaped here, and only here, in the stream-safe form
// (platform::StreamSafeText: a joiner before the 31st mark in a row, be it
// an accent or a Thai or Lao vowel sign): shaping one cluster of tens of
// thousands of marks (a user name of "a" and 32,000 accents, of a Lao
// letter and 60,000 vowel signs) takes time that grows with the square of
// its marks, and held every page showing it for seconds. Real text holds no
// such run and is laid out as given. The view keeps its text as given; byte offsets
// in and out of a layout (caretRect, byteIndexAtPoint) are those of the
// text given, mapped past the joiners put in. The web page's runs, which
// shape their own words, put their text in the same form (shapedText).
#include "platform/ui/core/Color.h"
#include "platform/ui/core/Geometry.h"
#include "platform/ui/text/AttributedString.h"
#include "platform/ui/text/Font.h"
#include "platform/ui/text/TextTypes.h"

#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

typedef struct _PangoLayout PangoLayout;
typedef struct _PangoContext PangoContext;
typedef struct _cairo cairo_t;

namespace ui {

class Canvas;

struct TextStyle {
    Font font;
    Color color = Color::black();
    TextAlignment alignment = TextAlignment::Natural;
    LineBreakMode lineBreakMode = LineBreakMode::ByWordWrapping;
    int numberOfLines = 0; // 0: as many as needed
    double lineSpacing = 0;
    bool usesFontLeading = true;
    bool operator==(const TextStyle&) const = default;
};

class TextLayout {
public:
    // A width or height this large or larger (or not positive, or not
    // finite) bounds nothing; views measure their natural size with it.
    static constexpr double kUnbounded = 1e7;
    static bool isBound(double length) { return length > 0 && std::isfinite(length) && length < kUnbounded; }

    // Plain text in one font and colour.
    TextLayout(const std::string& text, const TextStyle& style, Size bound);
    // Attributed text; spans override the style's font and colour, and the
    // first paragraph style overrides alignment, line break and spacing.
    TextLayout(const AttributedString& text, const TextStyle& style, Size bound);
    ~TextLayout();
    TextLayout(TextLayout&&) noexcept;
    TextLayout& operator=(TextLayout&&) noexcept;
    TextLayout(const TextLayout&) = delete;
    TextLayout& operator=(const TextLayout&) = delete;

    // The size of the lines shown, in points, unrounded. An empty text is
    // (0, 0).
    Size size() const { return m_size; }
    int lineCount() const { return m_lines; }      // lines shown
    int totalLineCount() const { return m_totalLines; } // lines before any limit
    bool isTruncated() const { return m_lines < m_totalLines || m_ellipsized; }
    Size bound() const { return m_bound; }

    // Draws the lines shown with their top-left corner at `origin`; with a
    // bounded width the lines are aligned within [origin.x, origin.x + width].
    void draw(Canvas& canvas, Point origin) const;
    void draw(cairo_t* cr, Point origin, const Color& defaultColor) const;

    // The box the glyphs' ink covers, in points from the layout's top left
    // (one unwrapped line drawn at its natural alignment). A mark such as
    // "-" sits well below its line box's centre; a view that centres the
    // mark itself measures it here.
    Rect inkRect() const;

    // A box, from the layout's top left, that holds every pixel the lines
    // shown draw: their box widened by the most any glyph reaches past its
    // line (accents, italics, stacked marks).
    Rect inkBounds() const;

    // The caret's x position (points from the layout's left) before the
    // character at a UTF-8 byte offset of the text, on its line; and the
    // line's top and height.
    Rect caretRect(size_t byteOffset) const;

    // The UTF-8 byte offset of the character whose glyph box holds `point`
    // (points from the layout's top left); none between glyphs, beside a
    // line or below the last line shown.
    std::optional<size_t> byteIndexAtPoint(Point point) const;

    // The text Pango lays out (the text given in the stream-safe form, an
    // inline picture's hidden characters joined), for inspection.
    std::string laidOutText() const;

    // A text as the platform shapes it: in the stream-safe form.
    static std::string shapedText(std::string_view text);

    // Convenience: the size a text needs within a bound.
    static Size measure(const std::string& text, const TextStyle& style, Size bound);
    static Size measure(const AttributedString& text, const TextStyle& style, Size bound);

    // The calling thread's Pango context for text (unhinted metrics,
    // unrounded positions). Views and text belong to the main thread; other
    // threads get a context of their own.
    static PangoContext* pangoContext();

private:
    void build(const std::string& text, const AttributedString* attributed, const TextStyle& style, Size bound);
    // Byte offsets of the text given <-> of the text laid out.
    size_t laidOffset(size_t givenOffset) const;
    size_t givenOffset(size_t laidOffset) const;

    struct LayoutDeleter {
        void operator()(PangoLayout* layout) const;
    };
    std::unique_ptr<PangoLayout, LayoutDeleter> m_layout;
    // A text of very many inline pictures is laid out in pieces that meet
    // at line starts (see build); m_layout is then the first of them.
    struct Piece {
        std::unique_ptr<PangoLayout, LayoutDeleter> layout;
        size_t base = 0; // the text's byte where the piece begins
        double top = 0; // its first line's top, from the layout's top
        int lines = 0; // its lines shown
    };
    std::vector<Piece> m_pieces;
    Color m_color;
    Size m_bound;
    Size m_size;
    int m_lines = 0;
    int m_totalLines = 0;
    bool m_ellipsized = false;
    double m_leading = 0; // extra space per line (font leading)
    double m_spacing = 0; // between lines
    size_t m_tailStart = 0; // byte where the truncated last line begins
    bool m_colorOmitted = false; // the text's colour over all of it is m_color, given to cairo
    // Byte offsets of the text given before which the text laid out holds
    // a joiner (see the stream-safe form above); none for real text.
    std::vector<size_t> m_joiners;
};

} // namespace ui
