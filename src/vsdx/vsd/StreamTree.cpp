/*
 * Builds the tree of streams held in a VisioDocument stream, starting from the trailer pointer at
 * a fixed offset. TreeReader follows each pointer to its bytes, inflating and caching compressed
 * ones. A blob stream that lists pointers has its children read recursively, and a chunk stream is
 * split into records nested by their level. Limits on depth, stream count, record count, inflated
 * and walked bytes, and a check against a stream pointing back into its own ancestry, send
 * malformed input to damaged. Chunk::orderedChildren later puts a record's children into the order
 * the record's own id list gives.
 */
#include "vsdx/vsd/StreamTree.h"

#include "vsdx/format/Format.h"
#include "vsdx/vsd/ByteView.h"
#include "vsdx/vsd/Damage.h"
#include "vsdx/vsd/Inflate.h"

#include <algorithm>
#include <map>
#include <tuple>

namespace vsdx::vsd {

// The first child of childType, or null when no child has that type.
const StreamNode* StreamNode::child(std::uint32_t childType) const
{
    for (const StreamNode& node : children) {
        if (node.type == childType)
            return &node;
    }
    return nullptr;
}

// Children are first sorted by id, keeping record order for equal ids. If the record holds an id
// list, listed children come in list order and the rest follow by id; without a list, the by-id
// order is returned.
std::vector<const Chunk*> Chunk::orderedChildren() const
{
    std::vector<const Chunk*> byId;
    for (const Chunk& child : children)
        byId.push_back(&child);
    std::stable_sort(byId.begin(), byId.end(), [](const Chunk* a, const Chunk* b) { return a->id < b->id; });

    // The record starts with a u32 header length and a u32 list length; the u32 ids follow the
    // header at 8 + header length. Example: a header length of 4 and a list length of 8 put two
    // ids at 12 and 16.
    const ByteView bytes(dataAndTrailer);
    const auto headerLength = bytes.u32(0);
    const auto listLength = bytes.u32(4);
    if (!headerLength || !listLength || *listLength == 0)
        return byId;
    const std::uint64_t listAt = 8 + std::uint64_t(*headerLength);
    if (listAt > bytes.size())
        return byId;
    // The count is clamped to the bytes present, so a list length past the record's end reads only
    // the whole ids it holds.
    const std::size_t count = std::min<std::uint64_t>(*listLength, bytes.size() - listAt) / 4;
    std::vector<const Chunk*> ordered;
    std::vector<bool> taken(byId.size(), false);
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint32_t id = *bytes.u32(static_cast<std::size_t>(listAt) + 4 * i);
        for (std::size_t k = 0; k < byId.size(); ++k) {
            // Each child is taken at most once: a repeated id takes the next child with that id,
            // and an id with no child is skipped.
            if (!taken[k] && byId[k]->id == id) {
                taken[k] = true;
                ordered.push_back(byId[k]);
                break;
            }
        }
    }
    for (std::size_t k = 0; k < byId.size(); ++k) {
        if (!taken[k])
            ordered.push_back(byId[k]);
    }
    return ordered;
}

namespace {

// Where the trailer's pointer sits in the VisioDocument stream.
constexpr std::size_t TrailerPointerOffset = 0x24;
// A pointer takes 18 bytes and a record header 19.
constexpr std::size_t PointerSize = 18;
constexpr std::size_t ChunkHeaderSize = 19;
// Streams nest trailer > pages > page > ... a few levels deep; far deeper nesting is damage.
constexpr int MaxStreamDepth = 32;
constexpr std::size_t MaxStreams = format::MaxPartCount;
// Counted across all chunk streams of the document, not per stream.
constexpr std::size_t MaxChunks = 8'000'000;
// All streams walked, counted each time a pointer leads to one: pointers that name one stream many
// times cannot make the reader walk more than this.
constexpr std::uint64_t MaxWalkedBytes = format::MaxPackageSize;

// Read from fixed offsets of the 18 pointer bytes: type at 0, offset at 8, length at 12, format at
// 16; offset and length place the stream within the VisioDocument stream.
struct Pointer
{
    std::uint32_t type = 0;
    std::uint32_t offset = 0;
    std::uint32_t length = 0;
    std::uint16_t format = 0;
};

// Bit 1 of the format marks compression; example: format 0x52 is compressed and of kind 5, a blob
// that lists pointers.
bool isCompressed(std::uint16_t format)
{
    return (format & 2) != 0;
}
// The high nibble of a pointer's format says how its stream is laid out.
bool isBlob(std::uint16_t format)
{
    const unsigned kind = format >> 4;
    return kind == 0x4 || kind == 0x5 || kind == 0x0;
}
bool hasPointers(std::uint16_t format)
{
    return (format >> 4) == 0x5;
}
// Kinds 8, c and d hold records rather than raw bytes; a format of none of the kinds gives a node
// with neither body nor chunks.
bool isChunkStream(std::uint16_t format)
{
    const unsigned kind = format >> 4;
    return kind == 0xd || kind == 0xc || kind == 0x8;
}

// Callers make sure all 18 bytes lie within bytes before calling, since the fields are read
// without a fallback.
Pointer readPointer(const ByteView& bytes, std::size_t at)
{
    Pointer pointer;
    pointer.type = *bytes.u32(at);
    pointer.offset = *bytes.u32(at + 8);
    pointer.length = *bytes.u32(at + 12);
    pointer.format = *bytes.u16(at + 16);
    return pointer;
}

// One reader walks one document: its cache and its byte, stream and record counts span every
// stream it reads, so each limit holds for the whole tree.
class TreeReader
{
public:
    TreeReader(std::string_view document, int version, const std::string& fileLabel)
        : m_document(document)
        , m_version(version)
        , m_fileLabel(fileLabel)
    {
    }

    StreamNode readTrailer()
    {
        const ByteView document(m_document);
        if (!document.contains(TrailerPointerOffset, PointerSize))
            damaged(m_fileLabel, "the VisioDocument stream ends before its trailer pointer");
        const Pointer trailer = readPointer(document, TrailerPointerOffset);
        std::vector<std::uint32_t> path;
        // The trailer always lists pointers, whatever its format says.
        return readStream(trailer, 0, 0, path, true);
    }

private:
    std::shared_ptr<const std::string> load(const Pointer& pointer)
    {
        // Written as a subtraction so that offset + length cannot overflow.
        if (pointer.offset > m_document.size() || pointer.length > m_document.size() - pointer.offset)
            damaged(m_fileLabel, "a stream pointer reaches past the end of the VisioDocument stream");
        // Streams are cached by offset, length and compression, so a stream named by several
        // pointers is loaded and inflated once and its bytes are shared by their nodes.
        const auto key = std::make_tuple(pointer.offset, pointer.length, isCompressed(pointer.format));
        if (const auto found = m_cache.find(key); found != m_cache.end())
            return found->second;
        const std::string_view packed = m_document.substr(pointer.offset, pointer.length);
        std::shared_ptr<const std::string> bytes;
        if (isCompressed(pointer.format)) {
            // The inflate room is the smaller of one part's maximum and what remains of the
            // package maximum after earlier inflations; each new inflation grows m_inflated and so
            // shrinks the room left for the next.
            const std::size_t room = static_cast<std::size_t>(
                std::min<std::uint64_t>(format::MaxPartSize, format::MaxPackageSize - m_inflated));
            auto inflated = inflateStream(packed, room);
            if (!inflated)
                damaged(m_fileLabel, "a compressed stream inflates beyond the reader's limit");
            m_inflated += inflated->size();
            bytes = std::make_shared<const std::string>(std::move(*inflated));
        } else {
            bytes = std::make_shared<const std::string>(packed);
        }
        m_cache.emplace(key, bytes);
        return bytes;
    }

    StreamNode readStream(const Pointer& pointer,
                          std::uint32_t index,
                          int depth,
                          std::vector<std::uint32_t>& path,
                          bool isTrailer = false)
    {
        if (depth > MaxStreamDepth)
            damaged(m_fileLabel, "streams are nested deeper than " + std::to_string(MaxStreamDepth) + " levels");
        if (++m_streams > MaxStreams)
            damaged(m_fileLabel, "it points to more than " + std::to_string(MaxStreams) + " streams");
        StreamNode node;
        node.type = pointer.type;
        node.format = pointer.format;
        node.index = index;
        node.storage = load(pointer);
        // Counted on every visit, cached or not, so one stream named by many pointers still uses
        // up the MaxWalkedBytes allowance.
        m_walked += node.storage->size();
        if (m_walked > MaxWalkedBytes)
            damaged(m_fileLabel, "its pointers lead to more stream bytes than the reader's limit");

        // In a compressed stream the first 4 bytes are left out of the body, and the list offset
        // is read after them.
        const std::size_t shift = isCompressed(pointer.format) ? 4 : 0;
        const std::string_view bytes(*node.storage);
        if (isTrailer || isBlob(pointer.format)) {
            node.body = bytes.size() > shift ? bytes.substr(shift) : std::string_view();
            // The colour table is flagged as a list but holds none.
            if ((isTrailer || hasPointers(pointer.format)) && pointer.type != 0x16 && pointer.length > 0) {
                // path holds the offsets of the streams being read above this one, so meeting one
                // again is a cycle; a stream reached again from another branch is allowed and
                // comes from the cache.
                if (std::find(path.begin(), path.end(), pointer.offset) != path.end())
                    damaged(m_fileLabel, "a stream points back into itself");
                path.push_back(pointer.offset);
                readChildren(node, bytes, shift, depth, path);
                path.pop_back();
            }
        } else if (isChunkStream(pointer.format)) {
            node.chunks = readChunks(bytes);
        }
        return node;
    }

    void readChildren(
        StreamNode& node, std::string_view bytes, std::size_t shift, int depth, std::vector<std::uint32_t>& path)
    {
        const ByteView view(bytes);
        const auto listOffset = view.u32(shift);
        if (!listOffset)
            damaged(m_fileLabel, "a stream ends before its list of pointers");
        // The list starts 4 bytes before listOffset + shift. Example: an uncompressed stream with
        // list offset 0x20 has its order count at 0x1c, its pointer count at 0x20 and its first
        // pointer at 0x28.
        const std::uint64_t at = std::uint64_t(*listOffset) + shift;
        if (at < 4 || !view.contains(static_cast<std::size_t>(at - 4), 12))
            damaged(m_fileLabel, "a stream's list of pointers lies outside the stream");
        const std::size_t listAt = static_cast<std::size_t>(at - 4);
        std::uint32_t orderCount = *view.u32(listAt);
        const std::uint32_t pointerCount = *view.u32(listAt + 4);
        std::size_t cursor = listAt + 12;
        // Compared by division so that a huge count cannot overflow a product.
        if (pointerCount > (view.size() - cursor) / PointerSize)
            damaged(m_fileLabel, "a stream lists more pointers than it holds");

        std::vector<std::pair<std::uint32_t, Pointer>> pointers;
        // Slots with a type of 0 are skipped but the others keep their slot number, which the
        // order list refers to.
        for (std::uint32_t i = 0; i < pointerCount; ++i, cursor += PointerSize) {
            const Pointer pointer = readPointer(view, cursor);
            if (pointer.type != 0)
                pointers.emplace_back(i, pointer);
        }
        // The order list says in which order the pointed-to streams come (pages in tab order);
        // those it leaves out follow by slot.
        std::vector<std::uint32_t> order;
        // An order list of a single entry is not read.
        if (orderCount > 1) {
            if (orderCount > (view.size() - cursor) / 4)
                damaged(m_fileLabel, "a stream's order list runs past its end");
            for (std::uint32_t i = 0; i < orderCount; ++i)
                order.push_back(*view.u32(cursor + 4 * std::size_t(i)));
        }
        std::vector<bool> taken(pointers.size(), false);
        const auto follow = [&](std::size_t k) {
            taken[k] = true;
            node.children.push_back(readStream(pointers[k].second, pointers[k].first, depth + 1, path));
        };
        // Names and fonts come first: the streams after them refer to them.
        for (std::size_t k = 0; k < pointers.size(); ++k) {
            const std::uint32_t type = pointers[k].second.type;
            if (type == 0x32 || type == 0xc9 || type == 0x34 || type == 0xd8)
                follow(k);
        }
        // A slot the order list repeats, or one with no pointer, takes nothing.
        for (const std::uint32_t slot : order) {
            for (std::size_t k = 0; k < pointers.size(); ++k) {
                if (!taken[k] && pointers[k].first == slot) {
                    follow(k);
                    break;
                }
            }
        }
        // Pointers neither list named follow in slot order.
        for (std::size_t k = 0; k < pointers.size(); ++k) {
            if (!taken[k])
                follow(k);
        }
    }

    // The length of the trailer after a chunk's data; the format gives it by type and header flags.
    std::size_t trailerLength(std::uint32_t type, std::uint32_t list, unsigned level, unsigned flags) const
    {
        std::size_t trailer = 0;
        // Version 6 uses only the type table and the list field: a trailer of 8 bytes or none.
        if (m_version == 6) {
            static constexpr std::uint32_t withTrailer[] = {0x76,
                                                            0x73,
                                                            0x72,
                                                            0x71,
                                                            0x70,
                                                            0x6f,
                                                            0x6e,
                                                            0x6d,
                                                            0x6c,
                                                            0x6b,
                                                            0x6a,
                                                            0x69,
                                                            0x68,
                                                            0x67,
                                                            0x66,
                                                            0x65,
                                                            0x64,
                                                            0x2c,
                                                            0x0d};
            if (list != 0 || std::find(std::begin(withTrailer), std::end(withTrailer), type) != std::end(withTrailer))
                trailer = 8;
            if (type == 0x1f || type == 0xc9)
                trailer = 0;
            return trailer;
        }
        static constexpr std::uint32_t listTypes[] = {0x71, 0x70, 0x6b, 0x6a, 0x69, 0x66, 0x65, 0x2c};
        if (list != 0 || std::find(std::begin(listTypes), std::end(listTypes), type) != std::end(listTypes))
            trailer += 8;
        // Example: type 0x6b with list 0, level 2 and flags 0x50 gets 8 as a list type, nothing
        // from this rule, then 4 more below, 12 in all; type 0x64 at level 3 with flags 0x51 gets
        // only the 4 here, and being at 4 gets no more.
        if (list != 0 || (level == 2 && flags == 0x55) || (level == 2 && flags == 0x54 && type == 0xaa)
            || (level == 3 && flags != 0x50 && flags != 0x54))
            trailer += 4;
        static constexpr std::uint32_t separated[] = {
            0x64, 0x65, 0x66, 0x69, 0x6a, 0x6b, 0x6f, 0x71, 0x92, 0xa9, 0xb4, 0xb6, 0xb9, 0xc7};
        if (std::find(std::begin(separated), std::end(separated), type) != std::end(separated) && trailer != 12
            && trailer != 4)
            trailer += 4;
        // These four types never carry a trailer, whatever the rules above gave.
        if (type == 0x1f || type == 0xc9 || type == 0x2d || type == 0xd1)
            trailer = 0;
        return trailer;
    }

    std::vector<Chunk> readChunks(std::string_view bytes)
    {
        const ByteView view(bytes);
        std::vector<Chunk> top;
        std::vector<Chunk*> open; // the last chunk of each level still open
        std::size_t at = 0;
        while (true) {
            // Zero bytes between records are skipped.
            while (at < bytes.size() && bytes[at] == 0)
                ++at;
            if (!view.contains(at, ChunkHeaderSize))
                break; // padding at the end of the stream
            Chunk chunk;
            chunk.type = *view.u32(at);
            chunk.id = *view.u32(at + 4);
            const std::uint32_t list = *view.u32(at + 8);
            const std::uint32_t length = *view.u32(at + 12);
            chunk.level = *view.u16(at + 16);
            const unsigned flags = *view.u8(at + 18);
            at += ChunkHeaderSize;
            // Checked against the bytes left, so no out-of-range sum is formed first.
            if (length > bytes.size() - at)
                damaged(m_fileLabel, "a record is longer than the stream that holds it");
            chunk.data = bytes.substr(at, length);
            // A trailer the stream ends before is cut to the bytes left, so the last record may
            // have a short trailer.
            const std::size_t trailer =
                std::min(trailerLength(chunk.type, list, chunk.level, flags), bytes.size() - at - length);
            chunk.dataAndTrailer = bytes.substr(at, length + trailer);
            at += length + trailer;
            if (++m_chunks > MaxChunks)
                damaged(m_fileLabel, "it holds more than " + std::to_string(MaxChunks) + " records");

            // open holds the chain from a top record down to the last one read; a record becomes a
            // child of the nearest open record of a lower level, or a top record when there is
            // none. Example: levels 1, 2, 2, 1 give a top record with two children, then a second
            // top record. Since open holds only ancestors, growing a siblings vector never moves a
            // chunk still in open.
            while (!open.empty() && open.back()->level >= chunk.level)
                open.pop_back();
            std::vector<Chunk>& siblings = open.empty() ? top : open.back()->children;
            siblings.push_back(std::move(chunk));
            open.push_back(&siblings.back());
        }
        return top;
    }

    std::string_view m_document;
    int m_version;
    const std::string& m_fileLabel;
    std::map<std::tuple<std::uint32_t, std::uint32_t, bool>, std::shared_ptr<const std::string>> m_cache;
    // Bytes produced by inflation so far, each cached stream counted once.
    std::uint64_t m_inflated = 0;
    // Bytes of every stream visit, counting repeated visits.
    std::uint64_t m_walked = 0;
    std::size_t m_streams = 0;
    std::size_t m_chunks = 0;
};

} // namespace

// Every body and record view points into its node's shared storage, which is a copy or an
// inflation of the document's bytes, so the tree stays usable after document is gone.
StreamNode readStreamTree(std::string_view document, int version, const std::string& fileLabel)
{
    return TreeReader(document, version, fileLabel).readTrailer();
}

} // namespace vsdx::vsd
