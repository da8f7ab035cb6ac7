#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

struct zip;
struct zip_source;

namespace vsdx {

// A part's content as a zip entry holds it: a raw deflate stream, or the bytes themselves when
// stored, with the inflated size and CRC-32 the entry records. Held this way, a drawing costs its
// file's size in memory rather than several times that, and a part that does not change is written
// again without being inflated and deflated. Immutable once made, so packages share it freely.
struct PackedPart
{
    std::string data;
    bool isDeflated = true;
    std::uint32_t crc = 0;
    std::uint64_t size = 0;

    // The content. Throws visio::Error "<where>: ..." when the data does not inflate to size bytes
    // with the recorded CRC (a damaged entry).
    std::string inflate(std::string_view where) const;
    // Whether the content is text: the same size and CRC, then the same bytes.
    bool holds(std::string_view text) const;
};

// A short text equal for two contents held alike and equal: both stored with the same data, or both
// the same bytes (sizes, CRC-32 and a 64-bit hash). Compares a part's content without inflating it;
// equal contents held differently compare unequal.
std::string contentIdentity(const PackedPart* stored, std::string_view bytes);

// Deflates text (libdeflate at format::DeflateLevel).
std::shared_ptr<const PackedPart> deflatePart(std::string_view text);

// The entry at index of archive as stored, when it is deflated or stored without encryption (the
// methods every drawing reader knows); nullptr otherwise, or when libzip cannot read it (then
// reason says why).
std::shared_ptr<const PackedPart> readStoredEntry(zip* archive, std::uint64_t index, std::string& reason);

// A source for zip_file_add on target that writes part as it is stored; the entry must then keep
// its compression method (ZIP_CM_STORE must be set on it for a stored part). nullptr with target's
// error set when libzip refuses.
zip_source* storedSource(zip* target, std::shared_ptr<const PackedPart> part);

} // namespace vsdx
