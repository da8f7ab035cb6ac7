/*
 * Turns the binary records of a drawing into named cells and rows. readPropertyRecord fills a
 * sheet's cells from one property record, readCharacterRow and readParagraphRow build one
 * text-format row each, readGeometrySection builds a whole Geometry section from a list record,
 * and readLayerRow builds one layer row. Every reader goes through a Cells helper that reads fixed
 * offsets from a ByteView and writes text values into a cell vector. Reads that fall outside the
 * record come back empty, and the cell is then skipped rather than failing the record. The
 * RecordContext supplies the format version, the colour palette and the font table that several
 * layouts depend on.
 */
#include "vsdx/vsd/Records.h"

#include "vsdx/vsd/ByteView.h"
#include "vsdx/vsd/Values.h"

namespace vsdx::vsd {

namespace {

// Record types of the property records and their rows.
namespace type {
constexpr std::uint32_t Line = 0x85;
constexpr std::uint32_t FillAndShadow = 0x86;
constexpr std::uint32_t TextBlock = 0x87;
constexpr std::uint32_t Geometry = 0x89;
constexpr std::uint32_t MoveTo = 0x8a;
constexpr std::uint32_t LineTo = 0x8b;
constexpr std::uint32_t ArcTo = 0x8c;
constexpr std::uint32_t InfiniteLine = 0x8d;
constexpr std::uint32_t Ellipse = 0x8f;
constexpr std::uint32_t EllipticalArcTo = 0x90;
constexpr std::uint32_t PageProps = 0x92;
constexpr std::uint32_t ForeignDataType = 0x98;
constexpr std::uint32_t XForm = 0x9b;
constexpr std::uint32_t TextXForm = 0x9c;
constexpr std::uint32_t XForm1D = 0x9d;
constexpr std::uint32_t Misc = 0xa4;
constexpr std::uint32_t SplineStart = 0xa5;
constexpr std::uint32_t SplineKnot = 0xa6;
constexpr std::uint32_t LayerMembership = 0xa7;
constexpr std::uint32_t PolylineTo = 0xc1;
constexpr std::uint32_t PrintProps = 0xc8;
constexpr std::uint32_t NurbsTo = 0xc3;
} // namespace type

// Writes cells into a borrowed vector from a borrowed byte view, so it must not outlive either.
// put keeps names unique: writing a name again replaces the value and unit in place and keeps the
// cell's position.
class Cells
{
public:
    Cells(std::vector<Cell>& cells, const ByteView& bytes)
        : m_cells(cells)
        , m_bytes(bytes)
    {
    }

    // A double stored after its unit byte at offset.
    void measure(const std::string& name, std::size_t offset)
    {
        // A measure takes 9 bytes: one unit byte, then an 8-byte double. That is why the offsets
        // of consecutive measures step by 9 (0, 9, 18, …). If the unit, the value or its text form
        // is missing, no cell is written.
        const auto unit = m_bytes.u8(offset);
        const auto value = m_bytes.f64(offset + 1);
        if (!unit || !value)
            return;
        if (const auto text = numberText(*value))
            put(name, *text, unitText(*unit));
    }
    // A double without a unit byte.
    void real(const std::string& name, std::size_t offset)
    {
        // Like measure but with no unit byte, so consecutive reals step by 8 and the cell gets an
        // empty unit.
        if (const auto value = m_bytes.f64(offset)) {
            if (const auto text = numberText(*value))
                put(name, *text, {});
        }
    }
    void byte(const std::string& name, std::size_t offset)
    {
        if (const auto value = m_bytes.u8(offset))
            put(name, std::to_string(*value), {});
    }
    // An empty optional writes nothing; true and false become "1" and "0".
    void flag(const std::string& name, std::optional<bool> value)
    {
        if (value)
            put(name, *value ? "1" : "0", {});
    }
    void text(const std::string& name, std::string value) { put(name, std::move(value), {}); }

    void put(const std::string& name, std::string value, std::string unit)
    {
        // A linear search by name. Cell vectors stay small, and the search is what lets a later
        // write for the same name overwrite an earlier one.
        for (Cell& cell : m_cells) {
            if (cell.name == name) {
                cell.value = std::move(value);
                cell.unit = std::move(unit);
                return;
            }
        }
        m_cells.push_back(Cell{name, std::move(value), std::move(unit)});
    }

private:
    std::vector<Cell>& m_cells;
    const ByteView& m_bytes;
};

// Four bytes in the order red, green, blue, alpha. It needs all four bytes to be in range before
// dereferencing the single-byte reads.
std::optional<Rgb> rgbAt(const ByteView& bytes, std::size_t offset)
{
    if (!bytes.contains(offset, 4))
        return std::nullopt;
    return Rgb{*bytes.u8(offset), *bytes.u8(offset + 1), *bytes.u8(offset + 2), *bytes.u8(offset + 3)};
}

bool isBlack(const Rgb& colour)
{
    // Alpha must be zero as well, so a black colour with any transparency does not count as black.
    return colour.red == 0 && colour.green == 0 && colour.blue == 0 && colour.alpha == 0;
}

Rgb paletteColour(const RecordContext& context, std::uint8_t index)
{
    // A missing palette or an index past its end yields a value-initialised Rgb instead of
    // failing.
    if (context.colours && index < context.colours->size())
        return (*context.colours)[index];
    return Rgb{};
}

void putColour(Cells& cells, const std::string& name, const Rgb& colour, const std::string& transparencyName)
{
    // The transparency cell is alpha scaled to 0–1; for example, alpha 51 gives 51 / 255 = 0.2.
    // Passing an empty transparency name writes only the colour.
    cells.text(name, colourText(colour));
    if (!transparencyName.empty())
        cells.text(transparencyName, *numberText(colour.alpha / 255.0));
}

void readXForm(const ByteView& bytes, Cells& cells, bool isText)
{
    // Both the shape and text transforms share one layout; only the cell names differ by the "Txt"
    // prefix.
    const std::string prefix = isText ? "Txt" : "";
    cells.measure(prefix + "PinX", 0);
    cells.measure(prefix + "PinY", 9);
    cells.measure(prefix + "Width", 18);
    cells.measure(prefix + "Height", 27);
    cells.measure(prefix + "LocPinX", 36);
    cells.measure(prefix + "LocPinY", 45);
    cells.measure(prefix + "Angle", 54);
    // The flip bytes sit right after the angle's 9 bytes (54 + 9 = 63). Only the shape transform
    // has them.
    if (!isText) {
        if (const auto flipX = bytes.u8(63))
            cells.flag("FlipX", *flipX != 0);
        if (const auto flipY = bytes.u8(64))
            cells.flag("FlipY", *flipY != 0);
    }
}

void readLine(const ByteView& bytes, Cells& cells)
{
    // The weight uses bytes 0–8 and the colour bytes 10–13; byte 9 is not read.
    cells.measure("LineWeight", 0);
    if (const auto colour = rgbAt(bytes, 10))
        putColour(cells, "LineColor", *colour, "LineColorTrans");
    cells.byte("LinePattern", 14);
    cells.measure("Rounding", 15);
    cells.byte("BeginArrow", 25);
    cells.byte("EndArrow", 26);
    cells.byte("LineCap", 27);
}

void readFill(const ByteView& bytes, const RecordContext& context, Cells& cells)
{
    // A pair of colours stored as black and transparent names the palette by its index bytes.
    const auto pair =
        [&](std::size_t at, const char* first, const char* firstTrans, const char* second, const char* secondTrans) {
            auto foreground = rgbAt(bytes, at + 1);
            auto background = rgbAt(bytes, at + 6);
            if (!foreground || !background)
                return;
            // Only when both colours are all-zero are the index bytes looked up in the palette. A
            // pair with one real colour keeps both stored colours.
            if (isBlack(*foreground) && isBlack(*background)) {
                foreground = paletteColour(context, *bytes.u8(at));
                background = paletteColour(context, *bytes.u8(at + 5));
            }
            putColour(cells, first, *foreground, firstTrans);
            putColour(cells, second, *background, secondTrans);
        };
    pair(0, "FillForegnd", "FillForegndTrans", "FillBkgnd", "FillBkgndTrans");
    cells.byte("FillPattern", 10);
    pair(11, "ShdwForegnd", "ShdwForegndTrans", "ShdwBkgnd", "ShdwBkgndTrans");
    cells.byte("ShdwPattern", 21);
    // Shadow type and offsets exist only in version 11 and later layouts; older records stop after
    // the shadow pattern.
    if (context.version >= 11) {
        cells.byte("ShapeShdwType", 22);
        cells.measure("ShapeShdwOffsetX", 23);
        cells.measure("ShapeShdwOffsetY", 32);
    }
}

void readTextBlock(const ByteView& bytes, Cells& cells)
{
    cells.measure("LeftMargin", 0);
    cells.measure("RightMargin", 9);
    cells.measure("TopMargin", 18);
    cells.measure("BottomMargin", 27);
    cells.byte("VerticalAlign", 36);
    // The text background is a palette index plus one, 0 and 255 leaving it transparent, and the
    // colour itself beside it. Only a filled background is written: readers take the cell's presence
    // for a filled background.
    if (const auto index = bytes.u8(37); index && *index != 0 && *index != 0xff) {
        if (const auto colour = rgbAt(bytes, 38))
            putColour(cells, "TextBkgnd", *colour, "TextBkgndTrans");
    }
    cells.measure("DefaultTabStop", 42);
    cells.byte("TextDirection", 63);
}

void readPageProps(Cells& cells)
{
    cells.measure("PageWidth", 0);
    cells.measure("PageHeight", 9);
    cells.measure("ShdwOffsetX", 18);
    cells.measure("ShdwOffsetY", 27);
    cells.measure("PageScale", 36);
    cells.measure("DrawingScale", 45);
}

// The page's print setup: margins, scale, tiling, orientation and paper.
void readPrintProps(const ByteView& bytes, Cells& cells)
{
    cells.measure("PageLeftMargin", 0);
    cells.measure("PageRightMargin", 9);
    cells.measure("PageTopMargin", 18);
    cells.measure("PageBottomMargin", 27);
    // The two scales are 8-byte reals at 36 and 44, so the page counts start at 52 = 44 + 8.
    cells.real("ScaleX", 36);
    cells.real("ScaleY", 44);
    if (const auto pagesX = bytes.u16(52))
        cells.text("PagesX", std::to_string(*pagesX));
    if (const auto pagesY = bytes.u16(54))
        cells.text("PagesY", std::to_string(*pagesY));
    cells.byte("PrintPageOrientation", 57);
    if (const auto paperKind = bytes.u16(58))
        cells.text("PaperKind", std::to_string(*paperKind));
    if (const auto paperSource = bytes.u16(60))
        cells.text("PaperSource", std::to_string(*paperSource));
}

void readForeignType(Cells& cells)
{
    cells.measure("ImgOffsetX", 0);
    cells.measure("ImgOffsetY", 9);
    cells.measure("ImgWidth", 18);
    cells.measure("ImgHeight", 27);
}

void readMisc(const ByteView& bytes, Cells& cells)
{
    // Only bit 0x20 of the first byte is read, as HideText.
    if (const auto flags = bytes.u8(0))
        cells.flag("HideText", (*flags & 0x20) != 0);
}

void readLayerMembership(const ByteView& bytes, const RecordContext& context, Cells& cells)
{
    // Byte 13 is a character count, not a byte count. In version 11 and later each character is
    // two UTF-16 bytes, so a count of 3 reads 6 bytes from offset 14.
    const auto length = bytes.u8(13);
    if (!length)
        return;
    if (context.version >= 11)
        cells.text("LayerMember", utf8FromUtf16(bytes.slice(14, std::size_t(*length) * 2)));
    else
        cells.text("LayerMember", utf8FromCodePage(bytes.slice(14, *length), 0));
}

} // namespace

// Returns true for every recognised record type, even when no cell could be read. It returns false
// only for other types, so callers can tell unhandled records apart. Cells are written into
// sheet.cells and replace any earlier cell of the same name.
bool readPropertyRecord(const Chunk& record, const RecordContext& context, Sheet& sheet)
{
    const ByteView bytes(record.data);
    Cells cells(sheet.cells, bytes);
    switch (record.type) {
    case type::XForm:
        readXForm(bytes, cells, false);
        return true;
    case type::TextXForm:
        readXForm(bytes, cells, true);
        return true;
    case type::XForm1D:
        cells.measure("BeginX", 0);
        cells.measure("BeginY", 9);
        cells.measure("EndX", 18);
        cells.measure("EndY", 27);
        return true;
    case type::Line:
        readLine(bytes, cells);
        return true;
    case type::FillAndShadow:
        readFill(bytes, context, cells);
        return true;
    case type::TextBlock:
        readTextBlock(bytes, cells);
        return true;
    case type::PageProps:
        readPageProps(cells);
        return true;
    case type::ForeignDataType:
        readForeignType(cells);
        return true;
    case type::PrintProps:
        readPrintProps(bytes, cells);
        return true;
    case type::Misc:
        readMisc(bytes, cells);
        return true;
    case type::LayerMembership:
        readLayerMembership(bytes, context, cells);
        return true;
    default:
        return false;
    }
}

Row readCharacterRow(const Chunk& record, const RecordContext& context, std::uint32_t& characterCount)
{
    const ByteView bytes(record.data);
    Row row;
    row.index = record.id;
    Cells cells(row.cells, bytes);
    // characterCount is the number of characters this format covers. It is set to 0 when the
    // record is too short, so the caller always gets a value.
    characterCount = bytes.u32(0).value_or(0);
    // The font is written only when a font table is present and holds the 16-bit id; otherwise no
    // Font cell is written.
    if (const auto font = bytes.u16(4); font && context.fonts) {
        if (const auto found = context.fonts->find(*font); found != context.fonts->end())
            cells.text("Font", found->second);
    }
    if (const auto colour = rgbAt(bytes, 7))
        putColour(cells, "Color", *colour, "ColorTrans");
    cells.byte("Style", 11);
    cells.byte("Case", 12);
    cells.byte("Pos", 13);
    // The scale is stored in ten-thousandths: 10000 gives 1 and 7500 gives 0.75.
    if (const auto scale = bytes.u16(14))
        cells.text("FontScale", *numberText(*scale / 10000.0));
    cells.real("Size", 18);
    // Bits 1, 4 and 0x20 of byte 26 give the three line-decoration flags.
    if (const auto flags = bytes.u8(26)) {
        cells.flag("DblUnderline", (*flags & 1) != 0);
        cells.flag("Strikethru", (*flags & 4) != 0);
        cells.flag("DoubleStrikethrough", (*flags & 0x20) != 0);
    }
    return row;
}

Row readParagraphRow(const Chunk& record, const RecordContext& context, std::uint32_t& characterCount)
{
    const ByteView bytes(record.data);
    Row row;
    row.index = record.id;
    Cells cells(row.cells, bytes);
    characterCount = bytes.u32(0).value_or(0);
    cells.measure("IndFirst", 4);
    cells.measure("IndLeft", 13);
    cells.measure("IndRight", 22);
    cells.measure("SpLine", 31);
    cells.measure("SpBefore", 40);
    cells.measure("SpAfter", 49);
    cells.byte("HorzAlign", 58);
    cells.byte("Bullet", 59);
    // The fixed fields before the formula blocks differ in length by version: 123 bytes in version
    // 11 and later, 73 before. Version 11 adds the bullet font, size and text position, which
    // moves Flags from 64 to 85.
    std::size_t blocksAt = 0;
    if (context.version >= 11) {
        // A font id of 0 is skipped, so no BulletFont cell is written for it.
        if (const auto font = bytes.u16(64); font && *font && context.fonts) {
            if (const auto found = context.fonts->find(*font); found != context.fonts->end())
                cells.text("BulletFont", found->second);
        }
        cells.real("BulletFontSize", 68);
        cells.measure("TextPosAfterBullet", 76);
        if (const auto flags = bytes.u32(85))
            cells.text("Flags", std::to_string(*flags));
        blocksAt = 123;
    } else {
        if (const auto flags = bytes.u32(64))
            cells.text("Flags", std::to_string(*flags));
        blocksAt = 73;
    }
    // The bullet string is kept in a formula block of the record's tail.
    std::size_t at = blocksAt;
    // Walks at most 64 blocks, each starting with its u32 total length. The walk stops at a length
    // under 6 (which could not move past its own header) or one running past the record end. A
    // block with kind byte 2 and cell byte 8 holds the string: a count at +7, then the characters
    // from +8, two bytes each in version 11 and later. If several match, the last one wins.
    for (int guard = 0; guard < 64; ++guard) {
        const auto length = bytes.u32(at);
        if (!length || *length < 6 || !bytes.contains(at, *length))
            break;
        if (bytes.u8(at + 4) == 2 && bytes.u8(at + 5) == 8) {
            if (const auto count = bytes.u8(at + 7)) {
                if (context.version >= 11)
                    cells.text("BulletStr", utf8FromUtf16(bytes.slice(at + 8, std::size_t(*count) * 2)));
                else
                    cells.text("BulletStr", utf8FromCodePage(bytes.slice(at + 8, *count), 0));
            }
        }
        at += *length;
    }
    return row;
}

namespace {

// The NURBS() and POLYLINE() argument lists a row's formula cell holds, from a data record.
std::optional<std::string> shapeDataFormula(const Chunk& data)
{
    const ByteView bytes(data.data);
    const auto kind = bytes.u8(0);
    if (!kind)
        return std::nullopt;
    // Separates values with ", " and writes "0" for a value that has no text form.
    const auto append = [](std::string& text, double value) {
        if (text.back() != '(')
            text += ", ";
        text += numberText(value).value_or("0");
    };
    // Kind 0x80 is a polyline: types at 16 and 17, a u32 point count at 18, then 16-byte x/y pairs
    // from 22. The count check makes every point fit; for example, a 54-byte record allows (54 −
    // 22) / 16 = 2 points.
    if (*kind == 0x80) {
        const auto xType = bytes.u8(16);
        const auto yType = bytes.u8(17);
        const auto count = bytes.u32(18);
        if (!xType || !yType || !count || *count > (bytes.size() - 22) / 16)
            return std::nullopt;
        std::string text = "POLYLINE(" + std::to_string(*xType) + ", " + std::to_string(*yType);
        for (std::uint32_t i = 0; i < *count; ++i) {
            append(text, *bytes.f64(22 + 16 * std::size_t(i)));
            append(text, *bytes.f64(30 + 16 * std::size_t(i)));
        }
        return text + ")";
    }
    // Kind 0x82 is a NURBS: the last knot at 16, the degree at 24, types at 26 and 27, the count
    // at 28, then 32-byte points (four doubles each) from 32. The argument order is knot, degree,
    // types, then the four values of each point.
    if (*kind == 0x82) {
        const auto lastKnot = bytes.f64(16);
        const auto degree = bytes.u16(24);
        const auto xType = bytes.u8(26);
        const auto yType = bytes.u8(27);
        const auto count = bytes.u32(28);
        if (!lastKnot || !degree || !xType || !yType || !count || *count > (bytes.size() - 32) / 32)
            return std::nullopt;
        std::string text = "NURBS(" + numberText(*lastKnot).value_or("0") + ", " + std::to_string(*degree) + ", "
                           + std::to_string(*xType) + ", " + std::to_string(*yType);
        for (std::uint32_t i = 0; i < *count; ++i) {
            for (std::size_t k = 0; k < 4; ++k)
                append(text, *bytes.f64(32 + 32 * std::size_t(i) + 8 * k));
        }
        return text + ")";
    }
    return std::nullopt;
}

// Where the formula block of a cell starts in a row record: blocks are [length u32, byte, cell
// index byte, ...] from start on. Returns the offset after the cell index, or std::nullopt.
std::optional<std::size_t>
formulaBlock(const ByteView& bytes, std::size_t start, unsigned cell, std::size_t& blockLength)
{
    // Expects blocks in ascending cell order: a block whose cell is past the wanted one ends the
    // search. blockLength is the whole block including its 6-byte header. For example, from start
    // 61 a block of length 20 for cell 3 moves the walk on to 81.
    std::size_t at = start;
    for (int guard = 0; guard < 64 && bytes.contains(at, 6); ++guard) {
        // The dereferences are covered by the contains(at, 6) test in the loop condition.
        const std::uint32_t length = *bytes.u32(at);
        const unsigned index = *bytes.u8(at + 5);
        if (index == cell) {
            blockLength = length;
            return at + 6;
        }
        if (length < 6 || index > cell)
            return std::nullopt;
        at += length;
    }
    return std::nullopt;
}

// A value of a formula's argument list: a double after 0x20, else a 16-bit integer.
std::optional<double> typedValue(const ByteView& bytes, std::size_t& at, std::uint8_t valueType)
{
    // at always advances by the width of the type, even when the read fails, so callers keep their
    // position in the token stream.
    if (valueType == 0x20) {
        const auto value = bytes.f64(at);
        at += 8;
        return value;
    }
    const auto value = bytes.u16(at);
    at += 2;
    return value ? std::optional<double>(*value) : std::nullopt;
}

// The NURBS() formula a NURBSTo row keeps in its own record (its cell E).
std::optional<std::string> inlineNurbs(const ByteView& bytes)
{
    std::size_t length = 0;
    // Cell E is index 6 in the row's formula blocks, which start at offset 61.
    const auto found = formulaBlock(bytes, 61, 6, length);
    if (!found)
        return std::nullopt;
    std::size_t at = *found;
    // The value scan stops at the block's own end (block start plus length), or at the record end
    // if that comes first.
    const std::size_t end = std::min(bytes.size(), at - 6 + length);
    const auto paramType = bytes.u8(at++);
    if (!paramType)
        return std::nullopt;
    double lastKnot = 0;
    unsigned degree = 3;
    unsigned xType = 1;
    unsigned yType = 1;
    std::vector<double> values;
    // Type 0x8a is a packed form: knot f64, degree u16, two type bytes, a u32 count, then 32-byte
    // points. Points that do not fit stop the loop instead of failing.
    if (*paramType == 0x8a) {
        const auto knot = bytes.f64(at);
        const auto degreeValue = bytes.u16(at + 8);
        const auto x = bytes.u8(at + 10);
        const auto y = bytes.u8(at + 11);
        const auto count = bytes.u32(at + 12);
        if (!knot || !degreeValue || !x || !y || !count)
            return std::nullopt;
        lastKnot = *knot;
        degree = *degreeValue;
        xType = *x;
        yType = *y;
        at += 16;
        for (std::uint32_t i = 0; i < *count && bytes.contains(at, 32) && at < end; ++i, at += 32) {
            for (std::size_t k = 0; k < 4; ++k)
                values.push_back(*bytes.f64(at + 8 * k));
        }
    } else {
        // Otherwise the arguments are a token stream: each value follows a type byte, as read by
        // typedValue. The header fields sit at fixed steps, and only the low byte of each type
        // value is kept. 0x81 ends the point list.
        const auto knot = typedValue(bytes, at, *paramType);
        at += 1;
        const auto degreeValue = bytes.u16(at);
        const auto x = bytes.u16(at + 3);
        const auto y = bytes.u16(at + 6);
        if (!knot || !degreeValue || !x || !y)
            return std::nullopt;
        lastKnot = *knot;
        degree = *degreeValue;
        xType = *x & 0xff;
        yType = *y & 0xff;
        at += 8;
        auto flag = bytes.u8(at++);
        // Each point is x, y and two weights. A weight whose type byte is neither 0x20 nor 0x62
        // uses only its type byte and becomes 0. A point missing x or y drops the whole formula.
        while (flag && *flag != 0x81 && at < end) {
            const auto controlX = typedValue(bytes, at, *flag);
            const auto yKind = bytes.u8(at++);
            const auto controlY = yKind ? typedValue(bytes, at, *yKind) : std::nullopt;
            double weights[2] = {0, 0};
            for (double& value : weights) {
                const auto kind = bytes.u8(at++);
                if (kind == 0x20 || kind == 0x62) {
                    const auto read = typedValue(bytes, at, *kind);
                    value = read.value_or(0);
                }
            }
            if (!controlX || !controlY)
                return std::nullopt;
            values.insert(values.end(), {*controlX, *controlY, weights[0], weights[1]});
            flag = bytes.u8(at++);
        }
    }
    std::string text = "NURBS(" + numberText(lastKnot).value_or("0") + ", " + std::to_string(degree) + ", "
                       + std::to_string(xType) + ", " + std::to_string(yType);
    for (const double value : values)
        text += ", " + numberText(value).value_or("0");
    return text + ")";
}

// The POLYLINE() formula a PolylineTo row keeps in its own record (its cell A).
std::optional<std::string> inlinePolyline(const ByteView& bytes)
{
    std::size_t length = 0;
    // Cell A is index 2 in the formula blocks, which start at offset 29.
    const auto found = formulaBlock(bytes, 29, 2, length);
    if (!found)
        return std::nullopt;
    std::size_t at = *found;
    const std::size_t end = std::min(bytes.size(), at - 6 + length);
    // Each type is a u16 after a one-byte type tag, so they are read at +1 and +4 and the header
    // takes 6 bytes. Only the low byte of each type is written.
    const auto xType = bytes.u16(at + 1);
    const auto yType = bytes.u16(at + 4);
    if (!xType || !yType)
        return std::nullopt;
    at += 6;
    std::string text = "POLYLINE(" + std::to_string(*xType & 0xff) + ", " + std::to_string(*yType & 0xff);
    auto flag = bytes.u8(at++);
    // Reads x/y pairs, each value after its own type byte, until 0x81 or the block end. One
    // unreadable value drops the whole formula.
    while (flag && *flag != 0x81 && at < end) {
        const auto x = typedValue(bytes, at, *flag);
        const auto yKind = bytes.u8(at++);
        const auto y = yKind ? typedValue(bytes, at, *yKind) : std::nullopt;
        if (!x || !y)
            return std::nullopt;
        text += ", " + numberText(*x).value_or("0") + ", " + numberText(*y).value_or("0");
        flag = bytes.u8(at++);
    }
    return text + ")";
}

} // namespace

Section
readGeometrySection(const Chunk& list, std::uint32_t index, const std::map<std::uint32_t, const Chunk*>& shapeData)
{
    Section section;
    section.name = "Geometry";
    section.index = index;
    // Children are taken in their listed order. A Geometry record sets the section-level flags
    // from bits 1, 2 and 4 of its first byte; every other known type adds one row. Unknown types
    // add nothing.
    for (const Chunk* rowRecord : list.orderedChildren()) {
        const Chunk& record = *rowRecord;
        const ByteView bytes(record.data);
        if (record.type == type::Geometry) {
            if (const auto flags = bytes.u8(0)) {
                Cells cells(section.cells, bytes);
                cells.flag("NoFill", (*flags & 1) != 0);
                cells.flag("NoLine", (*flags & 2) != 0);
                cells.flag("NoShow", (*flags & 4) != 0);
            }
            continue;
        }
        Row row;
        row.index = record.id;
        Cells cells(row.cells, bytes);
        switch (record.type) {
        case type::MoveTo:
            row.type = "MoveTo";
            break;
        case type::LineTo:
            row.type = "LineTo";
            break;
        case type::ArcTo:
            row.type = "ArcTo";
            break;
        case type::EllipticalArcTo:
            row.type = "EllipticalArcTo";
            break;
        case type::Ellipse:
            row.type = "Ellipse";
            break;
        case type::InfiniteLine:
            row.type = "InfiniteLine";
            break;
        case type::SplineStart:
            row.type = "SplineStart";
            break;
        case type::SplineKnot:
            row.type = "SplineKnot";
            break;
        case type::NurbsTo:
            row.type = "NURBSTo";
            break;
        case type::PolylineTo:
            row.type = "PolylineTo";
            break;
        default:
            // This continue applies to the enclosing for loop, so a record of unknown type
            // produces no row.
            continue;
        }
        // Every row type starts with X and Y measures at 0 and 9. The following per-type cells
        // continue at 9-byte steps for measures and 8-byte steps for reals.
        cells.measure("X", 0);
        cells.measure("Y", 9);
        if (record.type == type::ArcTo) {
            cells.measure("A", 18);
        } else if (record.type == type::EllipticalArcTo || record.type == type::Ellipse) {
            cells.measure("A", 18);
            cells.measure("B", 27);
            cells.measure("C", 36);
            cells.measure("D", 45);
        } else if (record.type == type::InfiniteLine) {
            cells.measure("A", 18);
            cells.measure("B", 27);
        } else if (record.type == type::SplineStart) {
            cells.real("A", 18);
            cells.real("B", 26);
            cells.real("C", 34);
            cells.byte("D", 42);
        } else if (record.type == type::SplineKnot) {
            cells.real("A", 18);
        } else if (record.type == type::NurbsTo) {
            cells.real("A", 18);
            cells.real("B", 26);
            cells.real("C", 34);
            cells.real("D", 42);
            // The point list is either a data record the row names or a formula kept in the row.
            if (bytes.u8(51) == 0x8a) {
                if (const auto id = bytes.u32(55)) {
                    if (const auto found = shapeData.find(*id); found != shapeData.end()) {
                        if (auto formula = shapeDataFormula(*found->second))
                            cells.text("E", std::move(*formula));
                    }
                }
            } else if (auto formula = inlineNurbs(bytes)) {
                cells.text("E", std::move(*formula));
            } else {
                row.type = "LineTo"; // no control points: readers draw a line to the end point
                // Keeps at most the first two cells written, which are X and Y when both were
                // read, and drops A–D, which a line row has no use for.
                row.cells.resize(std::min<std::size_t>(row.cells.size(), 2));
            }
        } else if (record.type == type::PolylineTo) {
            // The same choice for polylines, with the marker at byte 19 and the id at 23. A
            // downgraded row keeps its cells, since only X and Y precede A.
            if (bytes.u8(19) == 0x8b) {
                if (const auto id = bytes.u32(23)) {
                    if (const auto found = shapeData.find(*id); found != shapeData.end()) {
                        if (auto formula = shapeDataFormula(*found->second))
                            cells.text("A", std::move(*formula));
                    }
                }
            } else if (auto formula = inlinePolyline(bytes)) {
                cells.text("A", std::move(*formula));
            } else {
                row.type = "LineTo";
            }
        }
        section.rows.push_back(std::move(row));
    }
    return section;
}

Row readLayerRow(const Chunk& record, std::uint32_t index, const RecordContext& context)
{
    const ByteView bytes(record.data);
    Row row;
    row.index = index;
    Cells cells(row.cells, bytes);
    if (const auto colourIndex = bytes.u8(8)) {
        // Index 0xff is written as the literal "255" instead of a colour; any other index takes
        // the RGB bytes at 9–12.
        if (*colourIndex == 0xff)
            cells.text("Color", "255");
        else if (const auto colour = rgbAt(bytes, 9))
            cells.text("Color", colourText(*colour));
    }
    if (const auto visible = bytes.u8(14))
        cells.flag("Visible", *visible != 0);
    if (const auto print = bytes.u8(15))
        cells.flag("Print", *print != 0);
    // Bytes 16 to 19 hold these four flags in this order.
    static const char* const flags[] = {"Active", "Lock", "Snap", "Glue"};
    for (std::size_t i = 0; i < 4; ++i) {
        if (const auto value = bytes.u8(16 + i))
            cells.flag(flags[i], *value != 0);
    }
    // The layer's name is the string of its first formula block: [length u32, 2, cell 0, 0x60,
    // count u8, the characters].
    const ByteView all(record.dataAndTrailer);
    // The name blocks are read from the data and trailer together, starting at offset 33. Each
    // block has an 8-byte header: length, kind, cell, value type and character count.
    std::size_t at = 33;
    for (int guard = 0; guard < 64 && all.contains(at, 8); ++guard) {
        const std::uint32_t length = *all.u32(at);
        if (length < 8)
            break;
        if (all.u8(at + 5) == 0 && all.u8(at + 6) == 0x60) {
            const std::size_t count = *all.u8(at + 7);
            const std::size_t unit = context.version >= 11 ? 2 : 1;
            // The string must fit inside its block and the record. For example, in version 11 and
            // later a count of 5 needs 10 bytes, so the block length must be at least 18.
            if (count > 0 && count * unit <= length - 8 && all.contains(at + 8, count * unit)) {
                const std::string_view text = all.slice(at + 8, count * unit);
                cells.text("Name", unit == 2 ? utf8FromUtf16(text) : utf8FromCodePage(text, 0));
            }
            // The first block for cell 0 with type 0x60 ends the search even if its name could not
            // be read.
            break;
        }
        at += length;
    }
    return row;
}

} // namespace vsdx::vsd
