/*
 * Keeps edited UTF-8 text as a committed part followed by a marked part, and turns byte offsets
 * into the UTF-16 ranges callers see; the range methods change nothing, and replace edits the
 * committed part alone.
 */
#include "platform/ui/text/TextInputBuffer.h"

namespace ui {

namespace {
// The byte offset where the last character of non-empty UTF-8 text starts:
// step back over continuation bytes.
size_t lastCharacterStart(const std::string& s)
{
    // Empty text would wrap this to a huge index, so both callers test for it first.
    size_t i = s.size() - 1;
    // For "a好" (4 bytes) i goes 3, 2, 1; a combining accent counts as its own character.
    while (i > 0 && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80)
        --i;
    return i;
}
} // namespace

std::optional<Range> TextInputBuffer::markedRange() const
{
    if (m_marked.empty())
        return std::nullopt;
    return Range { AttributedString::utf16Length(m_committed), AttributedString::utf16Length(m_marked) };
}

// Counts marked text too, unlike insertionRange, which stops where the committed text ends.
Range TextInputBuffer::selectedRange() const { return { AttributedString::utf16Length(text()), 0 }; }

void TextInputBuffer::setText(const std::string& text)
{
    m_committed = text;
    m_marked.clear();
}

void TextInputBuffer::commitMarked()
{
    m_committed += m_marked;
    m_marked.clear();
}

bool TextInputBuffer::deleteBackwardInMarked()
{
    if (m_marked.empty())
        return false;
    // Dropping the only character leaves nothing marked, yet the key still counts as handled.
    m_marked.resize(lastCharacterStart(m_marked));
    return true;
}

Range TextInputBuffer::insertionRange() const { return { AttributedString::utf16Length(m_committed), 0 }; }

std::optional<Range> TextInputBuffer::deletionRange() const
{
    if (m_committed.empty())
        return std::nullopt;
    // For "a😀" the start is 1 and the length 3 - 1 = 2, the whole surrogate pair.
    size_t start = AttributedString::utf16IndexIn(m_committed, lastCharacterStart(m_committed));
    return Range { start, AttributedString::utf16Length(m_committed) - start };
}

void TextInputBuffer::replace(Range range, const std::string& text)
{
    size_t b0 = AttributedString::byteOffsetIn(m_committed, range.location);
    size_t b1 = AttributedString::byteOffsetIn(m_committed, range.end());
    m_committed.replace(b0, b1 - b0, text);
}

} // namespace ui
