#pragma once
// ZAVOHomeRowText: the texts the home rows show, prepared alike for the
// drawn label and the height measure: a text from the service is cut to
// 5,000 UTF-16 units (never inside a surrogate pair) so one huge entry
// cannot stall the list; counts below 0 show as 0.
#include "frame/widgets/ZAVORowText.h"

#include <cstdint>
#include <string>
#include <string_view>

class ZAVOHomeRowText {
public:
    static constexpr size_t kMaxUnits = ZAVORowText::kMaxUnits;

    // The shared row cap (ZAVORowText).
    static std::string capped(std::string_view text);
    // Trimmed of white space and line breaks at both ends, then capped.
    static std::string prepared(std::string_view text);
    static std::string count(int64_t value);
};
