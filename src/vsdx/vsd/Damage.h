#pragma once

#include <string>
#include <string_view>

// How the binary drawing reader reports a file it cannot read. Every refusal of this folder goes
// through these two functions, so each reason names the file and reads the same wherever it is found.
namespace vsdx::vsd {

// Throws visio::Error "<fileLabel>: the drawing is damaged: <what>".
[[noreturn]] void damaged(const std::string& fileLabel, std::string_view what);

// Throws visio::Error naming a format version this reader does not read, and what to do instead.
[[noreturn]] void unsupportedVersion(const std::string& fileLabel, int version);

} // namespace vsdx::vsd
