#pragma once

#include <string>
#include <string_view>

// The names of the two vocabularies in one place: which element of a Visio XML drawing becomes
// which section of an Open XML sheet, and which cells store their values differently there.
namespace vsdx::vdx {

// How the rows of a section are told apart in Open XML.
enum class RowKey {
    Index, // Row IX (Character, Paragraph, Layer, ...)
    Name, // Row N, the row's universal name (User, Property, Hyperlink, ...)
    Geometry, // each element is a whole Section IX; its row elements become Row T IX
    Tabs, // Row IX whose Tab children become cells Position<n>, Alignment<n>, Leader<n>
};

struct SectionRule
{
    std::string_view element; // the element of the Visio XML drawing, one per row
    std::string_view section; // Section N in Open XML
    RowKey key;
};

// The rule for an element that holds one row of a section with many rows, or nullptr for an
// element of cells that sit directly in the sheet (XForm, Line, Fill, Misc, ...).
const SectionRule* sectionRuleFor(std::string_view element);

// How a cell's value is stored differently in Open XML.
enum class CellKind {
    Plain,
    Colour, // a colour index may be written as the colour itself
    TextBackground, // a colour index plus one; 0 is transparent
    Font, // Visio XML names a font by its FaceName ID, Open XML by its name
    Language, // Visio XML writes a language ID (1033), Open XML a culture name (en-US)
};

CellKind cellKindOf(std::string_view cell);

// The culture name of a Windows language ID ("1033" -> "en-US"), or "" for one not in the table.
std::string_view cultureNameOf(std::string_view languageId);

} // namespace vsdx::vdx
