#pragma once
// ui::AttributedString: text with runs of attributes (font, colours,
// paragraph style, underline, strike-through), as the platform's attributed
// string. Ranges count UTF-16 code units, as the platform's do, so that
// ranges found by the app's regexes and length checks apply unchanged; the
// text itself is UTF-8.
//
// Attributes are kept as a list of (range, attributes) spans applied in
// order: a later span overrides the fields it sets over its range.
#include "platform/ui/core/Color.h"
#include "platform/ui/core/Geometry.h"
#include "platform/ui/text/Font.h"
#include "platform/ui/text/TextTypes.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ui {

struct Range {
    size_t location = 0;
    size_t length = 0;
    size_t end() const { return location + length; }
    bool operator==(const Range&) const = default;
};

struct ParagraphStyle {
    double lineSpacing = 0;
    TextAlignment alignment = TextAlignment::Natural;
    LineBreakMode lineBreakMode = LineBreakMode::ByWordWrapping;
    double firstLineHeadIndent = 0;
    bool operator==(const ParagraphStyle&) const = default;
};

class Image;

// A picture laid out inline in place of characters (the platform's text
// attachment). `bounds` is its size and its offset from the baseline, y
// upwards as on the platform (a negative y sinks it below the baseline).
struct TextAttachment {
    std::shared_ptr<const Image> image;
    Rect bounds;
    bool operator==(const TextAttachment&) const = default;
};

struct TextAttributes {
    std::optional<Font> font;
    std::optional<Color> foregroundColor;
    std::optional<Color> backgroundColor;
    std::optional<ParagraphStyle> paragraphStyle;
    std::optional<bool> underline;
    std::optional<bool> strikethrough;
    std::optional<double> kern;
    std::optional<std::string> link;
    // The characters of the span show as one picture: the first takes its
    // width, the others none, and no line breaks inside the span.
    std::optional<TextAttachment> attachment;
    // false: no line break at any character of the span (a break before
    // its first character stays allowed).
    std::optional<bool> allowsLineBreaks;
};

class AttributedString {
public:
    struct Span {
        Range range;
        TextAttributes attributes;
    };

    AttributedString() = default;
    explicit AttributedString(std::string text, TextAttributes attributes = {});

    const std::string& string() const { return m_text; }
    size_t length() const { return m_length; } // UTF-16 units
    bool empty() const { return m_text.empty(); }

    // Sets attributes over a range (clamped to the text); fields left unset
    // in `attributes` keep their earlier values.
    void addAttributes(const TextAttributes& attributes, Range range);
    void addAttributes(TextAttributes&& attributes, Range range);
    // Room for `count` spans in all: a text given a span per picture and
    // per link (hundreds of thousands in a long text) then does not move
    // them all each time it grows.
    void reserveSpans(size_t count) { m_spans.reserve(count); }
    void setFont(const Font& font, Range range);
    void setForegroundColor(const Color& color, Range range);
    void setParagraphStyle(const ParagraphStyle& style, Range range);
    void append(const AttributedString& other);
    void append(const std::string& text, const TextAttributes& attributes = {});
    void replaceCharacters(Range range, const std::string& text);
    // Drops the link attribute everywhere.
    void removeLinkAttributes();

    const std::vector<Span>& spans() const { return m_spans; }
    // The merged attributes at a UTF-16 index.
    TextAttributes attributesAt(size_t index) const;
    // The paragraph style of the first span that sets one, if any.
    std::optional<ParagraphStyle> firstParagraphStyle() const;

    bool operator==(const AttributedString& o) const;

    // UTF-16 index <-> UTF-8 byte offset of this text (clamped).
    size_t byteOffset(size_t utf16Index) const;
    size_t utf16Index(size_t byteOffset) const;

    static size_t utf16Length(const std::string& utf8);
    // Bytes of the UTF-8 sequence that starts with `lead` (1 for a stray
    // continuation byte, so that malformed text still advances).
    static size_t utf8SequenceLength(unsigned char lead);
    static size_t byteOffsetIn(const std::string& utf8, size_t utf16Index);
    static size_t utf16IndexIn(const std::string& utf8, size_t byteOffset);

private:
    Range clamp(Range r) const;
    std::string m_text;
    size_t m_length = 0;
    std::vector<Span> m_spans;
};

} // namespace ui
