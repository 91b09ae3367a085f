#pragma once
// ui::TextInputBuffer: the text being edited in a text field or text view:
// committed text plus the marked text of an input method still composing
// (shown underlined, part of the text as the platform reports it). The
// caret is at the end; ranges count UTF-16 units.
#include "platform/ui/text/AttributedString.h"

#include <optional>
#include <string>

namespace ui {

class TextInputBuffer {
public:
    // Committed text followed by marked text.
    std::string text() const { return m_committed + m_marked; }
    const std::string& committed() const { return m_committed; }
    const std::string& marked() const { return m_marked; }
    bool hasMarkedText() const { return !m_marked.empty(); }
    std::optional<Range> markedRange() const;
    Range selectedRange() const;

    // Replaces everything (marked text ends).
    void setText(const std::string& text);
    void setMarked(const std::string& text) { m_marked = text; }
    void unmark() { m_marked.clear(); }
    // Ends a composition keeping what it typed (as when editing ends).
    void commitMarked();
    // The delete key while composing: drops the last character of the marked
    // text. False when nothing is marked, so the key edits committed text.
    bool deleteBackwardInMarked();

    // The range a typed text replaces (the caret), and the range the delete
    // key removes (the last character, a surrogate pair counting as one).
    Range insertionRange() const;
    std::optional<Range> deletionRange() const;
    // Applies an edit of the committed text.
    void replace(Range range, const std::string& text);

private:
    std::string m_committed;
    std::string m_marked;
};

} // namespace ui
