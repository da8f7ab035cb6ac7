#include "vsdx/vsd/DataRows.h"

#include "vsdx/vsd/ByteView.h"
#include "vsdx/vsd/Values.h"

namespace vsdx::vsd {

namespace {

constexpr std::uint32_t NameIndex = 0xc9;
constexpr std::uint32_t UserCell = 0xb4;
constexpr std::uint32_t CustomProperty = 0xb6;
// The unit byte of a value that is a string: the number beside it means nothing.
constexpr std::uint8_t StringUnit = 0xe8;
// Formula blocks start here in both records, in formats 6 and 11.
constexpr std::size_t UserBlocksAt = 15;
constexpr std::size_t PropertyBlocksAt = 36;

// Row id to name id, from the list's name index: a count, then 13-byte entries [name id, name id,
// row id, flag].
std::map<std::uint32_t, std::uint32_t> nameIds(const Chunk& list)
{
    std::map<std::uint32_t, std::uint32_t> ids;
    for (const Chunk& child : list.children) {
        if (child.type != NameIndex)
            continue;
        const ByteView bytes(child.data);
        const std::uint32_t count = bytes.u32(0).value_or(0);
        for (std::size_t i = 0, at = 4; i < count && bytes.contains(at, 13); ++i, at += 13)
            ids[*bytes.u32(at + 8)] = *bytes.u32(at);
    }
    return ids;
}

// The string constants of a record's formula blocks by cell index: blocks are [length u32, 2, cell
// index, 0x60, count u8, count characters (UTF-16 in format 11), terminator]; other blocks are
// formulas this reader does not evaluate.
std::map<unsigned, std::string> stringCells(const Chunk& record, std::size_t blocksAt, int version)
{
    std::map<unsigned, std::string> strings;
    const ByteView bytes(record.dataAndTrailer);
    const std::size_t unit = version >= 11 ? 2 : 1;
    std::size_t at = blocksAt;
    for (int guard = 0; guard < 64 && bytes.contains(at, 6); ++guard) {
        const std::uint32_t length = *bytes.u32(at);
        if (length < 6)
            break;
        if (bytes.u8(at + 4) == 2 && bytes.u8(at + 6) == 0x60 && bytes.contains(at, 8)) {
            const std::size_t count = *bytes.u8(at + 7);
            if (count * unit <= length - 8 && bytes.contains(at + 8, count * unit)) {
                const std::string_view text = bytes.slice(at + 8, count * unit);
                strings[*bytes.u8(at + 5)] = unit == 2 ? utf8FromUtf16(text) : utf8FromCodePage(text, 0);
            }
        }
        at += length;
    }
    return strings;
}

// The Value cell: a string constant where the record has one, else the number after its unit byte
// unless that byte says the value is a string (a formula this reader does not evaluate).
void putValue(Row& row, const ByteView& bytes, const std::map<unsigned, std::string>& strings)
{
    if (const auto found = strings.find(0); found != strings.end()) {
        row.cells.push_back(Cell{"Value", found->second, "STR"});
        return;
    }
    const auto unitByte = bytes.u8(0);
    const auto value = bytes.f64(1);
    if (!unitByte || !value || *unitByte == StringUnit)
        return;
    if (const auto text = numberText(*value))
        row.cells.push_back(Cell{"Value", *text, unitText(*unitByte)});
}

void putStrings(Row& row,
                const std::map<unsigned, std::string>& strings,
                std::initializer_list<std::pair<unsigned, const char*>> cells)
{
    for (const auto& [index, name] : cells) {
        if (const auto found = strings.find(index); found != strings.end())
            row.cells.push_back(Cell{name, found->second, {}});
    }
}

void addPending(DataRows& rows,
                const std::string& section,
                std::size_t row,
                std::uint32_t rowId,
                const std::map<std::uint32_t, std::uint32_t>& names)
{
    const auto found = names.find(rowId);
    rows.pending.push_back(DataRows::Pending{
        section, row, rowId, found == names.end() ? std::nullopt : std::optional<std::uint32_t>(found->second)});
}

} // namespace

void readPropertyList(const Chunk& list, const RecordContext& context, Sheet& sheet, DataRows& rows)
{
    const auto names = nameIds(list);
    for (const Chunk* record : list.orderedChildren()) {
        if (record->type != CustomProperty)
            continue;
        const ByteView bytes(record->data);
        const auto strings = stringCells(*record, PropertyBlocksAt, context.version);
        Row row;
        putValue(row, bytes, strings);
        putStrings(row, strings, {{1, "Prompt"}, {2, "Label"}, {3, "Format"}, {4, "SortKey"}});
        if (const auto type = bytes.u8(25))
            row.cells.push_back(Cell{"Type", std::to_string(*type), {}});
        if (const auto flags = bytes.u8(27)) {
            row.cells.push_back(Cell{"Invisible", (*flags & 1) ? "1" : "0", {}});
            row.cells.push_back(Cell{"Verify", (*flags & 2) ? "1" : "0", {}});
        }
        Section& section = sheet.section("Property");
        section.rows.push_back(std::move(row));
        addPending(rows, "Property", section.rows.size() - 1, record->id, names);
    }
}

void readUserList(const Chunk& list, const RecordContext& context, Sheet& sheet, DataRows& rows)
{
    const auto names = nameIds(list);
    for (const Chunk* record : list.orderedChildren()) {
        if (record->type != UserCell)
            continue;
        const ByteView bytes(record->data);
        const auto strings = stringCells(*record, UserBlocksAt, context.version);
        Row row;
        putValue(row, bytes, strings);
        putStrings(row, strings, {{1, "Prompt"}});
        Section& section = sheet.section("User");
        section.rows.push_back(std::move(row));
        addPending(rows, "User", section.rows.size() - 1, record->id, names);
    }
}

void resolveRowNames(Sheet& sheet, const DataRows& rows, const RecordContext& context)
{
    static const std::map<std::uint32_t, std::string> none;
    const auto& names = context.names ? *context.names : none;
    for (const DataRows::Pending& pending : rows.pending) {
        Section& section = sheet.section(pending.section);
        if (pending.row >= section.rows.size())
            continue;
        std::string name;
        if (pending.nameId) {
            if (const auto found = names.find(*pending.nameId); found != names.end())
                name = found->second;
        }
        section.rows[pending.row].name = name.empty() ? "Row_" + std::to_string(pending.rowId) : name;
    }
}

} // namespace vsdx::vsd
