#pragma once

#include <string>
#include <string_view>

namespace vsdx::vdx {

// Every refusal of a Visio XML drawing goes through here. Throws visio::Error with
// "<fileLabel>: the drawing is damaged: <what>".
[[noreturn]] void damaged(const std::string& fileLabel, std::string_view what);

} // namespace vsdx::vdx
