#pragma once

#include "vsdx/vsd/ByteView.h"

#include <cstdint>
#include <optional>

// What the readers of pages and of shapes both ask of records: whether one is a shape, and where a
// record points to another.
namespace vsdx::vsd {

// The value a record holds where it points at no record (no parent, no master, no ID given).
inline constexpr std::uint32_t NoReference = 0xffffffff;

// Whether a record of recordType is a shape: a group, a shape, a picture or object, or a guide.
inline bool isShapeRecord(std::uint32_t recordType)
{
    constexpr std::uint32_t group = 0x47, shape = 0x48, guide = 0x4d, foreign = 0x4e;
    return recordType == group || recordType == shape || recordType == foreign || recordType == guide;
}

// The ID a record holds at offset, none when it is out of the record or points at nothing.
inline std::optional<std::uint32_t> reference(const ByteView& bytes, std::size_t offset)
{
    const auto value = bytes.u32(offset);
    if (!value || *value == NoReference)
        return std::nullopt;
    return value;
}

} // namespace vsdx::vsd
