#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vsdx::vsd {

// A record of a chunk stream: a typed header (type, id, level) and its data. Records of a stream
// form a tree by their levels: a record belongs to the nearest record before it of a lower level.
struct Chunk
{
    std::uint32_t type = 0;
    std::uint32_t id = 0;
    unsigned level = 0;
    std::string_view data; // into the owning StreamNode's storage
    std::string_view dataAndTrailer; // data and the trailer after it, where lists keep their order
    std::vector<Chunk> children;

    // The children of a list record in the order the list gives (its ids of the children), those
    // it leaves out after them by id; children by id when the list gives no order.
    std::vector<const Chunk*> orderedChildren() const;
};

// A stream of the VisioDocument, reached through a pointer: either one record (a blob), a blob
// followed by pointers to further streams, or a sequence of chunks.
struct StreamNode
{
    std::uint32_t type = 0;
    std::uint16_t format = 0;
    std::uint32_t index = 0; // the pointer's slot in its parent's list: the id of pages, masters, ...
    std::shared_ptr<const std::string> storage; // the stream's bytes, inflated; shared by repeated pointers
    std::string_view body; // the record of a blob (after the header of a compressed stream)
    std::vector<StreamNode> children; // in the order the format lists them
    std::vector<Chunk> chunks; // top-level chunks of a chunk stream

    const StreamNode* child(std::uint32_t childType) const;
};

// Reads the tree of streams below the trailer of a VisioDocument stream of format version 6 or 11.
// Every pointer, length and record is checked against the stream it points into; nesting, the
// number of streams and records and the bytes inflated are bounded. Throws through damaged().
StreamNode readStreamTree(std::string_view document, int version, const std::string& fileLabel);

} // namespace vsdx::vsd
