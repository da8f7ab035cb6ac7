#pragma once

#include <string>
#include <string_view>

namespace vsdx::vdx {

// Every refusal of a Visio XML drawing goes through these. Both throw visio::Error with
// "<fileLabel>: the drawing is damaged: <what>": damaged() as damage, overLimit() as a file beyond
// what the engine reads (sizes, nesting), which to its user is one that cannot be read either.
[[noreturn]] void damaged(const std::string& fileLabel, std::string_view what);
[[noreturn]] void overLimit(const std::string& fileLabel, std::string_view what);

} // namespace vsdx::vdx
