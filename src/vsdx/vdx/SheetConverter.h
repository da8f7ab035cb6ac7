#pragma once

#include <map>
#include <string>

#include <pugixml.hpp>

namespace vsdx::vdx {

class MediaStore;

// What cells of every sheet refer to: the document's fonts and colours.
struct DocumentTables
{
    std::map<std::string, std::string, std::less<>> fontNames; // FaceName ID -> name
    std::map<std::string, std::string, std::less<>> colours; // colour index -> "#RRGGBB"
};

// Writes the sheets of a Visio XML drawing (shapes, page sheets, style sheets, the document sheet)
// as Open XML sheets: a cell element becomes Cell N/V/U/F/E, an element per row becomes a Row of
// one Section, and text, pictures and groups follow in the order Open XML readers expect.
class SheetConverter
{
public:
    // media takes the pictures of the sheets written into the part named part.
    SheetConverter(const DocumentTables& tables, MediaStore& media, std::string part, const std::string& fileLabel);

    // Writes the cells, sections, text and data of sheet into out, which already has its attributes.
    void convertSheet(pugi::xml_node sheet, pugi::xml_node out);
    // Writes each Shape of shapes (a Visio XML Shapes element) into out, groups with their members;
    // depth is the group nesting of shapes.
    void convertShapes(pugi::xml_node shapes, pugi::xml_node out, int depth = 0);

private:
    void convertSheetAt(pugi::xml_node sheet, pugi::xml_node out, int depth);
    void convertCell(pugi::xml_node cell, pugi::xml_node out, std::string_view name);
    void convertCells(pugi::xml_node section, pugi::xml_node out);
    struct SheetOutput;
    void convertRowSection(pugi::xml_node row, SheetOutput& out);
    void mergeExtension(pugi::xml_node extension, SheetOutput& out);
    void convertText(pugi::xml_node text, pugi::xml_node out);
    std::string cellValue(pugi::xml_node cell, std::string_view name) const;

    const DocumentTables& m_tables;
    MediaStore& m_media;
    std::string m_part;
    const std::string& m_fileLabel;
};

// Copies a Visio XML element that has the same form in Open XML (document settings, windows, event
// lists): its local names, attributes without namespace declarations, text and children.
void copyElement(pugi::xml_node from, pugi::xml_node to);

// Copies the attributes of from to to, leaving out namespace declarations.
void copyAttributes(pugi::xml_node from, pugi::xml_node to);

} // namespace vsdx::vdx
