#pragma once
// Unicode's stream-safe text format (UAX #15): no more than 30 non-starters
// (characters of a canonical combining class other than 0, as ICU gives
// it) in a row; before the 31st, U+034F COMBINING GRAPHEME JOINER is put
// in, a starter that changes neither how the text reads nor its normal
// forms. Text shaping spends time with the square of a cluster's marks
// ("a" and 99,000 accents held a web page's main loop for seconds), so
// text is put in this format before it is shaped, in one place:
// ui::TextLayout (which also maps offsets between the text given and the
// text shaped). Real text never holds such runs and passes unchanged.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class StreamSafeText {
public:
    StreamSafeText() = delete;

    static constexpr size_t kMaxNonStarters = 30;
    static constexpr std::string_view kGraphemeJoiner = "\u034F";

    // Whether `utf8` has no run of more than kMaxNonStarters non-starters.
    static bool isStreamSafe(std::string_view utf8);
    // `utf8` with a joiner before the 31st non-starter of every run (and
    // the 31st after that joiner, and so on); ill-formed bytes are kept.
    static std::string format(std::string_view utf8);
    // The byte offsets of `utf8` before which format() puts a joiner, in
    // order.
    static std::vector<size_t> joinerOffsets(std::string_view utf8);
};

} // namespace platform
