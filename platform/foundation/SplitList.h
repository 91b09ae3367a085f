#pragma once
// A list written as one text with a separator ("12,34"): its pieces, in
// order, empty ones kept. n separators give n + 1 pieces, so an empty text
// is one empty piece; callers that read ids or names skip what they cannot
// use. The pieces point into the text.
#include <string_view>
#include <vector>

namespace platform {

std::vector<std::string_view> splitList(std::string_view text, char separator);

} // namespace platform
