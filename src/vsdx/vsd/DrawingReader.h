#pragma once

#include "vsdx/vsd/Drawing.h"
#include "vsdx/vsd/StreamTree.h"

#include <string>

namespace vsdx::vsd {

// The drawing a tree of streams holds: colours, fonts, styles, masters and pages with their shapes.
// Throws through damaged() where the structure contradicts itself (a group inside itself, shapes
// nested deeper than the engine walks).
Drawing readDrawing(const StreamNode& trailer, int version, const std::string& fileLabel);

} // namespace vsdx::vsd
