/*
 * Cuts a text at each separator in a single forward pass, copying no characters.
 */
#include "platform/foundation/SplitList.h"

namespace platform {

std::vector<std::string_view> splitList(std::string_view text, char separator)
{
    std::vector<std::string_view> pieces;
    size_t start = 0;
    for (;;) {
        size_t end = text.find(separator, start);
        pieces.push_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos)
            return pieces;
        // This may equal text.size(), which substr accepts: "12," ends with an empty piece.
        start = end + 1;
    }
}

} // namespace platform
