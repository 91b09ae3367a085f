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
//
// Splitting: a run's words end at ICU's line-break opportunities (read
// from the UTF-8 text as it is, malformed bytes replaced first). A run made
// only of Han ideographs, ASCII letters, digits, spaces and line feeds and
// the common Chinese punctuation is broken without ICU, by the few rules
// ICU's come down to on those characters, which give the same breaks. A
// word of more than kLongWord characters (a hostile page's one word of
// megabytes, an address of no spaces) may break between any two
// characters, as Chinese text does, so that it wraps within the width
// instead of running off it as one box the engine can only measure whole.
// One pass, linear in the run.
//
// Text is split and shaped in the stream-safe form, as
// TextLayout::shapedText gives it (a joiner before every 31st mark in a
// row, accents and Thai or Lao vowel signs alike), and a long word also
// breaks after each joiner, so that no cluster shaped holds more than 30
// marks: shaping one of tens of thousands ("a" and 99,000 accents) took
// seconds, in time that grows with its square. A text measured alone (a
// button's caption) is put in the form too.
//
// A run longer than kLongRunBytes (a line of `white-space: pre` tens of
// thousands of characters long, mostly off the screen) is shaped for
// drawing in windows of about kShapeWindowBytes, each as its words are
// drawn: a word asked only to be drawn costs its window, not its line. A
// width asked is measured within the whole run, as before.
#include "platform/ui/core/Color.h"
#include "platform/ui/core/Geometry.h"
#include "platform/ui/text/Font.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <cstdint>
#include <vector>

typedef struct _cairo cairo_t;

namespace ui {

class WebTextRuns {
public:
    WebTextRuns();
    ~WebTextRuns();
    WebTextRuns(const WebTextRuns&) = delete;
    WebTextRuns& operator=(const WebTextRuns&) = delete;

    // Words longer than this many characters break between any two.
    static constexpr size_t kLongWord = 64;
    static constexpr size_t kLongRunBytes = 8 * 1024;
    static constexpr size_t kShapeWindowBytes = 4 * 1024;

    // Splits the text of one element into its words and its spaces (one
    // white-space character each), hands each, in order, to onWord or
    // onSpace as a text that lasts until the next one is handed, and keeps
    // the text as a run.
    using PieceHandler = std::function<void(const char*)>;
    void split(std::string_view text, const PieceHandler& onWord, const PieceHandler& onSpace);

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

    // How many times text was shaped so far (once per run and font), and
    // how many bytes of it.
    size_t layoutCount() const { return m_layoutCount; }
    size_t shapedBytes() const { return m_shapedBytes; }

    // For benchmarks, on one thread: while a record is set, every text
    // split and every width asked (with its font) is appended to it, so
    // that the runs' own work can be replayed apart from the engine's; and
    // while Pango is timed, the time its itemizing and shaping take in
    // every instance is summed.
    struct Call {
        bool split = false;
        std::string text;
        Font font;
    };
    static void setRecord(std::vector<Call>* record);
    static void setPangoTimed(bool timed);
    static double pangoSeconds();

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
        double width = 0;
        // Where the piece's glyphs lie in its run (spans [firstSpan,
        // firstSpan + spanCount) of its shaped run), found when the run was
        // shaped, so that drawing a word does not walk its whole run.
        uint32_t firstSpan = 0, spanCount = 0;
    };
    // The pieces shaped in one font.
    struct InFont {
        Font font;
        std::vector<std::unique_ptr<Shaped>> shaped;
    };
    // A text as a word or space: the first run it came in (none for a
    // text measured alone) and the piece it is in each font it was shaped
    // in (mostly one).
    static constexpr uint32_t kNoRun = UINT32_MAX;
    static constexpr uint32_t kNoWord = UINT32_MAX;
    struct Word {
        // The word's text, within its first run or its own.
        std::string_view text;
        uint32_t run = kNoRun;
        uint32_t pieceInRun = 0;
        const InFont* firstFont = nullptr;
        Piece first;
        std::vector<std::pair<const InFont*, Piece>> more;
        const Piece* in(const InFont* font) const
        {
            if (firstFont == font)
                return &first;
            for (const auto& [f, piece] : more)
                if (f == font)
                    return &piece;
            return nullptr;
        }
        void add(const InFont* font, const Piece& piece)
        {
            if (!firstFont) {
                firstFont = font;
                first = piece;
            } else if (!in(font)) {
                more.emplace_back(font, piece);
            }
        }
    };

    InFont& inFont(const Font& font);
    // `drawn`: the piece is asked to be drawn only (a long run is shaped
    // in the window that holds it).
    const Piece& piece(std::string_view text, const Font& font, bool drawn = false);
    void shape(const Run& run, InFont& in);
    void shapeWindow(const Run& run, uint32_t piece, InFont& in);
    void keep(std::unique_ptr<Run> run, const std::vector<bool>& spaces);
    // Finds a run's words and spaces (spaces[i]: the i-th piece is one).
    void splitRun(Run& run, std::vector<bool>& spaces);
    // The word of a text, or kNoWord; the word of a text, added (for `run`)
    // when there is none.
    uint32_t findWord(std::string_view text, uint32_t hash) const;
    uint32_t addWord(std::string_view text, uint32_t run, uint32_t pieceInRun = 0);
    // Room for `count` words without growing again.
    void reserveWords(size_t count);

    std::vector<std::unique_ptr<Run>> m_runs;
    // Texts measured that came in no run.
    std::vector<std::unique_ptr<Run>> m_alone;
    // Every word and space, found by its text within its first run (runs
    // are kept as long as the words, and never move), so that words are
    // not copied: an open-addressed table (a power of two long, at most
    // half full) of the words' hashes and indexes.
    struct WordSlot {
        uint32_t hash = 0;
        uint32_t word = kNoWord;
    };
    std::vector<Word> m_words;
    std::vector<WordSlot> m_wordSlots;
    std::vector<std::unique_ptr<InFont>> m_fonts;
    InFont* m_lastFont = nullptr;
    size_t m_layoutCount = 0;
    size_t m_shapedBytes = 0;
    // The piece handed to the splitting's handlers.
    std::string m_piece;
    // Room reused from one run to the next: the pieces' kinds of a run
    // being split; the text a run is shaped from, which byte is in which
    // piece, the pieces' widths and glyph spans.
    std::vector<bool> m_spaces;
    std::string m_shapedText;
    std::vector<uint32_t> m_pieceOfByte;
    std::vector<double> m_widths;
    std::vector<std::pair<size_t, GlyphSpan>> m_found;
    std::vector<std::pair<size_t, size_t>> m_spanRanges;
    // Glyphs drawn and not yet handed to cairo, all in one font and colour.
    struct Pending;
    std::unique_ptr<Pending> m_pending;
};

} // namespace ui
