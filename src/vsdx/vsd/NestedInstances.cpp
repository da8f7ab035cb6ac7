/*
 * Copies what a shape inherits from its master shape into the shape itself, wherever the master a
 * group-based reader would assign differs from the one the binary format assigns. Walker indexes
 * each master's shapes by id and remembers its first shape. walk then descends the page shape
 * trees carrying two masters per level: the true one, which is the shape's own or its group's, and
 * the one the reader would give. Where the two differ, spellOut fills in style ids, cells,
 * geometry, text with its formatting sections, and media that the shape lacks. Only page shapes
 * are walked, not shapes inside masters.
 */
#include "vsdx/vsd/NestedInstances.h"

#include <algorithm>
#include <map>
#include <set>

namespace vsdx::vsd {

namespace {

// first is the first shape in depth-first order; it is used when a shape names no master shape.
struct MasterShapes
{
    std::map<std::uint32_t, const Shape*> byId;
    const Shape* first = nullptr;
};

// Indexes in depth-first preorder. emplace keeps the first shape seen for a duplicate id.
void index(const std::vector<Shape>& shapes, MasterShapes& into)
{
    for (const Shape& shape : shapes) {
        if (!into.first)
            into.first = &shape;
        into.byId.emplace(shape.id, &shape);
        index(shape.children, into);
    }
}

// Cells that come as a group from one record, and that a shape's own style replaces as a group.
enum class CellGroup { Line, Fill, TextBlock, Other };

// The sets are built once. Any name outside the three lists is Other and is copied whenever the
// shape lacks it.
CellGroup groupOf(const std::string& name)
{
    static const std::set<std::string> line = {
        "LineWeight", "LineColor", "LineColorTrans", "LinePattern", "Rounding", "BeginArrow", "EndArrow", "LineCap"};
    static const std::set<std::string> fill = {"FillForegnd",
                                               "FillForegndTrans",
                                               "FillBkgnd",
                                               "FillBkgndTrans",
                                               "FillPattern",
                                               "ShdwForegnd",
                                               "ShdwForegndTrans",
                                               "ShdwBkgnd",
                                               "ShdwBkgndTrans",
                                               "ShdwPattern",
                                               "ShapeShdwType",
                                               "ShapeShdwOffsetX",
                                               "ShapeShdwOffsetY"};
    static const std::set<std::string> textBlock = {"LeftMargin",
                                                    "RightMargin",
                                                    "TopMargin",
                                                    "BottomMargin",
                                                    "VerticalAlign",
                                                    "TextBkgnd",
                                                    "TextBkgndTrans",
                                                    "DefaultTabStop",
                                                    "TextDirection"};
    if (line.count(name))
        return CellGroup::Line;
    if (fill.count(name))
        return CellGroup::Fill;
    if (textBlock.count(name))
        return CellGroup::TextBlock;
    return CellGroup::Other;
}

bool hasCell(const Sheet& sheet, const std::string& name)
{
    return std::any_of(sheet.cells.begin(), sheet.cells.end(), [&name](const Cell& cell) { return cell.name == name; });
}

bool hasSection(const Sheet& sheet, const std::string& name)
{
    return std::any_of(sheet.sections.begin(), sheet.sections.end(), [&name](const Section& section) {
        return section.name == name && !section.isDeleted;
    });
}

// Copies only what the shape lacks, so the shape's own cells, geometry, text and media always win.
void spellOut(Shape& shape, const Shape& masterShape)
{
    // A style of the shape's own replaces what the master shape sets for its group of cells, as
    // the binary format's readers apply it after the master shape's cells.
    const bool ownLineStyle = shape.lineStyle.has_value();
    const bool ownFillStyle = shape.fillStyle.has_value();
    const bool ownTextStyle = shape.textStyle.has_value();
    if (!ownLineStyle)
        shape.lineStyle = masterShape.lineStyle;
    if (!ownFillStyle)
        shape.fillStyle = masterShape.fillStyle;
    if (!ownTextStyle)
        shape.textStyle = masterShape.textStyle;
    for (const Cell& cell : masterShape.sheet.cells) {
        // LayerMember is never copied from the master shape.
        if (hasCell(shape.sheet, cell.name) || cell.name == "LayerMember")
            continue;
        const CellGroup group = groupOf(cell.name);
        // Example: a shape with its own line style whose master shape sets LineWeight does not get
        // that cell, so its weight comes from its own style.
        if ((group == CellGroup::Line && ownLineStyle) || (group == CellGroup::Fill && ownFillStyle)
            || (group == CellGroup::TextBlock && ownTextStyle))
            continue;
        shape.sheet.cells.push_back(cell);
    }
    // Geometry is copied only when the shape has no undeleted Geometry section. Any deleted
    // markers are removed first, and then every live master section is added.
    if (!hasSection(shape.sheet, "Geometry")) {
        std::erase_if(shape.sheet.sections, [](const Section& section) { return section.name == "Geometry"; });
        for (const Section& section : masterShape.sheet.sections) {
            if (section.name == "Geometry" && !section.isDeleted)
                shape.sheet.sections.push_back(section);
        }
    }
    // Text and its Character and Paragraph sections are replaced together, because the text's cp
    // and pp markers name rows of those sections by IX.
    if (!shape.hasText && masterShape.hasText) {
        shape.hasText = true;
        shape.text = masterShape.text;
        std::erase_if(shape.sheet.sections, [](const Section& section) {
            return section.name == "Character" || section.name == "Paragraph";
        });
        for (const Section& section : masterShape.sheet.sections) {
            if (section.name == "Character" || section.name == "Paragraph")
                shape.sheet.sections.push_back(section);
        }
    }
    if (!shape.media && masterShape.media)
        shape.media = masterShape.media;
}

class Walker
{
public:
    explicit Walker(const Drawing& drawing)
    {
        for (const Master& master : drawing.masters)
            index(master.shapes, m_masters[master.id]);
    }

    // trueMaster: the master a shape's group gives its members as the binary format reads it;
    // readMaster: the one libvisio's Open XML reader gives them.
    void walk(std::vector<Shape>& shapes,
              bool isNested,
              std::optional<std::uint32_t> trueMaster,
              std::optional<std::uint32_t> readMaster)
    {
        for (Shape& shape : shapes) {
            // The true master is the shape's own, or else its group's, as the binary format reads
            // it.
            const std::optional<std::uint32_t> master = shape.master ? shape.master : trueMaster;
            // The reader's rule: a shape naming a master or a master shape inside a group takes
            // its group's master.
            std::optional<std::uint32_t> read = shape.master;
            // Top-level shapes (isNested false) always read their own master. A nested shape that
            // names a master or a master shape reads its group's instead.
            if (isNested && (shape.master || shape.masterShape))
                read = readMaster;
            // Example: a top-level group naming master 4 reads 4 and is untouched. Its child
            // naming master 7, shape 2, reads 4 against 7, so it is spelled out from master 7,
            // shape 2. A grandchild naming only master shape 3 has true master 7 and read master
            // 4, so it too is spelled out.
            if (master && read != master) {
                if (const Shape* masterShape = find(*master, shape.masterShape))
                    spellOut(shape, *masterShape);
            }
            walk(shape.children, true, master, read);
        }
    }

private:
    // A shape naming no master shape gets the master's first shape. An unknown master or shape id
    // gives nullptr, and the shape is left unchanged.
    const Shape* find(std::uint32_t master, std::optional<std::uint32_t> masterShape) const
    {
        const auto found = m_masters.find(master);
        if (found == m_masters.end())
            return nullptr;
        if (!masterShape)
            return found->second.first;
        const auto byId = found->second.byId.find(*masterShape);
        return byId == found->second.byId.end() ? nullptr : byId->second;
    }

    std::map<std::uint32_t, MasterShapes> m_masters;
};

} // namespace

void spellOutNestedInstances(Drawing& drawing)
{
    Walker walker(drawing);
    for (Page& page : drawing.pages)
        walker.walk(page.shapes, false, std::nullopt, std::nullopt);
}

} // namespace vsdx::vsd
