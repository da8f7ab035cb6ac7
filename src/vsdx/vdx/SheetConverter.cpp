/*
 * Converts one Visio XML shape sheet into its Open XML form, recursing into grouped shapes.
 * convertSheetAt reads the sheet's children once. Cells of plain sections go straight into the
 * sheet, row elements go through convertRowSection into sections and rows, and Text, ForeignData,
 * Data and Shapes are held back and written after them. Extension elements from later Visio
 * versions are merged only after all core children, because mergeExtension looks up what
 * SheetOutput indexed during that pass. Cell values are translated through the document's font and
 * colour tables and the culture table, and pictures go to the shared MediaStore.
 */
#include "vsdx/vdx/SheetConverter.h"

#include "vsdx/format/Format.h"
#include "vsdx/vdx/Damage.h"
#include "vsdx/vdx/ForeignData.h"
#include "vsdx/vdx/Names.h"
#include "vsdx/vdx/XmlVocabulary.h"

#include <charconv>
#include <set>
#include <utility>
#include <vector>

namespace vsdx::vdx {

namespace {

// True when node has at least one element child; text does not count. This tells a cell (text
// only) from a section or a row (element children).
bool hasElementChildren(pugi::xml_node node)
{
    return static_cast<bool>(node.find_child([](pugi::xml_node child) { return child.type() == pugi::node_element; }));
}

// A cell element without any value (no text, no V) is left out: Open XML readers take an empty
// V of a number, colour or flag as damage, and Visio never writes a cell without its value.
bool hasValue(pugi::xml_node cell)
{
    return cell.attribute("V") || cell.find_child([](pugi::xml_node child) {
        return child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata;
    });
}

// True for an element in the core Visio XML vocabulary, as opposed to Extension or any other
// vocabulary that vocabularyOf reports.
bool isCoreElement(pugi::xml_node node)
{
    return node.type() == pugi::node_element && vocabularyOf(node) == Vocabulary::Core;
}

// Copies one attribute if present, renamed to as when that is given (Unit becomes U); a missing
// attribute writes nothing.
void copyAttribute(pugi::xml_node from, pugi::xml_node to, const char* name, const char* as = nullptr)
{
    if (const pugi::xml_attribute attribute = from.attribute(name)) {
        to.append_attribute(as ? as : name) = attribute.value();
    }
}

// The key an Open XML row of a named section goes by: the universal name, else the local name,
// else the name Visio gives unnamed rows.
std::string rowName(pugi::xml_node row)
{
    // A row with NameU Cost gives Cost whatever its Name; a row with neither name and ID 3 gives
    // Row_3.
    if (const pugi::xml_attribute name = row.attribute("NameU")) {
        return name.value();
    }
    if (const pugi::xml_attribute name = row.attribute("Name")) {
        return name.value();
    }
    return "Row_" + std::string(row.attribute("ID").value());
}

bool isWhitespace(std::string_view text)
{
    return text.find_first_not_of(" \t\r\n") == std::string_view::npos;
}

// The nearest xml:space on node or on an ancestor decides; with none up to the root, whitespace is
// not kept.
bool isSpacePreserved(pugi::xml_node node)
{
    for (pugi::xml_node at = node; at; at = at.parent()) {
        if (const pugi::xml_attribute space = at.attribute("xml:space")) {
            return std::string_view(space.value()) == "preserve";
        }
    }
    return false;
}

} // namespace

// The sheet being written, with indexes that keep each lookup independent of the sheet's size.
struct SheetConverter::SheetOutput
{
    // Tracks the cells already in one section, row or sheet, so that extension cells the core
    // already wrote are skipped.
    struct MergeTarget
    {
        std::set<std::string, std::less<>> cells; // names of the cells it holds
        pugi::xml_node before; // where cells go: before the rows of a section, at the end of a row
    };

    // Wraps the output sheet node; firstSection stays null until the first section is added.
    explicit SheetOutput(pugi::xml_node out)
        : sheet(out)
    {
    }

    // A Cell placed with the sheet's other cells: before its first section, as Open XML orders them.
    pugi::xml_node newSheetCell()
    {
        // Before any section exists, appending already keeps cells ahead of sections.
        return firstSection ? sheet.insert_child_before("Cell", firstSection) : sheet.append_child("Cell");
    }

    // key indexes the section for later lookups: the bare section name, or name#IX for Geometry,
    // where each element is a section of its own.
    pugi::xml_node newSection(std::string_view name, const std::string& key)
    {
        pugi::xml_node section = sheet.append_child("Section");
        section.append_attribute("N") = std::string(name).c_str();
        if (!firstSection) {
            firstSection = section;
        }
        sections.emplace(key, section);
        return section;
    }

    // Built on the first use of a target and then cached. It records the names of the target's
    // existing cells and, for a section, its first non-Cell child, so new cells go before its
    // rows. For the sheet, new cells go before the first section, or at the end if there is none.
    // For a row the insertion point stays null and cells are appended.
    MergeTarget& mergeTarget(pugi::xml_node target)
    {
        // Keyed by the internal node pointer, which is the same for every handle to one node.
        auto [found, added] = mergeTargets.try_emplace(target.internal_object());
        if (added) {
            for (const pugi::xml_node child : target.children()) {
                if (std::string_view(child.name()) == "Cell") {
                    found->second.cells.emplace(child.attribute("N").value());
                } else if (!found->second.before && target != sheet) {
                    found->second.before = child;
                }
            }
            if (target == sheet) {
                found->second.before = firstSection;
            }
        }
        return found->second;
    }

    pugi::xml_node sheet;
    pugi::xml_node firstSection;
    std::map<std::string, pugi::xml_node, std::less<>> sections; // "Character", "Geometry#0"
    std::map<std::string, pugi::xml_node, std::less<>> rows; // "Character#0", "Property#Row_1"
    // One merge target per section, row or sheet that extensions touch; its cell set grows as
    // extension cells are added.
    std::map<pugi::xml_node_struct*, MergeTarget> mergeTargets;
};

// Drops xmlns and every prefixed attribute except xml: ones such as xml:space, so no namespace
// declaration or foreign attribute of the source reaches the output.
void copyAttributes(pugi::xml_node from, pugi::xml_node to)
{
    for (const pugi::xml_attribute attribute : from.attributes()) {
        const std::string_view name = attribute.name();
        if (name == "xmlns" || (name.find(':') != std::string_view::npos && !name.starts_with("xml:"))) {
            continue;
        }
        to.append_attribute(attribute.name()) = attribute.value();
    }
}

// Copies from under to by its local name, keeping its text (CDATA is written as plain text). It
// recurses only into core elements, so extension and foreign elements inside are left out.
void copyElement(pugi::xml_node from, pugi::xml_node to)
{
    pugi::xml_node copy = to.append_child(std::string(localName(from)).c_str());
    copyAttributes(from, copy);
    for (const pugi::xml_node child : from.children()) {
        if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata) {
            copy.append_child(pugi::node_pcdata).set_value(child.value());
        } else if (isCoreElement(child)) {
            copyElement(child, copy);
        }
    }
}

// part names the package part this sheet is written to; every media relationship that add makes
// starts from it.
SheetConverter::SheetConverter(const DocumentTables& tables,
                               MediaStore& media,
                               std::string part,
                               const std::string& fileLabel)
    : m_tables(tables)
    , m_media(media)
    , m_part(std::move(part))
    , m_fileLabel(fileLabel)
{
}

// Text content wins over V, and a V of null counts as no value, giving an empty string. The value
// is then translated by the cell's kind and kept unchanged when the lookup finds nothing.
std::string SheetConverter::cellValue(pugi::xml_node cell, std::string_view name) const
{
    std::string value;
    if (const pugi::xml_node text = cell.find_child([](pugi::xml_node child) {
            return child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata;
        })) {
        value = text.value();
    } else if (const pugi::xml_attribute stated = cell.attribute("V");
               stated && std::string_view(stated.value()) != "null") {
        value = stated.value();
    }
    switch (cellKindOf(name)) {
    case CellKind::Font:
        // A font cell holds a FaceName ID, such as 3, which is replaced by the font name the
        // tables map it to.
        if (const auto font = m_tables.fontNames.find(value); font != m_tables.fontNames.end()) {
            return font->second;
        }
        break;
    case CellKind::Colour:
        if (const auto colour = m_tables.colours.find(value); colour != m_tables.colours.end()) {
            return colour->second;
        }
        break;
    case CellKind::TextBackground: {
        // The index of the colour plus one; 0 leaves the text background transparent.
        int index = 0;
        // Only a whole positive number is shifted: 5 looks up colour 4, while 0, -1 or 5a fall
        // through and keep the text as it is.
        const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), index);
        if (error == std::errc() && end == value.data() + value.size() && index > 0) {
            if (const auto colour = m_tables.colours.find(std::to_string(index - 1));
                colour != m_tables.colours.end()) {
                return colour->second;
            }
        }
        break;
    }
    case CellKind::Language:
        // An ID outside the culture table, such as 1034, keeps its number.
        if (const std::string_view culture = cultureNameOf(value); !culture.empty()) {
            return std::string(culture);
        }
        break;
    case CellKind::Plain:
        break;
    }
    return value;
}

// Writes the converted value into V whatever the source held, then copies the formula and renames
// Unit to U and Err to E.
void SheetConverter::convertCell(pugi::xml_node cell, pugi::xml_node out, std::string_view name)
{
    out.append_attribute("N") = std::string(name).c_str();
    out.append_attribute("V") = cellValue(cell, name).c_str();
    copyAttribute(cell, out, "Unit", "U");
    copyAttribute(cell, out, "F");
    copyAttribute(cell, out, "Err", "E");
}

void SheetConverter::convertCells(pugi::xml_node section, pugi::xml_node out)
{
    for (const pugi::xml_node cell : section.children()) {
        // Skips elements with children, elements with IX (nested rows such as Geometry parts or
        // Tab stops) and cells without a value.
        if (isCoreElement(cell) && !hasElementChildren(cell) && !cell.attribute("IX") && hasValue(cell)) {
            convertCell(cell, out.append_child("Cell"), localName(cell));
        }
    }
}

// Only called for elements that sectionRuleFor knows, so the dereference holds.
void SheetConverter::convertRowSection(pugi::xml_node row, SheetOutput& out)
{
    const SectionRule& rule = *sectionRuleFor(localName(row));
    // Each Geometry element becomes a new section keyed Geometry#IX. Its own cells sit on the
    // section, and its IX children become rows typed by their element name, such as LineTo.
    if (rule.key == RowKey::Geometry) {
        pugi::xml_node section =
            out.newSection(rule.section, std::string(rule.section) + "#" + row.attribute("IX").value());
        copyAttribute(row, section, "IX");
        copyAttribute(row, section, "Del");
        convertCells(row, section);
        for (const pugi::xml_node part : row.children()) {
            if (isCoreElement(part) && part.attribute("IX")) {
                pugi::xml_node converted = section.append_child("Row");
                converted.append_attribute("T") = std::string(localName(part)).c_str();
                copyAttribute(part, converted, "IX");
                copyAttribute(part, converted, "Del");
                convertCells(part, converted);
            }
        }
        return;
    }

    // Other rules gather all rows of one kind into one section, created on first use and found by
    // its bare name afterwards.
    const auto found = out.sections.find(rule.section);
    pugi::xml_node section =
        found != out.sections.end() ? found->second : out.newSection(rule.section, std::string(rule.section));
    pugi::xml_node converted = section.append_child("Row");
    // Rows are indexed as section#key for mergeExtension: Property#Cost for a named row,
    // Character#0 for an indexed one.
    const std::string key = rule.key == RowKey::Name ? rowName(row) : row.attribute("IX").value();
    if (rule.key == RowKey::Name) {
        converted.append_attribute("N") = key.c_str();
        // LocalName is written only when it differs from the key, that is, when NameU was set and
        // Name holds another name.
        if (const pugi::xml_attribute local = row.attribute("Name"); local && key != local.value()) {
            converted.append_attribute("LocalName") = local.value();
        }
    } else {
        copyAttribute(row, converted, "IX");
    }
    out.rows.emplace(std::string(rule.section) + "#" + key, converted);
    copyAttribute(row, converted, "Del");
    convertCells(row, converted);
    if (rule.key == RowKey::Tabs) {
        // Tab stops are cells of the row, numbered from 1 in Open XML and from 0 in Visio XML.
        for (const pugi::xml_node tab : row.children()) {
            if (!isCoreElement(tab) || localName(tab) != "Tab") {
                continue;
            }
            unsigned index = 0;
            const std::string_view ix = tab.attribute("IX").value();
            // A Tab whose IX does not parse is skipped; IX 0 gives cells Position1, Alignment1 and
            // Leader1.
            if (std::from_chars(ix.data(), ix.data() + ix.size(), index).ec != std::errc()) {
                continue;
            }
            for (const pugi::xml_node cell : tab.children()) {
                if (isCoreElement(cell) && !hasElementChildren(cell) && hasValue(cell)) {
                    const std::string name = std::string(localName(cell)) + std::to_string(index + 1);
                    convertCell(cell, converted.append_child("Cell"), name);
                }
            }
        }
    }
}

void SheetConverter::mergeExtension(pugi::xml_node extension, SheetOutput& out)
{
    // Later Visio versions repeat core cells in their own sections (with theme formulas) and add
    // new ones. The core cell is what the drawing shows to every reader of the format, so only
    // cells new to a row or section the core already has are taken.
    const SectionRule* rule = sectionRuleFor(localName(extension));
    // Without a rule, the extension is a plain cell section such as XForm, whose cells sit
    // directly in the sheet.
    pugi::xml_node target = out.sheet;
    if (rule) {
        const std::string key = rule->key == RowKey::Name ? rowName(extension) : extension.attribute("IX").value();
        // Geometry rows are looked up among sections and other kinds among rows; an extension
        // whose row or section the core lacks is dropped.
        const auto& index = rule->key == RowKey::Geometry ? out.sections : out.rows;
        const auto found = index.find(std::string(rule->section) + "#" + key);
        if (found == index.end()) {
            return;
        }
        target = found->second;
    }
    SheetOutput::MergeTarget& merge = out.mergeTarget(target);
    for (const pugi::xml_node cell : extension.children()) {
        if (cell.type() != pugi::node_element || hasElementChildren(cell) || cell.attribute("IX") || !hasValue(cell)) {
            continue;
        }
        const std::string_view name = localName(cell);
        // A name already in the target, from the core or from an earlier extension, is skipped, so
        // the first value written wins.
        if (!merge.cells.emplace(name).second) {
            continue;
        }
        convertCell(
            cell, merge.before ? target.insert_child_before("Cell", merge.before) : target.append_child("Cell"), name);
    }
}

// Writes text and the cp, pp, tp and fld markers in document order; any other element, and every
// non-core element, is dropped together with its text.
void SheetConverter::convertText(pugi::xml_node text, pugi::xml_node out)
{
    // Whitespace-only text between the run markers is text only where xml:space="preserve" is in
    // force, as Visio writes it; files by other tools that leave it out indent with it.
    const bool preserve = isSpacePreserved(text);
    for (const pugi::xml_node child : text.children()) {
        if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata) {
            if (preserve || !isWhitespace(child.value())) {
                out.append_child(pugi::node_pcdata).set_value(child.value());
            }
        } else if (isCoreElement(child)) {
            const std::string_view name = localName(child);
            if (name == "cp" || name == "pp" || name == "tp" || name == "fld") {
                pugi::xml_node marker = out.append_child(std::string(name).c_str());
                // Markers keep their unprefixed attributes, such as IX, which tie them to rows of
                // the Character, Paragraph, Tabs or Field sections.
                copyAttributes(child, marker);
                // A field holds the text it showed when the drawing was saved.
                convertText(child, marker);
            }
        }
    }
}

// Entry point: the sheet itself is depth 0 and its Shapes are depth 1.
void SheetConverter::convertSheet(pugi::xml_node sheet, pugi::xml_node out)
{
    convertSheetAt(sheet, out, 0);
}

void SheetConverter::convertSheetAt(pugi::xml_node sheet, pugi::xml_node out, int depth)
{
    SheetOutput converted(out);
    pugi::xml_node text;
    pugi::xml_node foreignData;
    pugi::xml_node shapes;
    std::vector<pugi::xml_node> data;
    std::vector<pugi::xml_node> extensions;
    std::set<std::string, std::less<>> cellSections;
    // A single pass over the children. If Text, ForeignData or Shapes appear more than once, only
    // the last is kept, while Data1 to Data3 are all kept in order.
    for (const pugi::xml_node child : sheet.children()) {
        if (child.type() != pugi::node_element) {
            continue;
        }
        const Vocabulary vocabulary = vocabularyOf(child);
        if (vocabulary == Vocabulary::Extension) {
            extensions.push_back(child);
        }
        if (vocabulary != Vocabulary::Core) {
            continue;
        }
        const std::string_view name = localName(child);
        if (name == "Text") {
            text = child;
        } else if (name == "ForeignData") {
            foreignData = child;
        } else if (name == "Shapes") {
            shapes = child;
        } else if (name == "Data1" || name == "Data2" || name == "Data3") {
            data.push_back(child);
        } else if (sectionRuleFor(name)) {
            convertRowSection(child, converted);
        } else if (hasElementChildren(child)) {
            cellSections.emplace(name);
            for (const pugi::xml_node cell : child.children()) {
                if (isCoreElement(cell) && !hasElementChildren(cell) && hasValue(cell)) {
                    convertCell(cell, converted.newSheetCell(), localName(cell));
                }
            }
        }
    }
    // Runs after the whole pass, so every core section, row and sheet cell exists before extension
    // cells are compared with them; extensions of sections the core lacks are dropped.
    for (const pugi::xml_node extension : extensions) {
        const std::string_view name = localName(extension);
        if (sectionRuleFor(name) || cellSections.count(name) != 0) {
            mergeExtension(extension, converted);
        }
    }
    // Text follows all cells and sections, then come Data, ForeignData and Shapes, which fixes the
    // order of the sheet's children.
    if (text) {
        convertText(text, out.append_child("Text"));
    }
    for (const pugi::xml_node datum : data) {
        copyElement(datum, out);
    }
    if (foreignData) {
        pugi::xml_node converted = out.append_child("ForeignData");
        copyAttributes(foreignData, converted);
        // The data itself goes into a part of its own; the sheet keeps only a Rel that points at
        // it through the relationship id add returns.
        converted.append_child("Rel").append_attribute("r:id") = m_media.add(foreignData, m_part).c_str();
    }
    if (shapes) {
        // depth counts group levels: the shapes of a page are depth 1 and those inside a group on
        // it are depth 2.
        convertShapes(shapes, out.append_child("Shapes"), depth + 1);
    }
}

void SheetConverter::convertShapes(pugi::xml_node shapes, pugi::xml_node out, int depth)
{
    // Checked before any shape at this depth is converted, so a tree nested deeper than
    // format::MaxShapeDepth is reported as soon as that level is reached.
    if (depth > format::MaxShapeDepth) {
        overLimit(m_fileLabel, "its groups are nested more than " + std::to_string(format::MaxShapeDepth) + " deep");
    }
    for (const pugi::xml_node shape : shapes.children()) {
        // Only core Shape elements are converted; each keeps its unprefixed attributes and has its
        // sheet converted at the same depth.
        if (isCoreElement(shape) && localName(shape) == "Shape") {
            pugi::xml_node converted = out.append_child("Shape");
            copyAttributes(shape, converted);
            convertSheetAt(shape, converted, depth);
        }
    }
}

} // namespace vsdx::vdx
