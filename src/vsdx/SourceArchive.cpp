/*
 * Opens a zip either from an in-memory copy of the whole file or, when the file is empty or larger
 * than the limit, straight from its already-open descriptor. Only the in-memory form lets canCopy
 * accept entries. For those entries copy checks the inflated data against its CRC once per index,
 * remembering the indexes it has checked, and then hands libzip a source that moves the compressed
 * bytes into another archive. The held bytes back the libzip archive, so they must live as long as
 * this object does.
 */
#include "vsdx/SourceArchive.h"

#include "visio/Error.h"
#include "vsdx/ReadChecks.h"
#include "vsdx/RegularFile.h"

#include <zip.h>

namespace vsdx {

namespace {

// Turns a libzip error code, as zip_fdopen reports it, into libzip's text for that code.
std::string describe(int errorCode)
{
    zip_error_t error;
    zip_error_init_with_code(&error, errorCode);
    std::string reason = zip_error_strerror(&error);
    zip_error_fini(&error);
    return reason;
}

} // namespace

std::unique_ptr<SourceArchive>
SourceArchive::open(const std::string& path, std::uint64_t maxHeldSize, std::string& reason)
{
    std::unique_ptr<SourceArchive> result(new SourceArchive);
    result->m_path = path;
    std::unique_ptr<RegularFile> file;
    try {
        file = std::make_unique<RegularFile>(path);
        if (file->size() > 0 && file->size() <= maxHeldSize) {
            // A file of zero bytes, or one above the limit, leaves m_bytes empty, and that selects
            // the descriptor path below.
            result->m_bytes = file->read(0, static_cast<std::size_t>(file->size()));
        }
    } catch (const visio::Error& error) {
        reason = error.what();
        return nullptr;
    }
    if (!result->m_bytes.empty()) {
        // Fewer bytes came back than the size measured a moment earlier.
        if (result->m_bytes.size() != file->size()) {
            reason = "the file became shorter while it was read";
            return nullptr;
        }
        zip_error_t error;
        zip_error_init(&error);
        // With freep 0 libzip never frees the buffer, so m_bytes keeps it. m_bytes outlives the
        // archive because members are destroyed only after the destructor body has discarded the
        // archive.
        zip_source_t* source = zip_source_buffer_create(result->m_bytes.data(), result->m_bytes.size(), 0, &error);
        if (source) {
            result->m_archive = zip_open_from_source(source, ZIP_RDONLY, &error);
            if (!result->m_archive) {
                // libzip takes the source over only when the open succeeds; on failure it is still
                // the caller's to free.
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
    // Too large to hold: libzip reads the file already opened, so what is read is what was checked.
    int errorCode = 0;
    result->m_archive = zip_fdopen(file->descriptor(), ZIP_RDONLY, &errorCode);
    if (!result->m_archive) {
        reason = describe(errorCode);
        return nullptr;
    }
    // This runs only after success, because libzip then owns the descriptor and the file object
    // must stop claiming it.
    file->release();
    return result;
}

SourceArchive::~SourceArchive()
{
    // zip_discard closes the archive without writing anything back.
    zip_discard(m_archive);
}

bool SourceArchive::canCopy(std::uint64_t index) const
{
    if (!isHeld()) {
        return false;
    }
    zip_stat_t stat;
    zip_stat_init(&stat);
    // An index past the last entry fails here and the entry is refused.
    if (zip_stat_index(m_archive, index, 0, &stat) != 0) {
        return false;
    }
    const bool knownMethod =
        (stat.valid & ZIP_STAT_COMP_METHOD) && (stat.comp_method == ZIP_CM_DEFLATE || stat.comp_method == ZIP_CM_STORE);
    // An entry whose encryption method libzip does not report counts as plain.
    const bool plain = !(stat.valid & ZIP_STAT_ENCRYPTION_METHOD) || stat.encryption_method == ZIP_EM_NONE;
    return knownMethod && plain;
}

zip_source* SourceArchive::copy(zip* target, std::uint64_t index) const
{
    // Each index is checked at most once, so later copies of the same entry skip the inflation;
    // markVerified lets a caller that already read the entry in full skip it as well.
    if (!m_verified.count(index)) {
        // Copied compressed, the data would carry a damage no reader of the output could repair.
        if (const std::string problem = readcheck::verifyEntry(m_archive, index); !problem.empty()) {
            const char* name = zip_get_name(m_archive, index, 0);
            throw visio::Error(m_path + ": the package is damaged: /" + (name ? name : "?") + ": " + problem);
        }
        m_verified.insert(index);
    }
    // Start 0 and length -1 ask libzip for the compressed data as it is, with its CRC and sizes.
    return zip_source_zip(target, m_archive, index, 0, 0, -1);
}

} // namespace vsdx
