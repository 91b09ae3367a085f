#pragma once
// The colours several coin pages share: the gold market's orange of prices
// and totals, and the grey of secondary text.
#include "platform/ui/core/Color.h"

namespace ZAVOCoinsPalette {

inline ui::Color orange() { return ui::Color::rgb(255, 108, 0); }
inline ui::Color grey() { return ui::Color::white(153 / 255.0); }

} // namespace ZAVOCoinsPalette
