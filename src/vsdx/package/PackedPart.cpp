/*
 * Holds zip entry data in its packed form so it can be copied between archives without compressing
 * it again. readStoredEntry takes an entry's raw compressed bytes with its size and CRC, and
 * deflatePart compresses new text. storedSource hands either kind to libzip as a source whose stat
 * declares the data already compressed. inflate and holds unpack that data and check it against
 * its size and CRC, and contentIdentity keys it for comparison. Each thread uses its own
 * libdeflate compressor and decompressor.
 */
#include "vsdx/package/PackedPart.h"

#include "visio/Error.h"
#include "vsdx/format/Format.h"

#include <algorithm>

#include <libdeflate.h>
#include <zip.h>

namespace vsdx {

namespace {

// libdeflate's compressor is a few hundred kilobytes to set up; a save deflates thousands of small
// parts, so each thread keeps one.
struct Compressor
{
    Compressor()
        : compressor(libdeflate_alloc_compressor(format::DeflateLevel))
        , decompressor(libdeflate_alloc_decompressor())
    {
    }
    ~Compressor()
    {
        libdeflate_free_compressor(compressor);
        libdeflate_free_decompressor(decompressor);
    }
    Compressor(const Compressor&) = delete;
    Compressor& operator=(const Compressor&) = delete;

    libdeflate_compressor* compressor;
    libdeflate_decompressor* decompressor;
};

Compressor& compressor()
{
    thread_local Compressor own;
    // Allocation failure is detected only here, at use. The null pointers stay in the thread's
    // object, so every later call on that thread throws as well.
    if (!own.compressor || !own.decompressor) {
        throw visio::Error("The compressor cannot be started: out of memory");
    }
    return own;
}

std::uint32_t crcOf(std::string_view bytes)
{
    return libdeflate_crc32(0, bytes.data(), bytes.size());
}

struct SourceState
{
    std::shared_ptr<const PackedPart> part;
    size_t offset = 0;
    zip_error_t error;
};

// Serves a PackedPart's bytes unchanged. libzip reads them through OPEN, READ and CLOSE and
// releases the state through FREE.
zip_int64_t storedCallback(void* state, void* data, zip_uint64_t length, zip_source_cmd_t command)
{
    auto* source = static_cast<SourceState*>(state);
    switch (command) {
    case ZIP_SOURCE_OPEN:
        source->offset = 0;
        return 0;
    case ZIP_SOURCE_READ: {
        // Each read advances by at most what is left, so offset never passes data.size(). At the
        // end count is 0, which libzip takes as the end of the data.
        const size_t left = source->part->data.size() - source->offset;
        const size_t count = std::min<size_t>(left, length);
        std::copy_n(source->part->data.data() + source->offset, count, static_cast<char*>(data));
        source->offset += count;
        return static_cast<zip_int64_t>(count);
    }
    case ZIP_SOURCE_CLOSE:
        return 0;
    case ZIP_SOURCE_STAT: {
        // The size, CRC and method of data that is already compressed: libzip writes it as it is.
        auto* stat = static_cast<zip_stat_t*>(data);
        zip_stat_init(stat);
        stat->valid =
            ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_COMP_METHOD | ZIP_STAT_CRC | ZIP_STAT_ENCRYPTION_METHOD;
        stat->size = source->part->size;
        stat->comp_size = source->part->data.size();
        stat->comp_method = source->part->isDeflated ? ZIP_CM_DEFLATE : ZIP_CM_STORE;
        stat->crc = source->part->crc;
        stat->encryption_method = ZIP_EM_NONE;
        return sizeof(zip_stat_t);
    }
    case ZIP_SOURCE_ERROR:
        return zip_error_to_data(&source->error, data, length);
    case ZIP_SOURCE_FREE:
        zip_error_fini(&source->error);
        // Deleting the state releases its share of the part, so the data lives as long as the
        // source.
        delete source;
        return 0;
    case ZIP_SOURCE_SUPPORTS:
        return zip_source_make_command_bitmap(
            ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT, ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
    default:
        zip_error_set(&source->error, ZIP_ER_OPNOTSUPP, 0);
        return -1;
    }
}

} // namespace

std::string PackedPart::inflate(std::string_view where) const
{
    const auto damaged = [&](const std::string& what) {
        return visio::Error(visio::ErrorKind::Damaged, std::string(where) + ": " + what);
    };
    std::string out;
    // Stored data is the text itself, but it is still checked against the CRC below.
    if (!isDeflated) {
        out = data;
    } else {
        out.resize(size);
        size_t produced = 0;
        const libdeflate_result result = libdeflate_deflate_decompress(
            compressor().decompressor, data.data(), data.size(), out.data(), out.size(), &produced);
        // More output than the entry says is refused as well: no room is given for it.
        if (result != LIBDEFLATE_SUCCESS || produced != size) {
            throw damaged(result == LIBDEFLATE_INSUFFICIENT_SPACE || result == LIBDEFLATE_SHORT_OUTPUT
                              ? "it does not inflate to its recorded size"
                              : "its compressed data is damaged");
        }
    }
    if (crcOf(out) != crc) {
        throw damaged("its data does not match its CRC");
    }
    return out;
}

bool PackedPart::holds(std::string_view text) const
{
    // Size and CRC are compared first, so most differing texts are refused without inflating. A
    // match is then confirmed byte by byte, and damaged data counts as not holding the text.
    if (text.size() != size || crcOf(text) != crc) {
        return false;
    }
    try {
        return inflate({}) == text;
    } catch (const visio::Error&) {
        return false;
    }
}

std::string contentIdentity(const PackedPart* stored, std::string_view bytes)
{
    // Packed data is hashed as it is held, so the same text held deflated, stored or raw gets
    // different identities; the "d", "s" or "b" prefix keeps these kinds apart. Raw bytes "ab"
    // give "b2:<crc>:2:<hash>".
    const std::string_view hashed = stored ? std::string_view(stored->data) : bytes;
    std::uint64_t hash = 14695981039346656037ull; // FNV-1a
    for (const char byte : hashed) {
        hash = (hash ^ static_cast<unsigned char>(byte)) * 1099511628211ull;
    }
    const std::string held = stored ? (stored->isDeflated ? "d" : "s") : "b";
    return held + std::to_string(stored ? stored->size : bytes.size()) + ":"
           + std::to_string(stored ? stored->crc : crcOf(bytes)) + ":" + std::to_string(hashed.size()) + ":"
           + std::to_string(hash);
}

std::shared_ptr<const PackedPart> deflatePart(std::string_view text)
{
    libdeflate_compressor* const deflater = compressor().compressor;
    auto part = std::make_shared<PackedPart>();
    // The buffer is sized by libdeflate's bound, so 0 written means failure for non-empty text.
    // The buffer is then trimmed to what was written.
    part->data.resize(libdeflate_deflate_compress_bound(deflater, text.size()));
    const size_t written =
        libdeflate_deflate_compress(deflater, text.data(), text.size(), part->data.data(), part->data.size());
    if (written == 0 && !text.empty()) {
        throw visio::Error("A part could not be compressed");
    }
    part->data.resize(written);
    part->data.shrink_to_fit();
    part->crc = crcOf(text);
    part->size = text.size();
    return part;
}

std::shared_ptr<const PackedPart> readStoredEntry(zip* archive, std::uint64_t index, std::string& reason)
{
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat_index(archive, index, 0, &stat) != 0) {
        reason = zip_strerror(archive);
        return nullptr;
    }
    const zip_uint64_t needed = ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_COMP_METHOD | ZIP_STAT_CRC;
    // An entry that lacks size, compressed size, method or CRC, is compressed by any method other
    // than deflate or store, or is encrypted returns null without a reason, unlike a read failure.
    if ((stat.valid & needed) != needed || (stat.comp_method != ZIP_CM_DEFLATE && stat.comp_method != ZIP_CM_STORE)
        || ((stat.valid & ZIP_STAT_ENCRYPTION_METHOD) && stat.encryption_method != ZIP_EM_NONE)) {
        return nullptr;
    }
    // ZIP_FL_COMPRESSED reads the entry's bytes as they are held in the archive, without inflating
    // them.
    zip_file_t* file = zip_fopen_index(archive, index, ZIP_FL_COMPRESSED);
    if (!file) {
        reason = zip_strerror(archive);
        return nullptr;
    }
    auto part = std::make_shared<PackedPart>();
    part->data.resize(stat.comp_size);
    zip_uint64_t done = 0;
    while (done < stat.comp_size) {
        const zip_int64_t got = zip_fread(file, part->data.data() + done, stat.comp_size - done);
        // A read of 0 before comp_size bytes have arrived means the entry is shorter than its
        // header says.
        if (got <= 0) {
            reason = got < 0 ? zip_file_strerror(file) : "it ends early";
            zip_fclose(file);
            return nullptr;
        }
        done += static_cast<zip_uint64_t>(got);
    }
    zip_fclose(file);
    part->isDeflated = stat.comp_method == ZIP_CM_DEFLATE;
    part->crc = stat.crc;
    part->size = stat.size;
    return part;
}

zip_source* storedSource(zip* target, std::shared_ptr<const PackedPart> part)
{
    // Once created, the source owns the state and frees it through ZIP_SOURCE_FREE; only when
    // creation fails is the state freed here.
    auto* state = new SourceState{std::move(part), 0, {}};
    zip_error_init(&state->error);
    zip_source_t* source = zip_source_function(target, storedCallback, state);
    if (!source) {
        zip_error_fini(&state->error);
        delete state;
    }
    return source;
}

} // namespace vsdx
