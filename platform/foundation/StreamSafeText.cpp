#include "platform/foundation/StreamSafeText.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

namespace platform {

namespace {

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
        if (c < 0 || u_getCombiningClass(c) == 0) {
            run = 0;
            continue;
        }
        if (run == StreamSafeText::kMaxNonStarters) {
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
            out.reserve(utf8.size() + utf8.size() / 32 + 16);
        out.append(utf8.substr(copied, at - copied));
        out.append(kGraphemeJoiner);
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
