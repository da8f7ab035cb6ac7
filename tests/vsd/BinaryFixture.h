#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Builds small binary drawings for tests: the VisioDocument stream from streams and records, and the
// OLE2 compound file around it.
namespace ossiline::vsdfixture {

// Little-endian bytes of values, appended to a string.
void putU8(std::string& out, std::uint8_t value);
void putU16(std::string& out, std::uint16_t value);
void putU32(std::string& out, std::uint32_t value);
void putDouble(std::string& out, double value);

// A record of a chunk stream: its header (type, id, level) and data; the trailer the format gives
// the type is added as zeros.
struct Record
{
    std::uint32_t type = 0;
    std::uint32_t id = 0;
    std::uint16_t level = 0;
    std::string data;
    std::uint32_t list = 0;
    std::uint8_t flags = 0x54;
};

// The VisioDocument stream of format version 11 under construction: streams are appended and
// addressed by the pointers returned.
class DocumentBuilder
{
public:
    struct Pointer
    {
        std::uint32_t type = 0;
        std::uint32_t offset = 0;
        std::uint32_t length = 0;
        std::uint16_t format = 0;
    };

    DocumentBuilder();

    // Appends a stream as stored (compressed streams already packed by the caller).
    Pointer addStream(std::uint32_t type, std::uint16_t format, const std::string& stored);
    // A stream of records (format 0xd0, | 1 for a foreground page).
    Pointer addChunks(std::uint32_t type, const std::vector<Record>& records, std::uint16_t formatLow = 0);
    // A blob that lists pointers (format 0x50): its own record bytes, then the list.
    Pointer addList(std::uint32_t type,
                    const std::string& record,
                    const std::vector<Pointer>& pointers,
                    std::uint16_t formatLow = 0);
    // The stream's bytes of a list blob, for tests that store it otherwise (compressed).
    static std::string listBytes(const std::string& record, const std::vector<Pointer>& pointers);
    static std::string chunkBytes(const std::vector<Record>& records);

    // The whole stream, its trailer pointer at 0x24 set to trailer.
    std::string finish(const Pointer& trailer, std::uint8_t version = 11) const;

private:
    std::string m_bytes;
};

// Packs bytes as the format's LZ77 variant using literals only (valid, never shorter).
std::string packLiterals(const std::string& bytes);

// An OLE2 compound file holding one stream named name (padded to at least 4096 bytes so it lies in
// regular sectors).
std::string compoundFile(const std::string& name, std::string stream);

// A drawing of format 11 with a foreground page (ID 0) on a background page (ID 1), each with one
// rectangle; isCompressed stores the page streams compressed.
std::string backgroundDrawing(bool isCompressed);
// Its VisioDocument stream.
std::string backgroundDocument(bool isCompressed);

// Records of a rectangle shape (2 x 1 in, pin at x, y) at level 1, no master: its properties (line,
// fill, ... records) go below it, and its geometry rows carry rowIds in list order (MoveTo first).
// A style of 0xffffffff is none.
std::vector<Record> rectangleShape(std::uint32_t id,
                                   double x,
                                   double y,
                                   std::uint32_t lineStyle,
                                   std::uint32_t fillStyle,
                                   const std::vector<Record>& properties,
                                   const std::vector<std::uint32_t>& rowIds = {1, 2, 3, 4, 5});
// A style sheet at level 1 based on parent for line, fill and text, with its property records.
std::vector<Record> styleSheet(std::uint32_t id, std::uint32_t parent, const std::vector<Record>& properties);
// Property records (level 3): a line of weight (in) with corner rounding (in); a solid fill.
Record lineRecord(std::uint32_t id, double weight, double rounding);
Record fillRecord(std::uint32_t id, std::uint8_t red, std::uint8_t green, std::uint8_t blue);

// A drawing of format 11 with one foreground page (8.5 x 11 in) listing shapeIds and holding the
// shapes' records, a Styles stream of the style sheets' records, and masters (ID 0, 1, ...) each of
// one shape given by its records.
std::string pageDrawing(const std::vector<std::uint32_t>& shapeIds,
                        const std::vector<Record>& shapes,
                        const std::vector<Record>& styles,
                        const std::vector<std::vector<Record>>& masters = {});

// Records of a group (level 1) at x, y listing its members, and of a member shape that is an
// instance of shape masterShape of master, with nothing of its own but its place in the group.
std::vector<Record> groupShape(std::uint32_t id, double x, double y, const std::vector<std::uint32_t>& members);
std::vector<Record>
instanceShape(std::uint32_t id, std::uint32_t parent, std::uint32_t master, std::uint32_t masterShape);

} // namespace ossiline::vsdfixture
