/*
 * Keeps the text as UTF-8, with the committed and the marked part apart, and gives ranges in
 * UTF-16 units, which replace turns back into byte offsets.
 */
#include "platform/ui/TextInputBuffer.h"

namespace ui {

std::optional<Range> TextInputBuffer::markedRange() const
{
    if (m_marked.empty())
        return std::nullopt;
    return Range { AttributedString::utf16Length(m_committed), AttributedString::utf16Length(m_marked) };
}

Range TextInputBuffer::selectedRange() const { return { AttributedString::utf16Length(text()), 0 }; }

void TextInputBuffer::setText(const std::string& text)
{
    m_committed = text;
    m_marked.clear();
}

Range TextInputBuffer::insertionRange() const { return { AttributedString::utf16Length(m_committed), 0 }; }

std::optional<Range> TextInputBuffer::deletionRange() const
{
    if (m_committed.empty())
        return std::nullopt;
    // Step back over continuation bytes to the start of the last character.
    size_t i = m_committed.size() - 1;
    // Continuation bytes read 10xxxxxx: "é" is C3 A9, so i moves from A9 back to C3 and the range
    // covers both.
    while (i > 0 && (static_cast<unsigned char>(m_committed[i]) & 0xC0) == 0x80)
        --i;
    size_t start = AttributedString::utf16IndexIn(m_committed, i);
    // The length is 2 for a character above U+FFFF, which takes a surrogate pair.
    return Range { start, AttributedString::utf16Length(m_committed) - start };
}

void TextInputBuffer::replace(Range range, const std::string& text)
{
    size_t b0 = AttributedString::byteOffsetIn(m_committed, range.location);
    // Both offsets are taken before the string changes.
    size_t b1 = AttributedString::byteOffsetIn(m_committed, range.end());
    m_committed.replace(b0, b1 - b0, text);
}

} // namespace ui
