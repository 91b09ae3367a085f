#pragma once
// A text made of `n` copies of `s`: the long texts that the layout, fitting
// and limiting tests feed in.
#include <cstddef>
#include <string>

namespace ui {

inline std::string repeatedText(const std::string& s, size_t n)
{
    std::string out;
    out.reserve(s.size() * n);
    for (size_t i = 0; i < n; ++i)
        out += s;
    return out;
}

} // namespace ui
