#pragma once

#include <string>

namespace vsdx {

// Recognises what a file is from its content, not its name, and throws visio::Error with what the
// user can do when it is not an Open XML package: missing file, binary drawing (.vsd/.vss/.vst), XML
// drawing (.vdx/.vsx/.vtx), or not a drawing at all. Returns normally for a zip archive.
void checkOpenXmlPackage(const std::string& path);

} // namespace vsdx
