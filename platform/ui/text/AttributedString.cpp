/*
 * Keeps UTF-8 text together with a list of attribute spans whose ranges count UTF-16 units. The
 * constructor lays one span over the whole text, and later calls add spans without merging them;
 * attributesAt() combines those that cover an index, the later ones winning. The static helpers
 * convert between units and bytes by walking the text from its start, so each conversion takes
 * linear time. Whatever edits m_text must update m_length and the spans with it.
 */
#include "platform/ui/text/AttributedString.h"

#include "platform/foundation/Utf16.h"

#include <algorithm>

namespace ui {

// Reads the length from the high bits of the lead byte: 0xE2 & 0xF0 is 0xE0, so 3. A continuation
// byte or other unmatched value gives 1, so the loops that step by this result keep moving.
size_t AttributedString::utf8SequenceLength(unsigned char lead)
{
    if (lead < 0x80)
        return 1;
    if ((lead & 0xE0) == 0xC0)
        return 2;
    if ((lead & 0xF0) == 0xE0)
        return 3;
    if ((lead & 0xF8) == 0xF0)
        return 4;
    return 1;
}

namespace {
size_t sequenceLength(unsigned char lead) { return AttributedString::utf8SequenceLength(lead); }

// Copies the fields that are set in from and leaves the others, so a span that sets just a colour
// keeps the font beneath it.
void merge(TextAttributes& into, const TextAttributes& from)
{
    if (from.font)
        into.font = from.font;
    if (from.foregroundColor)
        into.foregroundColor = from.foregroundColor;
    if (from.backgroundColor)
        into.backgroundColor = from.backgroundColor;
    if (from.paragraphStyle)
        into.paragraphStyle = from.paragraphStyle;
    if (from.underline)
        into.underline = from.underline;
    if (from.strikethrough)
        into.strikethrough = from.strikethrough;
    if (from.kern)
        into.kern = from.kern;
    if (from.link)
        into.link = from.link;
    if (from.attachment)
        into.attachment = from.attachment;
    if (from.allowsLineBreaks)
        into.allowsLineBreaks = from.allowsLineBreaks;
}
} // namespace

size_t AttributedString::utf16Length(const std::string& s)
{
    size_t units = 0;
    for (size_t i = 0; i < s.size();) {
        size_t n = std::min(sequenceLength(static_cast<unsigned char>(s[i])), s.size() - i);
        // A four-byte sequence lies beyond U+FFFF and takes a surrogate pair in UTF-16. One ASCII
        // letter and one such character make 5 bytes and 3 units.
        units += n == 4 ? 2 : 1;
        i += n;
    }
    return units;
}

// An index inside a surrogate pair gives the offset after the whole character, and one past the
// end gives s.size(). For a letter and a four-byte character, index 2 gives byte 5.
size_t AttributedString::byteOffsetIn(const std::string& s, size_t utf16Index)
{
    size_t units = 0, i = 0;
    while (i < s.size() && units < utf16Index) {
        size_t n = std::min(sequenceLength(static_cast<unsigned char>(s[i])), s.size() - i);
        units += n == 4 ? 2 : 1;
        i += n;
    }
    return i;
}

// A byte offset inside a character counts that character in full: in the same five bytes, offset 2
// gives 3 units.
size_t AttributedString::utf16IndexIn(const std::string& s, size_t byteOffset)
{
    size_t units = 0;
    for (size_t i = 0; i < s.size() && i < byteOffset;) {
        size_t n = std::min(sequenceLength(static_cast<unsigned char>(s[i])), s.size() - i);
        units += n == 4 ? 2 : 1;
        i += n;
    }
    return units;
}

AttributedString::AttributedString(std::string text, TextAttributes attributes)
    // Ill-formed bytes would be counted one way here and another by ICU's
    // expressions and by Pango, and ranges between them would disagree.
    : m_text(platform::validUtf8(std::move(text))), m_length(utf16Length(m_text))
{
    // Added even for empty text, where its range is {0, 0}, so firstParagraphStyle() still finds
    // the style given here.
    m_spans.push_back({ { 0, m_length }, std::move(attributes) });
}

// With a length of 5, {3, 10} becomes {3, 2} and {9, 1} becomes {5, 0}. Comparing with m_length -
// loc avoids adding location and length, which could overflow for a huge length.
Range AttributedString::clamp(Range r) const
{
    size_t loc = std::min(r.location, m_length);
    return { loc, std::min(r.length, m_length - loc) };
}

void AttributedString::addAttributes(const TextAttributes& attributes, Range range)
{
    m_spans.push_back({ clamp(range), attributes });
}

void AttributedString::addAttributes(TextAttributes&& attributes, Range range)
{
    m_spans.push_back({ clamp(range), std::move(attributes) });
}

void AttributedString::setFont(const Font& font, Range range)
{
    TextAttributes a;
    a.font = font;
    addAttributes(a, range);
}

void AttributedString::setForegroundColor(const Color& color, Range range)
{
    TextAttributes a;
    a.foregroundColor = color;
    addAttributes(a, range);
}

void AttributedString::setParagraphStyle(const ParagraphStyle& style, Range range)
{
    TextAttributes a;
    a.paragraphStyle = style;
    addAttributes(a, range);
}

void AttributedString::append(const AttributedString& other)
{
    // Taken before m_length grows: after 5 units, an appended span {0, 3} becomes {5, 3}.
    size_t shift = m_length;
    m_text += other.m_text;
    m_length += other.m_length;
    for (const auto& span : other.m_spans)
        m_spans.push_back({ { span.range.location + shift, span.range.length }, span.attributes });
}

void AttributedString::append(const std::string& text, const TextAttributes& attributes)
{
    append(AttributedString(text, attributes));
}

void AttributedString::replaceCharacters(Range range, const std::string& text)
{
    range = clamp(range);
    // Both offsets are found before the text changes, as they are positions in the old bytes.
    size_t b0 = byteOffset(range.location), b1 = byteOffset(range.end());
    std::string valid = platform::validUtf8(text);
    size_t inserted = utf16Length(valid);
    m_text.replace(b0, b1 - b0, valid);
    m_length = m_length - range.length + inserted;
    // Spans keep their place relative to the edit: spans after it shift,
    // spans covering it stretch or shrink, spans inside it collapse.
    for (auto& span : m_spans) {
        size_t s = span.range.location, e = span.range.end();
        auto map = [&](size_t p, bool isEnd) -> size_t {
            // Tested first so that, for a pure insertion, a span ending at that point does not
            // grow, while a span starting there takes in the new text.
            if (p <= range.location)
                return p;
            if (p >= range.end())
                return p - range.length + inserted;
            return isEnd ? range.location + inserted : range.location;
        };
        // Replacing {2, 3} with 5 units turns {0, 10} into {0, 12} and {6, 2} into {8, 2}.
        span.range = { map(s, false), 0 };
        span.range.length = map(e, true) - span.range.location;
    }
    std::erase_if(m_spans, [](const Span& s) { return s.range.length == 0; });
}

// Merges the covering spans in the order they were added. An index at or past the end lies in no
// span and gives empty attributes.
TextAttributes AttributedString::attributesAt(size_t index) const
{
    TextAttributes result;
    for (const auto& span : m_spans)
        if (index >= span.range.location && index < span.range.end())
            merge(result, span.attributes);
    return result;
}

// First means first added, not nearest the start of the text.
std::optional<ParagraphStyle> AttributedString::firstParagraphStyle() const
{
    for (const auto& span : m_spans)
        if (span.attributes.paragraphStyle)
            return span.attributes.paragraphStyle;
    return std::nullopt;
}

size_t AttributedString::byteOffset(size_t utf16Index) const { return byteOffsetIn(m_text, utf16Index); }
size_t AttributedString::utf16Index(size_t byteOffset) const { return utf16IndexIn(m_text, byteOffset); }

void AttributedString::removeLinkAttributes()
{
    for (auto& span : m_spans)
        span.attributes.link.reset();
}

// Compares the spans one by one in order, so two strings that look alike but were built from
// different spans are unequal. m_length needs no test, as it follows from the text.
bool AttributedString::operator==(const AttributedString& o) const
{
    if (m_text != o.m_text || m_spans.size() != o.m_spans.size())
        return false;
    for (size_t i = 0; i < m_spans.size(); ++i) {
        const auto& a = m_spans[i];
        const auto& b = o.m_spans[i];
        if (a.range != b.range || a.attributes.font != b.attributes.font || a.attributes.foregroundColor != b.attributes.foregroundColor
            || a.attributes.backgroundColor != b.attributes.backgroundColor || a.attributes.paragraphStyle != b.attributes.paragraphStyle
            || a.attributes.underline != b.attributes.underline || a.attributes.strikethrough != b.attributes.strikethrough
            || a.attributes.kern != b.attributes.kern || a.attributes.link != b.attributes.link
            || a.attributes.attachment != b.attributes.attachment || a.attributes.allowsLineBreaks != b.attributes.allowsLineBreaks)
            return false;
    }
    return true;
}

} // namespace ui
