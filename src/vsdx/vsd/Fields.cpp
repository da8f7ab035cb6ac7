/*
 * Produces the text a shape displays for its fields. readField decodes a record into a Field:
 * either a name id, or a number with a cell type and a display format. numberText scales the
 * number by its cell type and prints it with the precision, unit suffix or C-locale date pattern
 * that the format selects. resolveFields fills fieldValues for every master first, then for pages,
 * where a shape with a master merges its fields with its master shape's, and finally writes each
 * value into the field markers of the text.
 */
#include "vsdx/vsd/Fields.h"

#include "vsdx/vsd/ByteView.h"

#include <charconv>
#include <clocale>
#include <ctime>
#include <locale.h>

namespace vsdx::vsd {

namespace {

constexpr unsigned UnknownFormat = 0xffff;
constexpr unsigned StringWithoutUnit = 232;
constexpr unsigned DateCell = 40;
constexpr unsigned MsoDateShort = 200;

// Values within 0.0001 of zero print as 0, avoiding outputs such as -0.0000 or 1e-05. General mode
// counts significant digits (1234567 at 4 gives 1.235e+06), while fixed mode counts decimals
// (3.14159 at 2 gives 3.14).
std::string fixed(double value, int precision, bool isGeneral)
{
    if (value < 0.0001 && value > -0.0001)
        value = 0;
    char buffer[64];
    const auto result =
        isGeneral ? std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, precision)
                  : std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, precision);
    return std::string(buffer, result.ptr);
}

// Scales the stored number to the unit that unitSuffix names for the same cell type. Example: type
// 33 with 0.25 gives 25, shown with "%". Unlisted types, including some that have a suffix such as
// 65, are returned unchanged.
double converted(unsigned cellType, double number)
{
    switch (cellType) {
    case 33:
        return number * 100.0;
    case 43:
        return number / 7.0;
    case 45:
        return number * 24.0;
    case 46:
        return number * 24.0 * 60.0;
    case 47:
        return number * 24.0 * 60.0 * 60.0;
    case 50:
        return number * 72.0;
    case 51:
        return number * 6.0;
    case 53:
        return number * 67.75;
    case 54:
        return number * 5.644444444444;
    case 66:
        return number * 0.0833333333;
    case 69:
        return number * 2.54;
    case 68:
        return number / 63360;
    case 70:
        return number * 25.4;
    case 71:
        return number * 0.0254;
    case 72:
        return number * 0.0000254;
    case 75:
        return number * 0.0277777778;
    case 76:
        return number / 72913.386;
    case 81:
        return number * 57.2957795;
    default:
        return number;
    }
}

const char* unitSuffix(unsigned cellType)
{
    switch (cellType) {
    case 33:
        return "%";
    case 36:
        return " acres";
    case 37:
        return " ha";
    case 43:
        return " ew.";
    case 44:
        return " ed.";
    case 45:
        return " eh.";
    case 46:
        return " em.";
    case 47:
        return " es.";
    case 50:
        return " pt";
    case 51:
        return " p";
    case 53:
        return " d";
    case 54:
        return " c";
    case 65:
        return " in";
    case 66:
        return " ft";
    case 69:
        return " cm";
    case 68:
        return " mi";
    case 70:
        return " mm";
    case 71:
        return " m";
    case 72:
        return " km";
    case 75:
        return " yd";
    case 76:
        return " nm.";
    case 83:
        return " rad";
    case 84:
        return " min";
    case 85:
        return " sec";
    case 81:
        return " deg";
    default:
        return "";
    }
}

// A date value (days since 30 December 1899) in a strftime format, in the C locale.
std::string dateText(const char* format, double days)
{
    const auto timer = static_cast<std::time_t>(86400 * days - 2209161600.0);
    std::tm parts{};
    if (!gmtime_r(&timer, &parts))
        return {};
    const locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    char buffer[256];
    const std::size_t length = strftime_l(buffer, sizeof buffer, format, &parts, cLocale);
    freelocale(cLocale);
    return std::string(buffer, length);
}

// Formats without a pattern give null, and numberText then falls back to the plain number.
const char* dateFormat(unsigned format)
{
    switch (format) {
    case 20:
        return "%a";
    case 21:
        return "%A";
    case 22:
    case 23:
        return "%m/%d/%y";
    case 24:
        return "%b %e, %Y";
    case 25:
        return "%B %e, %Y";
    case 26:
        return "%e/%m/%y";
    case 27:
        return "%d/%m/%y";
    case 28:
        return "%e %b, %Y";
    case 29:
        return "%e %B, %Y";
    case 30:
        return "%r";
    case 31:
    case 32:
    case 33:
    case 34:
        return "%H:%m:%S";
    case 35:
    case 36:
        return "%I:%m %p";
    case 46:
    case 66:
    case 67:
    case 68:
    case 69:
    case 70:
    case 71:
    case 72:
    case 73:
    case 74:
    case 75:
    case 80:
    case 81:
        return "%X";
    case 44:
    case 45:
    case 50:
    case 51:
    case 52:
    case 53:
    case 54:
    case 55:
    case 56:
    case 57:
    case 58:
    case 59:
    case 60:
    case 61:
    case 62:
    case 63:
    case 64:
    case 65:
    case 76:
    case 77:
    case 78:
    case 79:
    case 200:
    case 217:
    case 218:
    case 219:
    case 220:
    case 221:
        return "%m/%d/%Y";
    case 201:
        return "%A, %B %d, %Y";
    case 202:
        return "%B %e, %Y";
    case 203:
        return "%m/%d/%y";
    case 204:
        return "%Y-%m-%d";
    case 205:
        return "%e-%b-%y";
    case 206:
        return "%m.%d.%Y";
    case 207:
        return "%b.%d, %y";
    case 208:
        return "%e %B %Y";
    case 209:
        return "%B %y";
    case 210:
        return "%b-%y";
    case 211:
        return "%m/%d/%Y %I:%m %p";
    case 212:
        return "%m/%d/%Y %I:%m:%S %p";
    case 213:
        return "%I:%m %p";
    case 214:
        return "%I:%m:%S %p";
    case 215:
        return "%H:%m";
    case 216:
        return "%H:%m:%S";
    default:
        return nullptr;
    }
}

std::string numberText(const Field& field)
{
    if (field.format == UnknownFormat)
        return {};
    const double value = converted(field.cellType, field.number);
    const std::string unit = unitSuffix(field.cellType);
    switch (field.format) {
    case 0:
        return fixed(value, 4, true);
    case 1:
        return fixed(value, 4, true) + unit;
    case 2:
        return fixed(value, 0, false);
    case 3:
        return fixed(value, 0, false) + unit;
    case 4:
        return fixed(value, 1, false);
    case 5:
        return fixed(value, 1, false) + unit;
    case 6:
        return fixed(value, 2, false);
    case 7:
        return fixed(value, 2, false) + unit;
    case 8:
        return fixed(value, 3, false);
    case 9:
        return fixed(value, 3, false) + unit;
    default:
        break;
    }
    if (const char* format = dateFormat(field.format))
        return dateText(format, field.number);
    return fixed(field.number, 4, false);
}

// The pointers refer into drawing.masters, so that vector must stay unchanged while they are used.
struct MasterShapes
{
    std::map<std::uint32_t, const Shape*> byId;
    const Shape* first = nullptr;
};

// Walks depth-first, each parent before its members. first is the master's first top-level shape,
// and for a repeated id the shape met first is kept.
void index(const std::vector<Shape>& shapes, MasterShapes& into)
{
    for (const Shape& shape : shapes) {
        if (!into.first)
            into.first = &shape;
        into.byId.emplace(shape.id, &shape);
        index(shape.children, into);
    }
}

// Clears first so that a repeated run replaces values rather than appending them. Each field is
// formatted against the shape's own names, with no master consulted.
void resolveOwn(std::vector<Shape>& shapes)
{
    for (Shape& shape : shapes) {
        shape.fieldValues.clear();
        for (const Field& field : shape.fields)
            shape.fieldValues.push_back(fieldText(field, shape.names));
        resolveOwn(shape.children);
    }
}

void resolveInstances(std::vector<Shape>& shapes,
                      const std::map<std::uint32_t, MasterShapes>& masters,
                      std::optional<std::uint32_t> inheritedMaster)
{
    for (Shape& shape : shapes) {
        const std::optional<std::uint32_t> master = shape.master ? shape.master : inheritedMaster;
        const Shape* masterShape = nullptr;
        // The master shape is the one whose id equals masterShape, or the master's first shape
        // when the shape names none. An id not found gives none, which keeps the shape's own
        // values.
        if (master) {
            if (const auto found = masters.find(*master); found != masters.end()) {
                masterShape = found->second.first;
                if (shape.masterShape) {
                    const auto byId = found->second.byId.find(*shape.masterShape);
                    masterShape = byId == found->second.byId.end() ? nullptr : byId->second;
                }
            }
        }
        if (masterShape) {
            std::vector<std::string> values;
            // A shape without a field list takes its master shape's displayed values whole.
            if (!shape.hasFieldList) {
                values = masterShape->fieldValues;
            } else {
                for (std::size_t i = 0; i < shape.fields.size(); ++i) {
                    const Field& own = shape.fields[i];
                    if (i >= masterShape->fields.size()) {
                        values.push_back(fieldText(own, shape.names));
                        continue;
                    }
                    const Field& inherited = masterShape->fields[i];
                    // For a master text field, an own text field with nameId -2 shows the master's
                    // value. Any other own id is looked up among the shape's names, and its format
                    // is dropped.
                    if (inherited.isText) {
                        if (own.isText && own.nameId == -2)
                            values.push_back(masterShape->fieldValues[i]);
                        else
                            values.push_back(fieldText(Field{true, own.nameId, 0, 0, UnknownFormat}, shape.names));
                        continue;
                    }
                    // The master's format stays unless the shape gives one of its own, but the
                    // shape's number and cell type are always used.
                    Field merged = inherited;
                    merged.number = own.number;
                    merged.cellType = own.cellType;
                    if (own.format != UnknownFormat)
                        merged.format = own.format;
                    values.push_back(numberText(merged));
                }
            }
            shape.fieldValues = values;
            // Master text is copied only to a shape that has a field list but no text of its own.
            if (!shape.hasText && shape.hasFieldList && masterShape->hasText) {
                shape.hasText = true;
                shape.text = masterShape->text;
            }
        }
        // Also runs for shapes without a master; a marker index past the end of fieldValues shows
        // an empty string.
        for (TextPiece& piece : shape.text) {
            if (piece.kind == TextPiece::Kind::Field)
                piece.text = piece.index < shape.fieldValues.size() ? shape.fieldValues[piece.index] : std::string();
        }
        resolveInstances(shape.children, masters, master);
    }
}

} // namespace

Field readField(const Chunk& record, int version)
{
    const ByteView bytes(record.dataAndTrailer);
    Field field;
    // The cell type is the byte at offset 7. For 232, a u32 name id follows at 8, and a missing id
    // reads as 0xffffffff, which becomes -1 and displays nothing.
    field.cellType = bytes.u8(7).value_or(0);
    if (field.cellType == StringWithoutUnit) {
        field.isText = true;
        field.nameId = static_cast<std::int32_t>(bytes.u32(8).value_or(0xffffffff));
        return field;
    }
    field.number = bytes.f64(8).value_or(0);
    // The display format sits in the record's second formula block, marked by two bytes after it.
    std::size_t at = version >= 11 ? 0x36 : 0x24;
    // Walks length-prefixed blocks and stops at a missing or zero length or after 64 blocks. The
    // first block that passes the marker test supplies the u16 format at +7.
    for (int guard = 0; guard < 64; ++guard) {
        const auto length = bytes.u32(at);
        if (!length || *length == 0)
            break;
        if (bytes.u8(at + 5) == 2) {
            const auto format = bytes.u16(at + 7);
            if (format && bytes.u8(at + 9) == 0x80 && bytes.u8(at + 10) == 0xc2) {
                field.format = *format;
                return field;
            }
        }
        at += *length;
    }
    // Example: a date cell with no format gets 200, which dateFormat prints as %m/%d/%Y; any other
    // type stays unknown and prints nothing.
    field.format = field.cellType == DateCell ? MsoDateShort : UnknownFormat;
    return field;
}

std::string fieldText(const Field& field, const std::map<std::uint32_t, std::string>& names)
{
    if (!field.isText)
        return numberText(field);
    // Both -1 (no name) and -2 (the master's field) give an empty string here; resolveInstances
    // handles -2 itself.
    if (field.nameId < 0)
        return {};
    const auto found = names.find(static_cast<std::uint32_t>(field.nameId));
    return found == names.end() ? std::string() : found->second;
}

void resolveFields(Drawing& drawing)
{
    std::map<std::uint32_t, MasterShapes> masters;
    for (Master& master : drawing.masters) {
        // Master shapes are resolved against an empty master map and indexed only afterwards, so
        // instances copy values that are already filled in. Pages start only once every master is
        // indexed.
        resolveOwn(master.shapes);
        resolveInstances(master.shapes, {}, std::nullopt);
        index(master.shapes, masters[master.id]);
    }
    for (Page& page : drawing.pages) {
        resolveOwn(page.shapes);
        resolveInstances(page.shapes, masters, std::nullopt);
    }
}

} // namespace vsdx::vsd
