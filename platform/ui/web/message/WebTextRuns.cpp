#include "platform/ui/web/message/WebTextRuns.h"

#include "platform/foundation/StreamSafeText.h"
#include "platform/ui/text/PangoUnits.h"
#include "platform/ui/text/TextLayout.h"

#include <pango/pangocairo.h>
#include <unicode/brkiter.h>
#include <unicode/uchar.h>
#include <unicode/utext.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <span>

namespace ui {

namespace {

// Separators that would start a new line in Pango become spaces of the same
// length, so that a run stays one line and byte offsets stay put.
void flattenSeparators(std::string& text)
{
    for (size_t i = 0; i < text.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '\n' || c == '\r' || c == '\t' || c == '\f' || c == '\v')
            text[i] = ' ';
        else if (c == 0xc2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) == 0x85) // U+0085
            text[i] = text[i + 1] = ' ';
        else if (c == 0xe2 && i + 2 < text.size() && static_cast<unsigned char>(text[i + 1]) == 0x80
            && (static_cast<unsigned char>(text[i + 2]) == 0xa8 || static_cast<unsigned char>(text[i + 2]) == 0xa9)) // U+2028, U+2029
            text[i] = text[i + 1] = text[i + 2] = ' ';
    }
}

bool isSpace(std::string_view text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f'; });
}

// One iterator of each kind for every page's runs on a thread: making one
// loads and sets up its rules, which cost as much as breaking a page.
icu::BreakIterator* runBreaks(bool characters)
{
    auto make = [](bool graphemes) {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::BreakIterator> made(graphemes
                ? icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status)
                : icu::BreakIterator::createLineInstance(icu::Locale("zh"), status));
        return U_FAILURE(status) ? nullptr : std::move(made);
    };
    thread_local std::unique_ptr<icu::BreakIterator> lines = make(false);
    thread_local std::unique_ptr<icu::BreakIterator> graphemes = make(true);
    return characters ? graphemes.get() : lines.get();
}

// `text` with every ill-formed UTF-8 sequence replaced by U+FFFD.
std::string wellFormedText(std::string_view text)
{
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    const int32_t length = int32_t(text.size());
    int32_t i = 0;
    for (UChar32 c = 0; i < length;) {
        int32_t at = i;
        U8_NEXT(bytes, i, length, c);
        if (c < 0) {
            i = at;
            break;
        }
    }
    if (i == length)
        return std::string(text);
    std::string out(text.substr(0, size_t(i)));
    out.reserve(text.size() + 16);
    while (i < length) {
        int32_t at = i;
        UChar32 c = 0;
        U8_NEXT(bytes, i, length, c);
        if (c < 0)
            out += "\xEF\xBF\xBD";
        else
            out.append(text.substr(size_t(at), size_t(i - at)));
    }
    return out;
}

// The line-break classes (as Unicode names them) of the characters most
// of a page's text is made of: Han ideographs, ASCII letters and digits,
// the space and the line feed, and the common Chinese punctuation. On
// these, ICU's line breaking comes down to the rules in breaksBefore, on
// the characters either side of a break and whether spaces stand between;
// WebOther is any other character, for which ICU is asked.
enum WebLineClass : uint8_t { WebOther, WebAL, WebNU, WebID, WebCL, WebOP, WebEX, WebNS, WebIN, WebB2, WebSP, WebLF, WebStart };

WebLineClass lineClassOf(UChar32 c)
{
    if (c < 0x80) {
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))
            return WebAL;
        if (c >= '0' && c <= '9')
            return WebNU;
        return c == ' ' ? WebSP : c == '\n' ? WebLF : WebOther;
    }
    if ((c >= 0x4E00 && c <= 0x9FFF) || (c >= 0x3400 && c <= 0x4DBF))
        return WebID;
    switch (c) {
    case 0x3001: case 0x3002: case 0xFF0C: case 0xFF09: // 、。，）
    case 0x300B: case 0x300D: case 0x300F: case 0x3011: // 》」』】
        return WebCL;
    case 0xFF08: case 0x300A: case 0x300C: case 0x300E: case 0x3010: // （《「『【
        return WebOP;
    case 0xFF01: case 0xFF1F: // ！？
        return WebEX;
    case 0xFF1A: case 0xFF1B: // ：；
        return WebNS;
    case 0x2026: // …
        return WebIN;
    case 0x2014: // —
        return WebB2;
    case 0x00B7: // ·, an ambiguous letter taken as a letter
        return WebAL;
    default:
        return WebOther;
    }
}

// Whether a line may break before a character of class `next`, after one
// of class `previous`; `before` is the class of the last character that is
// not a space (WebStart at the text's start and after a line feed) and
// `spaced` whether spaces stand between it and `next`. Quotation marks are
// left to ICU: its rules on them look further around.
bool breaksBefore(WebLineClass previous, WebLineClass before, bool spaced, WebLineClass next)
{
    if (previous == WebLF)
        return true; // a line feed ends its line
    if (next == WebSP || next == WebLF || next == WebCL || next == WebEX)
        return false;
    if (before == WebOP)
        return false; // nor after an opening mark, spaces or not
    if (spaced)
        return !(before == WebCL && next == WebNS) && !(before == WebB2 && next == WebB2);
    if (next == WebNS || next == WebIN || (before == WebB2 && next == WebB2))
        return false;
    const bool alnumBefore = before == WebAL || before == WebNU, alnumNext = next == WebAL || next == WebNU;
    return !(alnumBefore && alnumNext);
}

// Splits a text as WebTextRuns::splitRun does (words at the line-break
// opportunities, less the white space they end with, which is a piece per
// character), when every character of it has a line class; false, with
// nothing added, when one has none. Each of these characters is a
// character (grapheme cluster) of its own, so a long word breaks between
// any two. `text` is well-formed UTF-8.
bool splitByLineClasses(const char* text, int32_t length, size_t longWord,
    std::vector<std::pair<size_t, size_t>>& pieces, std::vector<bool>& spaces)
{
    // The segment since the last break: where it starts, where its last
    // character that is not white ends, and its characters up to there.
    int32_t start = 0, wordEnd = 0;
    size_t count = 0, wordCount = 0;
    auto segment = [&](int32_t end) {
        if (wordCount > longWord) {
            for (int32_t at = start; at < wordEnd;) {
                const int32_t from = at;
                U8_FWD_1_UNSAFE(text, at);
                pieces.emplace_back(size_t(from), size_t(at));
                spaces.push_back(false);
            }
        } else if (wordEnd > start) {
            pieces.emplace_back(size_t(start), size_t(wordEnd));
            spaces.push_back(false);
        }
        // White space here is a space or a line feed, a byte each.
        for (int32_t at = wordEnd; at < end; ++at) {
            pieces.emplace_back(size_t(at), size_t(at) + 1);
            spaces.push_back(true);
        }
    };
    WebLineClass previous = WebStart, before = WebStart;
    bool spaced = false;
    for (int32_t i = 0; i < length;) {
        const int32_t at = i;
        UChar32 c = 0;
        U8_NEXT_UNSAFE(text, i, c);
        const WebLineClass next = lineClassOf(c);
        if (next == WebOther) {
            pieces.clear();
            spaces.clear();
            return false;
        }
        if (at > 0 && breaksBefore(previous, before, spaced, next)) {
            segment(at);
            start = wordEnd = at;
            count = wordCount = 0;
        }
        ++count;
        spaced = next == WebSP;
        if (next == WebLF) {
            before = WebStart;
        } else if (next != WebSP) {
            before = next;
            wordEnd = i;
            wordCount = count;
        }
        previous = next;
    }
    segment(length);
    return true;
}

// A word's hash: one or two Chinese characters or a short Latin word (eight
// bytes or fewer) mixed at once.
uint32_t wordHash(std::string_view text)
{
    if (text.size() > 8)
        return uint32_t(std::hash<std::string_view>()(text));
    uint64_t v = text.size();
    for (char c : text)
        v = (v << 8) | uint8_t(c);
    v *= 0x9E3779B97F4A7C15ull;
    return uint32_t(v >> 32);
}

// What a benchmark asked to be told of the runs' work.
struct RunsMeasure {
    std::vector<WebTextRuns::Call>* record = nullptr;
    bool timePango = false;
    double pangoSeconds = 0;
};

RunsMeasure& runsMeasure()
{
    static RunsMeasure measure;
    return measure;
}

using SteadyClock = std::chrono::steady_clock;

} // namespace

void WebTextRuns::setRecord(std::vector<Call>* record) { runsMeasure().record = record; }

void WebTextRuns::setPangoTimed(bool timed)
{
    runsMeasure().timePango = timed;
    runsMeasure().pangoSeconds = 0;
}

double WebTextRuns::pangoSeconds() { return runsMeasure().pangoSeconds; }

struct WebTextRuns::Run {
    std::string text;
    std::vector<std::pair<size_t, size_t>> pieces;
    // Each piece's word (kNoWord for an empty one), found when the run was
    // kept.
    std::vector<uint32_t> words;
    // Of a long run: the first piece of each window it is shaped in for
    // drawing.
    std::vector<uint32_t> windows;
};

// One run shaped in one font as a single line: its items, shaped, in the
// order they stand on the line.
struct WebTextRuns::Shaped {
    std::vector<PangoGlyphItem*> items;
    double baseline = 0;
    // The glyph spans of the run's pieces, piece by piece.
    std::vector<GlyphSpan> spans;
    ~Shaped()
    {
        for (PangoGlyphItem* item : items)
            pango_glyph_item_free(item);
    }
};

struct WebTextRuns::Pending {
    cairo_t* cr = nullptr;
    cairo_scaled_font_t* font = nullptr;
    Color color;
    double baseline = 0;
    std::vector<cairo_glyph_t> glyphs;
};

WebTextRuns::WebTextRuns() : m_pending(std::make_unique<Pending>()) {}
WebTextRuns::~WebTextRuns()
{
    // Words never flushed are not drawn; their context and font let go.
    m_pending->glyphs.clear();
    flush();
}

void WebTextRuns::flush()
{
    Pending& p = *m_pending;
    if (p.cr && !p.glyphs.empty()) {
        cairo_save(p.cr);
        cairo_set_source_rgba(p.cr, p.color.r, p.color.g, p.color.b, p.color.a);
        cairo_set_scaled_font(p.cr, p.font);
        cairo_show_glyphs(p.cr, p.glyphs.data(), static_cast<int>(p.glyphs.size()));
        cairo_restore(p.cr);
    }
    p.glyphs.clear();
    if (p.cr)
        cairo_destroy(p.cr);
    if (p.font)
        cairo_scaled_font_destroy(p.font);
    p.cr = nullptr;
    p.font = nullptr;
}

void WebTextRuns::addRun(std::string text, std::vector<std::pair<size_t, size_t>> pieces)
{
    auto run = std::make_unique<Run>();
    run->text = std::move(text);
    run->pieces = std::move(pieces);
    std::vector<bool> spaces;
    spaces.reserve(run->pieces.size());
    for (auto [start, end] : run->pieces)
        spaces.push_back(end <= run->text.size() && isSpace(std::string_view(run->text).substr(start, end - start)));
    keep(std::move(run), spaces);
}

void WebTextRuns::keep(std::unique_ptr<Run> run, const std::vector<bool>& spaces)
{
    // Words are found by their text; a space never comes from a run it was
    // not shaped in (it is measured on its own), so it is found once one is.
    const uint32_t index = uint32_t(m_runs.size());
    const std::string_view text = run->text;
    run->words.reserve(run->pieces.size());
    for (size_t i = 0; i < run->pieces.size(); ++i) {
        auto [start, end] = run->pieces[i];
        uint32_t word = kNoWord;
        if (end > start && end <= text.size() && !spaces[i])
            word = addWord(text.substr(start, end - start), index, uint32_t(i));
        run->words.push_back(word);
    }
    if (text.size() > kLongRunBytes) {
        size_t windowStart = SIZE_MAX;
        for (size_t i = 0; i < run->pieces.size(); ++i) {
            auto [start, end] = run->pieces[i];
            if (windowStart == SIZE_MAX || start >= windowStart + kShapeWindowBytes) {
                run->windows.push_back(uint32_t(i));
                windowStart = start;
            }
        }
    }
    m_runs.push_back(std::move(run));
}

uint32_t WebTextRuns::findWord(std::string_view text, uint32_t hash) const
{
    if (m_wordSlots.empty())
        return kNoWord;
    const size_t mask = m_wordSlots.size() - 1;
    for (size_t i = hash & mask;; i = (i + 1) & mask) {
        const WordSlot& slot = m_wordSlots[i];
        if (slot.word == kNoWord)
            return kNoWord;
        if (slot.hash == hash && m_words[slot.word].text == text)
            return slot.word;
    }
}

void WebTextRuns::reserveWords(size_t count)
{
    // From the first word on, room for the words of a page of a few
    // paragraphs (mostly Chinese characters, which repeat).
    constexpr size_t kFirstRoom = 256;
    if (count > m_words.capacity())
        m_words.reserve(std::max({ count, m_words.capacity() * 2, kFirstRoom }));
    if (count * 2 <= m_wordSlots.size())
        return;
    size_t size = std::max<size_t>(kFirstRoom * 2, m_wordSlots.size());
    while (count * 2 > size)
        size *= 2;
    std::vector<WordSlot> slots(size);
    const size_t mask = size - 1;
    for (const WordSlot& slot : m_wordSlots) {
        if (slot.word == kNoWord)
            continue;
        size_t i = slot.hash & mask;
        while (slots[i].word != kNoWord)
            i = (i + 1) & mask;
        slots[i] = slot;
    }
    m_wordSlots = std::move(slots);
}

uint32_t WebTextRuns::addWord(std::string_view text, uint32_t run, uint32_t pieceInRun)
{
    const uint32_t hash = wordHash(text);
    if (uint32_t found = findWord(text, hash); found != kNoWord)
        return found;
    reserveWords(m_words.size() + 1);
    const size_t mask = m_wordSlots.size() - 1;
    size_t i = hash & mask;
    while (m_wordSlots[i].word != kNoWord)
        i = (i + 1) & mask;
    const uint32_t word = uint32_t(m_words.size());
    m_wordSlots[i] = { hash, word };
    Word& added = m_words.emplace_back();
    added.text = text;
    added.run = run;
    added.pieceInRun = pieceInRun;
    return word;
}

void WebTextRuns::split(std::string_view text, const PieceHandler& onWord, const PieceHandler& onSpace)
{
    // The pieces are found first and handed over after: what the handlers
    // do with them is the engine's work, not the splitting's.
    if (auto* record = runsMeasure().record)
        record->push_back({ true, std::string(text), Font() });
    auto run = std::make_unique<Run>();
    run->text = TextLayout::shapedText(wellFormedText(text));
    m_spaces.clear();
    splitRun(*run, m_spaces);
    Run* kept = run.get();
    keep(std::move(run), m_spaces);
    const char* bytes = kept->text.data();
    for (size_t i = 0; i < kept->pieces.size(); ++i) {
        auto [start, end] = kept->pieces[i];
        m_piece.assign(bytes + start, end - start);
        (m_spaces[i] ? onSpace : onWord)(m_piece.c_str());
    }
}

void WebTextRuns::splitRun(Run& run, std::vector<bool>& spaces)
{
    const std::string& t = run.text;
    const char* bytes = t.data();
    const int32_t length = int32_t(t.size());
    // Mostly a piece per Chinese character.
    run.pieces.reserve(t.size() / 3 + 2);
    spaces.reserve(t.size() / 3 + 2);
    auto add = [&](int32_t from, int32_t to, bool space) {
        run.pieces.emplace_back(size_t(from), size_t(to));
        spaces.push_back(space);
    };
    auto white = [&](int32_t from, int32_t to) {
        for (int32_t i = from; i < to;) {
            int32_t at = i;
            U8_FWD_1(bytes, i, to);
            add(at, i, true);
        }
    };
    // White space between tags, the most common text of all, needs no
    // rules to split.
    if (std::all_of(t.begin(), t.end(), [](char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f'; })) {
        white(0, length);
        return;
    }
    // Without ICU where the text allows.
    if (splitByLineClasses(bytes, length, kLongWord, run.pieces, spaces))
        return;
    icu::BreakIterator* lines = runBreaks(false);
    UErrorCode status = U_ZERO_ERROR;
    UText utext = UTEXT_INITIALIZER;
    utext_openUTF8(&utext, bytes, length, &status);
    if (lines)
        lines->setText(&utext, status);
    if (!lines || U_FAILURE(status)) {
        utext_close(&utext);
        add(0, length, false);
        return;
    }
    icu::BreakIterator* characters = nullptr;
    // Native indexes of a UTF-8 text are its byte offsets.
    int32_t start = lines->first();
    for (int32_t end = lines->next(); end != icu::BreakIterator::DONE; start = end, end = lines->next()) {
        int32_t wordEnd = end;
        while (wordEnd > start) {
            int32_t before = wordEnd;
            UChar32 c = 0;
            U8_PREV(bytes, start, before, c);
            if (!u_isWhitespace(c))
                break;
            wordEnd = before;
        }
        bool longWord = size_t(wordEnd - start) > kLongWord
            && size_t(std::count_if(bytes + start, bytes + wordEnd, [](char b) { return (uint8_t(b) & 0xC0) != 0x80; })) > kLongWord;
        if (longWord && !characters) {
            characters = runBreaks(true);
            if (characters)
                characters->setText(&utext, status);
            if (U_FAILURE(status))
                characters = nullptr;
        }
        if (longWord && characters) {
            // Each character (grapheme cluster) a word of its own, and a
            // cluster longer than the stream-safe format allows a word
            // up to each joiner it holds (a joiner extends a cluster).
            auto pastJoiner = [&](int32_t from, int32_t to) {
                size_t j = std::string_view(bytes + from, size_t(to - from)).find(platform::StreamSafeText::kJoiner);
                return j == std::string_view::npos ? to : from + int32_t(j + platform::StreamSafeText::kJoiner.size());
            };
            for (int32_t at = start; at < wordEnd;) {
                int32_t next = characters->following(at);
                if (next == icu::BreakIterator::DONE || next > wordEnd)
                    next = wordEnd;
                for (int32_t cut = pastJoiner(at, next); cut < next; cut = pastJoiner(at, next)) {
                    add(at, cut, false);
                    at = cut;
                }
                add(at, next, false);
                at = next;
            }
        } else if (wordEnd > start) {
            add(start, wordEnd, false);
        }
        white(wordEnd, end);
    }
    utext_close(&utext);
}

WebTextRuns::InFont& WebTextRuns::inFont(const Font& font)
{
    if (m_lastFont && m_lastFont->font == font)
        return *m_lastFont;
    for (auto& in : m_fonts)
        if (in->font == font)
            return *(m_lastFont = in.get());
    m_fonts.push_back(std::make_unique<InFont>());
    m_fonts.back()->font = font;
    return *(m_lastFont = m_fonts.back().get());
}

void WebTextRuns::shape(const Run& run, InFont& in)
{
    const Font& font = in.font;
    in.shaped.push_back(std::make_unique<Shaped>());
    Shaped* shaped = in.shaped.back().get();
    ++m_layoutCount;
    m_shapedBytes += run.text.size();
    std::string& text = m_shapedText;
    text.assign(run.text);
    flattenSeparators(text);
    // The line a Pango layout without a width makes of the text, without
    // the layout's line-break analysis, which a line never broken does not
    // need: the text itemised in the layout's direction (its first strong
    // character's, else the context's) and font, each item shaped, the
    // items put in visual order.
    const bool timePango = runsMeasure().timePango;
    const auto pangoStart = timePango ? SteadyClock::now() : SteadyClock::time_point();
    PangoContext* context = TextLayout::pangoContext();
    const int length = static_cast<int>(text.size());
    // The layout's own way to find it, deprecated for callers only.
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    PangoDirection direction = pango_find_base_dir(text.data(), length);
    G_GNUC_END_IGNORE_DEPRECATIONS
    if (direction == PANGO_DIRECTION_NEUTRAL)
        direction = pango_context_get_base_dir(context);
    PangoAttrList* attributes = pango_attr_list_new();
    pango_attr_list_insert(attributes, pango_attr_font_desc_new(font.pangoDescription()));
    GList* logical = pango_itemize_with_base_dir(context, direction, text.data(), 0, length, attributes, nullptr);
    pango_attr_list_unref(attributes);
    GList* visual = pango_reorder_items(logical);
    g_list_free(logical);
    const PangoShapeFlags flags = pango_context_get_round_glyph_positions(context) ? PANGO_SHAPE_ROUND_POSITIONS : PANGO_SHAPE_NONE;
    int ascent = 0;
    for (GList* l = visual; l; l = l->next) {
        auto* item = static_cast<PangoItem*>(l->data);
        PangoGlyphItem* shapedItem = g_slice_new0(PangoGlyphItem);
        shapedItem->item = item;
        shapedItem->glyphs = pango_glyph_string_new();
        pango_shape_with_flags(text.data() + item->offset, item->length, text.data(), length, &item->analysis,
            shapedItem->glyphs, flags);
        PangoRectangle extents;
        pango_glyph_string_extents(shapedItem->glyphs, item->analysis.font, nullptr, &extents);
        ascent = std::max(ascent, -extents.y);
        shaped->items.push_back(shapedItem);
    }
    g_list_free(visual);
    shaped->baseline = pangoPoints(ascent);
    if (timePango)
        runsMeasure().pangoSeconds += std::chrono::duration<double>(SteadyClock::now() - pangoStart).count();

    // Every glyph's advance goes to the piece its cluster begins in, and
    // the glyph joins that piece's spans (the last one when it follows it).
    // Which piece a byte is in, byte by byte: no search per glyph.
    std::vector<uint32_t>& pieceOfByte = m_pieceOfByte;
    pieceOfByte.assign(run.text.size(), UINT32_MAX);
    for (size_t k = 0; k < run.pieces.size(); ++k) {
        auto [start, end] = run.pieces[k];
        if (end <= run.text.size())
            std::fill(pieceOfByte.begin() + ptrdiff_t(start), pieceOfByte.begin() + ptrdiff_t(end), uint32_t(k));
    }
    std::vector<double>& widths = m_widths;
    widths.assign(run.pieces.size(), 0.0);
    std::vector<std::pair<size_t, GlyphSpan>>& found = m_found; // piece, span; in glyph order
    found.clear();
    double x = 0;
    for (size_t itemIndex = 0; itemIndex < shaped->items.size(); ++itemIndex) {
        PangoGlyphItem* item = shaped->items[itemIndex];
        for (int i = 0; i < item->glyphs->num_glyphs; ++i) {
            double advance = pangoPoints(item->glyphs->glyphs[i].geometry.width);
            size_t byte = size_t(item->item->offset + item->glyphs->log_clusters[i]);
            if (byte < pieceOfByte.size() && pieceOfByte[byte] != UINT32_MAX) {
                size_t k = pieceOfByte[byte];
                widths[k] += advance;
                // A glyph right after the piece's last one (nothing lies
                // between them, so that span is the last one found).
                GlyphSpan* last = found.empty() ? nullptr : &found.back().second;
                if (last && found.back().first == k && last->item == itemIndex && last->first + last->count == i)
                    ++last->count;
                else
                    found.push_back({ k, { itemIndex, i, 1, x } });
            }
            x += advance;
        }
    }
    // The spans gathered piece by piece, each piece's in glyph order (a
    // left-to-right line has them so already).
    auto byPiece = [](const auto& a, const auto& b) { return a.first < b.first; };
    if (!std::is_sorted(found.begin(), found.end(), byPiece))
        std::stable_sort(found.begin(), found.end(), byPiece);
    std::vector<std::pair<size_t, size_t>>& spanRanges = m_spanRanges;
    spanRanges.assign(run.pieces.size(), { 0, 0 });
    shaped->spans.reserve(found.size());
    for (const auto& [k, span] : found) {
        if (spanRanges[k].second == 0)
            spanRanges[k].first = shaped->spans.size();
        ++spanRanges[k].second;
        shaped->spans.push_back(span);
    }
    for (size_t i = 0; i < run.pieces.size(); ++i) {
        auto [start, end] = run.pieces[i];
        if (end <= start || end > run.text.size())
            continue;
        uint32_t word = i < run.words.size() ? run.words[i] : kNoWord;
        if (word == kNoWord)
            word = addWord(std::string_view(run.text).substr(start, end - start), kNoRun);
        m_words[word].add(&in, Piece { shaped, widths[i], uint32_t(spanRanges[i].first), uint32_t(spanRanges[i].second) });
    }
}

void WebTextRuns::shapeWindow(const Run& run, uint32_t piece, InFont& in)
{
    if (run.windows.empty() || piece >= run.pieces.size() || run.words.size() != run.pieces.size()) {
        shape(run, in);
        return;
    }
    auto next = std::upper_bound(run.windows.begin(), run.windows.end(), piece);
    const size_t first = *(next - 1), last = next == run.windows.end() ? run.pieces.size() : *next;
    // The window's pieces as a run of their own, kept for the spaces'
    // texts, which are found within it.
    const size_t from = run.pieces[first].first, to = run.pieces[last - 1].second;
    if (from > to || to > run.text.size()) {
        shape(run, in);
        return;
    }
    auto window = std::make_unique<Run>();
    window->text = run.text.substr(from, to - from);
    for (size_t i = first; i < last; ++i) {
        auto [start, end] = run.pieces[i];
        window->pieces.emplace_back(std::clamp(start, from, to) - from, std::clamp(end, from, to) - from);
        window->words.push_back(run.words[i]);
    }
    shape(*window, in);
    m_alone.push_back(std::move(window));
}

const WebTextRuns::Piece& WebTextRuns::piece(std::string_view text, const Font& font, bool drawn)
{
    // A text that came in no run (a button's caption) is shaped in the
    // stream-safe format too; a piece of a run is in it already.
    std::string safe;
    if (!platform::StreamSafeText::isStreamSafe(text)) {
        safe = TextLayout::shapedText(text);
        text = safe;
    }
    InFont& in = inFont(font);
    uint32_t word = findWord(text, wordHash(text));
    if (word != kNoWord) {
        if (const Piece* found = m_words[word].in(&in))
            return *found;
        // A space is as wide in any run, and the first run that holds one
        // may be a long one never drawn in this font (a page's style
        // sheet, whose text litehtml splits like any other): measured on
        // its own.
        if (m_words[word].run != kNoRun && !isSpace(text)) {
            const Run& run = *m_runs[m_words[word].run];
            if (drawn)
                shapeWindow(run, m_words[word].pieceInRun, in);
            else
                shape(run, in);
            if (const Piece* found = m_words[word].in(&in))
                return *found;
        }
    }
    // Not from a run: a run of its own, kept for its text.
    auto alone = std::make_unique<Run>();
    alone->text = std::string(text);
    alone->pieces = { { 0, text.size() } };
    if (word == kNoWord)
        word = addWord(alone->text, kNoRun);
    alone->words = { word };
    shape(*alone, in);
    m_alone.push_back(std::move(alone));
    return *m_words[word].in(&in);
}

double WebTextRuns::width(std::string_view text, const Font& font)
{
    if (text.empty())
        return 0;
    if (auto* record = runsMeasure().record)
        record->push_back({ false, std::string(text), font });
    return piece(text, font).width;
}

void WebTextRuns::draw(cairo_t* cr, std::string_view text, const Font& font, Point topLeft, const Color& color)
{
    if (text.empty())
        return;
    const Piece& p = piece(text, font, true);
    // The piece's glyphs, span by span, each drawn where it lies in the run
    // minus where the piece begins; a span is a window on its item's glyphs.
    const GlyphSpan* spans = p.shaped->spans.data() + p.firstSpan;
    const GlyphSpan* spansEnd = spans + p.spanCount;
    double left = INFINITY;
    for (const GlyphSpan* span = spans; span != spansEnd; ++span)
        left = std::min(left, span->x);
    for (const GlyphSpan& span : std::span(spans, spansEnd)) {
        if (span.item >= p.shaped->items.size())
            break;
        PangoGlyphItem* item = p.shaped->items[span.item];
        if (span.first + span.count > item->glyphs->num_glyphs)
            continue;
        const PangoGlyphInfo* infos = item->glyphs->glyphs + span.first;
        double baseX = topLeft.x + span.x - left, baseY = topLeft.y + p.shaped->baseline;
        // Glyphs cairo draws as they are, placed as Pango's renderer places
        // them; a missing glyph (drawn as a box) goes through Pango.
        bool plain = PANGO_IS_CAIRO_FONT(item->item->analysis.font);
        for (int i = 0; plain && i < span.count; ++i)
            plain = !(infos[i].glyph & PANGO_GLYPH_UNKNOWN_FLAG);
        cairo_scaled_font_t* scaled = plain ? pango_cairo_font_get_scaled_font(PANGO_CAIRO_FONT(item->item->analysis.font)) : nullptr;
        if (scaled && cairo_scaled_font_status(scaled) == CAIRO_STATUS_SUCCESS) {
            Pending& pending = *m_pending;
            // One call per line: cairo composites the glyphs of a call
            // through a mask as large as their bounds once they overlap
            // that box, which words of several lines always do.
            if (pending.cr != cr || pending.font != scaled || !(pending.color == color)
                || (!pending.glyphs.empty() && pending.baseline != baseY)) {
                flush();
                // Held until the words are drawn, so that a context let go
                // before a flush is never drawn on after it is freed.
                pending.cr = cairo_reference(cr);
                pending.font = cairo_scaled_font_reference(scaled);
                pending.color = color;
            }
            pending.baseline = baseY;
            double gx = 0;
            for (int i = 0; i < span.count; ++i) {
                if (infos[i].glyph != PANGO_GLYPH_EMPTY)
                    pending.glyphs.push_back({ infos[i].glyph, baseX + pangoPoints(gx + infos[i].geometry.x_offset),
                        baseY + pangoPoints(infos[i].geometry.y_offset) });
                gx += infos[i].geometry.width;
            }
            continue;
        }
        flush();
        PangoGlyphString window {};
        window.num_glyphs = span.count;
        window.glyphs = item->glyphs->glyphs + span.first;
        window.log_clusters = item->glyphs->log_clusters + span.first;
        cairo_save(cr);
        cairo_set_source_rgba(cr, color.r, color.g, color.b, color.a);
        cairo_move_to(cr, baseX, baseY);
        pango_cairo_show_glyph_string(cr, item->item->analysis.font, &window);
        cairo_restore(cr);
    }
}

} // namespace ui
