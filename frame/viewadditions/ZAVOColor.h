#pragma once
// The app's named colours: the RGB triples its screens share, spelled once.
// A colour one screen alone uses stays in that screen.
#include "platform/ui/core/Color.h"

namespace ZAVOColor {

// Running text of rows and cards (question text, descriptions, captions).
inline ui::Color purpleGrey() { return ui::Color::rgb(125, 114, 139); }
// Counts, prices and marks that call for attention.
inline ui::Color red() { return ui::Color::rgb(255, 76, 76); }
// The grey behind lists and between cards.
inline ui::Color paleGrey() { return ui::Color::rgb(244, 244, 244); }
// Secondary text: times, hints, placeholders.
inline ui::Color grey() { return ui::Color::rgb(153, 153, 153); }
// Titles and main text.
inline ui::Color darkGrey() { return ui::Color::rgb(51, 51, 51); }
// Separator lines and light fills.
inline ui::Color lightGrey() { return ui::Color::rgb(240, 240, 240); }
// The accent of buttons and bars.
inline ui::Color coral() { return ui::Color::rgb(255, 94, 86); }
// The pink of the app's marks and tabs.
inline ui::Color pink() { return ui::Color::rgb(254, 113, 161); }

} // namespace ZAVOColor
