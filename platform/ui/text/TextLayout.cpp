#include "platform/ui/text/TextLayout.h"

#include "platform/foundation/StreamSafeText.h"
#include "platform/ui/core/Canvas.h"
#include "platform/ui/images/Image.h"
#include "platform/ui/text/PangoUnits.h"
#include "platform/ui/text/TextFit.h"

#include <pango/pangocairo.h>
#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>
#include <cmath>

namespace ui {

namespace {

// Draws the picture of an inline attachment where Pango placed its shaped
// glyph; the attribute's data is the picture, which the layout keeps (see
// keepPictures).
void renderShape(cairo_t* cr, PangoAttrShape* attr, gboolean doPath, gpointer)
{
    auto* image = static_cast<const Image*>(attr->data);
    // A context that cannot draw (its surface too large for cairo) draws
    // nothing anyway, and cairo keeps every source set on it.
    if (doPath || !image || !image->surface() || cairo_status(cr) != CAIRO_STATUS_SUCCESS)
        return;
    const Image& img = *image;
    double x, y;
    cairo_get_current_point(cr, &x, &y);
    double w = attr->logical_rect.width / double(PANGO_SCALE), h = attr->logical_rect.height / double(PANGO_SCALE);
    if (w <= 0 || h <= 0 || img.pixelWidth() <= 0 || img.pixelHeight() <= 0)
        return;
    cairo_save(cr);
    cairo_translate(cr, x + attr->logical_rect.x / double(PANGO_SCALE), y + attr->logical_rect.y / double(PANGO_SCALE));
    cairo_scale(cr, w / img.pixelWidth(), h / img.pixelHeight());
    cairo_set_source_surface(cr, img.surface(), 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    cairo_paint(cr);
    cairo_restore(cr);
}

// The pictures a layout's shape attributes point at, held by the layout:
// Pango copies an item's attributes for every item and every run, and a
// text of a thousand pictures would otherwise copy a handle each time.
using Pictures = std::vector<std::shared_ptr<const Image>>;
const char* const kPicturesKey = "zavo-pictures";

void keepPictures(PangoLayout* layout, Pictures pictures)
{
    if (pictures.empty())
        return;
    g_object_set_data_full(G_OBJECT(layout), kPicturesKey, new Pictures(std::move(pictures)),
        [](gpointer data) { delete static_cast<Pictures*>(data); });
}

struct ContextHolder {
    PangoContext* context = nullptr;
    ContextHolder()
    {
        context = pango_font_map_create_context(pango_cairo_font_map_get_default());
        // Unhinted metrics and unrounded positions: sizes do not depend on
        // the scale the text is later drawn at.
        cairo_font_options_t* options = cairo_font_options_create();
        cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
        cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
        cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
        pango_cairo_context_set_font_options(context, options);
        cairo_font_options_destroy(options);
        pango_cairo_context_set_resolution(context, 72);
        pango_context_set_round_glyph_positions(context, FALSE);
        pango_context_set_base_dir(context, PANGO_DIRECTION_LTR);
        PangoLanguage* zh = pango_language_from_string("zh-cn");
        pango_context_set_language(context, zh);
        pango_cairo_context_set_shape_renderer(context, renderShape, nullptr, nullptr);
    }
    ~ContextHolder() { g_object_unref(context); }
};


guint16 channel(double v) { return static_cast<guint16>(std::lround(std::clamp(v, 0.0, 1.0) * 65535)); }

void insertColor(std::vector<PangoAttribute*>& list, const Color& c, bool background, guint start, guint end)
{
    PangoAttribute* a = background ? pango_attr_background_new(channel(c.r), channel(c.g), channel(c.b))
                                   : pango_attr_foreground_new(channel(c.r), channel(c.g), channel(c.b));
    a->start_index = start, a->end_index = end;
    list.push_back(a);
    PangoAttribute* alpha = background ? pango_attr_background_alpha_new(std::max<guint16>(1, channel(c.a)))
                                       : pango_attr_foreground_alpha_new(std::max<guint16>(1, channel(c.a)));
    alpha->start_index = start, alpha->end_index = end;
    list.push_back(alpha);
}

// Byte offsets of UTF-16 indexes of one text, found in one pass: a text
// with thousands of spans (links, pictures) would otherwise be walked from
// its start for each.
class ByteOffsets {
public:
    explicit ByteOffsets(const AttributedString& text) : m_text(text)
    {
        if (text.spans().size() <= 8)
            return;
        const std::string& s = text.string();
        m_offsets.reserve(text.length() + 1);
        for (size_t i = 0; i < s.size();) {
            size_t n = std::min(AttributedString::utf8SequenceLength(static_cast<unsigned char>(s[i])), s.size() - i);
            m_offsets.push_back(i);
            if (n == 4)
                m_offsets.push_back(i);
            i += n;
        }
        m_offsets.push_back(s.size());
    }
    size_t operator()(size_t index) const
    {
        if (m_offsets.empty())
            return m_text.byteOffset(index);
        if (index >= m_offsets.size())
            return m_text.string().size();
        // The second unit of a pair stands for the end of the character, as
        // a walk that counts units would give.
        if (index > 0 && m_offsets[index] == m_offsets[index - 1])
            return m_offsets[index] + 4 <= m_text.string().size() ? m_offsets[index] + 4 : m_text.string().size();
        return m_offsets[index];
    }

private:
    const AttributedString& m_text;
    std::vector<size_t> m_offsets;
};

// Attributes whose meaning is a value over a range, so that two equal ones
// side by side are one over both; breaks and inline pictures are not (two
// pictures side by side are two pictures, and a break is allowed between
// two ranges that each keep their characters together).
bool mergesWhenEqual(PangoAttrType type)
{
    switch (type) {
    case PANGO_ATTR_FONT_DESC:
    case PANGO_ATTR_FOREGROUND:
    case PANGO_ATTR_BACKGROUND:
    case PANGO_ATTR_FOREGROUND_ALPHA:
    case PANGO_ATTR_BACKGROUND_ALPHA:
    case PANGO_ATTR_UNDERLINE:
    case PANGO_ATTR_STRIKETHROUGH:
    case PANGO_ATTR_LETTER_SPACING:
        return true;
    default:
        return false;
    }
}

// The bytes between the first and the last character of an inline
// picture's span [first, end) of `s`, when they can be written over with
// characters that allow no line break (see joinedAttachments): two bytes at
// least, none of them a line or paragraph end, all within `s`.
std::optional<std::pair<size_t, size_t>> joinableInterior(const std::string& s, size_t first, size_t end)
{
    if (first >= end || end > s.size())
        return std::nullopt;
    size_t from = first + AttributedString::utf8SequenceLength(static_cast<unsigned char>(s[first]));
    size_t to = end - 1;
    while (to > from && (static_cast<unsigned char>(s[to]) & 0xc0) == 0x80)
        --to;
    if (from >= end || to <= from || to - from < 2)
        return std::nullopt;
    for (size_t i = from; i < to; ++i) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        if (c == '\n' || c == '\r' || (c == 0xe2 && i + 2 < to && static_cast<unsigned char>(s[i + 1]) == 0x80
                                           && (static_cast<unsigned char>(s[i + 2]) & 0xfe) == 0xa8)
            || (c == 0xc2 && i + 1 < to && static_cast<unsigned char>(s[i + 1]) == 0x85))
            return std::nullopt;
    }
    return std::make_pair(from, to);
}

// Pango finds the place of each no-break attribute by walking its paragraph
// from the start, so a paragraph of many (a megabyte of digits is 131,000
// phone links kept whole) would take minutes. The walks are counted, and
// once they reach a bound no further span is kept from breaking: the rest
// of such a text may break inside its links, as a label that allows breaks
// there does. Rows and ordinary pages stay far below the bound.
class NoBreakWalk {
public:
    static constexpr size_t kBound = size_t(1) << 26; // bytes walked
    // Whether one more no-break attribute starting `at` bytes into the
    // laid-out text stays within the bound (and counts it if so).
    bool allows(size_t at)
    {
        if (at > kBound - m_walked)
            return false;
        m_walked += at;
        return true;
    }

private:
    size_t m_walked = 0;
};

// Pango attributes for the bytes [b0, b1) of an attributed text, shifted so
// that b0 is index 0; `laidSize` is the length of the text laid out (the
// given text, or its start under a line limit). The pictures the shape
// attributes point at go to `pictures`, which must outlive the list;
// `baseFont` is the layout's own font; `wholeColorOmitted` tells whether
// the text's first colour, over all of it, was `wholeColor` and left out.
// `only`, when given, lists (in order) the indexes of the spans that may
// meet the bytes: the others change nothing there.
PangoAttrList* attributesFor(const AttributedString& text, const ByteOffsets& byteOffset, size_t b0, size_t b1, size_t laidSize,
    const PangoFontDescription* baseFont, const Color* wholeColor, bool& wholeColorOmitted, Pictures& pictures,
    const std::vector<size_t>* only)
{
    std::vector<const AttributedString::Span*> spans;
    if (only) {
        spans.reserve(only->size());
        for (size_t i : *only)
            spans.push_back(&text.spans()[i]);
    } else {
        spans.reserve(text.spans().size());
        for (const auto& span : text.spans())
            spans.push_back(&span);
    }
    // Collected, then given to the list in order of their start: the list
    // walks from its head for an attribute that starts before its last.
    std::vector<PangoAttribute*> list;
    // The insides the laid-out text joins (see joinedAttachments), by start:
    // no line breaks at any boundary within [first, second].
    std::vector<std::pair<size_t, size_t>> joined;
    // The characters of pictures after the first, which take no room and
    // draw nothing, by start: [first, second).
    std::vector<std::pair<size_t, size_t>> hidden;
    for (const auto* spanAt : spans)
        if (const auto& span = *spanAt; span.attributes.attachment && span.range.length > 0) {
            size_t first = byteOffset(span.range.location), end = byteOffset(span.range.end());
            // Only the pictures that meet the bytes laid out matter to the
            // spans that do (a long text is laid out in pieces).
            if (end < b0 || first > b1)
                continue;
            if (first < text.string().size())
                hidden.emplace_back(first + AttributedString::utf8SequenceLength(static_cast<unsigned char>(text.string()[first])), end);
            if (end <= laidSize)
                if (auto inside = joinableInterior(text.string(), first, end))
                    joined.push_back(*inside);
        }
    std::sort(joined.begin(), joined.end());
    std::sort(hidden.begin(), hidden.end());
    // Whether the bytes [s, e) lie within one picture's hidden characters:
    // colours and lines over them draw nothing, and Pango would split and
    // walk its runs at each (a link inside every picture's code).
    auto drawsNothing = [&hidden](size_t s, size_t e) {
        auto after = std::upper_bound(hidden.begin(), hidden.end(), std::make_pair(s, SIZE_MAX));
        return after != hidden.begin() && std::prev(after)->first < std::prev(after)->second && e <= std::prev(after)->second;
    };
    // Whether every boundary strictly inside the bytes [s, e) is one where
    // the joined text already allows no break.
    auto alreadyWhole = [&joined](size_t s, size_t e) {
        auto after = std::upper_bound(joined.begin(), joined.end(), std::make_pair(s + 1, SIZE_MAX));
        return after != joined.begin() && e <= std::prev(after)->second + 1;
    };
    NoBreakWalk noBreakWalk;
    bool onlyBaseFont = baseFont != nullptr;
    bool foregroundSeen = false;
    for (const auto* spanAt : spans) {
        const auto& span = *spanAt;
        size_t s = byteOffset(span.range.location), e = byteOffset(span.range.end());
        const size_t spanStart = s, spanEnd = e;
        s = std::max(s, b0), e = std::min(e, b1);
        if (e <= s)
            continue;
        auto start = static_cast<guint>(s - b0), end = static_cast<guint>(e - b0);
        auto add = [&](PangoAttribute* a) {
            a->start_index = start, a->end_index = end;
            list.push_back(a);
        };
        const auto& at = span.attributes;
        const bool unseen = !hidden.empty() && drawsNothing(spanStart, spanEnd);
        // A font that is the layout's own, while no other font was given
        // before it, changes nothing; Pango would still merge it into the
        // font of every item.
        if (at.font && !(onlyBaseFont && pango_font_description_equal(at.font->pangoDescription(), baseFont))) {
            onlyBaseFont = false;
            add(pango_attr_font_desc_new(at.font->pangoDescription()));
        }
        // A first colour over the whole text that is the one the layout is
        // drawn in goes to cairo as the source (see TextLayout::draw) rather
        // than to Pango, which copies it into every run.
        if (at.foregroundColor && wholeColor && !foregroundSeen && span.range.location == 0 && span.range.length >= text.length()
            && *at.foregroundColor == *wholeColor && !wholeColor->pattern) {
            foregroundSeen = true;
            wholeColorOmitted = true;
        } else if (at.foregroundColor && !at.foregroundColor->pattern && !unseen)
            insertColor(list, *at.foregroundColor, false, start, end);
        if (at.foregroundColor)
            foregroundSeen = true;
        if (at.backgroundColor && !at.backgroundColor->isClear() && !unseen)
            insertColor(list, *at.backgroundColor, true, start, end);
        if (at.underline && !unseen)
            add(pango_attr_underline_new(*at.underline ? PANGO_UNDERLINE_SINGLE : PANGO_UNDERLINE_NONE));
        if (at.strikethrough && !unseen)
            add(pango_attr_strikethrough_new(*at.strikethrough));
        if (at.kern)
            add(pango_attr_letter_spacing_new(pangoUnits(*at.kern)));
        if (at.allowsLineBreaks && !*at.allowsLineBreaks && !alreadyWhole(spanStart, spanEnd) && noBreakWalk.allows(start))
            add(pango_attr_allow_breaks_new(FALSE));
        if (at.attachment) {
            // The span's first character carries the picture, the others
            // take no room; the whole span stays on one line.
            size_t first = byteOffset(span.range.location);
            size_t firstEnd = std::min(first + AttributedString::utf8SequenceLength(static_cast<unsigned char>(text.string()[std::min(first, text.string().size() - 1)])),
                byteOffset(span.range.end()));
            const Rect& r = at.attachment->bounds;
            PangoRectangle logical { 0, -pangoUnits(r.origin.y + r.size.height), pangoUnits(r.size.width), pangoUnits(r.size.height) };
            PangoRectangle none { 0, 0, 0, 0 };
            auto shape = [&](size_t from, size_t to, PangoRectangle rect, const std::shared_ptr<const Image>* image) {
                from = std::max(from, b0), to = std::min(to, b1);
                if (to <= from)
                    return;
                PangoAttribute* a = pango_attr_shape_new_with_data(&rect, &rect, image ? const_cast<Image*>(image->get()) : nullptr, nullptr, nullptr);
                if (image && *image && (pictures.empty() || pictures.back() != *image))
                    pictures.push_back(*image);
                a->start_index = static_cast<guint>(from - b0), a->end_index = static_cast<guint>(to - b0);
                list.push_back(a);
            };
            shape(first, firstEnd, logical, &at.attachment->image);
            shape(firstEnd, byteOffset(span.range.end()), none, nullptr);
            // A span whose inside the laid-out text joins needs no break
            // attribute (Pango finds each one's place from the paragraph's
            // start, which is quadratic over a text of many pictures).
            auto inside = spanEnd <= laidSize ? joinableInterior(text.string(), first, spanEnd) : std::nullopt;
            if (!inside && noBreakWalk.allows(start))
                add(pango_attr_allow_breaks_new(FALSE));
        }
    }
    std::stable_sort(list.begin(), list.end(), [](const PangoAttribute* a, const PangoAttribute* b) { return a->start_index < b->start_index; });
    // An attribute equal to the last one of its type that it touches or
    // overlaps extends that one instead: a run of links of one colour is one
    // colour for Pango, which otherwise splits and copies its runs at every
    // attribute's edge. No attribute of the type lies between the two, so
    // every character keeps the value it had.
    PangoAttrList* out = pango_attr_list_new();
    std::vector<PangoAttribute*> lastOfType;
    for (PangoAttribute* a : list) {
        auto type = static_cast<size_t>(a->klass->type);
        if (type >= lastOfType.size())
            lastOfType.resize(type + 1, nullptr);
        PangoAttribute*& last = lastOfType[type];
        if (last && mergesWhenEqual(a->klass->type) && a->start_index <= last->end_index && pango_attribute_equal(a, last)) {
            last->end_index = std::max(last->end_index, a->end_index);
            pango_attribute_destroy(a);
            continue;
        }
        pango_attr_list_insert(out, a);
        last = a;
    }
    return out;
}

// The text Pango lays out: the given text with the inside of each inline
// picture's span (which draws nothing) written over, byte for byte, with
// grapheme joiners (U+034F; one word joiner, U+2060, for an odd length),
// which allow no line break and are no spaces to Pango, so that no line
// breaks inside a picture's characters while every byte offset stays that
// of the given text. The picture's first character (which draws it) and
// its last (which decides the break after it) stay as they are.
std::string joinedAttachments(const std::string& shown, const AttributedString& text)
{
    std::string out = shown;
    bool any = false;
    for (const auto& span : text.spans())
        if (span.attributes.attachment) {
            any = true;
            break;
        }
    if (!any)
        return out;
    ByteOffsets byteOffset(text);
    for (const auto& span : text.spans()) {
        if (!span.attributes.attachment || span.range.length == 0)
            continue;
        size_t first = byteOffset(span.range.location), end = byteOffset(span.range.end());
        if (end > out.size())
            continue;
        auto inside = joinableInterior(text.string(), first, end);
        if (!inside)
            continue;
        size_t i = inside->first, n = inside->second - inside->first;
        // n = 3 + 2k when odd: one joiner, then two-byte grapheme joiners.
        if (n % 2 == 1) {
            out[i] = '\xe2', out[i + 1] = '\x81', out[i + 2] = '\xa0';
            i += 3;
        }
        for (; i < inside->second; i += 2)
            out[i] = '\xcd', out[i + 1] = '\x8f';
    }
    return out;
}

PangoEllipsizeMode ellipsizeFor(LineBreakMode mode)
{
    switch (mode) {
    case LineBreakMode::ByTruncatingHead: return PANGO_ELLIPSIZE_START;
    case LineBreakMode::ByTruncatingMiddle: return PANGO_ELLIPSIZE_MIDDLE;
    case LineBreakMode::ByTruncatingTail: return PANGO_ELLIPSIZE_END;
    default: return PANGO_ELLIPSIZE_NONE;
    }
}

PangoAlignment alignmentFor(TextAlignment a)
{
    switch (a) {
    case TextAlignment::Center: return PANGO_ALIGN_CENTER;
    case TextAlignment::Right: return PANGO_ALIGN_RIGHT;
    default: return PANGO_ALIGN_LEFT;
    }
}

struct Params {
    const Font* font;
    const Color* color; // the colour the text is drawn in
    TextAlignment alignment;
    LineBreakMode lineBreak;
    double spacing;
    double width; // <= 0: unlimited
};

// Pango shapes the rest of an item again at every line it breaks inside
// it, so one run of a megabyte of digits (one item) costs the square of its
// length. A run of digits longer than kLongRun bytes is cut into items of
// kPiece bytes by a letter spacing of zero over every other piece, which
// changes no glyph (digits are not joined or kerned with one another, and
// lines break between them as before) and keeps the work in proportion to
// the text. Not where the text sets its own letter spacing, which the cut
// would override.
void cutLongDigitRuns(const std::string& laid, size_t b0, size_t b1, const AttributedString* attributed, PangoAttrList* list)
{
    constexpr size_t kLongRun = 4096, kPiece = 256;
    if (b1 - b0 < kLongRun)
        return;
    if (attributed)
        for (const auto& span : attributed->spans())
            if (span.attributes.kern)
                return;
    auto isDigit = [&laid](size_t i) { return laid[i] >= '0' && laid[i] <= '9'; };
    for (size_t i = b0; i < b1;) {
        if (!isDigit(i)) {
            ++i;
            continue;
        }
        size_t end = i;
        while (end < b1 && isDigit(end))
            ++end;
        if (end - i > kLongRun)
            for (size_t at = i + kPiece; at + kPiece < end; at += 2 * kPiece) {
                PangoAttribute* a = pango_attr_letter_spacing_new(0);
                a->start_index = static_cast<guint>(at - b0), a->end_index = static_cast<guint>(at + kPiece - b0);
                pango_attr_list_insert(list, a);
            }
        i = end;
    }
}

// `laid` is the text as Pango lays it out (see joinedAttachments).
// The byte offset where the iterator's line starts in the text. The
// iterator's own index is that of its first run in visual order: on a
// right-to-left line, where the line ends.
size_t lineStart(PangoLayoutIter* it)
{
    return static_cast<size_t>(pango_layout_iter_get_line_readonly(it)->start_index);
}

// Pango widens the "…" it puts in until the line fills its width exactly:
// a title cut in the middle showed a gap after it of up to a character's
// width, and what follows a name cut at its end stood that much off. The
// "…" keeps its own width, and the line is as wide as what it shows.
void keepTheEllipsisNarrow(PangoLayout* layout)
{
    PangoLayoutLine* line = pango_layout_get_line(layout, 0);
    if (!line)
        return;
    for (GSList* r = line->runs; r; r = r->next) {
        auto* run = static_cast<PangoGlyphItem*>(r->data);
        if (!run || !run->item || !run->glyphs || !(run->item->analysis.flags & PANGO_ANALYSIS_FLAG_IS_ELLIPSIS))
            continue;
        for (int i = 0; i < run->glyphs->num_glyphs; ++i) {
            PangoGlyphInfo& glyph = run->glyphs->glyphs[i];
            PangoRectangle logical;
            pango_font_get_glyph_extents(run->item->analysis.font, glyph.glyph, nullptr, &logical);
            if (logical.width > 0 && logical.width < glyph.geometry.width)
                glyph.geometry.width = logical.width;
        }
    }
}

// Whether `text` holds an isolate initiator (U+2066..U+2068).
bool holdsIsolate(std::string_view text)
{
    for (size_t at = text.find("\xE2\x81"); at != std::string_view::npos; at = text.find("\xE2\x81", at + 1))
        if (at + 2 < text.size() && static_cast<unsigned char>(text[at + 2]) >= 0xA6 && static_cast<unsigned char>(text[at + 2]) <= 0xA8)
            return true;
    return false;
}

// Whether the first strong character of `text`, isolates not minded, is
// right to left: the direction Pango gives a paragraph of its own accord.
bool firstStrongIsRightToLeft(std::string_view text)
{
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    const int32_t length = static_cast<int32_t>(text.size());
    for (int32_t i = 0; i < length;) {
        UChar32 c;
        U8_NEXT(bytes, i, length, c);
        if (c < 0)
            continue;
        switch (u_charDirection(c)) {
        case U_LEFT_TO_RIGHT:
            return false;
        case U_RIGHT_TO_LEFT:
        case U_RIGHT_TO_LEFT_ARABIC:
            return true;
        default:
            break;
        }
    }
    return false;
}

// A paragraph's direction takes its first strong character outside any
// isolate (Unicode's rule P2: what a user's name in an isolate holds does
// not turn the sentence it is placed in); Pango's own choice looks inside
// isolates, so an Arabic name isolated at the start of "…的发帖" turned the
// whole title right to left. When every paragraph of `text` is left to
// right by that rule (or has no strong character, which makes it so) and
// Pango would turn one, the layout keeps the context's left-to-right
// direction. Text without isolates is left to Pango.
void directParagraphsPastIsolates(PangoLayout* layout, std::string_view text)
{
    if (!holdsIsolate(text))
        return;
    bool pangoTurnsOne = false;
    size_t depth = 0;
    bool decided = false;
    size_t paragraphStart = 0;
    auto endParagraph = [&](size_t end) {
        if (firstStrongIsRightToLeft(text.substr(paragraphStart, end - paragraphStart)))
            pangoTurnsOne = true;
        depth = 0, decided = false;
    };
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    const int32_t length = static_cast<int32_t>(text.size());
    for (int32_t i = 0; i < length;) {
        const int32_t begin = i;
        UChar32 c;
        U8_NEXT(bytes, i, length, c);
        if (c == '\n' || c == '\r' || c == 0x2029) {
            endParagraph(size_t(begin));
            paragraphStart = size_t(i);
            continue;
        }
        if (c < 0 || decided)
            continue;
        switch (u_charDirection(c)) {
        case U_LEFT_TO_RIGHT_ISOLATE:
        case U_RIGHT_TO_LEFT_ISOLATE:
        case U_FIRST_STRONG_ISOLATE:
            ++depth;
            break;
        case U_POP_DIRECTIONAL_ISOLATE:
            depth -= depth > 0 ? 1 : 0;
            break;
        case U_LEFT_TO_RIGHT:
            decided = depth == 0;
            break;
        case U_RIGHT_TO_LEFT:
        case U_RIGHT_TO_LEFT_ARABIC:
            if (depth == 0)
                return; // a right-to-left paragraph: Pango finds it too
            break;
        default:
            break;
        }
    }
    endParagraph(text.size());
    if (pangoTurnsOne)
        pango_layout_set_auto_dir(layout, FALSE);
}

PangoLayout* makeLayout(const std::string& laid, const AttributedString* attributed, size_t b0, size_t b1, const Params& p,
    PangoEllipsizeMode ellipsize, const ByteOffsets* offsets, bool* wholeColorOmitted = nullptr, const std::vector<size_t>* only = nullptr)
{
    PangoLayout* layout = pango_layout_new(TextLayout::pangoContext());
    pango_layout_set_font_description(layout, p.font->pangoDescription());
    pango_layout_set_text(layout, laid.data() + b0, static_cast<int>(b1 - b0));
    directParagraphsPastIsolates(layout, std::string_view(laid).substr(b0, b1 - b0));
    Pictures pictures;
    bool omitted = false;
    PangoAttrList* list = attributed
        ? attributesFor(*attributed, *offsets, b0, b1, laid.size(), p.font->pangoDescription(), p.color, omitted, pictures, only)
        : pango_attr_list_new();
    if (wholeColorOmitted)
        *wholeColorOmitted = omitted;
    cutLongDigitRuns(laid, b0, b1, attributed, list);
    keepPictures(layout, std::move(pictures));
    // A word broken at a character keeps no added hyphen, as on the platform.
    PangoAttribute* hyphens = pango_attr_insert_hyphens_new(FALSE);
    hyphens->start_index = 0, hyphens->end_index = PANGO_ATTR_INDEX_TO_TEXT_END;
    pango_attr_list_insert_before(list, hyphens);
    pango_layout_set_attributes(layout, list);
    pango_attr_list_unref(list);
    pango_layout_set_width(layout, p.width > 0 ? pangoUnits(p.width) : -1);
    pango_layout_set_wrap(layout, p.lineBreak == LineBreakMode::ByCharWrapping ? PANGO_WRAP_CHAR : PANGO_WRAP_WORD_CHAR);
    pango_layout_set_alignment(layout, alignmentFor(p.alignment));
    pango_layout_set_justify(layout, p.alignment == TextAlignment::Justified);
    pango_layout_set_spacing(layout, pangoUnits(p.spacing));
    pango_layout_set_ellipsize(layout, ellipsize);
    return layout;
}

// Pango takes the inline pictures' attributes out of a copy of the
// layout's list one at a time, moving the rest of the list each time, so a
// layout of many pictures costs the square of their number (a megabyte of
// emoticon codes: minutes). A text of more than kPiecedPictures pictures
// whose lines all show is laid out in pieces of kPiecePictures: a piece's
// lines but its last are kept, and the next piece begins where that last
// line does, so every line is laid out as the whole text's would be.
constexpr size_t kPiecedPictures = 4096, kPiecePictures = 512;

// The byte ends of the text's inline pictures, in order, when there are
// more than kPiecedPictures of them within the `size` bytes laid out;
// none otherwise.
std::vector<size_t> pictureEnds(const AttributedString& text, const ByteOffsets& byteOffset, size_t size)
{
    std::vector<size_t> ends;
    for (const auto& span : text.spans())
        if (span.attributes.attachment && span.range.length > 0)
            if (size_t end = byteOffset(span.range.end()); end <= size)
                ends.push_back(end);
    if (ends.size() <= kPiecedPictures)
        return {};
    std::sort(ends.begin(), ends.end());
    return ends;
}

struct LaidPiece {
    PangoLayout* layout;
    size_t base;
    double top;
    int lines;
};

// The pieces of `laid` (see kPiecedPictures) from byte 0 to `size`.
std::vector<LaidPiece> laidPieces(const std::string& laid, size_t size, const AttributedString& attributed, const ByteOffsets& offsets,
    const std::vector<size_t>& ends, const Params& p, bool& wholeColorOmitted)
{
    // Each piece is given only the spans that may meet it: the long ones
    // (the text's own font and colour) and the short ones that start near
    // or inside it.
    constexpr size_t kLong = 1 << 14;
    std::vector<size_t> longSpans;
    std::vector<std::pair<size_t, size_t>> shortSpans; // (first byte, index)
    const auto& spans = attributed.spans();
    for (size_t i = 0; i < spans.size(); ++i) {
        size_t s = offsets(spans[i].range.location), e = offsets(spans[i].range.end());
        if (e - s > kLong)
            longSpans.push_back(i);
        else
            shortSpans.emplace_back(s, i);
    }
    std::sort(shortSpans.begin(), shortSpans.end());
    auto spansMeeting = [&](size_t b0, size_t b1) {
        std::vector<size_t> out = longSpans;
        auto from = std::lower_bound(shortSpans.begin(), shortSpans.end(), std::make_pair(b0 > kLong ? b0 - kLong : 0, size_t(0)));
        for (auto at = from; at != shortSpans.end() && at->first <= b1; ++at)
            out.push_back(at->second);
        std::sort(out.begin(), out.end());
        return out;
    };
    std::vector<LaidPiece> pieces;
    size_t start = 0;
    double top = 0;
    while (true) {
        auto next = std::upper_bound(ends.begin(), ends.end(), start);
        size_t end = size_t(ends.end() - next) > kPiecePictures ? next[kPiecePictures - 1] : size;
        auto only = spansMeeting(start, end);
        PangoLayout* layout = makeLayout(laid, &attributed, start, end, p, PANGO_ELLIPSIZE_NONE, &offsets, &wholeColorOmitted, &only);
        int lines = pango_layout_get_line_count(layout);
        if (end < size && lines < 2) {
            // One line longer than the piece: the rest is laid out whole.
            g_object_unref(layout);
            end = size;
            only = spansMeeting(start, end);
            layout = makeLayout(laid, &attributed, start, end, p, PANGO_ELLIPSIZE_NONE, &offsets, &wholeColorOmitted, &only);
            lines = pango_layout_get_line_count(layout);
        }
        if (end == size) {
            pieces.push_back({ layout, start, top, lines });
            return pieces;
        }
        PangoLayoutIter* it = pango_layout_get_iter(layout);
        for (int i = 0; i < lines - 1; ++i)
            pango_layout_iter_next_line(it);
        PangoRectangle logical;
        pango_layout_iter_get_line_extents(it, nullptr, &logical);
        size_t lastStart = lineStart(it);
        pango_layout_iter_free(it);
        pieces.push_back({ layout, start, top, lines - 1 });
        top += pangoPoints(logical.y);
        start += lastStart;
    }
}

// The truncated last line: its own one-line layout, ellipsized at the width.
struct Tail {
    PangoLayout* layout = nullptr;
    double top = 0; // in the main layout's coordinates
};
} // namespace

PangoContext* TextLayout::pangoContext()
{
    thread_local ContextHolder holder;
    return holder.context;
}

void TextLayout::LayoutDeleter::operator()(PangoLayout* layout) const
{
    if (layout)
        g_object_unref(layout);
}

// The tail layout is kept as user data on the main layout so the class
// stays one handle.
static const char* kTailKey = "zavo-tail";
static const char* kTailTopKey = "zavo-tail-top";

namespace {

constexpr size_t kJoinerBytes = platform::StreamSafeText::kJoiner.size();

// `text` with a joiner before each of the byte offsets `joiners`.
std::string withJoiners(std::string_view text, const std::vector<size_t>& joiners)
{
    std::string out;
    out.reserve(text.size() + joiners.size() * kJoinerBytes);
    size_t copied = 0;
    for (size_t at : joiners) {
        out.append(text.substr(copied, at - copied));
        out.append(platform::StreamSafeText::kJoiner);
        copied = at;
    }
    out.append(text.substr(copied));
    return out;
}

// The first `shown` bytes of `text` with a joiner before each of the byte
// offsets `joiners`, each span moved past the joiners before it. A joiner
// goes with the span that ends where it stands (it extends the cluster
// before it).
AttributedString withJoiners(const AttributedString& text, size_t shown, const std::vector<size_t>& joiners)
{
    std::vector<size_t> units; // the joiners' UTF-16 indexes in the text given
    units.reserve(joiners.size());
    const std::string& s = text.string();
    size_t unit = 0, at = 0;
    for (size_t joiner : joiners) {
        while (at < joiner) {
            size_t n = std::min(AttributedString::utf8SequenceLength(static_cast<unsigned char>(s[at])), s.size() - at);
            unit += n == 4 ? 2 : 1;
            at += n;
        }
        units.push_back(unit);
    }
    const size_t joinerUnits = AttributedString::utf16Length(std::string(platform::StreamSafeText::kJoiner));
    auto laid = [&](size_t index) { return index + joinerUnits * size_t(std::upper_bound(units.begin(), units.end(), index) - units.begin()); };
    const auto& spans = text.spans();
    const bool firstWhole = !spans.empty() && spans.front().range == Range { 0, text.length() };
    AttributedString out(withJoiners(std::string_view(s).substr(0, shown), joiners), firstWhole ? spans.front().attributes : TextAttributes {});
    out.reserveSpans(spans.size() + 1);
    for (size_t i = firstWhole ? 1 : 0; i < spans.size(); ++i) {
        size_t from = laid(spans[i].range.location), to = laid(spans[i].range.end());
        out.addAttributes(spans[i].attributes, { from, to - from });
    }
    return out;
}

} // namespace

TextLayout::TextLayout(const std::string& text, const TextStyle& style, Size bound)
{
    // A long text given a line limit is laid out only as far as it can show.
    std::string shown = TextFit::shownText(text, style, bound);
    m_joiners = platform::StreamSafeText::joinerOffsets(shown);
    if (m_joiners.empty())
        build(shown, nullptr, style, bound);
    else
        build(withJoiners(shown, m_joiners), nullptr, style, bound);
}

TextLayout::TextLayout(const AttributedString& text, const TextStyle& style, Size bound)
{
    // As for plain text: under a line limit only what can show is laid out
    // (the attributes past the cut are dropped with it).
    size_t shown = TextFit::shownLength(text.string(), style, bound);
    m_joiners = platform::StreamSafeText::joinerOffsets(std::string_view(text.string()).substr(0, shown));
    if (!m_joiners.empty()) {
        AttributedString laid = withJoiners(text, shown, m_joiners);
        build(laid.string(), &laid, style, bound);
    } else if (shown < text.string().size())
        build(text.string().substr(0, shown), &text, style, bound);
    else
        build(text.string(), &text, style, bound);
}

size_t TextLayout::laidOffset(size_t givenOffset) const
{
    return givenOffset + kJoinerBytes * size_t(std::upper_bound(m_joiners.begin(), m_joiners.end(), givenOffset) - m_joiners.begin());
}

size_t TextLayout::givenOffset(size_t laidOffset) const
{
    // The k-th joiner (from 0) stands at m_joiners[k] + k * kJoinerBytes
    // of the text laid out; an offset at a joiner is the given offset the
    // joiner stands before.
    size_t low = 0, high = m_joiners.size(); // joiners wholly before laidOffset: [0, low)
    while (low < high) {
        size_t mid = (low + high) / 2;
        if (m_joiners[mid] + mid * kJoinerBytes < laidOffset)
            low = mid + 1;
        else
            high = mid;
    }
    return laidOffset - low * kJoinerBytes;
}

std::string TextLayout::laidOutText() const
{
    if (!m_layout)
        return {};
    if (m_pieces.empty())
        return pango_layout_get_text(m_layout.get());
    std::string out;
    for (size_t i = 0; i < m_pieces.size(); ++i) {
        const char* piece = pango_layout_get_text(m_pieces[i].layout.get());
        size_t end = i + 1 < m_pieces.size() ? m_pieces[i + 1].base - m_pieces[i].base : std::string::npos;
        out.append(piece, std::min(end, std::char_traits<char>::length(piece)));
    }
    return out;
}

std::string TextLayout::shapedText(std::string_view text) { return platform::StreamSafeText::format(text); }

TextLayout::~TextLayout() = default;
TextLayout::TextLayout(TextLayout&&) noexcept = default;
TextLayout& TextLayout::operator=(TextLayout&&) noexcept = default;

void TextLayout::build(const std::string& text, const AttributedString* attributed, const TextStyle& style, Size bound)
{
    m_color = style.color;
    m_bound = bound;
    Params p { &style.font, &style.color, style.alignment, style.lineBreakMode, style.lineSpacing, TextLayout::isBound(bound.width) ? bound.width : 0 };
    if (attributed) {
        if (auto ps = attributed->firstParagraphStyle()) {
            p.alignment = ps->alignment;
            p.lineBreak = ps->lineBreakMode;
            p.spacing = ps->lineSpacing;
        }
    }
    m_leading = style.usesFontLeading ? style.font.leading() : 0;
    m_spacing = p.spacing;
    p.spacing += m_leading;

    bool truncating = ellipsizeFor(p.lineBreak) != PANGO_ELLIPSIZE_NONE;
    bool clipping = p.lineBreak == LineBreakMode::ByClipping;
    int maxLines = style.numberOfLines > 0 ? style.numberOfLines : INT_MAX;
    // One line that may not wrap: clipped or truncated at the width.
    bool singleLine = maxLines == 1 && (truncating || clipping);
    Params mainParams = p;
    if (singleLine)
        mainParams.width = 0;
    const std::string laid = attributed ? joinedAttachments(text, *attributed) : std::string();
    const std::string& laidText = attributed ? laid : text;
    std::optional<ByteOffsets> offsets;
    if (attributed)
        offsets.emplace(*attributed);
    m_pieces.clear();
    if (attributed && maxLines == INT_MAX && !TextLayout::isBound(bound.height) && mainParams.width > 0)
        if (auto ends = pictureEnds(*attributed, *offsets, text.size()); !ends.empty()) {
            auto pieces = laidPieces(laidText, text.size(), *attributed, *offsets, ends, mainParams, m_colorOmitted);
            double widest = 0, bottom = 0;
            m_totalLines = 0;
            for (auto& piece : pieces) {
                PangoLayoutIter* it = pango_layout_get_iter(piece.layout);
                for (int i = 0; i < piece.lines; ++i) {
                    PangoRectangle logical;
                    pango_layout_iter_get_line_extents(it, nullptr, &logical);
                    widest = std::max(widest, pangoPoints(logical.width));
                    bottom = piece.top + pangoPoints(logical.y + logical.height);
                    pango_layout_iter_next_line(it);
                }
                pango_layout_iter_free(it);
                m_totalLines += piece.lines;
                m_pieces.push_back({ std::unique_ptr<PangoLayout, LayoutDeleter>(piece.layout), piece.base, piece.top, piece.lines });
            }
            m_layout.reset(static_cast<PangoLayout*>(g_object_ref(m_pieces.front().layout.get())));
            m_lines = m_totalLines;
            m_ellipsized = false;
            m_size = { widest, bottom + m_leading };
            return;
        }
    m_layout.reset(makeLayout(laidText, attributed, 0, text.size(), mainParams, PANGO_ELLIPSIZE_NONE, offsets ? &*offsets : nullptr, &m_colorOmitted));
    PangoLayout* layout = m_layout.get();

    if (text.empty()) {
        m_size = {};
        m_lines = m_totalLines = 0;
        return;
    }

    m_totalLines = pango_layout_get_line_count(layout);
    // Lines that fit the height bound (at least one).
    int fit = m_totalLines;
    if (TextLayout::isBound(bound.height)) {
        fit = 0;
        PangoLayoutIter* it = pango_layout_get_iter(layout);
        do {
            PangoRectangle logical;
            pango_layout_iter_get_line_extents(it, nullptr, &logical);
            if (fit > 0 && pangoPoints(logical.y + logical.height) + m_leading > bound.height + 1e-6)
                break;
            ++fit;
        } while (pango_layout_iter_next_line(it));
        pango_layout_iter_free(it);
    }
    m_lines = std::min({ m_totalLines, maxLines, fit });

    // A tail is needed when lines were cut under a truncating mode, or when
    // a single non-wrapping line is wider than the bound.
    double widest = 0, lastTop = 0, bottom = 0;
    int index = 0;
    size_t lastLineStart = 0;
    PangoLayoutIter* it = pango_layout_get_iter(layout);
    do {
        if (index >= m_lines)
            break;
        PangoRectangle logical;
        pango_layout_iter_get_line_extents(it, nullptr, &logical);
        widest = std::max(widest, pangoPoints(logical.width));
        lastTop = pangoPoints(logical.y);
        bottom = pangoPoints(logical.y + logical.height);
        lastLineStart = lineStart(it);
        ++index;
    } while (pango_layout_iter_next_line(it));
    pango_layout_iter_free(it);

    bool needTail = false;
    if (truncating && (m_lines < m_totalLines || (singleLine && p.width > 0 && widest > p.width + 1e-6)))
        needTail = true;
    m_ellipsized = false;
    if (needTail) {
        // From the start of the last line shown to the end of its paragraph:
        // Pango ends a paragraph at "\n", "\r" and U+2029 alike, and a tail
        // running past one would hold every following paragraph's lines.
        size_t end = std::min(text.find_first_of("\r\n", lastLineStart), text.find("\u2029", lastLineStart));
        if (end == std::string::npos)
            end = text.size();
        Params tailParams = p;
        PangoLayout* tail = makeLayout(laidText, attributed, lastLineStart, end, tailParams, ellipsizeFor(p.lineBreak), offsets ? &*offsets : nullptr);
        // One line is as wide as what it shows; over more lines the width
        // stays that of the lines they wrap at.
        if (m_lines == 1)
            keepTheEllipsisNarrow(tail);
        PangoRectangle logical;
        pango_layout_get_extents(tail, nullptr, &logical);
        // Replace the last line's width by the tail's.
        double tailWidth = pangoPoints(logical.width);
        if (pango_layout_is_ellipsized(tail))
            m_ellipsized = true;
        if (m_lines == 1)
            widest = tailWidth;
        else
            widest = std::max(widest, tailWidth);
        bottom = lastTop + pangoPoints(logical.height);
        m_tailStart = lastLineStart;
        g_object_set_data_full(G_OBJECT(layout), kTailKey, tail, g_object_unref);
        auto* top = new double(lastTop);
        g_object_set_data_full(G_OBJECT(layout), kTailTopKey, top, [](gpointer d) { delete static_cast<double*>(d); });
    } else if (singleLine && clipping && p.width > 0) {
        widest = std::min(widest, p.width);
    }
    m_size = { widest, bottom + m_leading };
}

void TextLayout::draw(Canvas& canvas, Point origin) const { draw(canvas.cairo(), origin, m_color); }

void TextLayout::draw(cairo_t* cr, Point origin, const Color& defaultColor) const
{
    // Nothing is drawn into a context in error (a surface too large for
    // cairo): cairo would keep every picture's source set on it.
    if (!m_layout || m_lines == 0 || cairo_status(cr) != CAIRO_STATUS_SUCCESS)
        return;
    PangoLayout* layout = m_layout.get();
    auto* tail = static_cast<PangoLayout*>(g_object_get_data(G_OBJECT(layout), kTailKey));
    cairo_save(cr);
    if (m_colorOmitted)
        // The text's own colour, as Pango would set it from the attribute.
        cairo_set_source_rgba(cr, channel(m_color.r) / 65535.0, channel(m_color.g) / 65535.0, channel(m_color.b) / 65535.0,
            std::max<guint16>(1, channel(m_color.a)) / 65535.0);
    else
        cairo_set_source_rgba(cr, defaultColor.r, defaultColor.g, defaultColor.b, defaultColor.a);
    // Lines are placed by their own extents (which include the alignment
    // offset within the layout's width).
    double alignWidth = pango_layout_get_width(layout) > 0 ? pangoPoints(pango_layout_get_width(layout)) : m_size.width;
    if (!m_pieces.empty()) {
        // Pieces wrap at a width: their lines carry their own alignment.
        for (const auto& piece : m_pieces) {
            PangoLayoutIter* it = pango_layout_get_iter(piece.layout.get());
            for (int i = 0; i < piece.lines; ++i) {
                PangoRectangle logical;
                pango_layout_iter_get_line_extents(it, nullptr, &logical);
                cairo_move_to(cr, origin.x + pangoPoints(logical.x), origin.y + piece.top + pangoPoints(pango_layout_iter_get_baseline(it)));
                pango_cairo_show_layout_line(cr, pango_layout_iter_get_line_readonly(it));
                pango_layout_iter_next_line(it);
            }
            pango_layout_iter_free(it);
        }
        cairo_restore(cr);
        return;
    }
    PangoLayoutIter* it = pango_layout_get_iter(layout);
    int index = 0;
    do {
        if (index >= m_lines)
            break;
        bool last = index == m_lines - 1;
        if (last && tail) {
            PangoRectangle logical;
            pango_layout_get_extents(tail, nullptr, &logical);
            double w = pangoPoints(logical.width);
            double x = 0;
            auto align = pango_layout_get_alignment(tail);
            double area = TextLayout::isBound(m_bound.width) ? m_bound.width : alignWidth;
            if (align == PANGO_ALIGN_CENTER)
                x = (area - w) / 2;
            else if (align == PANGO_ALIGN_RIGHT)
                x = area - w;
            double top = *static_cast<double*>(g_object_get_data(G_OBJECT(layout), kTailTopKey));
            cairo_move_to(cr, origin.x + x, origin.y + top + pangoPoints(pango_layout_get_baseline(tail)));
            PangoLayoutLine* line = pango_layout_get_line_readonly(tail, 0);
            pango_cairo_show_layout_line(cr, line);
        } else {
            PangoRectangle logical;
            pango_layout_iter_get_line_extents(it, nullptr, &logical);
            double baseline = pangoPoints(pango_layout_iter_get_baseline(it));
            double x = pangoPoints(logical.x);
            if (pango_layout_get_width(layout) <= 0) {
                // A layout without a wrapping width (one line that may not
                // wrap) aligns within the bound's width, else against its
                // widest line.
                double area = TextLayout::isBound(m_bound.width) ? m_bound.width : m_size.width;
                auto align = pango_layout_get_alignment(layout);
                x = 0;
                if (align == PANGO_ALIGN_CENTER)
                    x = (area - pangoPoints(logical.width)) / 2;
                else if (align == PANGO_ALIGN_RIGHT)
                    x = area - pangoPoints(logical.width);
            }
            cairo_move_to(cr, origin.x + x, origin.y + baseline);
            pango_cairo_show_layout_line(cr, pango_layout_iter_get_line_readonly(it));
        }
        ++index;
    } while (pango_layout_iter_next_line(it));
    pango_layout_iter_free(it);
    cairo_restore(cr);
}

Rect TextLayout::inkRect() const
{
    if (!m_layout || m_lines == 0)
        return {};
    PangoRectangle ink;
    pango_layout_get_extents(m_layout.get(), &ink, nullptr);
    return { pangoPoints(ink.x), pangoPoints(ink.y), pangoPoints(ink.width), pangoPoints(ink.height) };
}

Rect TextLayout::inkBounds() const
{
    if (!m_layout || m_lines == 0)
        return {};
    int over = 0;
    auto reach = [&over](const PangoRectangle& ink, const PangoRectangle& logical) {
        if (ink.width <= 0 || ink.height <= 0)
            return;
        over = std::max({ over, logical.x - ink.x, ink.x + ink.width - logical.x - logical.width, logical.y - ink.y,
            ink.y + ink.height - logical.y - logical.height });
    };
    PangoLayoutIter* it = pango_layout_get_iter(m_layout.get());
    do {
        PangoRectangle ink, logical;
        pango_layout_iter_get_line_extents(it, &ink, &logical);
        reach(ink, logical);
    } while (pango_layout_iter_next_line(it));
    pango_layout_iter_free(it);
    if (auto* tail = static_cast<PangoLayout*>(g_object_get_data(G_OBJECT(m_layout.get()), kTailKey))) {
        PangoRectangle ink, logical;
        pango_layout_get_extents(tail, &ink, &logical);
        reach(ink, logical);
    }
    // Lines sit within the bound's width, or stick out of it on either side.
    const double area = std::max(isBound(m_bound.width) ? m_bound.width : 0.0, m_size.width);
    const double margin = pangoPoints(over) + std::max(0.0, m_size.width - (isBound(m_bound.width) ? m_bound.width : m_size.width));
    return Rect { 0, 0, area, m_size.height }.insetBy(-margin - 1, -margin - 1);
}

Rect TextLayout::caretRect(size_t givenByteOffset) const
{
    if (!m_layout)
        return {};
    const size_t byteOffset = laidOffset(givenByteOffset);
    PangoLayout* layout = m_layout.get();
    size_t base = 0;
    double top = 0;
    if (!m_pieces.empty()) {
        auto piece = std::prev(std::upper_bound(m_pieces.begin() + 1, m_pieces.end(), byteOffset,
            [](size_t offset, const Piece& p) { return offset < p.base; }));
        layout = piece->layout.get(), base = piece->base, top = piece->top;
    }
    PangoRectangle strong;
    pango_layout_get_cursor_pos(layout, static_cast<int>(byteOffset - base), &strong, nullptr);
    return { pangoPoints(strong.x), top + pangoPoints(strong.y), 0, pangoPoints(strong.height) };
}

std::optional<size_t> TextLayout::byteIndexAtPoint(Point point) const
{
    if (!m_layout || m_lines == 0 || point.x < 0 || point.y < 0)
        return std::nullopt;
    PangoLayout* layout = m_layout.get();
    PangoLayout* probe = layout;
    size_t base = 0;
    double dx = 0, dy = 0;
    if (auto* tail = static_cast<PangoLayout*>(g_object_get_data(G_OBJECT(layout), kTailKey))) {
        double top = *static_cast<double*>(g_object_get_data(G_OBJECT(layout), kTailTopKey));
        if (point.y >= top) {
            probe = tail, base = m_tailStart, dy = top;
            PangoRectangle logical;
            pango_layout_get_extents(tail, nullptr, &logical);
            double area = TextLayout::isBound(m_bound.width) ? m_bound.width : m_size.width;
            auto align = pango_layout_get_alignment(tail);
            if (align == PANGO_ALIGN_CENTER)
                dx = (area - pangoPoints(logical.width)) / 2;
            else if (align == PANGO_ALIGN_RIGHT)
                dx = area - pangoPoints(logical.width);
        }
    }
    if (probe == layout && point.y > m_size.height)
        return std::nullopt;
    if (!m_pieces.empty()) {
        auto piece = std::prev(std::upper_bound(m_pieces.begin() + 1, m_pieces.end(), point.y,
            [](double y, const Piece& p) { return y < p.top; }));
        probe = piece->layout.get(), base = piece->base, dy = piece->top;
    }
    int index = 0, trailing = 0;
    if (!pango_layout_xy_to_index(probe, pangoUnits(point.x - dx), pangoUnits(point.y - dy), &index, &trailing))
        return std::nullopt;
    PangoRectangle pos;
    pango_layout_index_to_pos(probe, index, &pos);
    // index_to_pos gives a negative width for right-to-left glyphs.
    double x0 = pangoPoints(std::min(pos.x, pos.x + pos.width)), x1 = pangoPoints(std::max(pos.x, pos.x + pos.width));
    double y0 = pangoPoints(pos.y), y1 = pangoPoints(pos.y + pos.height);
    Point p { point.x - dx, point.y - dy };
    if (p.x < x0 || p.x >= x1 || p.y < y0 || p.y >= y1)
        return std::nullopt;
    return givenOffset(base + static_cast<size_t>(index));
}

Size TextLayout::measure(const std::string& text, const TextStyle& style, Size bound) { return TextLayout(text, style, bound).size(); }

Size TextLayout::measure(const AttributedString& text, const TextStyle& style, Size bound)
{
    return TextLayout(text, style, bound).size();
}

} // namespace ui
