#pragma once

#include <cstdint>
#include <memory>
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
    // Whether the entry's compressed data can go into another archive as it is: the file is held in
    // memory and the entry is deflated or stored, the methods every drawing reader knows.
    bool canCopy(std::uint64_t index) const;
    // A source for zip_file_add on target that copies the entry's compressed data unchanged, or
    // nullptr with target's error set. It reads from this archive, which must outlive target's close.
    zip_source* copy(zip* target, std::uint64_t index) const;

private:
    SourceArchive() = default;

    std::string m_bytes; // the file, when held; the archive reads from it
    zip* m_archive = nullptr;
};

} // namespace vsdx
