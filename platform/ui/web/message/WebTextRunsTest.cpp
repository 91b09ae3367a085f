#include "platform/ui/web/message/WebTextRuns.h"

#include "platform/foundation/StreamSafeText.h"
#include "platform/ui/core/SurfaceBytesTestSupport.h"
#include "platform/ui/text/RepeatedText.h"
#include "platform/ui/text/TextLayout.h"

#include <cairo.h>
#include <gtest/gtest.h>
#include <unicode/brkiter.h>
#include <unicode/uchar.h>
#include <unicode/utext.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <string_view>
#include <pango/pangocairo.h>

namespace ui {
namespace {

// "Hello 世界，你好 world" as the page's engine splits it: words at the
// line-break opportunities, spaces on their own.
struct Sample {
    std::string text = "Hello 世界，你好 world";
    std::vector<std::pair<size_t, size_t>> pieces { { 0, 5 }, { 5, 6 }, { 6, 9 }, { 9, 15 }, { 15, 18 }, { 18, 21 }, { 21, 22 }, { 22, 27 } };
    std::string piece(size_t i) const { return text.substr(pieces[i].first, pieces[i].second - pieces[i].first); }
};

double isolatedWidth(const std::string& text, const Font& font)
{
    TextStyle style;
    style.font = font;
    style.numberOfLines = 1;
    return TextLayout(text, style, { 0, 0 }).size().width;
}

TEST(WebTextRunsTest, ARunIsShapedOncePerFontAndItsWordsMeasureAsAlone)
{
    Sample sample;
    WebTextRuns runs;
    runs.addRun(sample.text, sample.pieces);
    const Font regular = Font::systemFontOfSize(16), bold = Font::boldSystemFontOfSize(22);
    for (const Font& font : { regular, bold }) {
        double total = 0;
        for (size_t i = 0; i < sample.pieces.size(); ++i) {
            SCOPED_TRACE(sample.piece(i));
            double width = runs.width(sample.piece(i), font);
            EXPECT_GT(width, 0);
            EXPECT_NEAR(width, isolatedWidth(sample.piece(i), font), 0.5);
            total += width;
        }
        EXPECT_NEAR(total, isolatedWidth(sample.text, font), 0.5) << "the pieces make up the run";
    }
    EXPECT_EQ(runs.layoutCount(), 2u) << "one layout per run and font";

    // Text that came in no run is laid out on its own, once.
    EXPECT_NEAR(runs.width("TRANSFORMED", regular), isolatedWidth("TRANSFORMED", regular), 0.01);
    runs.width("TRANSFORMED", regular);
    EXPECT_EQ(runs.layoutCount(), 3u);
    EXPECT_EQ(runs.width("", regular), 0);
}

// The page's white space is measured as " " in the font of the text around
// it; the first run holding a space may be a page's whole style sheet.
TEST(WebTextRunsTest, ASpaceIsMeasuredWithoutShapingTheRunsThatHoldOne)
{
    const std::string sheet = "body { margin: 0; padding: 12px 15px; color: #333333; }";
    std::vector<std::pair<size_t, size_t>> pieces;
    for (size_t i = 0; i < sheet.size();) {
        size_t end = sheet[i] == ' ' ? i + 1 : std::min(sheet.find(' ', i), sheet.size());
        pieces.emplace_back(i, end);
        i = end;
    }
    Sample sample;
    WebTextRuns runs;
    runs.addRun(sheet, pieces);
    runs.addRun(sample.text, sample.pieces);
    const Font font = Font::systemFontOfSize(16);
    // A separator stands as wide as a space, as it does within a run.
    for (std::string space : { " ", "\n", " \t " }) {
        SCOPED_TRACE(space);
        EXPECT_NEAR(runs.width(space, font), isolatedWidth(std::string(space.size(), ' '), font), 0.01);
    }
    EXPECT_EQ(runs.layoutCount(), 3u) << "each white space on its own, no run shaped";
    EXPECT_NEAR(runs.width(" ", font), isolatedWidth(" ", font), 0.01);
    EXPECT_EQ(runs.layoutCount(), 3u) << "measured once";

    // The sheet is shaped when a word of its own is asked for, not before.
    EXPECT_NEAR(runs.width("body", font), isolatedWidth("body", font), 0.5);
    EXPECT_EQ(runs.layoutCount(), 4u);

    // A run's words still come from the run.
    EXPECT_NEAR(runs.width(sample.piece(2), font), isolatedWidth(sample.piece(2), font), 0.5);
    EXPECT_EQ(runs.layoutCount(), 5u);

    // In a font a run is shaped in first, its space is found there.
    const Font bold = Font::boldSystemFontOfSize(16);
    runs.width(sample.piece(0), bold);
    EXPECT_NEAR(runs.width(" ", bold), isolatedWidth(" ", bold), 0.01);
    EXPECT_EQ(runs.layoutCount(), 6u);
}

TEST(WebTextRunsTest, APieceDrawsItsOwnGlyphsWhereItIsPut)
{
    Sample sample;
    WebTextRuns runs;
    runs.addRun(sample.text, sample.pieces);
    const Font font = Font::systemFontOfSize(20);
    const std::string word = sample.piece(2); // 世界
    double width = runs.width(word, font);

    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 120, 40);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    runs.draw(cr, word, font, { 30, 5 }, Color::black());
    runs.flush();
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    auto inked = [&](int x0, int x1) {
        int count = 0;
        for (int y = 0; y < 40; ++y) {
            auto* row = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(surface) + y * cairo_image_surface_get_stride(surface));
            for (int x = x0; x < x1; ++x)
                count += (row[x] & 0xff) < 128;
        }
        return count;
    };
    EXPECT_GT(inked(30, 30 + int(width)), 40) << "the two characters";
    EXPECT_EQ(inked(0, 29), 0) << "nothing of the words before it";
    EXPECT_EQ(inked(32 + int(width), 120), 0) << "nothing of the words after it";
    cairo_surface_destroy(surface);
}

// A line of `white-space: pre` of 64,000 characters, of which the screen
// shows a few words: drawing them shapes the window of the line around
// them, not the line, and they look as they do shaped within the line. A
// width asked is measured within the whole line.
TEST(WebTextRunsTest, ALongLineIsShapedForDrawingOnlyAroundTheWordsDrawn)
{
    std::string text;
    std::vector<std::pair<size_t, size_t>> pieces;
    for (int i = 0; text.size() < 64'000; ++i) {
        const std::string word = "w" + std::to_string(100000 + i);
        pieces.emplace_back(text.size(), text.size() + word.size());
        text += word;
        pieces.emplace_back(text.size(), text.size() + 1);
        text += ' ';
    }
    const Font font = Font::systemFontOfSize(14);
    const size_t from = pieces.size() / 2;
    auto drawWords = [&](WebTextRuns& runs) {
        return surfaceBytes(400, 40, [&](cairo_t* cr) {
            double x = 2;
            for (size_t i = from; i < from + 20; i += 2) {
                const std::string word = text.substr(pieces[i].first, pieces[i].second - pieces[i].first);
                runs.draw(cr, word, font, { x, 5 }, Color::black());
                x += 38;
            }
            runs.flush();
        });
    };
    WebTextRuns drawnOnly;
    drawnOnly.addRun(text, pieces);
    auto windowed = drawWords(drawnOnly);
    EXPECT_LE(drawnOnly.shapedBytes(), 2 * WebTextRuns::kShapeWindowBytes);
    EXPECT_GE(drawnOnly.layoutCount(), 1u);

    WebTextRuns measured;
    measured.addRun(text, pieces);
    measured.width(text.substr(pieces[from].first, pieces[from].second - pieces[from].first), font);
    EXPECT_EQ(measured.shapedBytes(), text.size());
    EXPECT_TRUE(drawWords(measured) == windowed);
    EXPECT_EQ(measured.layoutCount(), 1u);
}

// Every piece drawn where the one before it ends makes, byte for byte, the
// picture Pango's own renderer makes of the whole run as one line: the
// glyphs a piece hands to cairo are the run's, placed as Pango places them.
TEST(WebTextRunsTest, PiecesDrawnSideBySideAreTheRunAsPangoDrawsIt)
{
    Sample sample;
    sample.text += " مرحبا abc";
    sample.pieces.push_back({ 27, 28 });
    sample.pieces.push_back({ 28, 38 });
    sample.pieces.push_back({ 38, 39 });
    sample.pieces.push_back({ 39, 42 });
    const Font font = Font::systemFontOfSize(18);
    auto picture = [&](const std::function<void(cairo_t*)>& draw) {
        return surfaceBytes(400, 40, [&](cairo_t* cr) {
            cairo_scale(cr, 1.5, 1.5);
            draw(cr);
        });
    };
    WebTextRuns runs;
    runs.addRun(sample.text, sample.pieces);
    auto pieces = picture([&](cairo_t* cr) {
        double x = 4;
        for (size_t i = 0; i < 8; ++i) {
            runs.draw(cr, sample.piece(i), font, { x, 2 }, Color::black());
            x += runs.width(sample.piece(i), font);
        }
        runs.flush();
    });
    auto whole = picture([&](cairo_t* cr) {
        PangoLayout* layout = pango_layout_new(TextLayout::pangoContext());
        pango_layout_set_font_description(layout, font.pangoDescription());
        std::string first = sample.text.substr(0, 27);
        pango_layout_set_text(layout, first.data(), int(first.size()));
        cairo_set_source_rgba(cr, 0, 0, 0, 1);
        cairo_move_to(cr, 4, 2 + pango_layout_get_baseline(layout) / double(PANGO_SCALE));
        pango_cairo_show_layout_line(cr, pango_layout_get_line_readonly(layout, 0));
        g_object_unref(layout);
    });
    EXPECT_TRUE(pieces == whole);
    // Right-to-left words draw their own glyphs too.
    auto arabic = picture([&](cairo_t* cr) {
        runs.draw(cr, sample.piece(9), font, { 4, 2 }, Color::black());
        runs.flush();
    });
    auto blank = picture([](cairo_t*) {});
    EXPECT_FALSE(arabic == blank);
}

// A run is shaped as a Pango layout shapes it as one line: the same line
// in either direction, the same glyphs, baseline and widths. Each text's
// words and spaces are drawn where the line puts them (right to left in a
// right-to-left line) and make, byte for byte, Pango's picture of it.
TEST(WebTextRunsTest, ARunIsShapedAsPangoLaysItOutInEitherDirection)
{
    struct Case {
        const char* name;
        std::string text;
        bool rightToLeft;
    };
    const Case cases[] = {
        { "Chinese and Latin", "怀孕的 前三个月 是宝宝 器官发育", false },
        { "kerning and ligatures", "AVAST To Wa office ffi", false },
        { "leading neutral characters", "3280 ·阅读 12px", false },
        { "Arabic", "مرحبا بالعالم الجميل", true },
        { "Hebrew", "שלום עולם טוב", true },
    };
    const Font font = Font::systemFontOfSize(17);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::pair<size_t, size_t>> pieces;
        for (size_t i = 0; i < c.text.size();) {
            size_t end = c.text[i] == ' ' ? i + 1 : std::min(c.text.find(' ', i), c.text.size());
            pieces.emplace_back(i, end);
            i = end;
        }
        WebTextRuns runs;
        runs.addRun(c.text, pieces);
        PangoLayout* layout = pango_layout_new(TextLayout::pangoContext());
        pango_layout_set_font_description(layout, font.pangoDescription());
        pango_layout_set_text(layout, c.text.data(), int(c.text.size()));
        PangoRectangle logical;
        pango_layout_get_extents(layout, nullptr, &logical);
        const double lineWidth = logical.width / double(PANGO_SCALE);
        double total = 0;
        for (auto [start, end] : pieces)
            total += runs.width(std::string_view(c.text).substr(start, end - start), font);
        EXPECT_NEAR(total, lineWidth, 0.01);
        EXPECT_EQ(pango_layout_get_direction(layout, 0) == PANGO_DIRECTION_RTL, c.rightToLeft);

        auto picture = [&](const std::function<void(cairo_t*)>& draw) {
            return surfaceBytes(500, 40, [&](cairo_t* cr) {
                cairo_scale(cr, 1.5, 1.5);
                draw(cr);
            });
        };
        auto words = picture([&](cairo_t* cr) {
            double x = c.rightToLeft ? 4 + lineWidth : 4;
            for (auto [start, end] : pieces) {
                std::string_view piece = std::string_view(c.text).substr(start, end - start);
                double width = runs.width(piece, font);
                if (c.rightToLeft)
                    x -= width;
                runs.draw(cr, piece, font, { x, 2 }, Color::black());
                if (!c.rightToLeft)
                    x += width;
            }
            runs.flush();
        });
        auto whole = picture([&](cairo_t* cr) {
            cairo_set_source_rgba(cr, 0, 0, 0, 1);
            cairo_move_to(cr, 4, 2 + pango_layout_get_baseline(layout) / double(PANGO_SCALE));
            pango_cairo_show_layout_line(cr, pango_layout_get_line_readonly(layout, 0));
        });
        EXPECT_TRUE(words == whole);
        g_object_unref(layout);
    }
}


// A text is split into words at the line-break opportunities and into
// spaces one character each; a word longer than kLongWord characters breaks
// between any two characters (never inside one), so that even a word of
// megabytes wraps within a line.
TEST(WebTextRunsTest, TextIsSplitIntoWordsAndSpacesAndALongWordIntoItsCharacters)
{
    const std::string word64(WebTextRuns::kLongWord, 'a');
    struct Case {
        const char* name;
        std::string text;
        std::vector<std::string> words; // the first few
        size_t wordCount;
        size_t spaceCount;
    };
    const std::vector<Case> cases {
        { "Chinese and Latin", "Hello 世界，你好 world", { "Hello", "世", "界，", "你", "好", "world" }, 6, 2 },
        { "white space only", " \n\t", {}, 0, 3 },
        { "a word of kLongWord letters", word64 + " x", { word64, "x" }, 2, 1 },
        { "one letter more", "a" + word64, { "a", "a" }, WebTextRuns::kLongWord + 1, 0 },
        { "accented letters", repeatedText("e\u0301", 100), { "e\u0301", "e\u0301" }, 100, 0 },
        { "family emoji", repeatedText("\U0001F468\u200D\U0001F469\u200D\U0001F467", 70),
            { "\U0001F468\u200D\U0001F469\u200D\U0001F467" }, 70, 0 },
        { "a word of 300,000 letters", std::string(300000, 'x') + " end", { "x", "x" }, 300001, 1 },
        { "malformed bytes", "ab\xFF\xFE" "cd", { "ab\uFFFD\uFFFD" "cd" }, 1, 0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WebTextRuns runs;
        std::vector<std::string> words;
        size_t spaces = 0;
        std::string joined;
        runs.split(c.text, [&](const char* w) { words.emplace_back(w); joined += w; },
            [&](const char* w) { ++spaces; joined += w; });
        EXPECT_EQ(words.size(), c.wordCount);
        EXPECT_EQ(spaces, c.spaceCount);
        for (size_t i = 0; i < c.words.size() && i < words.size(); ++i) {
            EXPECT_EQ(words[i], c.words[i]) << i;
        }
        if (c.text.find('\xFF') == std::string::npos) {
            EXPECT_EQ(joined, c.text) << "the pieces make up the text";
        }
        // Every word measures within its run.
        const Font font = Font::systemFontOfSize(16);
        if (!words.empty()) {
            EXPECT_GT(runs.width(words.front(), font), 0);
        }
    }
}


// A character of tens of thousands of marks is put in the stream-safe
// format before it is split or shaped: a joiner before every 31st mark in
// a row, and the long word broken after each joiner, so that no piece (and
// no cluster shaped) holds more than 30 marks.
TEST(WebTextRunsTest, ACharacterOfManyMarksIsSplitAndShapedInTheStreamSafeFormat)
{
    const std::string acute = "\u0301", joiner(platform::StreamSafeText::kJoiner);
    const std::string text = "a" + repeatedText(acute, 99000);
    WebTextRuns runs;
    std::vector<std::string> words;
    std::string joined;
    runs.split(text, [&](const char* w) { words.emplace_back(w); joined += w; }, [&](const char*) { ADD_FAILURE(); });
    EXPECT_EQ(joined, platform::StreamSafeText::format(text));
    size_t joiners = 0;
    for (size_t at = joined.find(joiner); at != std::string::npos; at = joined.find(joiner, at + 1))
        ++joiners;
    EXPECT_EQ(joiners, (99000 - 1) / platform::StreamSafeText::kMaxMarks);
    ASSERT_EQ(words.size(), joiners + 1);
    EXPECT_EQ(words.front(), "a" + repeatedText(acute, 30) + joiner);
    for (const auto& word : words)
        EXPECT_LE(word.size(), 1 + 30 * acute.size() + joiner.size());
    const Font font = Font::systemFontOfSize(16);
    for (const auto& word : words)
        EXPECT_GE(runs.width(word, font), 0);
    EXPECT_EQ(runs.layoutCount(), 1u);

    // A text that came in no run (a button's caption) is shaped in the
    // format too, as one word with its formatted self.
    const std::string caption = "b" + repeatedText(acute, 5000);
    const double width = runs.width(caption, font);
    EXPECT_EQ(runs.width(platform::StreamSafeText::format(caption), font), width);
    EXPECT_EQ(runs.layoutCount(), 2u);
}

// Chinese and Latin text is mostly broken without ICU; the words and
// spaces must be those ICU's line breaks give, for every text of up to
// three characters drawn from the characters broken so (and a few that are
// not, so that texts mixing both are split by ICU as a whole), and for
// longer texts drawn at random.
TEST(WebTextRunsTest, WordsEndAtTheLineBreaksOfICU)
{
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> lines(icu::BreakIterator::createLineInstance(icu::Locale("zh"), status));
    ASSERT_TRUE(U_SUCCESS(status));
    // ICU's words and spaces: a word ends at each break, less the white
    // space it ends with, which is a space per character.
    auto icuPieces = [&](const std::string& text) {
        std::vector<std::string> pieces;
        UErrorCode error = U_ZERO_ERROR;
        UText utext = UTEXT_INITIALIZER;
        utext_openUTF8(&utext, text.data(), int64_t(text.size()), &error);
        lines->setText(&utext, error);
        const char* bytes = text.data();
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
            if (wordEnd > start)
                pieces.push_back("w:" + text.substr(size_t(start), size_t(wordEnd - start)));
            for (int32_t i = wordEnd; i < end;) {
                int32_t at = i;
                U8_FWD_1(bytes, i, end);
                pieces.push_back("s:" + text.substr(size_t(at), size_t(i - at)));
            }
        }
        utext_close(&utext);
        return pieces;
    };
    auto splitPieces = [](const std::string& text) {
        std::vector<std::string> pieces;
        WebTextRuns runs;
        runs.split(text, [&](const char* w) { pieces.push_back(std::string("w:") + w); },
            [&](const char* s) { pieces.push_back(std::string("s:") + s); });
        return pieces;
    };
    const std::vector<std::string> alphabet {
        "a", "Z", "0", "9", " ", "\n", "中", "龥", "㐀", "·",
        "，", "。", "、", "）", "》", "」", "』", "】", "（", "《", "「", "『", "【",
        "！", "？", "：", "；", "…", "—",
        // broken by ICU
        "“", "”", ".", "-", "(", "\t", "か", "ー", "～", "\u3000",
    };
    std::vector<std::string> texts { "" };
    for (size_t length = 1, from = 0; length <= 3; ++length) {
        const size_t to = texts.size();
        for (size_t i = from; i < to; ++i)
            for (const auto& c : alphabet)
                texts.push_back(texts[i] + c);
        from = to;
    }
    std::mt19937 random(20261216);
    for (int i = 0; i < 4000; ++i) {
        std::string text;
        for (size_t n = 4 + random() % 20; n > 0; --n)
            text += alphabet[random() % (i % 2 ? alphabet.size() : 29)];
        texts.push_back(text);
    }
    size_t mismatches = 0;
    for (const auto& text : texts) {
        if (text.empty() || splitPieces(text) == icuPieces(text))
            continue;
        if (++mismatches <= 5)
            ADD_FAILURE() << "split differently from ICU: \"" << text << "\"";
    }
    EXPECT_EQ(mismatches, 0u);
}

} // namespace
} // namespace ui
