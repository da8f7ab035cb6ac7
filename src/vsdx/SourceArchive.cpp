#include "vsdx/SourceArchive.h"

#include <filesystem>
#include <fstream>

#include <zip.h>

namespace vsdx {

namespace {

std::string describe(int errorCode)
{
    zip_error_t error;
    zip_error_init_with_code(&error, errorCode);
    std::string reason = zip_error_strerror(&error);
    zip_error_fini(&error);
    return reason;
}

// The whole file, or nothing when it is larger than maxSize or cannot be read in full.
bool readWhole(const std::string& path, std::uint64_t maxSize, std::string& bytes)
{
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (error || size > maxSize) {
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    bytes.resize(size);
    in.read(bytes.data(), static_cast<std::streamsize>(size));
    // One more byte would mean the file grew since its size was taken.
    return in.gcount() == static_cast<std::streamsize>(size) && in.peek() == std::ifstream::traits_type::eof();
}

} // namespace

std::unique_ptr<SourceArchive>
SourceArchive::open(const std::string& path, std::uint64_t maxHeldSize, std::string& reason)
{
    std::unique_ptr<SourceArchive> result(new SourceArchive);
    if (readWhole(path, maxHeldSize, result->m_bytes)) {
        zip_error_t error;
        zip_error_init(&error);
        zip_source_t* source = zip_source_buffer_create(result->m_bytes.data(), result->m_bytes.size(), 0, &error);
        if (source) {
            result->m_archive = zip_open_from_source(source, ZIP_RDONLY, &error);
            if (!result->m_archive) {
                zip_source_free(source);
            }
        }
        if (!result->m_archive) {
            reason = zip_error_strerror(&error);
            zip_error_fini(&error);
            return nullptr;
        }
        zip_error_fini(&error);
        return result;
    }
    result->m_bytes.clear();
    result->m_bytes.shrink_to_fit();
    int errorCode = 0;
    result->m_archive = zip_open(path.c_str(), ZIP_RDONLY, &errorCode);
    if (!result->m_archive) {
        reason = describe(errorCode);
        return nullptr;
    }
    return result;
}

SourceArchive::~SourceArchive()
{
    zip_discard(m_archive);
}

bool SourceArchive::canCopy(std::uint64_t index) const
{
    if (!isHeld()) {
        return false;
    }
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat_index(m_archive, index, 0, &stat) != 0) {
        return false;
    }
    const bool knownMethod =
        (stat.valid & ZIP_STAT_COMP_METHOD) && (stat.comp_method == ZIP_CM_DEFLATE || stat.comp_method == ZIP_CM_STORE);
    const bool plain = !(stat.valid & ZIP_STAT_ENCRYPTION_METHOD) || stat.encryption_method == ZIP_EM_NONE;
    return knownMethod && plain;
}

zip_source* SourceArchive::copy(zip* target, std::uint64_t index) const
{
    // Start 0 and length -1 ask libzip for the compressed data as it is, with its CRC and sizes.
    return zip_source_zip(target, m_archive, index, 0, 0, -1);
}

} // namespace vsdx
