/*
 * Turns a shape, style or page-sheet record and the records nested below it into a Shape or a
 * Sheet. readShape reads the record's fixed fields and gathers its point-list records. collect
 * then walks the children once, adding cells and sections to the sheet and gathering text,
 * formatting runs, tab sets, foreign data and child order into a Collected. buildText splits the
 * text into pieces at run starts and field marks, and readShape finishes guide geometry and
 * foreign media. Collected holds views into the record's bytes, so the record must outlive it;
 * nested shape records are left to the page reader.
 */
#include "vsdx/vsd/ShapeReader.h"

#include "vsdx/vsd/ByteView.h"
#include "vsdx/vsd/DataRows.h"
#include "vsdx/vsd/Fields.h"
#include "vsdx/vsd/ShapeRecords.h"
#include "vsdx/vsd/Values.h"

#include <algorithm>

namespace vsdx::vsd {

namespace {

namespace type {
// Record types this reader dispatches on; the four shape types are the same values isShapeRecord
// tests.
constexpr std::uint32_t ForeignData = 0x0c;
constexpr std::uint32_t OleList = 0x0d;
constexpr std::uint32_t Text = 0x0e;
constexpr std::uint32_t OleData = 0x1f;
constexpr std::uint32_t NameList = 0x2c;
constexpr std::uint32_t Name = 0x2d;
constexpr std::uint32_t ShapeGroup = 0x47;
constexpr std::uint32_t ShapeShape = 0x48;
constexpr std::uint32_t ShapeGuide = 0x4d;
constexpr std::uint32_t ShapeForeign = 0x4e;
constexpr std::uint32_t ShapeList = 0x65;
constexpr std::uint32_t UserList = 0x67;
constexpr std::uint32_t PropertyList = 0x6d;
constexpr std::uint32_t TabsList = 0x6b;
constexpr std::uint32_t TabsFirst = 0x88;
constexpr std::uint32_t TabsSecond = 0x96;
constexpr std::uint32_t TabsThird = 0x97;
constexpr std::uint32_t FieldList = 0x66;
constexpr std::uint32_t CharList = 0x69;
constexpr std::uint32_t ParaList = 0x6a;
constexpr std::uint32_t GeomList = 0x6c;
constexpr std::uint32_t LayerList = 0x6f;
constexpr std::uint32_t ShapeId = 0x83;
constexpr std::uint32_t CharIx = 0x94;
constexpr std::uint32_t ParaIx = 0x95;
constexpr std::uint32_t ForeignDataType = 0x98;
constexpr std::uint32_t Misc = 0xa4;
constexpr std::uint32_t TextField = 0xa1;
constexpr std::uint32_t Layer = 0xa8;
constexpr std::uint32_t ShapeData = 0xd1;
} // namespace type

// Records below a shape nest a few levels (shape > list > row); more is no shape of this format.
constexpr int MaxRecordDepth = 16;

// A formatting run: row is the index of the section row it uses, count how many text units it
// covers, and font the font id a character row names (none for paragraphs and tab sets).
struct Run
{
    std::uint32_t row = 0;
    std::uint32_t count = 0;
    std::optional<std::uint32_t> font;
};

// Where a run of characters starts, for the Text element's markers.
struct Marker
{
    // Counted in text units: two-byte units from version 11, single bytes before it.
    std::size_t position = 0;
    TextPiece::Kind kind = TextPiece::Kind::Character;
    std::uint32_t row = 0;
};

// Gives each run a marker at the sum of the counts before it, so runs of 3 and 4 on a text of 7
// units mark 0 and 3. A run starting past textLength gets no marker, and neither does any run
// after it. A run starting exactly at textLength still gets one, which buildText emits at the end
// of the text.
std::vector<Marker> runMarkers(const std::vector<Run>& runs, TextPiece::Kind kind, std::size_t textLength)
{
    std::vector<Marker> markers;
    std::size_t position = 0;
    for (const Run& run : runs) {
        if (position > textLength)
            break;
        markers.push_back(Marker{position, kind, run.row});
        position += run.count;
    }
    return markers;
}

// Maps each shape-data record below record by id; for a repeated id the first record is kept. It
// does not descend into nested shape records, so a group never takes its children's point lists,
// and it stops past MaxRecordDepth levels.
void gatherShapeData(const Chunk& record, std::map<std::uint32_t, const Chunk*>& into, int depth)
{
    if (depth > MaxRecordDepth)
        return;
    for (const Chunk& child : record.children) {
        if (child.type == type::ShapeData)
            into.emplace(child.id, &child);
        else if (!isShapeRecord(child.type))
            gatherShapeData(child, into, depth + 1);
    }
}

} // namespace

// The state one pass of collect builds up and buildText then reads.
struct ShapeReader::Collected
{
    // A view into the Text record's data after its 8-byte header; it is valid only while that
    // record is.
    std::string_view text;
    // Kept apart from text so that a Text record with no characters still marks the shape as
    // having text.
    bool hasText = false;
    std::vector<Run> characters;
    std::vector<Run> paragraphs;
    // Each set's count is the character count its record gives, so buildText can place the Tabs
    // markers.
    std::vector<Run> tabSets;
    std::map<std::uint32_t, const Chunk*> shapeData;
    std::uint32_t geometryCount = 0;
    // Set only when a foreign-data-type record is read; without it readShape builds no media,
    // whatever foreignBytes holds.
    std::optional<unsigned> foreignType;
    unsigned foreignFormat = 0;
    std::string foreignBytes;
    // The OLE data records of an embedded object, joined in the order met; used in preference to
    // foreignBytes.
    std::string objectBytes;
    // Where shape-list ids go; null means the caller does not want them.
    std::vector<std::uint32_t>* shapeOrder = nullptr;
    // Data rows kept during the walk for resolveRowNames, which runs only after collect has
    // finished.
    DataRows dataRows;
};

Shape ShapeReader::readShape(const Chunk& record, std::uint32_t id) const
{
    const ByteView bytes(record.data);
    Shape shape;
    shape.id = id;
    switch (record.type) {
    case type::ShapeGroup:
        shape.type = "Group";
        break;
    case type::ShapeForeign:
        shape.type = "Foreign";
        break;
    case type::ShapeGuide:
        shape.type = "Guide";
        break;
    default:
        shape.type = "Shape";
        break;
    }
    // A parent of 0 stands for no parent, whether the record ends before the field or it holds
    // NoReference.
    shape.parent = bytes.u32(10).value_or(0);
    if (shape.parent == NoReference)
        shape.parent = 0;
    // Master, master shape and the three styles read as none when the record ends before them or
    // they hold NoReference.
    shape.master = reference(bytes, 18);
    shape.masterShape = reference(bytes, 26);
    shape.fillStyle = reference(bytes, 34);
    shape.lineStyle = reference(bytes, 42);
    shape.textStyle = reference(bytes, 50);

    Collected collected;
    collected.shapeOrder = &shape.childOrder;
    // Point lists are records of their own, kept in a list of the shape, that rows name by id:
    // gather them first.
    gatherShapeData(record, collected.shapeData, 0);
    // collect must follow gatherShapeData so that geometry lists find their point lists;
    // resolveRowNames and buildText need everything collect has gathered.
    collect(record, shape, collected, 0);
    resolveRowNames(shape.sheet, collected.dataRows, m_context);
    buildText(shape, collected);
    // Each Geometry section ends with exactly one NoShow cell of 1: any NoShow the record already
    // gave is removed first, so it is not doubled.
    if (shape.type == "Guide") {
        // A guide is a drawing aid, never part of the printed page; its line is left to the editor.
        for (Section& section : shape.sheet.sections) {
            if (section.name != "Geometry")
                continue;
            std::erase_if(section.cells, [](const Cell& cell) { return cell.name == "NoShow"; });
            section.cells.push_back(Cell{"NoShow", "1", {}});
        }
    }

    if (collected.foreignType) {
        Media media;
        switch (*collected.foreignType) {
        case 1: {
            media.foreignType = "Bitmap";
            static const char* const extensions[] = {"bmp", "jpg", "gif", "tif", "png"};
            static const char* const types[] = {"image/bmp", "image/jpeg", "image/gif", "image/tiff", "image/png"};
            static const char* const compressions[] = {"", "JPEG", "GIF", "TIFF", "PNG"};
            // A format above 4 is read as 0, the BMP slot of these three parallel tables.
            const unsigned format = collected.foreignFormat <= 4 ? collected.foreignFormat : 0;
            media.extension = extensions[format];
            media.contentType = types[format];
            media.compression = compressions[format];
            media.bytes = collected.foreignBytes;
            if (format == 0) {
                // The record keeps a device-independent bitmap; the part holds it as a .bmp file.
                const std::string& dib = collected.foreignBytes;
                const ByteView view(dib);
                // Pixels start after the 14-byte file header, the DIB's info header (its size is
                // its first u32, taken as 40 when missing) and the colour table. The table has the
                // colours-used count at offset 32 entries, or 2^bitCount entries when that count
                // is 0 and the bit count at 14 is 1 to 8. Example: an 8-bit DIB with a 40-byte
                // header and no count gives 14 + 40 + 4 * 256 = 1078.
                std::uint32_t dataOffset = 14 + view.u32(0).value_or(40);
                const auto bitCount = view.u16(14).value_or(0);
                std::uint32_t paletteSize = view.u32(32).value_or(0);
                if (paletteSize == 0 && bitCount > 0 && bitCount <= 8)
                    paletteSize = 1u << bitCount;
                dataOffset += 4 * paletteSize;
                // "BM", then the file size, a zero for the two reserved fields and the pixel
                // offset, each four bytes little-endian, make the 14-byte file header; the file
                // size counts that header as well.
                std::string header = "BM";
                const std::uint32_t fileSize = static_cast<std::uint32_t>(dib.size() + 14);
                for (const std::uint32_t value : {fileSize, 0u, dataOffset}) {
                    for (int k = 0; k < 4; ++k)
                        header += static_cast<char>(value >> (8 * k) & 0xff);
                }
                media.bytes = header + dib;
            }
            break;
        }
        case 2:
            media.foreignType = "Object";
            media.isObject = true;
            media.extension = "bin";
            media.contentType = "application/vnd.openxmlformats-officedocument.oleObject";
            // The OLE data records hold the object when there are any; otherwise the foreign data
            // record is used.
            media.bytes = collected.objectBytes.empty() ? collected.foreignBytes : collected.objectBytes;
            break;
        case 4:
        case 0:
        default: {
            const ByteView view(collected.foreignBytes);
            // The u32 at offset 40 alone picks the file type; the foreign type only picks the
            // name, so a type 0 record holding an enhanced metafile is named "MetaFile" and gets
            // an .emf extension.
            const bool isEmf = view.u32(40) == 0x464d4520u;
            media.foreignType = *collected.foreignType == 4 ? "EnhMetaFile" : "MetaFile";
            media.extension = isEmf ? "emf" : "wmf";
            media.contentType = isEmf ? "image/x-emf" : "image/x-wmf";
            media.bytes = collected.foreignBytes;
            break;
        }
        }
        // Media with no bytes is dropped, so a foreign shape whose data record is missing or empty
        // gets no media.
        if (!media.bytes.empty())
            shape.media = std::move(media);
    }
    return shape;
}

// A style or page sheet goes through the same walk on a throwaway Shape, and only its sheet is
// kept: text pieces, fields, names and glue found below the record are dropped. No shape-data
// records are gathered here, so geometry lists are read with an empty point-list map.
void ShapeReader::readSheet(const Chunk& record, Sheet& sheet, std::vector<std::uint32_t>* shapeOrder) const
{
    Shape holder;
    Collected collected;
    collected.shapeOrder = shapeOrder;
    collect(record, holder, collected, 0);
    resolveRowNames(holder.sheet, collected.dataRows, m_context);
    buildText(holder, collected);
    sheet = std::move(holder.sheet);
}

namespace {

// The shapes a connector is glued to: its miscellaneous record keeps formula blocks naming them,
// the begin's first.
void readGlue(const Chunk& record, int version, Shape& shape)
{
    const ByteView bytes(record.dataAndTrailer);
    // The formula blocks start at byte 45 from version 11 and at byte 23 before it. Each block
    // begins with its u32 length, so a length under 6, a block running past the record, or 256
    // blocks ends the walk.
    std::size_t at = version >= 11 ? 45 : 23;
    for (int guard = 0; guard < 256 && bytes.contains(at, 6); ++guard) {
        const std::uint32_t length = *bytes.u32(at);
        if (length < 6)
            break;
        // A block matching this fixed byte pattern holds a target shape id at at + 11. The first
        // such target fills the begin connection and the second the end; later ones, and ones met
        // after both are set by an earlier record, change nothing.
        if (bytes.u8(at + 4) == 2 && bytes.u8(at + 6) == 0x74 && bytes.u32(at + 7) == 0x6000004eu
            && bytes.u8(at + 15) == 0x7a && bytes.u32(at + 16) == 0x40000073u) {
            const std::uint32_t target = *bytes.u32(at + 11);
            if (!shape.beginConnection)
                shape.beginConnection = target;
            else if (!shape.endConnection)
                shape.endConnection = target;
        }
        at += length;
    }
}

} // namespace

void ShapeReader::collect(const Chunk& record, Shape& shape, Collected& collected, int depth) const
{
    // Nesting past MaxRecordDepth is left unread without an error.
    if (depth > MaxRecordDepth)
        return;
    // Layer rows are numbered from 0 across every layer list among this record's direct children.
    std::uint32_t layerIndex = 0;
    for (const Chunk& child : record.children) {
        const ByteView bytes(child.data);
        if (child.type == type::ForeignDataType) {
            // Its image cells are properties; its type and format say what the data is.
            readPropertyRecord(child, m_context, shape.sheet);
            // The foreign type is the u16 at offset 36, except that a u16 of 8 at offset 38 makes
            // it 4, which readShape treats as an enhanced metafile; the u32 at 49 is the format
            // that picks the bitmap kind.
            auto foreignType = bytes.u16(36);
            if (bytes.u16(38) == 0x8)
                foreignType = 4;
            if (foreignType)
                collected.foreignType = *foreignType;
            collected.foreignFormat = bytes.u32(49).value_or(0);
            continue;
        }
        // A miscellaneous record may also hold property cells, so after its glue is read it still
        // goes on to readPropertyRecord.
        if (child.type == type::Misc)
            readGlue(child, m_context.version, shape);
        // Property records are fully handled here; only other records reach the switch.
        if (readPropertyRecord(child, m_context, shape.sheet))
            continue;
        switch (child.type) {
        case type::ShapeGroup:
        case type::ShapeShape:
        case type::ShapeForeign:
        case type::ShapeGuide:
            break; // shapes below a page are read by the page
        case type::GeomList:
            // Geometry sections are numbered in the order their lists appear, counting from 0.
            shape.sheet.sections.push_back(readGeometrySection(child, collected.geometryCount++, collected.shapeData));
            break;
        case type::CharList:
        case type::ParaList:
            for (const Chunk* rowRecord : child.orderedChildren()) {
                const Chunk& row = *rowRecord;
                std::uint32_t count = 0;
                // A row's IX is its place in the list, as Open XML numbers the rows of these
                // sections; the record's id is no row number. Readers match an instance's rows to
                // its master's by IX, so rows numbered from 1 would leave the master's row 0 in
                // front of the shape's own.
                if (row.type == type::CharIx) {
                    Row cells = readCharacterRow(row, m_context, count);
                    const auto index = static_cast<std::uint32_t>(collected.characters.size());
                    cells.index = index;
                    shape.sheet.section("Character").rows.push_back(std::move(cells));
                    // The character row's font id is the u16 at offset 4; buildText uses it to
                    // choose the code page of format 6 text.
                    const auto font = ByteView(row.data).u16(4);
                    collected.characters.push_back(
                        Run{index, count, font ? std::optional<std::uint32_t>(*font) : std::nullopt});
                } else if (row.type == type::ParaIx) {
                    Row cells = readParagraphRow(row, m_context, count);
                    const auto index = static_cast<std::uint32_t>(collected.paragraphs.size());
                    cells.index = index;
                    shape.sheet.section("Paragraph").rows.push_back(std::move(cells));
                    collected.paragraphs.push_back(Run{index, count, std::nullopt});
                }
            }
            break;
        case type::PropertyList:
            readPropertyList(child, m_context, shape.sheet, collected.dataRows);
            break;
        case type::UserList:
            readUserList(child, m_context, shape.sheet, collected.dataRows);
            // Besides its own rows, a user list may hold other records, so its children are walked
            // as well.
            collect(child, shape, collected, depth + 1);
            break;
        case type::TabsList:
            // Tab sets: [characters u32, stops u8], then per stop [unit byte, position f64,
            // alignment u8, leader u8]; a row of the Tabs section each, cells numbered from 1.
            for (const Chunk* setRecord : child.orderedChildren()) {
                if (setRecord->type != type::TabsFirst && setRecord->type != type::TabsSecond
                    && setRecord->type != type::TabsThird)
                    continue;
                const ByteView set(setRecord->data);
                const auto index = static_cast<std::uint32_t>(collected.tabSets.size());
                // The run's count is the set's u32 character count, which buildText uses to place
                // the Tabs markers.
                collected.tabSets.push_back(Run{index, set.u32(0).value_or(0), std::nullopt});
                Row row;
                row.index = index;
                const std::size_t stops = set.u8(4).value_or(0);
                // A stop is read only while all 11 of its bytes lie within the record, so a short
                // record gives the stops it holds. Example: stop index 2 starts at 5 + 22 = 27,
                // with its position at 28 and its alignment at 36.
                for (std::size_t stop = 0; stop < stops && set.contains(5 + 11 * stop, 11); ++stop) {
                    const std::size_t at = 5 + 11 * stop;
                    const std::string number = std::to_string(stop + 1);
                    // A position that numberText returns none for leaves the stop with only its
                    // Alignment cell.
                    if (const auto position = numberText(*set.f64(at + 1)))
                        row.cells.push_back(Cell{"Position" + number, *position, {}});
                    row.cells.push_back(Cell{"Alignment" + number, std::to_string(*set.u8(at + 9)), {}});
                }
                shape.sheet.section("Tabs").rows.push_back(std::move(row));
            }
            break;
        case type::Text:
            // The first 8 bytes are a header; a record of 8 bytes or fewer gives empty text that
            // still counts as text.
            collected.text = child.data.size() > 8 ? child.data.substr(8) : std::string_view();
            collected.hasText = true;
            break;
        case type::FieldList:
            // Set even when the list holds no field records.
            shape.hasFieldList = true;
            for (const Chunk* field : child.orderedChildren()) {
                if (field->type == type::TextField)
                    shape.fields.push_back(readField(*field, m_context.version));
            }
            break;
        case type::NameList:
            for (const Chunk& name : child.children) {
                if (name.type != type::Name)
                    continue;
                // Version 11 and later keep names as UTF-16, older ones in code page 0; either way
                // the name ends at its first NUL, and for a repeated id the last name read wins.
                std::string text = m_context.version >= 11 ? utf8FromUtf16(name.data) : utf8FromCodePage(name.data, 0);
                if (const auto end = text.find('\0'); end != std::string::npos)
                    text.erase(end);
                shape.names[name.id] = std::move(text);
            }
            break;
        case type::ForeignData:
            // A later foreign data record replaces an earlier one.
            collected.foreignBytes = std::string(child.data);
            break;
        case type::OleList:
            collect(child, shape, collected, depth + 1);
            break;
        case type::OleData:
            // An object's data may span several records; they are joined in the order met.
            collected.objectBytes += std::string(child.data);
            break;
        case type::ShapeList:
            // Child ids go in the list's own order, and only when the caller asked for them.
            if (collected.shapeOrder) {
                for (const Chunk* entry : child.orderedChildren()) {
                    if (entry->type == type::ShapeId) {
                        if (const auto id = ByteView(entry->data).u32(0))
                            collected.shapeOrder->push_back(*id);
                    }
                }
            }
            break;
        case type::LayerList:
            for (const Chunk& layer : child.children) {
                if (layer.type == type::Layer)
                    shape.sheet.section("Layer").rows.push_back(readLayerRow(layer, layerIndex++, m_context));
            }
            break;
        case type::ShapeData:
            // Point lists were already gathered by gatherShapeData before the walk.
            break;
        default:
            // Records of any other type are treated as containers: their children are walked as if
            // they were the shape's own.
            collect(child, shape, collected, depth + 1);
            break;
        }
    }
}

void ShapeReader::buildText(Shape& shape, const Collected& collected) const
{
    if (!collected.hasText)
        return;
    shape.hasText = true;
    // From version 11 text is UTF-16LE, two bytes a unit; before it, one byte a unit in the run's
    // code page. length counts whole units, so an odd trailing byte of wide text is ignored.
    const bool isWide = m_context.version >= 11;
    const std::size_t unitSize = isWide ? 2 : 1;
    std::size_t length = collected.text.size() / unitSize;
    const auto unitAt = [&](std::size_t i) -> std::uint32_t {
        if (!isWide)
            return static_cast<unsigned char>(collected.text[i]);
        return static_cast<std::uint32_t>(static_cast<unsigned char>(collected.text[2 * i]))
               | static_cast<std::uint32_t>(static_cast<unsigned char>(collected.text[2 * i + 1])) << 8;
    };
    // The text ends at its first NUL; what follows is the writer's buffer, not text.
    for (std::size_t i = 0; i < length; ++i) {
        if (unitAt(i) == 0) {
            length = i;
            break;
        }
    }

    // Markers of every kind go in one list; stable_sort keeps character before paragraph before
    // tab markers where they share a position.
    std::vector<Marker> markers = runMarkers(collected.characters, TextPiece::Kind::Character, length);
    const std::vector<Marker> paragraphMarkers = runMarkers(collected.paragraphs, TextPiece::Kind::Paragraph, length);
    markers.insert(markers.end(), paragraphMarkers.begin(), paragraphMarkers.end());
    // Tab sets are marked only where there is more than one: the first holds all text otherwise.
    if (collected.tabSets.size() > 1) {
        const std::vector<Marker> tabMarkers = runMarkers(collected.tabSets, TextPiece::Kind::Tabs, length);
        markers.insert(markers.end(), tabMarkers.begin(), tabMarkers.end());
    }
    std::stable_sort(
        markers.begin(), markers.end(), [](const Marker& a, const Marker& b) { return a.position < b.position; });

    // The character set a position's run is in, for format 6 text.
    const auto characterSetAt = [&](std::size_t position) -> unsigned {
        // The run holding position is the last whose start is at or before it: with runs of 3 and
        // 4, position 2 falls in the first and 5 in the second. A position past all runs takes the
        // last run's font; no runs or a font with no known set gives set 0.
        std::size_t start = 0;
        std::optional<std::uint32_t> font;
        for (const Run& run : collected.characters) {
            if (position < start)
                break;
            font = run.font;
            start += run.count;
        }
        if (!font)
            return 0;
        const auto found = m_characterSets.find(*font);
        return found == m_characterSets.end() ? 0 : found->second;
    };
    // Decodes units from up to to; in format 6 the whole span uses the character set at its start,
    // which fits because character markers split the spans at every run start.
    const auto decode = [&](std::size_t from, std::size_t to) {
        const std::string_view bytes = collected.text.substr(from * unitSize, (to - from) * unitSize);
        return isWide ? utf8FromUtf16(bytes) : utf8FromCodePage(bytes, characterSetAt(from));
    };

    std::size_t fieldIndex = 0;
    std::size_t next = 0; // next marker
    std::size_t from = 0;
    // Emits the units since from as a Text piece unless they decode to nothing, then moves from to
    // to.
    const auto flush = [&](std::size_t to) {
        if (to > from) {
            std::string text = decode(from, to);
            if (!text.empty())
                shape.text.push_back(TextPiece{TextPiece::Kind::Text, 0, std::move(text)});
        }
        from = to;
    };
    // Runs up to length inclusive so that markers at the very end of the text are still emitted;
    // at each position the text before is flushed, then the markers, then the unit itself is
    // examined. Example: "ab", a field mark, then "c" under one character run gives Character 0,
    // Text "ab", Field 0, Text "c".
    for (std::size_t i = 0; i <= length; ++i) {
        while (next < markers.size() && markers[next].position == i) {
            flush(i);
            shape.text.push_back(TextPiece{markers[next].kind, markers[next].row, {}});
            ++next;
        }
        if (i == length)
            break;
        // U+FFFC (0x1E in format 6 text) stands for a field: its value is shown in its place.
        if (unitAt(i) == (isWide ? 0xfffcu : 0x1eu)) {
            flush(i);
            // The field mark itself is skipped, not decoded into the text.
            from = i + 1;
            // Fields are numbered by the order their marks appear in the text, from 0.
            shape.text.push_back(TextPiece{TextPiece::Kind::Field, static_cast<std::uint32_t>(fieldIndex), {}});
            ++fieldIndex;
        }
    }
    flush(length);
}

} // namespace vsdx::vsd
