#pragma once
// A double as a whole number of an integer type: cut toward zero and held
// to the type's range, NaN giving 0. A plain conversion of a double beyond
// the target's range is undefined, so every double that came from outside
// (a reply, a file) or from date arithmetic goes through here.
#include <cmath>
#include <concepts>
#include <limits>

namespace platform {

template<std::integral T>
T clampedInteger(double value)
{
    if (std::isnan(value))
        return 0;
    // Both bounds as doubles: the lowest is a power of two and exact; the
    // highest rounds up to one past the range, so it is compared with >=.
    constexpr double kLowest = double(std::numeric_limits<T>::lowest());
    constexpr double kPastHighest = double(std::numeric_limits<T>::max()) + 1.0;
    if (value <= kLowest)
        return std::numeric_limits<T>::lowest();
    if (value >= kPastHighest)
        return std::numeric_limits<T>::max();
    return static_cast<T>(value);
}

} // namespace platform
