#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string_view>

namespace vsdx::vsd {

// Little-endian values at offsets of a byte range. Every read is checked: a value that does not lie
// wholly inside the range is std::nullopt, so a short record yields fewer cells, never a read past
// its end.
class ByteView
{
public:
    ByteView() = default;
    explicit ByteView(std::string_view bytes)
        : m_bytes(bytes)
    {
    }

    std::size_t size() const { return m_bytes.size(); }
    std::string_view bytes() const { return m_bytes; }
    bool contains(std::size_t offset, std::size_t count) const
    {
        return offset <= m_bytes.size() && count <= m_bytes.size() - offset;
    }

    std::optional<std::uint8_t> u8(std::size_t offset) const
    {
        if (!contains(offset, 1))
            return std::nullopt;
        return static_cast<std::uint8_t>(m_bytes[offset]);
    }
    std::optional<std::uint16_t> u16(std::size_t offset) const
    {
        if (!contains(offset, 2))
            return std::nullopt;
        return static_cast<std::uint16_t>(byte(offset) | byte(offset + 1) << 8);
    }
    std::optional<std::uint32_t> u32(std::size_t offset) const
    {
        if (!contains(offset, 4))
            return std::nullopt;
        return static_cast<std::uint32_t>(byte(offset)) | static_cast<std::uint32_t>(byte(offset + 1)) << 8
               | static_cast<std::uint32_t>(byte(offset + 2)) << 16
               | static_cast<std::uint32_t>(byte(offset + 3)) << 24;
    }
    std::optional<double> f64(std::size_t offset) const
    {
        if (!contains(offset, 8))
            return std::nullopt;
        std::uint64_t bits = 0;
        for (int i = 7; i >= 0; --i)
            bits = bits << 8 | byte(offset + static_cast<std::size_t>(i));
        double value = 0;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }
    // The bytes from offset on, at most count of them; empty past the end.
    std::string_view slice(std::size_t offset, std::size_t count = std::string_view::npos) const
    {
        if (offset >= m_bytes.size())
            return {};
        return m_bytes.substr(offset, count);
    }

private:
    std::uint64_t byte(std::size_t offset) const { return static_cast<unsigned char>(m_bytes[offset]); }

    std::string_view m_bytes;
};

} // namespace vsdx::vsd
