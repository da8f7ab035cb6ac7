#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace vsdx::vsd {

// Inflates a compressed stream of the VisioDocument: an LZ77 variant with a 4096-byte window, groups
// of eight items behind a flag byte (bit set: a literal byte; clear: two bytes giving a window
// position and a length of 3 to 18). Returns std::nullopt when the output would exceed limit.
std::optional<std::string> inflateStream(std::string_view packed, std::size_t limit);

} // namespace vsdx::vsd
