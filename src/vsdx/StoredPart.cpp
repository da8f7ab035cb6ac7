/*
 * Keeps zip entry data in its compressed form, as a StoredPart holding the bytes, the uncompressed
 * size and CRC, and whether the bytes are deflated or stored. A part comes either from deflating
 * text, through one reused raw-deflate stream per thread, or from reading an entry's raw
 * compressed bytes out of an archive. storedSource wraps a part in a libzip source function that
 * reports those bytes with their size, CRC and method, so libzip writes them without compressing
 * them again. inflate and holds go the other way and check the recorded size and CRC before
 * trusting the data.
 */
#include "vsdx/StoredPart.h"

#include "visio/Error.h"
#include "vsdx/Format.h"

#include <algorithm>

#include <zip.h>
#include <zlib.h>

namespace vsdx {

namespace {

// zlib's state is a few hundred kilobytes to set up; a save deflates thousands of small parts, so
// each thread keeps one and resets it.
class Deflater
{
public:
    Deflater()
    {
        // Negative window bits give a raw deflate stream with no zlib header or trailer, which is
        // the form zip entries hold. A failed init leaves m_ready false, and every later deflate
        // call then throws.
        m_ready = deflateInit2(&m_stream, format::DeflateLevel, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) == Z_OK;
    }
    ~Deflater()
    {
        if (m_ready) {
            deflateEnd(&m_stream);
        }
    }
    Deflater(const Deflater&) = delete;
    Deflater& operator=(const Deflater&) = delete;

    std::string deflate(std::string_view text)
    {
        // Resetting reuses the allocated state and zeroes total_out, which sizes the result below.
        if (!m_ready || deflateReset(&m_stream) != Z_OK) {
            throw visio::Error("The compressor cannot be started");
        }
        // deflateBound is the worst case for the whole input, so a single Z_FINISH call can always
        // finish; the 16 extra bytes add margin.
        std::string out(deflateBound(&m_stream, static_cast<uLong>(text.size())) + 16, '\0');
        m_stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
        m_stream.avail_in = static_cast<uInt>(text.size());
        m_stream.next_out = reinterpret_cast<Bytef*>(out.data());
        m_stream.avail_out = static_cast<uInt>(out.size());
        if (::deflate(&m_stream, Z_FINISH) != Z_STREAM_END) {
            throw visio::Error("A part could not be compressed");
        }
        // Example: 1000 bytes of repetitive XML might deflate to 120, and the buffer, sized for
        // the worst case, shrinks to those 120.
        out.resize(m_stream.total_out);
        return out;
    }

private:
    z_stream m_stream{};
    bool m_ready = false;
};

std::uint32_t crcOf(std::string_view bytes)
{
    uLong crc = crc32(0L, Z_NULL, 0);
    // crc32 takes at most a uInt at a time.
    for (size_t at = 0; at < bytes.size();) {
        // The bytes go in chunks of 1 GiB, so a 3 GiB string takes three calls, each carrying the
        // running CRC on. An empty string returns crc32's initial value, 0.
        const size_t length = std::min<size_t>(bytes.size() - at, 1u << 30);
        crc = crc32(crc, reinterpret_cast<const Bytef*>(bytes.data() + at), static_cast<uInt>(length));
        at += length;
    }
    return static_cast<std::uint32_t>(crc);
}

struct SourceState
{
    // Shared ownership keeps the part alive for as long as libzip holds the source, even if every
    // other holder drops it.
    std::shared_ptr<const StoredPart> part;
    size_t offset = 0;
    zip_error_t error;
};

zip_int64_t storedCallback(void* state, void* data, zip_uint64_t length, zip_source_cmd_t command)
{
    auto* source = static_cast<SourceState*>(state);
    switch (command) {
    case ZIP_SOURCE_OPEN:
        // The offset is reset on open so that a source opened again reads from the start.
        source->offset = 0;
        return 0;
    case ZIP_SOURCE_READ: {
        const size_t left = source->part->data.size() - source->offset;
        // Once offset reaches the end this returns 0, which libzip takes as the end of the data.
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
        // size is the uncompressed length, and comp_size is the length of the bytes actually
        // handed over.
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
        // FREE is the last command for a source, so the state, and with it the part reference, is
        // released here.
        zip_error_fini(&source->error);
        delete source;
        return 0;
    case ZIP_SOURCE_SUPPORTS:
        // Seek and tell are not offered, so libzip reads the data once, front to back.
        return zip_source_make_command_bitmap(
            ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT, ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
    default:
        // Any command missing from the bitmap above is refused with libzip's not-supported error.
        zip_error_set(&source->error, ZIP_ER_OPNOTSUPP, 0);
        return -1;
    }
}

} // namespace

std::string StoredPart::inflate(std::string_view where) const
{
    // where is put in front of each message; holds passes it empty because it discards the error.
    const auto damaged = [&](const std::string& what) { return visio::Error(std::string(where) + ": " + what); };
    std::string out;
    if (!isDeflated) {
        out = data;
    } else {
        // The buffer is exactly the recorded size, so a stream that produces more runs out of room
        // instead of growing.
        out.resize(size);
        z_stream stream{};
        if (inflateInit2(&stream, -MAX_WBITS) != Z_OK) {
            throw damaged("it cannot be inflated");
        }
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
        stream.avail_in = static_cast<uInt>(data.size());
        stream.next_out = reinterpret_cast<Bytef*>(out.data());
        stream.avail_out = static_cast<uInt>(out.size());
        // A single Z_FINISH call is enough because both the input and the output buffer are
        // complete.
        const int result = ::inflate(&stream, Z_FINISH);
        const uLong produced = stream.total_out;
        inflateEnd(&stream);
        // A stream that needs more room than the entry says inflates to more than it may.
        if (result != Z_STREAM_END || produced != size) {
            // Z_BUF_ERROR means the output ran out of room, and Z_STREAM_END with fewer bytes
            // means the stream ended short; both point at the recorded size. Any other result is
            // reported as damaged data.
            throw damaged(result == Z_BUF_ERROR || result == Z_STREAM_END ? "it does not inflate to its recorded size"
                                                                          : "its compressed data is damaged");
        }
    }
    // Stored entries are checked too: their bytes are copied as they are and then compared with
    // the recorded CRC.
    if (crcOf(out) != crc) {
        throw damaged("its CRC does not match its data");
    }
    return out;
}

bool StoredPart::holds(std::string_view text) const
{
    // Comparing size and CRC first rejects most different texts without inflating; for example, a
    // part of 10 bytes never holds an 11-byte text.
    if (text.size() != size || crcOf(text) != crc) {
        return false;
    }
    try {
        // A matching CRC does not prove equal bytes, so the data is inflated and compared in full.
        // Any damage found on the way counts as not holding the text.
        return inflate({}) == text;
    } catch (const visio::Error&) {
        return false;
    }
}

std::shared_ptr<const StoredPart> deflatePart(std::string_view text)
{
    // One deflater per thread, built on first use and reset for each part.
    thread_local Deflater deflater;
    auto part = std::make_shared<StoredPart>();
    part->data = deflater.deflate(text);
    // The CRC and size describe the text, not the compressed bytes, because that is what a zip
    // entry records.
    part->crc = crcOf(text);
    part->size = text.size();
    return part;
}

std::shared_ptr<const StoredPart> readStoredEntry(zip* archive, std::uint64_t index, std::string& reason)
{
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat_index(archive, index, 0, &stat) != 0) {
        reason = zip_strerror(archive);
        return nullptr;
    }
    const zip_uint64_t needed = ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_COMP_METHOD | ZIP_STAT_CRC;
    if ((stat.valid & needed) != needed || (stat.comp_method != ZIP_CM_DEFLATE && stat.comp_method != ZIP_CM_STORE)
        || ((stat.valid & ZIP_STAT_ENCRYPTION_METHOD) && stat.encryption_method != ZIP_EM_NONE)) {
        // An unsupported method, encryption or a missing stat field returns nullptr without
        // setting reason.
        return nullptr;
    }
    // ZIP_FL_COMPRESSED yields the entry's bytes as stored, without inflating them.
    zip_file_t* file = zip_fopen_index(archive, index, ZIP_FL_COMPRESSED);
    if (!file) {
        reason = zip_strerror(archive);
        return nullptr;
    }
    auto part = std::make_shared<StoredPart>();
    part->data.resize(stat.comp_size);
    zip_uint64_t done = 0;
    // zip_fread may return fewer bytes than asked, so it is called until comp_size bytes are in. A
    // 0 before that point means the data ends early.
    while (done < stat.comp_size) {
        const zip_int64_t got = zip_fread(file, part->data.data() + done, stat.comp_size - done);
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

zip_source* storedSource(zip* target, std::shared_ptr<const StoredPart> part)
{
    // The error is initialised before libzip can ask for it through ZIP_SOURCE_ERROR.
    auto* state = new SourceState{std::move(part), 0, {}};
    zip_error_init(&state->error);
    zip_source_t* source = zip_source_function(target, storedCallback, state);
    // When no source is made libzip never sends FREE, so the state is released here instead.
    if (!source) {
        zip_error_fini(&state->error);
        delete state;
    }
    return source;
}

} // namespace vsdx
