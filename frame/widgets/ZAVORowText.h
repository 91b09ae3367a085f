#pragma once
// ZAVORowText: the one cap on a user's text shown in a list row. A row
// shows a few lines of a post, an answer or a reply; a text of a megabyte
// would be measured and laid out whole on the main loop for every row that
// holds it. A row's text is cut to 5,000 UTF-16 units (never inside a
// surrogate pair) and marked with "…" when cut. A detail page's label is
// bounded likewise, at kDetailUnits: a longer text shows cut there, and
// opens whole on the page that lays out only what shows
// (ZAVOFullTextViewController).
#include <cstddef>
#include <string>
#include <string_view>

class ZAVORowText {
public:
    static constexpr size_t kMaxUnits = 5000;
    // As much as a row: Pango lays out a line without a break in time
    // that grows faster than its length, so more would hold the main
    // loop for seconds.
    static constexpr size_t kDetailUnits = kMaxUnits;
    static constexpr const char* kCutMark = "…";

    // The text, or its first `maxUnits` units.
    static std::string capped(std::string_view text, size_t maxUnits = kMaxUnits);
    // As capped(), with "…" after a text that was cut.
    static std::string shown(std::string_view text, size_t maxUnits = kMaxUnits);
    // A post's text as a row shows it in words: its media tags (read by
    // ZAVOMediaTags, as the detail page reads them) stand where its pictures
    // and videos belong, and show nothing as text, whether or not their
    // attachments are stored.
    static std::string untagged(std::string_view text);
};
