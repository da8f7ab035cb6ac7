/*
 * Copies the whole VisioDocument stream out of a binary drawing's OLE2 container. The bytes are
 * wrapped in a librevenge stream, which must be structured, and the named stream is read in 64 KiB
 * chunks. A missing container or stream throws through damaged().
 */
#include "vsdx/vsd/CompoundFile.h"

#include "vsdx/vsd/Damage.h"

#include <librevenge-stream/librevenge-stream.h>

#include <memory>

namespace vsdx::vsd {

std::string visioDocumentStream(const std::string& bytes, const std::string& fileLabel)
{
    if (bytes.empty())
        damaged(fileLabel, "the file is empty");
    librevenge::RVNGStringStream file(reinterpret_cast<const unsigned char*>(bytes.data()),
                                      static_cast<unsigned>(bytes.size()));
    if (!file.isStructured())
        damaged(fileLabel, "it is no OLE2 compound file");
    const std::unique_ptr<librevenge::RVNGInputStream> stream(file.getSubStreamByName("VisioDocument"));
    if (!stream)
        damaged(fileLabel, "the compound file has no VisioDocument stream");

    // A stream of the compound file is never larger than the file itself.
    std::string document;
    // Reading stops once the copy passes the file's length, so the result is at most one chunk
    // longer than the file.
    while (!stream->isEnd() && document.size() <= bytes.size()) {
        unsigned long count = 0;
        const unsigned char* chunk = stream->read(1 << 16, count);
        // A null or empty read ends the loop, so a stream that never reports its end still stops.
        if (!chunk || count == 0)
            break;
        document.append(reinterpret_cast<const char*>(chunk), count);
    }
    return document;
}

} // namespace vsdx::vsd
