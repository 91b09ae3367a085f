#include "platform/ui/text/RichLabel.h"

#include "platform/ui/core/SurfaceBytesTestSupport.h"
#include "platform/ui/core/ViewSnapshot.h"
#include "platform/ui/text/PangoUnits.h"

#include <pango/pangocairo.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>

namespace ui {
namespace {

// A red square picture for every "[#...]" code.
std::shared_ptr<const TextExpression> squares()
{
    auto red = Image::imageWithColor(1, 0, 0, 1, { 10, 10 }, 2);
    return std::make_shared<TextExpression>(TextExpression { *platform::Regex::make("\\[#(.*?)\\]"),
        [red](const platform::Regex::Match& m) -> std::shared_ptr<const Image> { return m.textAt(1) == "x" ? red : nullptr; } });
}

int redPixels(const Image& image)
{
    int n = 0;
    for (int y = 0; y < image.pixelHeight(); ++y)
        for (int x = 0; x < image.pixelWidth(); ++x) {
            auto p = image.pixelAt(x, y);
            n += p.a > 200 && p.r > 200 && p.g < 60 && p.b < 60;
        }
    return n;
}

TEST(RichLabelTest, ExpressionMatchesBecomeOnePictureEachAndKeepTheirCharacters)
{
    auto label = View::make<RichLabel>(Rect { 0, 0, 300, 30 });
    label->setFont(Font::systemFontOfSize(15));
    label->setText("好[#x]好");
    double plain = label->sizeThatFits({ 0, 0 }).width;
    label->setExpression(squares());
    EXPECT_EQ(label->text(), "好[#x]好"); // the characters stay
    double pictured = label->sizeThatFits({ 0, 0 }).width;
    double side = Font::systemFontOfSize(15).ascender() + Font::systemFontOfSize(15).descender();
    double twoChars = RichLabel(Rect {}).sizeThatFits({}).width; // empty: 0
    EXPECT_EQ(twoChars, 0);
    // The code's five characters shrink to one picture of the line's height.
    EXPECT_LT(pictured, plain);
    label->setText("好好");
    EXPECT_NEAR(pictured - label->sizeThatFits({ 0, 0 }).width, side, 0.5);

    label->setText("好[#x]好");
    auto shot = snapshotView(*label, 2);
    EXPECT_GT(redPixels(*shot), 100);
    // An unknown name stays text.
    label->setText("好[#y]好");
    EXPECT_NEAR(label->sizeThatFits({ 0, 0 }).width, plain, 0.5);
    EXPECT_EQ(redPixels(*snapshotView(*label, 2)), 0);
}

TEST(RichLabelTest, CharacterUnderAPointIsFoundOnlyOnItsGlyph)
{
    auto label = View::make<RichLabel>(Rect { 0, 0, 200, 40 });
    label->setFont(Font::systemFontOfSize(20));
    label->setText("abc宝宝");
    const TextLayout& layout = label->layoutForBounds();
    Point offset = label->textOffsetForUsedSize(layout.size());
    EXPECT_GT(offset.y, 0); // centred vertically
    double h = layout.size().height;
    EXPECT_EQ(layout.byteIndexAtPoint({ 1, h / 2 }), 0u);
    // "宝" starts after three ASCII bytes; the second one at byte 6.
    double right = layout.size().width;
    EXPECT_EQ(layout.byteIndexAtPoint({ right - 1, h / 2 }), 6u);
    EXPECT_EQ(layout.byteIndexAtPoint({ right + 5, h / 2 }), std::nullopt);
    EXPECT_EQ(layout.byteIndexAtPoint({ 1, h + 5 }), std::nullopt);
}

TEST(RichLabelTest, PlainTextForgetsTheLastAttributedText)
{
    auto label = View::make<RichLabel>(Rect { 0, 0, 200, 40 });
    label->setAttributedText(AttributedString("甲"));
    ASSERT_TRUE(label->lastAttributedText());
    label->setText("乙");
    EXPECT_FALSE(label->lastAttributedText());
    EXPECT_EQ(label->text(), "乙");
}

// A label measured to fit its width draws with the layout it measured when
// its frame holds every line: the picture is the one a label never measured
// draws, also when the frame is too low for the lines and cuts them.
TEST(RichLabelTest, AMeasuredLabelDrawsAsOneNeverMeasured)
{
    struct Case {
        const char* name;
        TextAlignment alignment;
        int lines;
        double heightLess; // the frame's height below the measured one
    };
    const Case cases[] = {
        { "left, any lines, the measured height", TextAlignment::Left, 0, 0 },
        { "centred, any lines, the measured height", TextAlignment::Center, 0, 0 },
        { "right, two lines at most", TextAlignment::Right, 2, 0 },
        { "natural, a frame too low for the lines", TextAlignment::Natural, 0, 12 },
    };
    const std::string text = "宝宝八个月了[#x]，晚上总是醒好几次，正常吗？Week 12 check-up: 一切 normal，放心了[#x]";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto make = [&] {
            auto label = View::make<RichLabel>();
            label->setFont(Font::systemFontOfSize(15));
            label->setNumberOfLines(c.lines);
            label->setTextAlignment(c.alignment);
            label->setExpression(squares());
            label->setText(text);
            return label;
        };
        auto measured = make();
        const Size fits = measured->sizeThatFits({ 150, 0 });
        ASSERT_GT(fits.height, 30);
        const Rect frame { 0, 0, 150, fits.height - c.heightLess };
        measured->setFrame(frame);
        auto fresh = make();
        fresh->setFrame(frame);
        EXPECT_EQ(measured->layoutForBounds().lineCount(), fresh->layoutForBounds().lineCount());
        EXPECT_EQ(measured->layoutForBounds().isTruncated(), fresh->layoutForBounds().isTruncated());
        EXPECT_TRUE(samePixels(*snapshotView(*measured, 2, true), *snapshotView(*fresh, 2, true)));
        // Measured again at another width, then drawn in the first frame.
        measured->sizeThatFits({ 90, 0 });
        measured->setFrame(frame);
        EXPECT_TRUE(samePixels(*snapshotView(*measured, 2, true), *snapshotView(*fresh, 2, true)));
    }
}

// A label given again the text and style it shows keeps its laid-out
// lines; every change of text or style must still show as a fresh label
// made with the result would.
TEST(RichLabelTest, GivenAgainWhatItShowsItKeepsItsLinesAndAnyChangeIsDrawn)
{
    const std::string text = "宝宝八个月了[#x]，晚上总是醒好几次，正常吗？";
    struct Change {
        const char* name;
        std::function<void(RichLabel&)> apply;
    };
    const Change changes[] = {
        { "the same text and style again", [&](RichLabel& l) { l.setText(text); l.setFont(Font::systemFontOfSize(15)); } },
        { "another text", [](RichLabel& l) { l.setText("今天带宝宝去打疫苗[#x]"); } },
        { "another alignment", [](RichLabel& l) { l.setTextAlignment(TextAlignment::Right); } },
        { "another colour", [](RichLabel& l) { l.setTextColor(Color::rgb(200, 30, 30)); } },
        { "one line at most", [](RichLabel& l) { l.setNumberOfLines(1); } },
        { "another font", [](RichLabel& l) { l.setFont(Font::systemFontOfSize(18)); } },
    };
    auto make = [&] {
        auto label = View::make<RichLabel>(Rect { 0, 0, 150, 80 });
        label->setFont(Font::systemFontOfSize(15));
        label->setExpression(squares());
        label->setText(text);
        return label;
    };
    for (const auto& c : changes) {
        SCOPED_TRACE(c.name);
        auto shown = make();
        shown->sizeThatFits({ 150, 0 });
        snapshotView(*shown, 2, true);
        c.apply(*shown);
        auto fresh = make();
        c.apply(*fresh);
        EXPECT_EQ(shown->sizeThatFits({ 150, 0 }), fresh->sizeThatFits({ 150, 0 }));
        EXPECT_TRUE(samePixels(*snapshotView(*shown, 2, true), *snapshotView(*fresh, 2, true)));
    }
}

TEST(TextLayoutBreaks, ASpanThatAllowsNoBreaksMovesWholeToTheNextLine)
{
    TextStyle style;
    style.font = Font::systemFontOfSize(15);
    std::string text = "aaaa bbbbbbbb";
    double w = TextLayout::measure(std::string("aaaa bbbb"), style, { 0, 0 }).width;
    // Character wrapping inside the long word when nothing forbids it...
    AttributedString plain(text);
    TextLayout free(plain, TextStyle { style.font, style.color, style.alignment, LineBreakMode::ByCharWrapping, 0, 0, true }, { w, 0 });
    ASSERT_EQ(free.lineCount(), 2);
    EXPECT_NE(free.byteIndexAtPoint({ 1, free.size().height * 3 / 4 }), 5u);
    // ... and the word kept whole when its span allows no breaks.
    AttributedString kept(text);
    TextAttributes noBreaks;
    noBreaks.allowsLineBreaks = false;
    kept.addAttributes(noBreaks, { 5, 8 });
    TextLayout whole(kept, TextStyle { style.font, style.color, style.alignment, LineBreakMode::ByCharWrapping, 0, 0, true }, { w, 0 });
    ASSERT_EQ(whole.lineCount(), 2);
    EXPECT_EQ(whole.byteIndexAtPoint({ 1, whole.size().height * 3 / 4 }), 5u);
}

std::vector<unsigned char> drawnBytes(const AttributedString& text, const TextStyle& style)
{
    TextLayout layout(text, style, { 200, 0 });
    return ui::surfaceBytes(200, 40, [&](cairo_t* cr) { layout.draw(cr, { 0, 0 }, Color::black()); });
}

// Equal colours side by side go to Pango as one; a colour laid over them
// and one laid over a colour between two equal ones still win where they
// lie. The layered text draws
// exactly as the same colours given character by character.
TEST(TextLayoutColours, LayeredAndAdjacentColoursDrawAsGivenPerCharacter)
{
    TextStyle style;
    style.font = Font::systemFontOfSize(15);
    const Color red(1, 0, 0), blue(0, 0, 1), green(0, 0.6, 0);
    const std::string text = "abcdefghijklmnop";
    AttributedString layered(text);
    layered.setForegroundColor(red, { 0, 4 });
    layered.setForegroundColor(red, { 4, 4 });
    layered.setForegroundColor(blue, { 6, 4 });
    layered.setForegroundColor(red, { 10, 2 });
    layered.setForegroundColor(green, { 11, 1 });
    layered.setForegroundColor(red, { 12, 2 });
    // Per character: red a-f, blue g-j, red k, green l, red m-n, black o-p.
    const Color perCharacter[] = { red, red, red, red, red, red, blue, blue, blue, blue, red, green, red, red };
    AttributedString plain(text);
    for (size_t i = 0; i < std::size(perCharacter); ++i)
        plain.setForegroundColor(perCharacter[i], { i, 1 });
    EXPECT_TRUE(drawnBytes(layered, style) == drawnBytes(plain, style));
}

// What a layout of `text` at `width` draws on a surface of that width, with
// `defaultColor` for characters without a colour of their own.
std::vector<unsigned char> drawnAtWidth(const AttributedString& text, const TextStyle& style, int width, const Color& defaultColor)
{
    TextLayout layout(text, style, { double(width), 0 });
    const int height = int(std::ceil(layout.size().height)) + 2;
    return ui::surfaceBytes(width, height, [&](cairo_t* cr) { layout.draw(cr, { 0, 0 }, defaultColor); });
}

// The same, for a text taller than one cairo surface may be: the drawing in
// bands of at most 16,000 pixels, one after the other.
std::vector<std::vector<unsigned char>> drawnInBandsAtWidth(const AttributedString& text, const TextStyle& style, int width,
    const Color& defaultColor)
{
    TextLayout layout(text, style, { double(width), 0 });
    const int height = int(std::ceil(layout.size().height)) + 2;
    constexpr int kBand = 16000;
    std::vector<std::vector<unsigned char>> bands;
    for (int top = 0; top < height; top += kBand)
        bands.push_back(ui::surfaceBytes(width, std::min(kBand, height - top),
            [&](cairo_t* cr) { layout.draw(cr, { 0, -double(top) }, defaultColor); }));
    return bands;
}

// A label's text: its font and colour over the whole text, pictures, and
// link colours. The layout gives the whole-text font and colour to Pango
// only when they change something; it draws, at every width, exactly as
// the same text whose font and colour come in two halves (which Pango is
// given as attributes), whatever default colour it is drawn with, and
// pictures that come one after another draw each in its place.
TEST(TextLayoutColours, TheWholeTextsFontAndColourDrawAsGivenToPango)
{
    const Font font = Font::systemFontOfSize(15);
    const Color grey = Color::rgb(85, 85, 85), linkColor(0.061, 0.515, 0.862);
    const auto red = Image::imageWithColor(1, 0, 0, 1, { 10, 10 }, 2);
    const auto green = Image::imageWithColor(0, 0.8, 0, 1, { 10, 10 }, 2);
    const std::string text = "宝宝[#a][#b][#a]睡得好 www.example.com/x 好[#b]。abc def[#a]";
    auto build = [&](bool halves) {
        TextAttributes base;
        base.font = font;
        base.foregroundColor = grey;
        AttributedString out(text, halves ? TextAttributes {} : base);
        if (halves) {
            // Split where the link starts: a colour that starts inside a
            // later span's range would be laid over it.
            size_t half = out.utf16Index(text.find("www."));
            out.addAttributes(base, { 0, half });
            out.addAttributes(base, { half, out.length() - half });
        }
        for (size_t i = text.find("[#"); i != std::string::npos; i = text.find("[#", i + 1)) {
            TextAttributes picture;
            picture.attachment = TextAttachment { text[i + 2] == 'a' ? red : green, { 0, -3, 15, 15 } };
            out.addAttributes(picture, { out.utf16Index(i), 4 });
        }
        TextAttributes link;
        link.foregroundColor = linkColor;
        link.allowsLineBreaks = false;
        size_t url = text.find("www.");
        out.addAttributes(link, { out.utf16Index(url), 17 });
        return out;
    };
    const AttributedString whole = build(false), halves = build(true);
    TextStyle style;
    style.font = font;
    style.color = grey;
    for (int width : { 40, 75, 120, 200, 400 })
        for (const Color& defaultColor : { grey, Color::black() }) {
            SCOPED_TRACE(width);
            EXPECT_TRUE(drawnAtWidth(whole, style, width, defaultColor) == drawnAtWidth(halves, style, width, defaultColor));
        }
    // The pictures are drawn (red and green both show).
    auto pixels = drawnAtWidth(whole, style, 400, grey);
    bool anyRed = false, anyGreen = false;
    for (size_t i = 0; i + 3 < pixels.size(); i += 4) {
        anyRed |= pixels[i + 2] > 200 && pixels[i + 1] < 60 && pixels[i] < 60;
        anyGreen |= pixels[i + 1] > 150 && pixels[i + 2] < 60 && pixels[i] < 60;
    }
    EXPECT_TRUE(anyRed);
    EXPECT_TRUE(anyGreen);
}

// A text of pictures ("[#…]" codes of odd and even lengths inside, each with
// a coloured link inside it, as the link label marks "#…"), links kept whole, and punctuation that may not
// start a line, laid out at widths from 30 to 300 points: the lines and
// sizes are those of Pango given the text as it is, a shape per picture and
// a no-break attribute per picture and per link (what the layout gave before
// it joined the pictures' insides and left out what they hide). Below two
// characters' width Pango breaks inside words, where the order it is given
// the attributes in decides; that case is left out.
void expectPicturesBreakAsBefore(int repeats, double from, double to, double step)
{
    const std::string piece = "好[#x][#微笑]，宝宝[#ab]abc[#x]def 好[#微笑]。[#x][#x]www.example.com 1234567890123 ";
    std::string text;
    for (int i = 0; i < repeats; ++i)
        text += piece;
    const Font font = Font::systemFontOfSize(15);
    const Rect bounds { 0, -3, 15, 15 };
    const auto picture = Image::imageWithColor(1, 0, 0, 1, { 10, 10 }, 2);
    const Color linkColor(0, 0.4, 0.8);
    TextAttributes base;
    base.font = font;
    base.foregroundColor = Color::black();
    AttributedString laid(text, base);
    struct Marked {
        size_t from, to; // bytes
        bool picture;
    };
    std::vector<Marked> marks;
    auto unitsOf = [&](size_t byte) { return AttributedString(text.substr(0, byte)).length(); };
    for (size_t at = text.find("[#"); at != std::string::npos; at = text.find("[#", at + 1)) {
        size_t close = text.find(']', at) + 1;
        TextAttributes shown;
        shown.attachment = TextAttachment { picture, bounds };
        laid.addAttributes(shown, { unitsOf(at), unitsOf(close) - unitsOf(at) });
        TextAttributes link;
        link.foregroundColor = linkColor;
        link.allowsLineBreaks = false;
        laid.addAttributes(link, { unitsOf(at + 1), unitsOf(close - 1) - unitsOf(at + 1) });
        marks.push_back({ at, close, true });
        marks.push_back({ at + 1, close - 1, false });
    }
    for (const char* word : { "www.example.com", "1234567890123" })
        for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) {
            TextAttributes link;
            link.foregroundColor = linkColor;
            link.allowsLineBreaks = false;
            laid.addAttributes(link, { unitsOf(at), strlen(word) });
            marks.push_back({ at, at + strlen(word), false });
        }

    TextStyle style;
    style.font = font;
    style.usesFontLeading = false;
    for (double width = from; width <= to; width += step) {
        SCOPED_TRACE(width);
        PangoLayout* reference = pango_layout_new(TextLayout::pangoContext());
        pango_layout_set_font_description(reference, font.pangoDescription());
        pango_layout_set_text(reference, text.data(), int(text.size()));
        PangoAttrList* list = pango_attr_list_new();
        PangoAttribute* hyphens = pango_attr_insert_hyphens_new(FALSE);
        pango_attr_list_insert(list, hyphens);
        PangoRectangle logical { 0, -pangoUnits(bounds.origin.y + bounds.size.height), pangoUnits(bounds.size.width), pangoUnits(bounds.size.height) };
        PangoRectangle none { 0, 0, 0, 0 };
        for (const Marked& m : marks) {
            auto put = [&](PangoAttribute* a, size_t from, size_t to) {
                a->start_index = guint(from), a->end_index = guint(to);
                pango_attr_list_insert(list, a);
            };
            if (m.picture) {
                put(pango_attr_shape_new(&logical, &logical), m.from, m.from + 1);
                put(pango_attr_shape_new(&none, &none), m.from + 1, m.to);
            }
            put(pango_attr_allow_breaks_new(FALSE), m.from, m.to);
        }
        pango_layout_set_attributes(reference, list);
        pango_attr_list_unref(list);
        pango_layout_set_width(reference, pangoUnits(width));
        pango_layout_set_wrap(reference, PANGO_WRAP_WORD_CHAR);
        PangoRectangle extents;
        pango_layout_get_extents(reference, nullptr, &extents);

        TextLayout layout(laid, style, { width, 0 });
        EXPECT_EQ(layout.lineCount(), pango_layout_get_line_count(reference));
        EXPECT_NEAR(layout.size().height, pangoPoints(extents.height), 1e-6);
        // Where each line starts: the character under each line's first
        // glyph that is text, not a picture.
        PangoLayoutIter* it = pango_layout_get_iter(reference);
        do {
            PangoRectangle line;
            pango_layout_iter_get_line_extents(it, nullptr, &line);
            int first = pango_layout_iter_get_index(it);
            PangoRectangle pos;
            pango_layout_index_to_pos(reference, first, &pos);
            if (pos.width <= 0)
                continue;
            auto found = layout.byteIndexAtPoint({ pangoPoints(pos.x) + pangoPoints(pos.width) / 2, pangoPoints(pos.y) + pangoPoints(pos.height) / 2 });
            ASSERT_TRUE(found) << "line at " << pangoPoints(line.y);
            EXPECT_EQ(*found, size_t(first));
        } while (pango_layout_iter_next_line(it));
        pango_layout_iter_free(it);
        g_object_unref(reference);
    }
}

// A long run of digits, made of eight-digit links that are kept whole and
// coloured (a wall of phone numbers), is laid out in pieces: every
// character sits where Pango puts it given the run whole, and lines break
// where they did, at several widths.
TEST(TextLayoutDigits, ALongRunOfLinkedDigitsLaysOutAsWhole)
{
    const Font font = Font::systemFontOfSize(15);
    const Color linkColor(0.061, 0.515, 0.862);
    std::string text = "电话";
    for (int i = 0; i < 750; ++i)
        text += std::to_string(10000000 + i * 7919 % 89999999);
    text += " 好";
    const size_t digitsFrom = text.find_first_of("0123456789"), digitsTo = text.find(' ');
    AttributedString laid(text);
    std::vector<std::pair<size_t, size_t>> links;
    for (size_t at = digitsFrom; at + 8 <= digitsTo; at += 8) {
        TextAttributes link;
        link.foregroundColor = linkColor;
        link.allowsLineBreaks = false;
        laid.addAttributes(link, { laid.utf16Index(at), 8 });
        links.emplace_back(at, at + 8);
    }
    TextStyle style;
    style.font = font;
    style.usesFontLeading = false;
    for (double width : { 60.0, 123.0, 345.0 }) {
        SCOPED_TRACE(width);
        PangoLayout* reference = pango_layout_new(TextLayout::pangoContext());
        pango_layout_set_font_description(reference, font.pangoDescription());
        pango_layout_set_text(reference, text.data(), int(text.size()));
        PangoAttrList* list = pango_attr_list_new();
        pango_attr_list_insert(list, pango_attr_insert_hyphens_new(FALSE));
        for (auto [from, to] : links) {
            PangoAttribute* a = pango_attr_allow_breaks_new(FALSE);
            a->start_index = guint(from), a->end_index = guint(to);
            pango_attr_list_insert(list, a);
        }
        pango_layout_set_attributes(reference, list);
        pango_attr_list_unref(list);
        pango_layout_set_width(reference, pangoUnits(width));
        pango_layout_set_wrap(reference, PANGO_WRAP_WORD_CHAR);

        TextLayout layout(laid, style, { width, 0 });
        ASSERT_EQ(layout.lineCount(), pango_layout_get_line_count(reference));
        for (size_t at = digitsFrom; at <= digitsTo + 1; ++at) {
            PangoRectangle expected;
            pango_layout_get_cursor_pos(reference, int(at), &expected, nullptr);
            Rect caret = layout.caretRect(at);
            if (caret.origin.x != pangoPoints(expected.x) || caret.origin.y != pangoPoints(expected.y)) {
                ADD_FAILURE() << "character at byte " << at << " at " << caret.origin.x << "," << caret.origin.y << ", not "
                              << pangoPoints(expected.x) << "," << pangoPoints(expected.y);
                break;
            }
        }
        g_object_unref(reference);
    }
}

TEST(TextLayoutPictures, PicturesAndLinksBreakAsBeforeAtEveryWidth) { expectPicturesBreakAsBefore(6, 16, 300, 2); }

// A text of more pictures than keep a break attribute each, at widths where
// every word fits a line.
TEST(TextLayoutPictures, ManyPicturesBreakAsBeforeWhereWordsFit) { expectPicturesBreakAsBefore(40, 16, 345, 7); }

// A text of more pictures than one Pango layout takes in reasonable time
// (links inside the codes, words, long links and digits between them) is
// laid out in pieces that meet at line starts. Whole and in pieces (a line
// limit it never reaches keeps it whole), it has the same lines, the same
// size, every character in the same place, and draws the same pixels.
TEST(TextLayoutPictures, AVeryLongTextOfPicturesLaysOutAsWhole)
{
    const std::string piece = "好[#x][#微笑]，宝宝[#ab]abc[#x]def 好[#微笑]。[#x][#x]www.example.com 1234567890123 ";
    std::string text;
    while (text.size() < 520 * piece.size())
        text += piece;
    const auto picture = Image::imageWithColor(1, 0, 0, 1, { 10, 10 }, 2);
    const Color linkColor(0, 0.4, 0.8);
    TextAttributes base;
    base.font = Font::systemFontOfSize(15);
    base.foregroundColor = Color::black();
    AttributedString laid(text, base);
    for (size_t at = text.find("[#"); at != std::string::npos; at = text.find("[#", at + 1)) {
        size_t close = text.find(']', at) + 1;
        size_t from = laid.utf16Index(at), to = laid.utf16Index(close);
        TextAttributes shown;
        shown.attachment = TextAttachment { picture, { 0, -3, 15, 15 } };
        laid.addAttributes(shown, { from, to - from });
        TextAttributes link;
        link.foregroundColor = linkColor;
        link.allowsLineBreaks = false;
        laid.addAttributes(link, { from + 1, to - from - 2 });
    }
    for (size_t at = text.find("www."); at != std::string::npos; at = text.find("www.", at + 1)) {
        TextAttributes link;
        link.foregroundColor = linkColor;
        link.allowsLineBreaks = false;
        laid.addAttributes(link, { laid.utf16Index(at), 15 });
    }
    TextStyle pieced;
    pieced.font = Font::systemFontOfSize(15);
    TextStyle whole = pieced;
    whole.numberOfLines = 1000000;
    for (int width : { 100, 345 }) {
        SCOPED_TRACE(width);
        TextLayout a(laid, pieced, { double(width), 0 }), b(laid, whole, { double(width), 0 });
        ASSERT_GT(b.lineCount(), 100);
        ASSERT_EQ(a.lineCount(), b.lineCount());
        EXPECT_EQ(a.size(), b.size());
        // Finding a character's place walks the text from its start: a
        // sample of them (a stride prime to the repeated piece's length).
        for (size_t at = 0; at <= text.size(); at += 97) {
            Rect x = a.caretRect(at), y = b.caretRect(at);
            if (x != y) {
                ADD_FAILURE() << "character at byte " << at << " at " << x.origin.x << "," << x.origin.y << ", not " << y.origin.x << ","
                              << y.origin.y;
                break;
            }
        }
        for (double y = 5; y < b.size().height; y += 97)
            for (double x = 3; x < width; x += 31)
                if (a.byteIndexAtPoint({ x, y }) != b.byteIndexAtPoint({ x, y })) {
                    ADD_FAILURE() << "different character under " << x << "," << y;
                    y = b.size().height;
                    break;
                }
        const auto piecedBands = drawnInBandsAtWidth(laid, pieced, width, Color::black());
        ASSERT_FALSE(piecedBands.empty());
        EXPECT_FALSE(piecedBands.front().empty()) << "drawn on a surface cairo could make";
        EXPECT_TRUE(piecedBands == drawnInBandsAtWidth(laid, whole, width, Color::black()));
    }
}

} // namespace
} // namespace ui
