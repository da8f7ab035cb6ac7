#include "vsdx/vsd/MasterGeometry.h"

#include <algorithm>
#include <map>
#include <set>

namespace vsdx::vsd {

namespace {

bool isGeometry(const Section& section)
{
    return section.name == "Geometry" && !section.isDeleted;
}

struct MasterShapes
{
    std::map<std::uint32_t, const Shape*> byId;
    const Shape* first = nullptr;
};

void index(const std::vector<Shape>& shapes, MasterShapes& into)
{
    for (const Shape& shape : shapes) {
        if (!into.first)
            into.first = &shape;
        into.byId.emplace(shape.id, &shape);
        index(shape.children, into);
    }
}

// The formula cell holding a row's point list: E of a NURBSTo row, A of a PolylineTo row.
const char* pointListCell(const Row& row)
{
    if (row.type == "NURBSTo")
        return "E";
    if (row.type == "PolylineTo")
        return "A";
    return nullptr;
}

bool hasCell(const Row& row, const std::string& name)
{
    return std::any_of(row.cells.begin(), row.cells.end(), [&name](const Cell& cell) { return cell.name == name; });
}

// A row whose point list the binary file leaves to the master's row: readers of Open XML take a
// row's cells from the shape alone once it has the row, so the master's list is written into it.
void copyMasterPointLists(Shape& shape, const Shape& masterShape)
{
    for (Section& section : shape.sheet.sections) {
        if (!isGeometry(section))
            continue;
        for (Row& row : section.rows) {
            const char* cell = pointListCell(row);
            if (!cell || row.isDeleted || hasCell(row, cell))
                continue;
            for (const Section& inherited : masterShape.sheet.sections) {
                if (!isGeometry(inherited) || inherited.index != section.index)
                    continue;
                for (const Row& masterRow : inherited.rows) {
                    if (masterRow.index != row.index || masterRow.type != row.type)
                        continue;
                    for (const Cell& masterCell : masterRow.cells) {
                        if (masterCell.name == cell)
                            row.cells.push_back(masterCell);
                    }
                }
            }
        }
    }
}

// Open XML readers draw a geometry's rows in the order of their IX, the binary format in the order of
// its list; a row's id is its IX, and rows added later (a connector routed again) have ids out of
// list order. Such a section's rows are numbered by their place in the list instead.
void numberRowsInListOrder(Shape& shape)
{
    for (Section& section : shape.sheet.sections) {
        if (!isGeometry(section))
            continue;
        bool isOrdered = true;
        for (std::size_t i = 1; i < section.rows.size() && isOrdered; ++i) {
            const auto& before = section.rows[i - 1].index;
            const auto& row = section.rows[i].index;
            isOrdered = before && row && *before < *row;
        }
        if (isOrdered)
            continue;
        std::uint32_t index = 1;
        for (Row& row : section.rows)
            row.index = index++;
    }
}

void markShape(Shape& shape, const Shape& masterShape)
{
    copyMasterPointLists(shape, masterShape);
    numberRowsInListOrder(shape);
    std::set<std::uint32_t> local;
    for (const Section& section : shape.sheet.sections) {
        if (isGeometry(section) && section.index)
            local.insert(*section.index);
    }
    if (local.empty())
        return; // no geometry of its own: the master's is drawn
    for (const Section& inherited : masterShape.sheet.sections) {
        if (!isGeometry(inherited) || !inherited.index)
            continue;
        if (!local.count(*inherited.index)) {
            Section deleted;
            deleted.name = "Geometry";
            deleted.index = inherited.index;
            deleted.isDeleted = true;
            shape.sheet.sections.push_back(std::move(deleted));
            continue;
        }
        Section& own = shape.sheet.section("Geometry", inherited.index);
        for (const Row& row : inherited.rows) {
            const bool isKept = std::any_of(
                own.rows.begin(), own.rows.end(), [&row](const Row& mine) { return mine.index == row.index; });
            if (isKept || row.isDeleted)
                continue;
            Row deleted;
            deleted.type = row.type;
            deleted.index = row.index;
            deleted.isDeleted = true;
            own.rows.push_back(std::move(deleted));
        }
    }
}

void markShapes(std::vector<Shape>& shapes,
                const std::map<std::uint32_t, MasterShapes>& masters,
                std::optional<std::uint32_t> inheritedMaster)
{
    for (Shape& shape : shapes) {
        const std::optional<std::uint32_t> master = shape.master ? shape.master : inheritedMaster;
        if (master) {
            if (const auto found = masters.find(*master); found != masters.end()) {
                const MasterShapes& candidates = found->second;
                const Shape* masterShape = candidates.first;
                if (shape.masterShape) {
                    const auto byId = candidates.byId.find(*shape.masterShape);
                    masterShape = byId == candidates.byId.end() ? nullptr : byId->second;
                }
                if (masterShape)
                    markShape(shape, *masterShape);
            }
        } else {
            numberRowsInListOrder(shape);
        }
        markShapes(shape.children, masters, master);
    }
}

} // namespace

void markLeftOutGeometry(Drawing& drawing)
{
    std::map<std::uint32_t, MasterShapes> masters;
    for (const Master& master : drawing.masters)
        index(master.shapes, masters[master.id]);
    for (Page& page : drawing.pages)
        markShapes(page.shapes, masters, std::nullopt);
}

} // namespace vsdx::vsd
