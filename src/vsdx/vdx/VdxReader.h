#pragma once

#include "vsdx/package/PackageBuilder.h"

#include <string>
#include <string_view>

namespace vsdx::vdx {

// Reads a Visio XML drawing, stencil or template (.vdx/.vsx/.vtx; content is the whole file) into
// the parts of the equivalent Open XML drawing package, which the engine opens as it opens a .vsdx.
// Shapes keep their IDs, formulas, values and units. Throws visio::Error naming fileLabel when the
// file is not well-formed XML, is not a Visio XML drawing, declares a document type, nests deeper
// than the engine reads, or exceeds the engine's size limits.
PackageBuilder readVdx(std::string_view content, const std::string& fileLabel);

} // namespace vsdx::vdx
