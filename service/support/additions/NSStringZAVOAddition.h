#pragma once
// The app's text addition (`-[NSString(ZAVOAddition) stringTrimmingEnter]`)
// as a free function.
#include <string>
#include <string_view>

namespace NSStringZAVOAddition {

// The text without line breaks (U+000A..U+000D, U+0085, U+2028, U+2029) at
// its start and end; spaces, tabs and line breaks inside stay, and a space at
// an end stops the trimming there.
std::string stringTrimmingEnter(std::string_view text);

} // namespace NSStringZAVOAddition
