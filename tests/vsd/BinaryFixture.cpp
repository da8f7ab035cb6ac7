/*
 * Writes the bytes of small binary drawings for reader tests. The put helpers append little-endian
 * values, and DocumentBuilder collects streams in m_bytes after a 0x40-byte header. Each addStream
 * call returns a Pointer that later addList calls embed, so streams must be added before the lists
 * that point at them, and the outermost list last, passed to finish. Helpers such as pageRecords,
 * rectangleShape and styleSheet produce Record vectors that chunkBytes serialises. compoundFile
 * then wraps the finished stream as the single stream of a compound file with its FAT and one
 * directory sector.
 */
#include "BinaryFixture.h"

#include <cstring>

namespace ossiline::vsdfixture {

void putU8(std::string& out, std::uint8_t value)
{
    out += static_cast<char>(value);
}
// Low byte first: 0x1234 is written as 0x34 then 0x12.
void putU16(std::string& out, std::uint16_t value)
{
    putU8(out, static_cast<std::uint8_t>(value & 0xff));
    putU8(out, static_cast<std::uint8_t>(value >> 8));
}
// Low half first, so 0x11223344 becomes the bytes 44 33 22 11.
void putU32(std::string& out, std::uint32_t value)
{
    putU16(out, static_cast<std::uint16_t>(value & 0xffff));
    putU16(out, static_cast<std::uint16_t>(value >> 16));
}
void putDouble(std::string& out, double value)
{
    // memcpy takes the double's bit pattern into an integer; the shifts below then write it least
    // significant byte first.
    std::uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    for (int i = 0; i < 8; ++i)
        putU8(out, static_cast<std::uint8_t>(bits >> (8 * i)));
}

namespace {

// Trailer lengths of format 11 records as the reader computes them, for the records fixtures use.
std::size_t trailerOf(const Record& record)
{
    if (record.list != 0)
        return 12;
    if (record.level == 2 && record.flags == 0x55)
        return 4;
    if (record.type == 0x92) // page properties keep a separator after their data
        return 4;
    return 0;
}

// Each pointer takes 18 bytes: type, a zero word, offset, length, then a 16-bit format.
void putPointer(std::string& out, const DocumentBuilder::Pointer& pointer)
{
    putU32(out, pointer.type);
    putU32(out, 0);
    putU32(out, pointer.offset);
    putU32(out, pointer.length);
    putU16(out, pointer.format);
}

} // namespace

// The header text is padded with zeros to 0x40 bytes, so the first stream added starts at offset
// 0x40, and finish can later patch the version byte at 0x1a and the trailer pointer at 0x24 inside
// this zeroed area.
DocumentBuilder::DocumentBuilder()
{
    m_bytes = "Visio (TM) Drawing\r\n";
    m_bytes.resize(0x40, '\0');
}

// The offset is the current size of m_bytes, so the pointer records where stored begins; the first
// stream gets offset 0x40, and later streams follow without padding.
DocumentBuilder::Pointer DocumentBuilder::addStream(std::uint32_t type, std::uint16_t format, const std::string& stored)
{
    Pointer pointer{
        type, static_cast<std::uint32_t>(m_bytes.size()), static_cast<std::uint32_t>(stored.size()), format};
    m_bytes += stored;
    return pointer;
}

// Each record header is 19 bytes: type, id, list, data length as 32-bit words, then level as 16
// bits and flags as one byte; this order differs from the struct's field order.
std::string DocumentBuilder::chunkBytes(const std::vector<Record>& records)
{
    std::string out;
    for (const Record& record : records) {
        putU32(out, record.type);
        putU32(out, record.id);
        putU32(out, record.list);
        putU32(out, static_cast<std::uint32_t>(record.data.size()));
        putU16(out, record.level);
        putU8(out, record.flags);
        out += record.data;
        out.append(trailerOf(record), '\0');
    }
    return out;
}

DocumentBuilder::Pointer
DocumentBuilder::addChunks(std::uint32_t type, const std::vector<Record>& records, std::uint16_t formatLow)
{
    // backgroundDocument passes 1 for a foreground page, giving format 0xd1; pageDrawing's page
    // stream gets the same.
    return addStream(type, static_cast<std::uint16_t>(0xd0 | formatLow), chunkBytes(records));
}

std::string DocumentBuilder::listBytes(const std::string& record, const std::vector<Pointer>& pointers)
{
    // The record's first word gives where the list starts, counted from after a 4-byte prefix.
    std::string out;
    // With the 16-byte records that callers pass, listAt is 4 + 16 + 4 = 24.
    const std::uint32_t listAt = static_cast<std::uint32_t>(4 + record.size()) + 4;
    putU32(out, listAt);
    out += record;
    putU32(out, 0); // order list length
    // Pointer count, followed by a zero word and 18 bytes per pointer.
    putU32(out, static_cast<std::uint32_t>(pointers.size()));
    putU32(out, 0);
    for (const Pointer& pointer : pointers)
        putPointer(out, pointer);
    return out;
}

DocumentBuilder::Pointer DocumentBuilder::addList(std::uint32_t type,
                                                  const std::string& record,
                                                  const std::vector<Pointer>& pointers,
                                                  std::uint16_t formatLow)
{
    // Format 0x50 | formatLow, against 0xd0 for chunk streams.
    return addStream(type, static_cast<std::uint16_t>(0x50 | formatLow), listBytes(record, pointers));
}

std::string DocumentBuilder::finish(const Pointer& trailer, std::uint8_t version) const
{
    // finish works on a copy and is const, so the builder's bytes stay as they were.
    std::string out = m_bytes;
    out[0x1a] = static_cast<char>(version);
    std::string pointer;
    putPointer(pointer, trailer);
    // The 18 pointer bytes overwrite 0x24 to 0x35, still within the 0x40-byte header.
    out.replace(0x24, pointer.size(), pointer);
    return out;
}

std::string packLiterals(const std::string& bytes)
{
    std::string out;
    // Each group of up to eight bytes is preceded by a flag byte with one low bit set per byte: a
    // full group gets 0xff and a final 3-byte group gets 0x07, so the output grows by one byte per
    // eight, and empty input gives empty output.
    for (std::size_t at = 0; at < bytes.size(); at += 8) {
        const std::size_t count = std::min<std::size_t>(8, bytes.size() - at);
        putU8(out, static_cast<std::uint8_t>((1u << count) - 1));
        out += bytes.substr(at, count);
    }
    return out;
}

std::string compoundFile(const std::string& name, std::string stream)
{
    constexpr std::uint32_t SectorSize = 512;
    constexpr std::uint32_t EndOfChain = 0xfffffffe;
    constexpr std::uint32_t FreeSector = 0xffffffff;
    constexpr std::uint32_t FatSector = 0xfffffffd;
    constexpr std::uint32_t NoStream = 0xffffffff;
    // The stream is padded before size is taken, so the length written into the directory entry
    // includes the zero padding.
    if (stream.size() < 4096)
        stream.resize(4096, '\0');
    const std::uint32_t size = static_cast<std::uint32_t>(stream.size());
    // Example: a 4096-byte stream fills 8 data sectors, so the directory is sector 8 and the FAT
    // starts at sector 9.
    const std::uint32_t dataSectors = (size + SectorSize - 1) / SectorSize;
    const std::uint32_t directorySector = dataSectors;
    std::uint32_t fatSectors = 1;
    // One FAT sector holds 128 entries and must cover data, directory and FAT sectors themselves:
    // 8 data sectors need 8 + 1 + 1 = 10 entries, so one FAT sector; 127 data sectors need 129, so
    // two.
    while ((dataSectors + 1 + fatSectors) > fatSectors * (SectorSize / 4))
        ++fatSectors;

    // The fields below make a header of exactly 512 bytes, one sector, so the padding added at the
    // end adds nothing.
    std::string header;
    header += std::string("\xd0\xcf\x11\xe0\xa1\xb1\x1a\xe1", 8);
    header.append(16, '\0');
    putU16(header, 0x3e);
    putU16(header, 3);
    putU16(header, 0xfffe);
    putU16(header, 9);
    putU16(header, 6);
    header.append(6, '\0');
    putU32(header, 0); // directory sectors (version 3)
    putU32(header, fatSectors);
    putU32(header, directorySector);
    putU32(header, 0);
    putU32(header, 4096);
    putU32(header, EndOfChain);
    putU32(header, 0);
    putU32(header, EndOfChain);
    putU32(header, 0);
    // The header's 109 FAT locations list the sectors right after the directory, the rest marked
    // free.
    for (std::uint32_t i = 0; i < 109; ++i)
        putU32(header, i < fatSectors ? dataSectors + 1 + i : FreeSector);

    std::string data = stream;
    // The data is padded to whole sectors so the directory starts on a sector boundary.
    data.resize(std::size_t(dataSectors) * SectorSize, '\0');

    // Each entry is 128 bytes: the name widened byte by byte to 16 bits with a zero terminator in
    // a 64-byte field, its length in bytes with the terminator ("Root Entry" gives 22), then type,
    // colour, two sibling and one child link, and start sector and length.
    const auto entry = [](const std::string& entryName,
                          std::uint8_t type,
                          std::uint32_t child,
                          std::uint32_t start,
                          std::uint32_t length) {
        std::string out;
        for (const char c : entryName)
            putU16(out, static_cast<std::uint8_t>(c));
        putU16(out, 0);
        out.resize(64, '\0');
        putU16(out, static_cast<std::uint16_t>(2 * (entryName.size() + 1)));
        putU8(out, type);
        putU8(out, 1); // black
        putU32(out, NoStream);
        putU32(out, NoStream);
        putU32(out, child);
        out.append(16 + 4 + 16, '\0');
        putU32(out, start);
        putU32(out, length);
        putU32(out, 0);
        return out;
    };
    // The root's child link points at entry 1, the named stream, which starts at sector 0.
    std::string directory = entry("Root Entry", 5, 1, EndOfChain, 0) + entry(name, 2, NoStream, 0, size);
    // Two 128-byte entries make 256 bytes, so two empty entries fill the sector, each with its
    // three links set to NoStream.
    while (directory.size() < SectorSize) {
        std::string empty(64, '\0');
        putU16(empty, 0);
        empty.resize(66, '\0');
        empty.resize(68, '\0');
        putU32(empty, NoStream);
        putU32(empty, NoStream);
        putU32(empty, NoStream);
        empty.resize(128, '\0');
        directory += empty;
    }

    std::string fat;
    // Data sectors form one chain 0 to 1 to ... to the last, which ends it; with 8 data sectors
    // the first eight entries are 1 to 7 and EndOfChain.
    for (std::uint32_t i = 0; i < dataSectors; ++i)
        putU32(fat, i + 1 < dataSectors ? i + 1 : EndOfChain);
    putU32(fat, EndOfChain); // the directory
    for (std::uint32_t i = 0; i < fatSectors; ++i)
        putU32(fat, FatSector);
    // The rest of the FAT sectors is marked free: one FAT sector for 8 data sectors holds 10 used
    // and 118 free entries.
    while (fat.size() < std::size_t(fatSectors) * SectorSize)
        putU32(fat, FreeSector);

    // Sectors follow in the order the FAT and header indices assume: header, data, directory, FAT.
    return header + std::string(SectorSize - header.size(), '\0') + data + directory + fat;
}

namespace {

// A value after its unit byte (inches), as property records store them.
void putMeasure(std::string& out, double value)
{
    // Each measure takes 9 bytes: the unit byte 65, then the double.
    putU8(out, 65);
    putDouble(out, value);
}

std::string xformRecord(double pinX, double pinY, double width, double height)
{
    std::string out;
    // Seven measures: pin, size, half the size (1 and 0.5 for a 2 x 1 shape) and 0.0, then two
    // zero bytes, 65 bytes in all.
    for (const double value : {pinX, pinY, width, height, width / 2, height / 2, 0.0})
        putMeasure(out, value);
    putU8(out, 0);
    putU8(out, 0);
    return out;
}

std::string pageProps(double width, double height)
{
    std::string out;
    // Six measures, 54 bytes: the page size, two zeros and two ones.
    for (const double value : {width, height, 0.0, 0.0, 1.0, 1.0})
        putMeasure(out, value);
    return out;
}

// A list record: header length 24, then the ids of its children in order.
std::string listRecord(const std::vector<std::uint32_t>& ids)
{
    std::string out;
    putU32(out, 24);
    // The second word is the byte length of the ids, so six ids give 24.
    putU32(out, static_cast<std::uint32_t>(4 * ids.size()));
    out.append(24, '\0');
    for (const std::uint32_t id : ids)
        putU32(out, id);
    return out;
}

// Records nest by level: the page at 0, its sheet at 1, its lists at 2 and their property records
// at 3, and the shape repeats the pattern from level 1.
std::vector<Record>
pageRecords(std::uint32_t backPage, double width, double height, std::uint32_t shapeId, double x, double y)
{
    std::vector<Record> records;
    std::string page;
    putU32(page, 0);
    putU32(page, 0);
    // backPage points this page at its background page; 0xffffffff gives none, as for the
    // background page itself.
    putU32(page, backPage);
    records.push_back(Record{0x15, 0xffffffff, 0, page, 0, 0});
    std::string pageSheet(68, '\0');
    pageSheet.replace(34, 20, std::string(20, '\xff')); // no styles
    records.push_back(Record{0x46, 0, 1, pageSheet, 2, 0x54});
    records.push_back(Record{0x68, 0, 2, listRecord({0}), 1, 0x54});
    records.push_back(Record{0x92, 0, 3, pageProps(width, height), 0, 0x50});
    std::string shapeIdRecord;
    putU32(shapeIdRecord, shapeId);
    putU16(shapeIdRecord, 0x48);
    // The shape list holds one entry, record 0 below, naming shapeId.
    records.push_back(Record{0x65, 2, 2, listRecord({0}), 1, 0x54});
    records.push_back(Record{0x83, 0, 3, shapeIdRecord, 0, 0x50});

    std::string shape(72, '\0');
    for (const std::size_t at : {18u, 26u, 34u, 42u, 50u}) // no master, no styles
        shape.replace(at, 4, std::string(4, '\xff'));
    records.push_back(Record{0x48, shapeId, 1, shape, 3, 0x54});
    records.push_back(Record{0x68, 0, 2, listRecord({0}), 1, 0x54});
    records.push_back(Record{0x9b, 0, 3, xformRecord(x, y, 2, 1), 0, 0x50});
    records.push_back(Record{0x6c, 1, 2, listRecord({0, 1, 2, 3, 4, 5}), 6, 0x54});
    std::string geometry;
    putU8(geometry, 0);
    records.push_back(Record{0x89, 0, 3, geometry, 0, 0x50});
    // Five corners trace the 2 x 1 rectangle and return to the start; the first row gets type 0x8a
    // and the other four 0x8b, with ids 1 to 5 as listed above.
    const double corners[][2] = {{0, 0}, {2, 0}, {2, 1}, {0, 1}, {0, 0}};
    for (std::uint32_t i = 0; i < 5; ++i) {
        std::string row;
        putMeasure(row, corners[i][0]);
        putMeasure(row, corners[i][1]);
        records.push_back(Record{i == 0 ? 0x8au : 0x8bu, i + 1, 3, row, 0, 0x50});
    }
    return records;
}

} // namespace

std::string backgroundDrawing(bool isCompressed)
{
    // The VisioDocument stream is the compound file's only stream.
    return compoundFile("VisioDocument", backgroundDocument(isCompressed));
}

std::string backgroundDocument(bool isCompressed)
{
    DocumentBuilder builder;
    const auto pageStream = [&](const std::vector<Record>& records, bool isForeground) {
        const std::uint16_t foreground = isForeground ? 1 : 0;
        // Uncompressed pages take format 0xd0 | foreground; compressed ones take 0xd2 |
        // foreground, so a compressed foreground page is 0xd3.
        if (!isCompressed)
            return builder.addChunks(0x15, records, foreground);
        // A compressed stream starts with four bytes before its records.
        const std::string packed = packLiterals(std::string(4, '\0') + DocumentBuilder::chunkBytes(records));
        return builder.addStream(0x15, static_cast<std::uint16_t>(0xd2 | foreground), packed);
    };
    // The foreground names 1 as its background page; the two rectangles differ only in their pins,
    // (3, 5) and (4, 9).
    const auto foreground = pageStream(pageRecords(1, 8.5, 11, 1, 3, 5), true);
    const auto background = pageStream(pageRecords(0xffffffff, 8.5, 11, 1, 4, 9), false);
    // Streams come first, then the page list pointing at both in foreground, background order,
    // then the trailer list pointing at the page list.
    const auto pages = builder.addList(0x27, std::string(16, '\0'), {foreground, background});
    const auto trailer = builder.addList(0x14, std::string(16, '\0'), {pages});
    return builder.finish(trailer);
}

std::vector<Record> rectangleShape(std::uint32_t id,
                                   double x,
                                   double y,
                                   std::uint32_t lineStyle,
                                   std::uint32_t fillStyle,
                                   const std::vector<Record>& properties,
                                   const std::vector<std::uint32_t>& rowIds)
{
    std::vector<Record> records;
    std::string shape(72, '\0');
    // Offsets 18 and 26 get 0xff for no master; 34 to 45 then receive fill, a zero word and line
    // style.
    for (const std::size_t at : {18u, 26u, 50u}) // no master, no text style
        shape.replace(at, 4, std::string(4, '\xff'));
    std::string styles;
    putU32(styles, fillStyle);
    putU32(styles, 0);
    putU32(styles, lineStyle);
    shape.replace(34, styles.size(), styles);
    records.push_back(Record{0x48, id, 1, shape, 3, 0x54});
    // The property list starts with id 0 for the xform record, then each given property's id, and
    // its list count is the number of ids.
    std::vector<std::uint32_t> propertyIds = {0};
    for (const Record& property : properties)
        propertyIds.push_back(property.id);
    records.push_back(
        Record{0x68, 0, 2, listRecord(propertyIds), static_cast<std::uint32_t>(propertyIds.size()), 0x54});
    records.push_back(Record{0x9b, 0, 3, xformRecord(x, y, 2, 1), 0, 0x50});
    records.insert(records.end(), properties.begin(), properties.end());
    // The geometry list holds 0 for the geometry record and then each row id.
    std::vector<std::uint32_t> geometryIds = {0};
    geometryIds.insert(geometryIds.end(), rowIds.begin(), rowIds.end());
    records.push_back(
        Record{0x6c, 1, 2, listRecord(geometryIds), static_cast<std::uint32_t>(geometryIds.size()), 0x54});
    std::string geometry;
    putU8(geometry, 0);
    records.push_back(Record{0x89, 0, 3, geometry, 0, 0x50});
    const double corners[][2] = {{0, 0}, {2, 0}, {2, 1}, {0, 1}, {0, 0}};
    // Rows take the rectangle's corners in order, so at most five rows are written and the first
    // is always the 0x8a row.
    for (std::size_t i = 0; i < rowIds.size() && i < 5; ++i) {
        std::string row;
        putMeasure(row, corners[i][0]);
        putMeasure(row, corners[i][1]);
        records.push_back(Record{i == 0 ? 0x8au : 0x8bu, rowIds[i], 3, row, 0, 0x50});
    }
    return records;
}

std::vector<Record> styleSheet(std::uint32_t id, std::uint32_t parent, const std::vector<Record>& properties)
{
    std::string sheet(0x36, '\0');
    std::string parents;
    // Three pairs of parent and a zero word make 24 bytes, but only the first 20 are copied,
    // filling 0x22 to 0x35, the end of the 0x36-byte sheet.
    for (int i = 0; i < 3; ++i) {
        putU32(parents, parent);
        putU32(parents, 0);
    }
    sheet.replace(0x22, 20, parents.substr(0, 20));
    std::vector<Record> records;
    // Without properties the sheet has list 0 and no list record follows.
    if (properties.empty()) {
        records.push_back(Record{0x4a, id, 1, sheet, 0, 0x54});
        return records;
    }
    std::vector<std::uint32_t> ids;
    for (const Record& property : properties)
        ids.push_back(property.id);
    records.push_back(Record{0x4a, id, 1, sheet, 1, 0x54});
    // Unlike rectangleShape's, this list holds only the property ids, with no leading 0.
    records.push_back(Record{0x68, 0, 2, listRecord(ids), static_cast<std::uint32_t>(ids.size()), 0x54});
    records.insert(records.end(), properties.begin(), properties.end());
    return records;
}

Record lineRecord(std::uint32_t id, double weight, double rounding)
{
    // 28 bytes: weight, a zero byte, four colour bytes, pattern 1, rounding, a zero byte and three
    // zero bytes.
    std::string out;
    putMeasure(out, weight);
    putU8(out, 0);
    out.append(4, '\0'); // black, opaque
    putU8(out, 1); // solid
    putMeasure(out, rounding);
    putU8(out, 0);
    out.append(3, '\0'); // no arrows, round cap
    return Record{0x85, id, 3, out, 0, 0x50};
}

Record fillRecord(std::uint32_t id, std::uint8_t red, std::uint8_t green, std::uint8_t blue)
{
    std::string out;
    // 41 bytes: a zero byte, the colour as red, green, blue and 0, a zero byte, four zero bytes,
    // pattern 1, ten zero bytes, two zero bytes and two zero measures.
    putU8(out, 0);
    for (const std::uint8_t part : {red, green, blue, std::uint8_t(0)})
        putU8(out, part);
    putU8(out, 0);
    out.append(4, '\0');
    putU8(out, 1); // solid
    out.append(10, '\0'); // shadow colours
    putU8(out, 0); // no shadow
    putU8(out, 0);
    putMeasure(out, 0);
    putMeasure(out, 0);
    return Record{0x86, id, 3, out, 0, 0x50};
}

std::vector<Record> groupShape(std::uint32_t id, double x, double y, const std::vector<std::uint32_t>& members)
{
    std::vector<Record> records;
    std::string group(72, '\0');
    for (const std::size_t at : {18u, 26u, 34u, 42u, 50u})
        group.replace(at, 4, std::string(4, '\xff'));
    records.push_back(Record{0x47, id, 1, group, 2, 0x54});
    records.push_back(Record{0x68, 0, 2, listRecord({0}), 1, 0x54});
    records.push_back(Record{0x9b, 0, 3, xformRecord(x, y, 2, 1), 0, 0x50});
    std::vector<std::uint32_t> order;
    // The order list holds the entry ids 0 to n-1; members {5, 6} give entry 0 naming shape 5 and
    // entry 1 naming shape 6.
    for (std::uint32_t i = 0; i < members.size(); ++i)
        order.push_back(i);
    records.push_back(Record{0x65, 1, 2, listRecord(order), static_cast<std::uint32_t>(order.size()), 0x54});
    for (std::uint32_t i = 0; i < members.size(); ++i) {
        std::string entry;
        putU32(entry, members[i]);
        putU16(entry, 0x48);
        records.push_back(Record{0x83, i, 3, entry, 0, 0x50});
    }
    return records;
}

std::vector<Record>
instanceShape(std::uint32_t id, std::uint32_t parent, std::uint32_t master, std::uint32_t masterShape)
{
    std::vector<Record> records;
    std::string shape(72, '\0');
    for (const std::size_t at : {34u, 42u, 50u})
        shape.replace(at, 4, std::string(4, '\xff'));
    std::string references;
    putU32(references, parent);
    putU32(references, 0);
    putU32(references, master);
    putU32(references, 0);
    putU32(references, masterShape);
    // The 20 bytes cover 10 to 29, so master and masterShape land at offsets 18 and 26, the slots
    // rectangleShape fills with 0xff for no master.
    shape.replace(10, references.size(), references);
    records.push_back(Record{0x48, id, 1, shape, 1, 0x54});
    records.push_back(Record{0x68, 0, 2, listRecord({0}), 1, 0x54});
    // Every instance gets the same pin (1, 0.5) and size 2 x 1.
    records.push_back(Record{0x9b, 0, 3, xformRecord(1, 0.5, 2, 1), 0, 0x50});
    return records;
}

std::string pageDrawing(const std::vector<std::uint32_t>& shapeIds,
                        const std::vector<Record>& shapes,
                        const std::vector<Record>& styles,
                        const std::vector<std::vector<Record>>& masters)
{
    std::vector<Record> page;
    std::string pageRecord;
    putU32(pageRecord, 0);
    putU32(pageRecord, 0);
    putU32(pageRecord, 0xffffffff);
    // Built like pageRecords' page, but with no background page and a shape list of one entry per
    // shapeIds element.
    page.push_back(Record{0x15, 0xffffffff, 0, pageRecord, 0, 0});
    std::string pageSheet(68, '\0');
    pageSheet.replace(34, 20, std::string(20, '\xff'));
    page.push_back(Record{0x46, 0, 1, pageSheet, 2, 0x54});
    page.push_back(Record{0x68, 0, 2, listRecord({0}), 1, 0x54});
    page.push_back(Record{0x92, 0, 3, pageProps(8.5, 11), 0, 0x50});
    std::vector<std::uint32_t> order;
    for (std::uint32_t i = 0; i < shapeIds.size(); ++i)
        order.push_back(i);
    page.push_back(Record{0x65, 2, 2, listRecord(order), static_cast<std::uint32_t>(order.size()), 0x54});
    for (std::uint32_t i = 0; i < shapeIds.size(); ++i) {
        std::string entry;
        putU32(entry, shapeIds[i]);
        putU16(entry, 0x48);
        page.push_back(Record{0x83, i, 3, entry, 0, 0x50});
    }
    page.insert(page.end(), shapes.begin(), shapes.end());

    DocumentBuilder builder;
    std::vector<DocumentBuilder::Pointer> trailerList;
    // Trailer entries go in the order styles, masters, pages, each only when present, so a drawing
    // without styles or masters lists just the page list.
    if (!styles.empty()) {
        // The styles stream starts with its own level-0 record of type 0x1a before the style
        // sheets' records.
        std::vector<Record> stream = {Record{0x1a, 0xffffffff, 0, std::string(), 0, 0}};
        stream.insert(stream.end(), styles.begin(), styles.end());
        trailerList.push_back(builder.addChunks(0x1a, stream));
    }
    if (!masters.empty()) {
        std::vector<DocumentBuilder::Pointer> stencilPages;
        for (const std::vector<Record>& master : masters) {
            std::vector<Record> sheet;
            std::string pageSheet(68, '\0');
            pageSheet.replace(34, 20, std::string(20, '\xff'));
            // Each master gets a page sheet of size 2 x 1 at levels 0 to 2, one level above a
            // drawing page's sheet.
            sheet.push_back(Record{0x46, 0, 0, pageSheet, 1, 0x54});
            sheet.push_back(Record{0x68, 0, 1, listRecord({0}), 1, 0x54});
            sheet.push_back(Record{0x92, 0, 2, pageProps(2, 1), 0, 0x50});
            const auto sheetStream = builder.addChunks(0x46, sheet);
            std::vector<Record> shape = master;
            // Shape records built for a page at level 1 are moved one level up, so the master's
            // shape record is at level 0 in its own stream.
            for (Record& record : shape)
                record.level = static_cast<std::uint16_t>(record.level - 1);
            // The shape stream takes the type of the master's first record, and each master
            // becomes a list of its sheet and shape streams; the masters list then keeps them in
            // order, giving IDs 0, 1, ...
            const auto shapeStream = builder.addChunks(master.front().type, shape);
            stencilPages.push_back(builder.addList(0x1e, std::string(16, '\0'), {sheetStream, shapeStream}));
        }
        trailerList.push_back(builder.addList(0x1d, std::string(16, '\0'), stencilPages));
    }
    // The page stream is added last, so every stream it might refer to already lies before it in
    // m_bytes.
    const auto pageStream = builder.addChunks(0x15, page, 1);
    trailerList.push_back(builder.addList(0x27, std::string(16, '\0'), {pageStream}));
    const auto trailer = builder.addList(0x14, std::string(16, '\0'), trailerList);
    return compoundFile("VisioDocument", builder.finish(trailer));
}

} // namespace ossiline::vsdfixture
