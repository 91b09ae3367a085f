#pragma once
// The stream-safe form text is shaped in: Unicode's stream-safe format
// (UAX #15: no more than 30 non-starters in a row), widened to every mark
// that extends the character before it. A run of more than 30 marks gets a
// joiner before its 31st (and the 31st after that joiner, and so on).
//
// A mark here is a non-starter (a combining class other than 0, as ICU
// gives it), a grapheme extender, a spacing mark or a zero width joiner:
// Thai and Lao vowel and tone marks (U+0E31, U+0E34, U+0EB1, ...) are
// starters by class yet extend their letter without end, as accents do.
// Text shaping spends time with the square of a run of marks ("a" and
// 99,000 accents held a web page's main loop for seconds, a Lao letter and
// 60,000 vowel signs a label for ten), so text is put in this form before
// it is shaped, in one place: ui::TextLayout (which also maps offsets
// between the text given and the text shaped). Real text never holds such
// runs and passes unchanged.
//
// The joiner is U+034F COMBINING GRAPHEME JOINER then U+200D ZERO WIDTH
// JOINER. Neither is drawn, and neither ends the character (no line breaks
// inside it). The first is the starter the standard puts in; but a shaper
// looking back over the marks for the letter they sit on steps over it in
// most fonts, and the second stops it, so that each mark's search ends at
// the joiner before it. Together they stand for one starter: a text already
// in the form is in it unchanged.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class StreamSafeText {
public:
    StreamSafeText() = delete;

    static constexpr size_t kMaxMarks = 30;
    static constexpr std::string_view kJoiner = "\u034F\u200D";

    // Whether `utf8` has no run of more than kMaxMarks marks.
    static bool isStreamSafe(std::string_view utf8);
    // `utf8` with a joiner before the 31st mark of every run (and the 31st
    // after that joiner, and so on); ill-formed bytes are kept.
    static std::string format(std::string_view utf8);
    // The byte offsets of `utf8` before which format() puts a joiner, in
    // order.
    static std::vector<size_t> joinerOffsets(std::string_view utf8);
};

} // namespace platform
