#pragma once

#include <cstdint>
#include <string>

namespace vsdx {

// A file opened for reading only when it is a regular file. The open never blocks: a fifo among
// the sources would otherwise wait for a writer forever, and a device could hand out endless data.
class RegularFile
{
public:
    // Throws visio::Error naming path when it cannot be opened or is not a regular file.
    explicit RegularFile(const std::string& path);
    ~RegularFile();
    RegularFile(const RegularFile&) = delete;
    RegularFile& operator=(const RegularFile&) = delete;

    int descriptor() const { return m_descriptor; }
    // Gives the descriptor up to a new owner; this object no longer closes it.
    int release();
    // The size when opened.
    std::uint64_t size() const { return m_size; }
    // Up to size bytes from offset (fewer at the end of the file). Throws visio::Error on a failed read.
    std::string read(std::uint64_t offset, std::size_t size) const;

private:
    std::string m_path;
    int m_descriptor = -1;
    std::uint64_t m_size = 0;
};

} // namespace vsdx
