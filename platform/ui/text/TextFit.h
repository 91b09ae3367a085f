#pragma once
// ui::TextFit: how much of a text a layout with a line limit can ever show.
// A label of one or a few lines (a number of lines, or a height) given a
// text of tens of thousands of characters shows a few hundred of them;
// shaping the rest would hold the main loop for seconds. The text is cut
// after whole characters (grapheme clusters, never inside a surrogate pair
// or a combining sequence but the one below) once more of them have passed
// than those lines could hold at the narrowest a visible character is
// drawn, plus a line, so that what shows, and whether it shows as cut,
// stays the same. A character of more than 30 marks counts as one character
// per 30 (the pieces the stream-safe form lays it out in, drawn over one
// another), and may be cut between them, so that one of tens of thousands
// of marks is not laid out whole by a label of one line. One line
// truncated at its head keeps as many characters from the end, and one
// truncated in the middle as many from each end; there a character of
// many marks counts as one, and only its first and last pieces are laid
// out (the pieces between, drawn over them, add nothing that shows), so
// that the text around it shows as it would.
#include "platform/ui/text/TextLayout.h"

#include <cstddef>
#include <string>

namespace ui {

class TextFit {
public:
    // The bytes of `text` worth laying out within `bound` under `style`'s
    // line limit; the whole text without a limit.
    static size_t shownLength(const std::string& text, const TextStyle& style, Size bound);
    // The text worth laying out: the shown length's prefix, or for one line
    // truncated at the head or in the middle its end, or its two ends
    // joined, less the middle pieces of any character of many marks kept.
    static std::string shownText(const std::string& text, const TextStyle& style, Size bound);
};

} // namespace ui
