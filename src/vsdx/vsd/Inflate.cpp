#include "vsdx/vsd/Inflate.h"

#include <array>
#include <cstdint>

namespace vsdx::vsd {

namespace {
constexpr std::size_t WindowSize = 4096;
constexpr std::size_t WindowMask = WindowSize - 1;
// The writer starts filling its window at this position, 18 bytes (the longest match) before its end;
// stored positions count from there.
constexpr std::size_t WindowStart = WindowSize - 18;
} // namespace

std::optional<std::string> inflateStream(std::string_view packed, std::size_t limit)
{
    std::array<unsigned char, WindowSize> window{};
    std::size_t written = 0; // bytes put into the window so far
    std::string out;
    std::size_t at = 0;
    const auto byteAt = [&packed](std::size_t i) { return static_cast<unsigned char>(packed[i]); };

    while (at < packed.size()) {
        const unsigned flags = byteAt(at++);
        for (unsigned bit = 0; bit < 8 && at < packed.size(); ++bit) {
            if (flags & (1u << bit)) {
                if (out.size() >= limit)
                    return std::nullopt;
                const unsigned char literal = byteAt(at++);
                window[written++ & WindowMask] = literal;
                out.push_back(static_cast<char>(literal));
                continue;
            }
            if (at + 1 >= packed.size())
                return out; // a lone byte at the end: the writer's padding
            const unsigned low = byteAt(at);
            const unsigned high = byteAt(at + 1);
            at += 2;
            const std::size_t length = (high & 0x0f) + 3;
            const std::size_t position = ((high & 0xf0) << 4) | low;
            // Window positions are stored relative to WindowStart; translate to our count.
            const std::size_t source = (position + WindowSize - WindowStart) & WindowMask;
            if (length > limit - out.size())
                return std::nullopt;
            for (std::size_t k = 0; k < length; ++k) {
                const unsigned char value = window[(source + k) & WindowMask];
                window[(written + k) & WindowMask] = value;
                out.push_back(static_cast<char>(value));
            }
            written += length;
        }
    }
    return out;
}

} // namespace vsdx::vsd
