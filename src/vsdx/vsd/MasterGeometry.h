#pragma once

#include "vsdx/vsd/Drawing.h"

namespace vsdx::vsd {

// A binary drawing's shape that has geometry of its own draws only that geometry, not the rows and
// sections of its master that it leaves out; an Open XML shape inherits those. Marks them deleted in
// every instance of a master, so the package draws what the binary file draws.
void markLeftOutGeometry(Drawing& drawing);

} // namespace vsdx::vsd
