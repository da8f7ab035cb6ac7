#include "vsdx/paste/Themes.h"

#include "vsdx/drawing/Drawing.h"
#include "vsdx/format/Format.h"
#include "vsdx/xml/Xml.h"

#include <algorithm>
#include <cstring>

namespace vsdx {

namespace {

struct ThemeCell
{
    const char* name;
    ThemeComponent component;
};

constexpr ThemeCell themeCells[] = {
    {"ThemeIndex", ThemeComponent::Primary},
    {"ColorSchemeIndex", ThemeComponent::Color},
    {"FontSchemeIndex", ThemeComponent::Font},
    {"EffectSchemeIndex", ThemeComponent::Effect},
    {"ConnectorSchemeIndex", ThemeComponent::Connector},
};

// Cell values that name no component: no theme, the page's value, a custom colour scheme in a master.
constexpr long long NoTheme = 0;
constexpr long long PageValue = 65534;
constexpr long long CustomScheme = 65535;
// Numbers given to renumbered components. ColorSchemeIndex and ConnectorSchemeIndex are byte tokens
// (PtgByte, [MS-VSDX] 2.4.4.58) although their documented range is wider, so renumbered components stay
// below 255; built-in themes take the low numbers (33 "Office", 40 "Parallel", 59 ...), so they count
// down from 254 and never claim a built-in theme's number.
constexpr long long HighestFreshNumber = 254;
constexpr long long LowestFreshNumber = 100;

std::string_view localName(pugi::xml_node node)
{
    const std::string_view name = node.name();
    const auto colon = name.find(':');
    return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

pugi::xml_node childNamed(pugi::xml_node parent, std::string_view name)
{
    for (pugi::xml_node child : parent.children()) {
        if (child.type() == pugi::node_element && localName(child) == name) {
            return child;
        }
    }
    return {};
}

// The schemeID element that numbers a component of a theme part, or an empty node.
pugi::xml_node schemeId(const pugi::xml_document& theme, ThemeComponent component)
{
    const pugi::xml_node elements = childNamed(theme.document_element(), "themeElements");
    const auto inExtensions = [](pugi::xml_node list, std::string_view holder) -> pugi::xml_node {
        for (pugi::xml_node ext : childNamed(list, "extLst").children()) {
            pugi::xml_node id =
                holder.empty() ? childNamed(ext, "schemeID") : childNamed(childNamed(ext, holder), "schemeID");
            if (id) {
                return id;
            }
        }
        return {};
    };
    switch (component) {
    case ThemeComponent::Color:
        return inExtensions(childNamed(elements, "clrScheme"), {});
    case ThemeComponent::Font:
        return inExtensions(childNamed(elements, "fontScheme"), {});
    case ThemeComponent::Primary:
        return inExtensions(elements, "themeScheme");
    case ThemeComponent::Effect:
        return inExtensions(elements, "fmtSchemeEx");
    case ThemeComponent::Connector:
        return inExtensions(elements, "fmtConnectorSchemeEx");
    }
    return {};
}

bool isInteger(std::string_view text)
{
    return !text.empty() && text.size() < 10
           && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

} // namespace

std::array<long long, ThemeComponentCount> themeNumbers(const pugi::xml_document& theme)
{
    std::array<long long, ThemeComponentCount> numbers{};
    for (int component = 0; component < ThemeComponentCount; ++component) {
        const pugi::xml_attribute number =
            schemeId(theme, static_cast<ThemeComponent>(component)).attribute("schemeEnum");
        numbers[component] = number && isInteger(number.value()) ? number.as_llong() : -1;
    }
    return numbers;
}

std::string themeKey(const pugi::xml_document& theme)
{
    pugi::xml_document copy;
    copy.reset(theme);
    xml::forEachElement(copy.document_element(), [](pugi::xml_node node) {
        if (localName(node) == "schemeID") {
            node.remove_attribute("schemeEnum");
        }
    });
    return xml::serialise(copy);
}

ThemeImporter::ThemeImporter(const std::vector<std::string>& sourceThemes, Drawing& target)
    : m_sourceBytes(sourceThemes)
    , m_target(target)
{
}

void ThemeImporter::loadSource()
{
    if (m_loaded) {
        return;
    }
    m_loaded = true;
    for (const std::string& bytes : m_sourceBytes) {
        pugi::xml_document theme;
        xml::parse(theme, bytes, "the theme of the copied shapes");
        m_source.push_back({{}, themeKey(theme), themeNumbers(theme)});
    }
    loadTarget();
}

void ThemeImporter::loadTarget()
{
    Package& package = m_target.package();
    for (const Relationship& relationship : package.relationships(m_target.documentPart())) {
        if (relationship.type != format::rel::Theme || relationship.isExternal) {
            continue;
        }
        pugi::xml_document theme;
        xml::parse(theme, package.bytes(relationship.target), m_target.fileName() + ": " + relationship.target);
        m_targetParts.push_back({relationship.target, themeKey(theme), themeNumbers(theme)});
    }
}

bool ThemeImporter::isUnambiguous(ThemeComponent component, long long number, const std::string& key) const
{
    const auto index = static_cast<size_t>(component);
    return std::all_of(m_targetParts.begin(), m_targetParts.end(), [&](const ThemePart& part) {
        return part.numbers[index] != number || part.key == key;
    });
}

long long ThemeImporter::freshNumber(ThemeComponent component) const
{
    const auto index = static_cast<size_t>(component);
    for (long long number = HighestFreshNumber; number >= LowestFreshNumber; --number) {
        const bool taken = std::any_of(m_targetParts.begin(), m_targetParts.end(), [&](const ThemePart& part) {
            return part.numbers[index] == number;
        });
        if (!taken) {
            return number;
        }
    }
    return -1;
}

const std::array<long long, ThemeComponentCount>& ThemeImporter::targetNumbers(size_t index)
{
    if (const auto found = m_decided.find(index); found != m_decided.end()) {
        return found->second;
    }
    const ThemePart& source = m_source[index];
    // A part the target already holds is shared, under the numbers it has there, as long as each of
    // those numbers means that part's content alone.
    for (const ThemePart& part : m_targetParts) {
        if (part.key != source.key) {
            continue;
        }
        bool usable = true;
        for (int component = 0; component < ThemeComponentCount; ++component) {
            usable = usable
                     && (part.numbers[component] < 0
                         || isUnambiguous(static_cast<ThemeComponent>(component), part.numbers[component], source.key));
        }
        if (usable) {
            return m_decided[index] = part.numbers;
        }
    }
    // Otherwise the part comes along; a component whose number the target gives to other content
    // takes a number the target does not use.
    std::array<long long, ThemeComponentCount> numbers = source.numbers;
    for (int component = 0; component < ThemeComponentCount; ++component) {
        const auto kind = static_cast<ThemeComponent>(component);
        if (numbers[component] < 0 || numbers[component] == CustomScheme
            || isUnambiguous(kind, numbers[component], source.key)) {
            continue;
        }
        if (const long long fresh = freshNumber(kind); fresh >= 0) {
            numbers[component] = fresh;
        }
    }
    pugi::xml_document theme;
    xml::parse(theme, m_sourceBytes[index], "the theme of the copied shapes");
    for (int component = 0; component < ThemeComponentCount; ++component) {
        if (numbers[component] >= 0 && numbers[component] != source.numbers[component]) {
            schemeId(theme, static_cast<ThemeComponent>(component))
                .attribute("schemeEnum")
                .set_value(numbers[component]);
        }
    }
    addPart(numbers == source.numbers ? m_sourceBytes[index] : xml::serialise(theme), {{}, source.key, numbers});
    return m_decided[index] = numbers;
}

void ThemeImporter::addPart(const std::string& bytes, const ThemePart& part)
{
    Package& package = m_target.package();
    const std::string& document = m_target.documentPart();
    const std::string name = package.uniquePartName(partFolder(document) + "/theme", "theme", "xml");
    package.setBytes(name, bytes, format::type::Theme);
    // Related before the target's own theme parts: a reader that uses one theme part takes the one
    // related last, and the pages already in the target must keep the theme they are drawn with.
    std::vector<Relationship> existing;
    for (const Relationship& relationship : package.relationships(document)) {
        if (relationship.type == format::rel::Theme) {
            existing.push_back(relationship);
        }
    }
    package.addRelationship(document, format::rel::Theme, name);
    for (const Relationship& relationship : existing) {
        package.removeRelationship(document, relationship.id);
        package.addRelationship(document, relationship.type, relationship.target, relationship.id);
    }
    m_targetParts.insert(m_targetParts.begin(), {name, part.key, part.numbers});
}

std::optional<long long> ThemeImporter::mapped(ThemeComponent component, long long number)
{
    loadSource();
    const auto index = static_cast<size_t>(component);
    // The part related last that has the component, as the only reader that reads one part does.
    for (size_t part = m_source.size(); part-- > 0;) {
        if (m_source[part].numbers[index] == number) {
            return targetNumbers(part)[index];
        }
    }
    return std::nullopt; // a built-in theme the source does not hold: Visio knows it by its number
}

void ThemeImporter::remap(pugi::xml_node root)
{
    if (m_sourceBytes.empty()) {
        return;
    }
    xml::forEachElement(root, [&](pugi::xml_node cell) {
        if (std::strcmp(cell.name(), "Cell") != 0) {
            return;
        }
        const char* name = cell.attribute("N").value();
        const auto known = std::find_if(std::begin(themeCells), std::end(themeCells), [&](const ThemeCell& themeCell) {
            return std::strcmp(themeCell.name, name) == 0;
        });
        const std::string value = cell.attribute("V").value();
        if (known == std::end(themeCells) || !isInteger(value)) {
            return;
        }
        const long long number = std::stoll(value);
        if (number == NoTheme || number == PageValue || number == CustomScheme) {
            return;
        }
        const std::optional<long long> target = mapped(known->component, number);
        if (!target || *target == number || *target < 0) {
            return;
        }
        const std::string renumbered = std::to_string(*target);
        cell.attribute("V").set_value(renumbered.c_str());
        if (pugi::xml_attribute formula = cell.attribute("F"); formula && value == formula.value()) {
            formula.set_value(renumbered.c_str());
        }
    });
}

} // namespace vsdx
