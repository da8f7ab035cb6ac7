/*
 * Custom libFuzzer mutation for zip packages. readEntries unpacks the archive into name and byte
 * pairs, mutatePackage mutates one entry's bytes, and writeEntries stores all entries again in a
 * fresh in-memory archive that replaces the input. When the input does not unzip, or the new
 * archive is empty or over maxSize, the whole input is mutated as bytes instead.
 */
#include "PackageMutator.h"

#include <zip.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace ossiline::fuzz {

namespace {

struct Entry
{
    std::string name;
    std::string bytes;
};

std::vector<Entry> readEntries(const uint8_t* data, size_t size)
{
    std::vector<Entry> entries;
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_buffer_create(data, size, 0, &error);
    zip_error_fini(&error);
    if (!source) {
        return entries;
    }
    // Until the archive opens, the source is still ours to free; after that the archive owns it,
    // and zip_discard releases both without writing.
    zip_t* archive = zip_open_from_source(source, ZIP_RDONLY, nullptr);
    if (!archive) {
        zip_source_free(source);
        return entries;
    }
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    for (zip_int64_t index = 0; index < count; ++index) {
        zip_stat_t stat;
        // Entries whose stat fails, that are over 8 MiB, or that cannot be opened or read in full
        // are left out, so the rewritten package may hold fewer entries.
        if (zip_stat_index(archive, index, 0, &stat) != 0 || stat.size > (8u << 20)) {
            continue;
        }
        std::unique_ptr<zip_file_t, decltype(&zip_fclose)> file(zip_fopen_index(archive, index, 0), zip_fclose);
        if (!file) {
            continue;
        }
        std::string bytes(stat.size, '\0');
        if (zip_fread(file.get(), bytes.data(), bytes.size()) != static_cast<zip_int64_t>(bytes.size())) {
            continue;
        }
        entries.push_back({stat.name, std::move(bytes)});
    }
    zip_discard(archive);
    return entries;
}

std::string writeEntries(const std::vector<Entry>& entries)
{
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
    zip_error_fini(&error);
    if (!buffer) {
        return {};
    }
    // The extra reference keeps buffer alive after zip_close, so the finished archive can be read
    // back out of it.
    zip_source_keep(buffer);
    zip_t* archive = zip_open_from_source(buffer, ZIP_TRUNCATE, nullptr);
    if (!archive) {
        zip_source_free(buffer);
        return {};
    }
    for (const Entry& entry : entries) {
        // With freep 0 the entry bytes are not copied but read at zip_close, so entries must
        // outlive that call.
        zip_source_t* part = zip_source_buffer(archive, entry.bytes.data(), entry.bytes.size(), 0);
        const zip_int64_t index = part ? zip_file_add(archive, entry.name.c_str(), part, ZIP_FL_ENC_UTF_8) : -1;
        if (index < 0) {
            zip_source_free(part);
            continue;
        }
        zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), ZIP_CM_STORE, 0);
    }
    std::string bytes;
    if (zip_close(archive) == 0 && zip_source_open(buffer) == 0) {
        zip_stat_t stat;
        if (zip_source_stat(buffer, &stat) == 0) {
            bytes.resize(stat.size);
            if (zip_source_read(buffer, bytes.data(), bytes.size()) != static_cast<zip_int64_t>(bytes.size())) {
                bytes.clear();
            }
        }
        zip_source_close(buffer);
    } else {
        zip_discard(archive);
    }
    zip_source_free(buffer);
    return bytes;
}

} // namespace

size_t mutatePackage(uint8_t* data,
                     size_t size,
                     size_t maxSize,
                     unsigned seed,
                     const std::function<size_t(uint8_t*, size_t, size_t)>& mutate)
{
    std::vector<Entry> entries = readEntries(data, size);
    // One seed in 16 mutates the raw archive. Otherwise seed / 16 picks the entry: seed 35 with
    // three entries gives 35 / 16 = 2, so the third entry.
    if (entries.empty() || seed % 16 == 0) {
        return mutate(data, size, maxSize); // now and then the archive itself
    }
    Entry& chosen = entries[(seed / 16) % entries.size()];
    const size_t original = chosen.bytes.size();
    // The room for growth is twice the entry plus 64 bytes, so a 100-byte entry may grow to 264.
    const size_t room = original * 2 + 64;
    chosen.bytes.resize(room);
    const size_t mutated = mutate(reinterpret_cast<uint8_t*>(chosen.bytes.data()), original, room);
    chosen.bytes.resize(mutated);
    const std::string package = writeEntries(entries);
    if (package.empty() || package.size() > maxSize) {
        return mutate(data, size, maxSize);
    }
    std::memcpy(data, package.data(), package.size());
    return package.size();
}

} // namespace ossiline::fuzz
