#include "platform/foundation/StreamSafeText.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

namespace platform {

namespace {

constexpr UChar32 kCombiningGraphemeJoiner = 0x034F;
constexpr UChar32 kZeroWidthJoiner = 0x200D;

// Whether `c` extends the character before it as a mark does.
bool isMark(UChar32 c)
{
    // The unified ideographs, most of a Chinese text, hold none.
    if (c >= 0x4E00 && c <= 0x9FFF)
        return false;
    if (u_getCombiningClass(c) != 0)
        return true;
    switch (u_getIntPropertyValue(c, UCHAR_GRAPHEME_CLUSTER_BREAK)) {
    case U_GCB_EXTEND:
    case U_GCB_SPACING_MARK:
    case U_GCB_ZWJ:
        return true;
    default:
        return false;
    }
}

// Calls `joinerAt(offset)` where a joiner goes, before the character at
// that byte offset; stops when it answers false.
template<typename OnJoiner>
void findJoiners(std::string_view utf8, OnJoiner joinerAt)
{
    const auto* bytes = reinterpret_cast<const uint8_t*>(utf8.data());
    const int32_t length = int32_t(utf8.size());
    size_t run = 0;
    for (int32_t i = 0; i < length;) {
        // Below U+0300 every character is a starter, and so is any
        // ill-formed byte.
        if (bytes[i] < 0xCC) {
            run = 0;
            ++i;
            continue;
        }
        const int32_t at = i;
        UChar32 c = 0;
        U8_NEXT(bytes, i, length, c);
        if (c < 0 || !isMark(c)) {
            run = 0;
            continue;
        }
        // A joiner already there ends the run as one put in does.
        if (c == kCombiningGraphemeJoiner && i < length) {
            int32_t next = i;
            UChar32 d = 0;
            U8_NEXT(bytes, next, length, d);
            if (d == kZeroWidthJoiner) {
                run = 0;
                i = next;
                continue;
            }
        }
        if (run == StreamSafeText::kMaxMarks) {
            if (!joinerAt(size_t(at)))
                return;
            run = 0;
        }
        ++run;
    }
}

} // namespace

bool StreamSafeText::isStreamSafe(std::string_view utf8)
{
    bool safe = true;
    findJoiners(utf8, [&safe](size_t) { return safe = false; });
    return safe;
}

std::string StreamSafeText::format(std::string_view utf8)
{
    std::string out;
    size_t copied = 0;
    findJoiners(utf8, [&](size_t at) {
        if (out.empty())
            out.reserve(utf8.size() + utf8.size() / 8 + 16);
        out.append(utf8.substr(copied, at - copied));
        out.append(kJoiner);
        copied = at;
        return true;
    });
    if (copied == 0)
        return std::string(utf8);
    out.append(utf8.substr(copied));
    return out;
}

std::vector<size_t> StreamSafeText::joinerOffsets(std::string_view utf8)
{
    std::vector<size_t> offsets;
    findJoiners(utf8, [&offsets](size_t at) {
        offsets.push_back(at);
        return true;
    });
    return offsets;
}

} // namespace platform
