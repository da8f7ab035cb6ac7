#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <string>

struct zip;
struct zip_source;

namespace vsdx {

// The zip a package was read from. A small enough file is held in memory, so that a later save can
// copy the compressed data of the parts it did not change instead of inflating and deflating them
// again, even after the file on disk has been replaced (the join saves over the file it opened).
class SourceArchive
{
public:
    // Opens the zip at path, holding the file in memory when it is at most maxHeldSize bytes and
    // reading it from disk otherwise. Returns nullptr and sets reason (libzip's words) when path
    // cannot be read as a zip.
    static std::unique_ptr<SourceArchive> open(const std::string& path, std::uint64_t maxHeldSize, std::string& reason);
    ~SourceArchive();
    SourceArchive(const SourceArchive&) = delete;
    SourceArchive& operator=(const SourceArchive&) = delete;

    // The open archive, owned by this object.
    zip* archive() const { return m_archive; }
    // Whether the file is held in memory (entries can then be copied).
    bool isHeld() const { return !m_bytes.empty(); }
    std::uint64_t heldSize() const { return m_bytes.size(); }
    // Whether the entry's compressed data can go into another archive as it is: the file is held in
    // memory and the entry is deflated or stored, the methods every drawing reader knows.
    bool canCopy(std::uint64_t index) const;
    // A source for zip_file_add on target that copies the entry's compressed data unchanged, or
    // nullptr with target's error set. It reads from this archive, which must outlive target's close.
    // An entry not yet checked against its CRC is inflated in chunks and checked first: throws
    // visio::Error naming the file and the part when it does not match.
    zip_source* copy(zip* target, std::uint64_t index) const;
    // Notes that the entry's data was read in full and matched its CRC.
    void markVerified(std::uint64_t index) { m_verified.insert(index); }

private:
    SourceArchive() = default;

    std::string m_path;
    std::string m_bytes; // the file, when held; the archive reads from it
    zip* m_archive = nullptr;
    mutable std::set<std::uint64_t> m_verified;
};

} // namespace vsdx
