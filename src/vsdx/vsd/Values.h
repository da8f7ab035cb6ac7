#pragma once

#include "vsdx/vsd/Drawing.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// How values read from records are written as cell values.
namespace vsdx::vsd {

// The shortest text that reads back as the same double; std::nullopt for NaN and infinities.
std::optional<std::string> numberText(double value);
// "#RRGGBB".
std::string colourText(const Rgb& colour);
// The unit (U) for a record's unit byte, "" where the value is better left without one.
std::string unitText(std::uint8_t unitByte);
// UTF-8 of UTF-16LE bytes; unpaired surrogates become U+FFFD.
std::string utf8FromUtf16(std::string_view bytes);
// UTF-8 of bytes in the Windows code page the font's character set names (0 = ANSI).
std::string utf8FromCodePage(std::string_view bytes, unsigned characterSet);

} // namespace vsdx::vsd
