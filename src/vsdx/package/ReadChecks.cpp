/*
 * Reads a zip entry through libzip and checks its inflated size and CRC-32 against the recorded
 * ones without keeping the data. It also formats byte counts for messages and keeps one
 * process-wide count of the bytes held by open packages. Each HeldBytes adds to that shared count
 * through add() and gives back everything it added when it is destroyed, so the count covers only
 * live objects.
 */
#include "vsdx/package/ReadChecks.h"

#include <atomic>
#include <memory>
#include <vector>

#include <zip.h>
#include <zlib.h>

namespace vsdx::readcheck {

namespace {

// The process-wide total: each HeldBytes adds its share here and subtracts that share in its
// destructor.
std::atomic<std::uint64_t> heldByAll{0};

struct ZipFileCloser
{
    void operator()(zip_file_t* file) const { zip_fclose(file); }
};

// Continues a running CRC one slice at a time, each at most 1 GiB so it fits uInt; a 3 GiB buffer
// takes three calls.
std::uint32_t crcOf(std::uint32_t crc, const char* data, std::size_t size)
{
    // zlib takes the length as uInt: long data goes in slices.
    while (size > 0) {
        const uInt slice = static_cast<uInt>(std::min<std::size_t>(size, 1u << 30));
        crc = static_cast<std::uint32_t>(::crc32(crc, reinterpret_cast<const Bytef*>(data), slice));
        data += slice;
        size -= slice;
    }
    return crc;
}

} // namespace

std::string verifyEntry(zip* archive, std::uint64_t index)
{
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat_index(archive, index, 0, &stat) != 0) {
        return zip_strerror(archive);
    }
    std::unique_ptr<zip_file_t, ZipFileCloser> file(zip_fopen_index(archive, index, 0));
    if (!file) {
        return std::string("it cannot be opened: ") + zip_strerror(archive);
    }
    std::vector<char> chunk(1 << 16);
    std::uint32_t crc = static_cast<std::uint32_t>(::crc32(0, nullptr, 0));
    std::uint64_t size = 0;
    while (true) {
        const zip_int64_t got = zip_fread(file.get(), chunk.data(), chunk.size());
        if (got < 0) {
            // A read error after exactly the recorded size, with a CRC that differs, is libzip's
            // own CRC check failing at the end, so it is reported as a CRC mismatch rather than a
            // read error.
            if ((stat.valid & ZIP_STAT_CRC) && (stat.valid & ZIP_STAT_SIZE) && size == stat.size && crc != stat.crc) {
                return "its data does not match its CRC";
            }
            return std::string("it cannot be read: ") + zip_file_strerror(file.get());
        }
        if (got == 0) {
            break;
        }
        crc = crcOf(crc, chunk.data(), static_cast<std::size_t>(got));
        size += static_cast<std::uint64_t>(got);
        // Stops as soon as the data passes the recorded size, so an entry that inflates without
        // end is never read to its end.
        if ((stat.valid & ZIP_STAT_SIZE) && size > stat.size) {
            return "it inflates to more than the " + std::to_string(stat.size) + " bytes it records";
        }
    }
    if ((stat.valid & ZIP_STAT_SIZE) && size != stat.size) {
        return "it inflates to " + std::to_string(size) + " bytes, not the " + std::to_string(stat.size)
               + " it records";
    }
    if ((stat.valid & ZIP_STAT_CRC) && crc != stat.crc) {
        return "its data does not match its CRC";
    }
    return {};
}

std::string sizeText(std::uint64_t bytes)
{
    if (bytes >= (1ull << 30) && bytes % (1ull << 30) == 0) {
        return std::to_string(bytes >> 30) + " GiB";
    }
    if (bytes >= (1ull << 20) && bytes % (1ull << 20) == 0) {
        return std::to_string(bytes >> 20) + " MiB";
    }
    return std::to_string(bytes) + " bytes";
}

HeldBytes::~HeldBytes()
{
    heldByAll -= m_bytes;
}

// On failure, compare_exchange_weak reloads before and the limit is checked again. Subtracting
// rather than adding avoids overflow: with limit 100 and 60 held, adding 50 fails because 50 > 40.
bool HeldBytes::add(std::uint64_t bytes, std::uint64_t limit)
{
    std::uint64_t before = heldByAll.load();
    do {
        if (before > limit || bytes > limit - before) {
            return false;
        }
    } while (!heldByAll.compare_exchange_weak(before, before + bytes));
    m_bytes += bytes;
    return true;
}

std::uint64_t HeldBytes::total()
{
    return heldByAll.load();
}

} // namespace vsdx::readcheck
