/*
 * Finds media tags in UTF-8 text in one forward walk and can cut them out. The search jumps from
 * brace to brace, checks the opening mark, then looks a bounded distance ahead for the closing
 * mark on the same line. Each hit is recorded in bytes and in UTF-16 units, and removal joins the
 * stretches between the hits.
 */
#include "service/support/ZAVOMediaTags.h"

#include <algorithm>

namespace {

// The bytes of the character at `at` when it ends a line as the pattern's
// "." sees it (U+000A to U+000D, U+0085, U+2028, U+2029), else 0.
size_t lineEndAt(std::string_view text, size_t at)
{
    unsigned char c = static_cast<unsigned char>(text[at]);
    if (c >= 0x0a && c <= 0x0d)
        return 1;
    if (c == 0xc2 && at + 1 < text.size() && static_cast<unsigned char>(text[at + 1]) == 0x85)
        return 2;
    if (c == 0xe2 && at + 2 < text.size() && static_cast<unsigned char>(text[at + 1]) == 0x80
        && (static_cast<unsigned char>(text[at + 2]) == 0xa8 || static_cast<unsigned char>(text[at + 2]) == 0xa9))
        return 3;
    return 0;
}

size_t characterBytes(unsigned char lead)
{
    return lead < 0x80 ? 1 : lead >= 0xf0 ? 4 : lead >= 0xe0 ? 3 : lead >= 0xc0 ? 2 : 1;
}

// Where the closing mark of a tag whose inside starts at `from` begins, or
// npos: the nearest one within kMaxInside characters on the same line.
size_t closingAfter(std::string_view text, size_t from)
{
    size_t at = from;
    for (size_t characters = 0; at < text.size(); ++characters) {
        // The mark is tried before the bound, so an inside of exactly 100 characters still closes:
        // the mark is met when the count stands at 100.
        if (ZAVOMediaTags::wordAt(text, at, ZAVOMediaTags::kClosing))
            return at;
        if (characters == ZAVOMediaTags::kMaxInside || lineEndAt(text, at))
            return std::string_view::npos;
        at += characterBytes(static_cast<unsigned char>(text[at]));
    }
    return std::string_view::npos;
}

} // namespace

std::vector<ZAVOMediaTags::Tag> ZAVOMediaTags::find(std::string_view text)
{
    std::vector<Tag> tags;
    size_t counted = 0, units = 0; // UTF-16 units of text[0, counted)
    // Moves forward only, so calls must come with rising offsets. Continuation bytes add nothing:
    // "前" is three bytes and one unit, "😀" four bytes and two units.
    auto countTo = [&](size_t to) {
        for (; counted < to; ++counted) {
            unsigned char c = static_cast<unsigned char>(text[counted]);
            if ((c & 0xc0) != 0x80)
                units += c >= 0xf0 ? 2 : 1;
        }
    };
    for (size_t at = text.find('{'); at != std::string_view::npos; at = text.find('{', at)) {
        size_t close = wordAt(text, at, kOpening) ? closingAfter(text, at + kOpening.size()) : std::string_view::npos;
        if (close == std::string_view::npos) {
            // Only one byte is skipped, so a real tag that starts inside a failed opening is still
            // found.
            ++at;
            continue;
        }
        Tag tag;
        tag.begin = at;
        tag.end = close + kClosing.size();
        tag.inside = text.substr(at + kOpening.size(), close - at - kOpening.size());
        countTo(tag.begin);
        tag.units.location = units;
        countTo(tag.end);
        tag.units.length = units - tag.units.location;
        tags.push_back(tag);
        at = tag.end;
    }
    return tags;
}

bool ZAVOMediaTags::wordAt(std::string_view text, size_t at, std::string_view word)
{
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
    // The first test keeps the unsigned subtraction from wrapping when `at` lies past the end.
    return at <= text.size() && text.size() - at >= word.size()
        && std::equal(word.begin(), word.end(), text.begin() + ptrdiff_t(at),
            [&](char a, char b) { return lower(a) == lower(b); });
}

std::string ZAVOMediaTags::removed(std::string_view text)
{
    std::string out;
    size_t from = 0;
    for (const Tag& tag : find(text)) {
        out.append(text.substr(from, tag.begin - from));
        from = tag.end;
    }
    out.append(text.substr(from));
    return out;
}
