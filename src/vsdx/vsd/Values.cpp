/*
 * Turns values read from binary records into cell text: numbers in their shortest round-tripping
 * form, colours as hex, unit bytes as unit names, and UTF-16LE or code-page text as UTF-8. The
 * functions keep no state, and appendUtf8 is the encoder that both text converters feed with code
 * points.
 */
#include "vsdx/vsd/Values.h"

#include <array>
#include <charconv>
#include <cmath>
#include <iconv.h>

namespace vsdx::vsd {

std::optional<std::string> numberText(double value)
{
    if (!std::isfinite(value))
        return std::nullopt;
    // This also catches -0.0, which equals 0, so both give "0" and never "-0".
    if (value == 0)
        return std::string("0");
    std::array<char, 32> buffer{};
    // Without a format argument, to_chars writes the shortest text that parses back to the same
    // double, e.g. 0.1 gives "0.1".
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    return std::string(buffer.data(), result.ptr);
}

std::string colourText(const Rgb& colour)
{
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string text = "#";
    for (const unsigned part : {colour.red, colour.green, colour.blue}) {
        // Each part gives two hex digits, high nibble first: 171 gives 10 and 11, so red 171,
        // green 0, blue 255 reads "#AB00FF".
        text += digits[part >> 4];
        text += digits[part & 15];
    }
    return text;
}

std::string unitText(std::uint8_t unitByte)
{
    // The unit codes of the binary format's typed values, for the units Open XML cells name.
    switch (unitByte) {
    case 50:
        return "PT";
    case 65:
        return "IN";
    case 66:
        return "FT";
    case 68:
        return "MI";
    case 69:
        return "CM";
    case 70:
        return "MM";
    case 71:
        return "M";
    case 72:
        return "KM";
    case 81:
        return "DEG";
    case 83:
        return "RAD";
    default:
        return {};
    }
}

namespace {
// The code point's range decides whether it takes one, two, three or four bytes, e.g. U+00E9 gives
// 0xC3 0xA9 (0xE9 >> 6 = 3, 0xE9 & 0x3F = 0x29).
void appendUtf8(std::string& out, std::uint32_t code)
{
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xc0 | code >> 6);
        out += static_cast<char>(0x80 | (code & 0x3f));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xe0 | code >> 12);
        out += static_cast<char>(0x80 | (code >> 6 & 0x3f));
        out += static_cast<char>(0x80 | (code & 0x3f));
    } else {
        out += static_cast<char>(0xf0 | code >> 18);
        out += static_cast<char>(0x80 | (code >> 12 & 0x3f));
        out += static_cast<char>(0x80 | (code >> 6 & 0x3f));
        out += static_cast<char>(0x80 | (code & 0x3f));
    }
}
} // namespace

std::string utf8FromUtf16(std::string_view bytes)
{
    std::string out;
    const auto unitAt = [&bytes](std::size_t i) {
        return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i]))
               | static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i + 1])) << 8;
    };
    // Units are little-endian, and an odd trailing byte is left out.
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        const std::uint32_t unit = unitAt(i);
        // A high surrogate pairs only with a low one right after it: D83D DE00 gives 0x10000 +
        // (0x3D << 10) + 0x200 = U+1F600.
        if (unit >= 0xd800 && unit < 0xdc00 && i + 3 < bytes.size()) {
            const std::uint32_t next = unitAt(i + 2);
            if (next >= 0xdc00 && next < 0xe000) {
                appendUtf8(out, 0x10000 + ((unit - 0xd800) << 10) + (next - 0xdc00));
                i += 2;
                continue;
            }
        }
        // A surrogate left unpaired becomes U+FFFD, and the unit after an unpaired high surrogate
        // is then read on its own.
        appendUtf8(out, unit >= 0xd800 && unit < 0xe000 ? 0xfffd : unit);
    }
    return out;
}

std::string utf8FromCodePage(std::string_view bytes, unsigned characterSet)
{
    // Windows character sets (LOGFONT lfCharSet) and the code pages their text is in.
    const char* codePage = "CP1252";
    switch (characterSet) {
    case 0xa1:
        codePage = "CP1253";
        break;
    case 0xa2:
        codePage = "CP1254";
        break;
    case 0xa3:
        codePage = "CP1258";
        break;
    case 0xb1:
        codePage = "CP1255";
        break;
    case 0xb2:
        codePage = "CP1256";
        break;
    case 0xba:
        codePage = "CP1257";
        break;
    case 0xcc:
        codePage = "CP1251";
        break;
    case 0xde:
        codePage = "CP874";
        break;
    case 0xee:
        codePage = "CP1250";
        break;
    case 0x80:
        codePage = "CP932";
        break;
    case 0x81:
        codePage = "CP949";
        break;
    case 0x86:
        codePage = "CP936";
        break;
    case 0x88:
        codePage = "CP950";
        break;
    default:
        break;
    }
    std::string out;
    const iconv_t converter = iconv_open("UTF-8", codePage);
    // When iconv cannot open the code page, each byte becomes the code point of the same value,
    // U+0000 to U+00FF.
    if (converter == reinterpret_cast<iconv_t>(-1)) {
        for (const char c : bytes)
            appendUtf8(out, static_cast<unsigned char>(c));
        return out;
    }
    std::string input(bytes);
    char* in = input.data();
    std::size_t inLeft = input.size();
    // The output gets four bytes per input byte plus eight, e.g. 10 bytes get 48, and the unused
    // tail is cut off at the end.
    std::string buffer(4 * input.size() + 8, '\0');
    char* outPtr = buffer.data();
    std::size_t outLeft = buffer.size();
    while (inLeft > 0) {
        if (iconv(converter, &in, &inLeft, &outPtr, &outLeft) == static_cast<std::size_t>(-1)) {
            // A byte the code page does not map: keep a replacement and go on after it.
            if (outLeft < 3)
                break;
            // U+FFFD in UTF-8 is written by hand, and then the input moves one byte on.
            const char replacement[] = "\xef\xbf\xbd";
            for (const char c : std::string_view(replacement, 3))
                *outPtr++ = c;
            outLeft -= 3;
            ++in;
            --inLeft;
        }
    }
    iconv_close(converter);
    // outLeft counts the bytes never written, so only the converted text is kept.
    buffer.resize(buffer.size() - outLeft);
    return buffer;
}

} // namespace vsdx::vsd
