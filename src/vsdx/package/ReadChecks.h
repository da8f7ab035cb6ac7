#pragma once

#include <cstdint>
#include <string>
#include <string_view>

struct zip;

// Checks the reader makes on what an untrusted package holds: the CRC-32 every zip entry records,
// and how much the open packages of the process hold in memory together.
namespace vsdx::readcheck {

// Inflates entry index of archive in chunks, holding none of it, and compares its size and CRC-32
// with what the zip records. "" when they match, else what is wrong.
std::string verifyEntry(zip* archive, std::uint64_t index);

// A size for a message: "1 GiB", "512 MiB", "4096 bytes".
std::string sizeText(std::uint64_t bytes);

// Bytes the open packages of the process hold, taken from a limit for all of them together.
class HeldBytes
{
public:
    HeldBytes() = default;
    ~HeldBytes();
    HeldBytes(const HeldBytes&) = delete;
    HeldBytes& operator=(const HeldBytes&) = delete;

    // Adds bytes to what this object holds; false (and nothing added) when all packages together
    // would then hold more than limit.
    bool add(std::uint64_t bytes, std::uint64_t limit);
    // What every package of the process holds now.
    static std::uint64_t total();

private:
    std::uint64_t m_bytes = 0;
};

} // namespace vsdx::readcheck
