#pragma once

#include "vsdx/package/PackageBuilder.h"

#include <string>

namespace vsdx::vsd {

// Reads a binary Visio drawing, stencil or template (.vsd, .vss, .vst of Visio 2000 to 2010) and
// returns the parts of the equivalent Open XML drawing package, which the engine opens as it opens a
// .vsdx file. bytes is the whole file; fileLabel names it in messages. Throws visio::Error naming the
// file and what is wrong when the file is damaged or of a version this reader does not read.
vsdx::PackageBuilder readVsd(const std::string& bytes, const std::string& fileLabel);

} // namespace vsdx::vsd
