#pragma once
// The app's typeface for running text, "HiraginoSansGB-W3", at a size.
#include "platform/ui/text/Font.h"

namespace ZAVOFont {

inline ui::Font w3(double size) { return ui::Font::fontWithName("HiraginoSansGB-W3", size); }

} // namespace ZAVOFont
