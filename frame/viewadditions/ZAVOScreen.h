#pragma once
// The main screen's measures that screens and cells lay themselves out by,
// read when asked so a changed device profile is seen at once.
#include "platform/ui/core/Geometry.h"
#include "platform/ui/core/Screen.h"

namespace ZAVOScreen {

inline ui::Rect bounds() { return ui::Screen::main().bounds(); }
inline ui::Size size() { return ui::Screen::main().bounds().size; }
inline double width() { return ui::Screen::main().bounds().width(); }
inline double height() { return ui::Screen::main().bounds().height(); }

} // namespace ZAVOScreen
