#pragma once
// MLLinkScanner: finds the web addresses, phone numbers and e-mail
// addresses of a text for the link label, and the emoticon codes "[#name]".
//
// It gives the matches the label's expressions give (the leftmost match,
// the first alternative that matches, greedy parts as long as they can be),
// but in time linear in the text: a backtracking engine starts again at
// every character and runs to the end of a word from each, so one long word
// (or a long run of "[#" without "]") took minutes. Here each finder looks
// up the runs it needs (letters, digits, host characters) once, from the
// end of the text, and decides a match at a position from them in a
// constant number of steps.
//
// Ranges are UTF-16 units of the text, as the platform's are.
#include "platform/foundation/Utf16.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class MLLinkScanner {
public:
    struct Found {
        platform::Range range;
        std::string text;
        // For an emoticon code, the name between "[#" and "]".
        std::string name;
    };

    explicit MLLinkScanner(std::string_view utf8);

    // "http://", "https://" or "ftp://" (or "www" and any character) then
    // a host with a dot and a top-level name of 2 to 4 letters, an optional
    // port and path.
    std::vector<Found> urls() const;
    // 3 or 4 digits, "-" and 8 or 7 digits; "1"s, then 3, 5 or 8s, then 9
    // digits; 8 or 7 digits.
    std::vector<Found> phoneNumbers() const;
    // A name of letters, digits and "._%+-", "@", dotted names and a
    // top-level name of 2 to 4 letters.
    std::vector<Found> emails() const;
    // "[#" up to the first "]" on the same line.
    std::vector<Found> emoticonCodes() const;

private:
    // One character: its code point and where it starts in UTF-16 units and
    // in bytes.
    size_t size() const { return m_chars.size(); }
    char32_t at(size_t i) const { return i < m_chars.size() ? m_chars[i] : 0; }
    Found found(size_t from, size_t to) const;

    // What a finder decides at a position: the end of the match that starts
    // there, or none and where the next start can be (the next character,
    // unless the finder knows that no start before a later one matches).
    struct Step {
        size_t end;
        size_t next;
    };
    // The matches of a finder, left to right: a match is taken whole and the
    // walk goes on from its end.
    template<typename Finder>
    std::vector<Found> scan(Finder finder) const;

    std::string_view m_text;
    std::vector<char32_t> m_chars;
    // Entry i: the start of character i; entry size(): the end of the text.
    std::vector<uint32_t> m_units;
    std::vector<uint32_t> m_bytes;
};
