#pragma once
// The shop's figures as its rows and headers show them: a distance in
// metres as kilometres with two decimals after a unit, a price in fen as
// yuan. A distance that is not a finite number of at least 0 and a
// negative price have no text (the label is hidden or left empty), so no
// row ever reads "nan", "inf" or a negative amount.
#include <cstdint>
#include <optional>
#include <string>

class ZAVOShopFigures {
public:
    ZAVOShopFigures() = delete;

    // "1.23KM" for 1234.5 and "KM"; nothing for NaN, infinities and
    // negatives.
    static std::optional<std::string> kilometres(double metres, const std::string& unit);
    // "129.00" for 12900; nothing below 0.
    static std::optional<std::string> yuan(int64_t fen);
};
