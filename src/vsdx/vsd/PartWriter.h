#pragma once

#include "vsdx/package/PackageBuilder.h"
#include "vsdx/vsd/Drawing.h"

namespace vsdx::vsd {

// Writes the drawing as the parts of an Open XML drawing package: document, pages, masters and
// media, with their relationships and content types.
void writeParts(const Drawing& drawing, PackageBuilder& package);

} // namespace vsdx::vsd
