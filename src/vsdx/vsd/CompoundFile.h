#pragma once

#include <string>

namespace vsdx::vsd {

// The "VisioDocument" stream of a binary drawing, read from its OLE2 compound file by librevenge.
// Throws through damaged() when the bytes are no compound file or hold no such stream.
std::string visioDocumentStream(const std::string& bytes, const std::string& fileLabel);

} // namespace vsdx::vsd
