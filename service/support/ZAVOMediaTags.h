#pragma once
// ZAVOMediaTags: the media tags of a post's or goods' text, "{#ZAVO" …
// "/ZAVO#}" (any letter case), which stand where a picture or a video
// belongs. A tag ends at the nearest "/ZAVO#}" after its opening on the
// same line, as the pattern "\{\#ZAVO(.*?)\/ZAVO\#\}" finds it, except that
// its inside holds at most kMaxInside characters: a tag the composers
// write holds "class=… value=<id>" in under 60, and an opening with no end
// that near is text. So a text is read in one pass, linear in its length,
// whatever it holds (with the pattern, "{#ZAVO" repeated made every
// opening scan to the end of its line, minutes for a megabyte).
//
// Each tag comes with its place in bytes and in UTF-16 units, the units
// walked once through the text. The text is well-formed UTF-8 (repair it
// first with platform::validUtf8, as ICU would read it).
#include "platform/foundation/Utf16.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

class ZAVOMediaTags {
public:
    // Characters between "{#ZAVO" and "/ZAVO#}".
    static constexpr size_t kMaxInside = 100;
    static constexpr std::string_view kOpening = "{#ZAVO";
    static constexpr std::string_view kClosing = "/ZAVO#}";

    struct Tag {
        size_t begin = 0, end = 0; // bytes [begin, end) of the whole tag
        platform::Range units;     // the same in UTF-16 units
        std::string_view inside;   // what lies between its marks
    };

    // The tags of `text`, in order, never overlapping.
    static std::vector<Tag> find(std::string_view text);
    // `text` without its tags.
    static std::string removed(std::string_view text);
    // Whether `word` stands in `text` at byte `at`, ASCII letters in either
    // case (the marks' and their inside's words, whose letters have no
    // other case forms).
    static bool wordAt(std::string_view text, size_t at, std::string_view word);
};
