#pragma once
// Pango measures in units of 1/PANGO_SCALE of a point; the text layout and
// the web text runs turn points into them and back here.
#include <pango/pango.h>

#include <cmath>

namespace ui {

inline int pangoUnits(double points) { return static_cast<int>(std::lround(points * PANGO_SCALE)); }
inline double pangoPoints(int units) { return units / double(PANGO_SCALE); }

} // namespace ui
