#pragma once

#include "vsdx/vsd/Drawing.h"

namespace vsdx::vsd {

// Open XML readers (libvisio) take a line's corner rounding from the shape's line style only, where
// the binary format's readers take the shape's own Rounding cell as well. A shape whose own rounding
// differs from its line style's is given a style of its own, based on that line style and holding
// that rounding; the shape keeps its own cell too, so both kinds of reader draw the same corners.
void carryShapeRounding(Drawing& drawing);

} // namespace vsdx::vsd
