#pragma once
// ui::WebTextRuns: the text of a web page laid out run by run. The page's
// layout engine places text word by word (a word ends at each of ICU's
// line-break opportunities, so Chinese text is a word per character) and
// asks for each word's width and drawing on its own. Laying out every word
// as a text of its own costs a Pango layout, an itemisation and a shaping
// per word; instead, each run of text (the text of one element, as it was
// split into words and spaces) is shaped once per font as one line, and a
// word's width and glyphs are read out of its run. The line is the one a
// Pango layout would make of the run, itemised, shaped and ordered as the
// layout does, without the layout's line-break analysis, which a line that
// is never broken does not need.
//
// Measuring and drawing read the same glyphs, so a word draws exactly as
// wide as it was measured. A word's glyphs are found when its run is
// shaped and handed to cairo as they are at each drawing (a page draws word
// by word, so a text renderer's set-up per word would be most of its cost). Text the engine never handed over as a run (a
// transformed word, generated content) is laid out on its own, as a run of
// one word. White space is measured on its own: a space is as wide in any
// run, and the first run holding one may be a page's style sheet.
#include "platform/ui/core/Color.h"
#include "platform/ui/core/Geometry.h"
#include "platform/ui/text/Font.h"

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

typedef struct _cairo cairo_t;

namespace ui {

class WebTextRuns {
public:
    WebTextRuns();
    ~WebTextRuns();
    WebTextRuns(const WebTextRuns&) = delete;
    WebTextRuns& operator=(const WebTextRuns&) = delete;

    // A run of text and the byte ranges [first, second) of its words and
    // spaces, in order, covering it; `text` is valid UTF-8.
    void addRun(std::string text, std::vector<std::pair<size_t, size_t>> pieces);

    // The advance width in points of a word or space in `font`, measured
    // within the run that holds it.
    double width(std::string_view piece, const Font& font);

    // Draws a word or space in `font` with the top of its line at `topLeft`.
    // Words of one line, font and colour are gathered and drawn together by
    // one call to cairo at flush(), which must come before anything else is
    // drawn on `cr`, before its state changes and before it goes.
    void draw(cairo_t* cr, std::string_view piece, const Font& font, Point topLeft, const Color& color);
    void flush();

    // How many times text was shaped so far (once per run and font).
    size_t layoutCount() const { return m_layoutCount; }

private:
    struct Run;
    struct Shaped;
    // Glyphs [first, first + count) of the run's `item`-th item, drawn at
    // `x` points from the run's start.
    struct GlyphSpan {
        size_t item = 0;
        int first = 0, count = 0;
        double x = 0;
    };
    struct Piece {
        const Shaped* shaped = nullptr;
        size_t start = 0, end = 0;
        double width = 0;
        // Where the piece's glyphs lie in its run (spans [firstSpan,
        // firstSpan + spanCount) of its shaped run), found when the run was
        // shaped, so that drawing a word does not walk its whole run.
        size_t firstSpan = 0, spanCount = 0;
    };
    struct Source {
        size_t run;
        size_t start, end;
    };
    // Keyed by the piece's text within its run (runs are kept as long as
    // the maps, and never move), so that a run's words are not copied.
    template<typename T>
    using TextMap = std::unordered_map<std::string_view, T>;
    // The pieces shaped in one font.
    struct InFont {
        Font font;
        std::vector<std::unique_ptr<Shaped>> shaped;
        TextMap<Piece> pieces;
    };

    InFont& inFont(const Font& font);
    const Piece& piece(std::string_view text, const Font& font);
    void shape(const Run& run, InFont& in);

    std::vector<std::unique_ptr<Run>> m_runs;
    // Texts measured that came in no run.
    std::vector<std::unique_ptr<Run>> m_alone;
    // The first run each word or space came in.
    TextMap<Source> m_sources;
    std::vector<std::unique_ptr<InFont>> m_fonts;
    size_t m_layoutCount = 0;
    // Glyphs drawn and not yet handed to cairo, all in one font and colour.
    struct Pending;
    std::unique_ptr<Pending> m_pending;
};

} // namespace ui
