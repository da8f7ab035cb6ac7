/*
 * Holds the fixed tables that map Visio XML names to Open XML ones and answers lookups in them.
 * sectionRuleFor finds the section rule of a row element, cellKindOf says how a cell's value must
 * be translated, and cultureNameOf turns a Windows language ID into a culture name. Each lookup
 * scans a small constexpr array for an exact, case-sensitive match. Each has a fallback for names
 * not in its table: nullptr, CellKind::Plain or an empty view.
 */
#include "vsdx/vdx/Names.h"

#include <array>
#include <utility>

namespace vsdx::vdx {

namespace {

// One rule per Visio XML row element, and no element appears twice, so order does not matter. Geom
// becomes Geometry, Char Character, Para Paragraph, Prop Property and Act Actions; the others keep
// their names. Named sections key their rows by name, Geometry makes a whole section per element,
// and Tabs spreads its Tab children into numbered cells.
constexpr std::array SectionRules{
    SectionRule{"Geom", "Geometry", RowKey::Geometry},
    SectionRule{"Char", "Character", RowKey::Index},
    SectionRule{"Para", "Paragraph", RowKey::Index},
    SectionRule{"Tabs", "Tabs", RowKey::Tabs},
    SectionRule{"Field", "Field", RowKey::Index},
    SectionRule{"Scratch", "Scratch", RowKey::Index},
    SectionRule{"Connection", "Connection", RowKey::Index},
    SectionRule{"Layer", "Layer", RowKey::Index},
    SectionRule{"Reviewer", "Reviewer", RowKey::Index},
    SectionRule{"Annotation", "Annotation", RowKey::Index},
    SectionRule{"Prop", "Property", RowKey::Name},
    SectionRule{"User", "User", RowKey::Name},
    SectionRule{"Hyperlink", "Hyperlink", RowKey::Name},
    SectionRule{"Act", "Actions", RowKey::Name},
    SectionRule{"Control", "Control", RowKey::Name},
    SectionRule{"SmartTagDef", "SmartTagDef", RowKey::Name},
    SectionRule{"ActionTag", "ActionTag", RowKey::Name},
};

// Cells are matched by name alone, whatever section they are in; any name not listed is Plain.
// Colour cells use the colour table, TextBkgnd uses the same table offset by one, font cells use
// the font table, and both language cells use Cultures.
constexpr std::array CellKinds{
    std::pair<std::string_view, CellKind>{"LineColor", CellKind::Colour},
    std::pair<std::string_view, CellKind>{"FillForegnd", CellKind::Colour},
    std::pair<std::string_view, CellKind>{"FillBkgnd", CellKind::Colour},
    std::pair<std::string_view, CellKind>{"ShdwForegnd", CellKind::Colour},
    std::pair<std::string_view, CellKind>{"ShdwBkgnd", CellKind::Colour},
    std::pair<std::string_view, CellKind>{"Color", CellKind::Colour}, // Character and Layer rows
    std::pair<std::string_view, CellKind>{"TextBkgnd", CellKind::TextBackground},
    std::pair<std::string_view, CellKind>{"Font", CellKind::Font},
    std::pair<std::string_view, CellKind>{"AsianFont", CellKind::Font},
    std::pair<std::string_view, CellKind>{"ComplexScriptFont", CellKind::Font},
    std::pair<std::string_view, CellKind>{"BulletFont", CellKind::Font},
    std::pair<std::string_view, CellKind>{"LangID", CellKind::Language},
    std::pair<std::string_view, CellKind>{"DocLangID", CellKind::Language},
};

// The languages Visio ships in; a language ID not listed keeps its number.
constexpr std::array Cultures{
    std::pair<std::string_view, std::string_view>{"1025", "ar-SA"},
    std::pair<std::string_view, std::string_view>{"1026", "bg-BG"},
    std::pair<std::string_view, std::string_view>{"1027", "ca-ES"},
    std::pair<std::string_view, std::string_view>{"1028", "zh-TW"},
    std::pair<std::string_view, std::string_view>{"1029", "cs-CZ"},
    std::pair<std::string_view, std::string_view>{"1030", "da-DK"},
    std::pair<std::string_view, std::string_view>{"1031", "de-DE"},
    std::pair<std::string_view, std::string_view>{"1032", "el-GR"},
    std::pair<std::string_view, std::string_view>{"1033", "en-US"},
    std::pair<std::string_view, std::string_view>{"1035", "fi-FI"},
    std::pair<std::string_view, std::string_view>{"1036", "fr-FR"},
    std::pair<std::string_view, std::string_view>{"1037", "he-IL"},
    std::pair<std::string_view, std::string_view>{"1038", "hu-HU"},
    std::pair<std::string_view, std::string_view>{"1040", "it-IT"},
    std::pair<std::string_view, std::string_view>{"1041", "ja-JP"},
    std::pair<std::string_view, std::string_view>{"1042", "ko-KR"},
    std::pair<std::string_view, std::string_view>{"1043", "nl-NL"},
    std::pair<std::string_view, std::string_view>{"1044", "nb-NO"},
    std::pair<std::string_view, std::string_view>{"1045", "pl-PL"},
    std::pair<std::string_view, std::string_view>{"1046", "pt-BR"},
    std::pair<std::string_view, std::string_view>{"1048", "ro-RO"},
    std::pair<std::string_view, std::string_view>{"1049", "ru-RU"},
    std::pair<std::string_view, std::string_view>{"1050", "hr-HR"},
    std::pair<std::string_view, std::string_view>{"1051", "sk-SK"},
    std::pair<std::string_view, std::string_view>{"1053", "sv-SE"},
    std::pair<std::string_view, std::string_view>{"1054", "th-TH"},
    std::pair<std::string_view, std::string_view>{"1055", "tr-TR"},
    std::pair<std::string_view, std::string_view>{"1058", "uk-UA"},
    std::pair<std::string_view, std::string_view>{"1060", "sl-SI"},
    std::pair<std::string_view, std::string_view>{"1061", "et-EE"},
    std::pair<std::string_view, std::string_view>{"1062", "lv-LV"},
    std::pair<std::string_view, std::string_view>{"1063", "lt-LT"},
    std::pair<std::string_view, std::string_view>{"1081", "hi-IN"},
    std::pair<std::string_view, std::string_view>{"2052", "zh-CN"},
    std::pair<std::string_view, std::string_view>{"2057", "en-GB"},
    std::pair<std::string_view, std::string_view>{"2070", "pt-PT"},
    std::pair<std::string_view, std::string_view>{"2074", "sr-Latn-CS"},
    std::pair<std::string_view, std::string_view>{"3076", "zh-HK"},
    std::pair<std::string_view, std::string_view>{"3082", "es-ES"},
    std::pair<std::string_view, std::string_view>{"3084", "fr-CA"},
};

} // namespace

// Returns a pointer into the static table, valid for the whole run; nullptr tells callers that the
// element holds sheet-level cells or is unknown.
const SectionRule* sectionRuleFor(std::string_view element)
{
    for (const SectionRule& rule : SectionRules) {
        if (rule.element == element) {
            return &rule;
        }
    }
    return nullptr;
}

// For example FillForegnd gives Colour and BulletFont gives Font, while a name such as Width gives
// Plain.
CellKind cellKindOf(std::string_view cell)
{
    for (const auto& [name, kind] : CellKinds) {
        if (name == cell) {
            return kind;
        }
    }
    return CellKind::Plain;
}

// Compares the ID as text, so it must match exactly. "1033" gives "en-US", but "1034" or " 1033"
// give an empty view, which cellValue takes as a sign to keep the number.
std::string_view cultureNameOf(std::string_view languageId)
{
    for (const auto& [id, culture] : Cultures) {
        if (id == languageId) {
            return culture;
        }
    }
    return {};
}

} // namespace vsdx::vdx
