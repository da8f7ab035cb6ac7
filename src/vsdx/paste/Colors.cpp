#include "vsdx/paste/Colors.h"

#include "vsdx/format/AsciiCase.h"
#include "vsdx/xml/Xml.h"

#include <algorithm>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace vsdx {

namespace {

// Indices 0-23 are the fixed palette every document shares ("VisDefaultColors"); the document's own
// colours count from 24.
constexpr long long FirstDocumentColor = 24;
// The highest index a new entry may take. Visio's binary format counts its colour table in one byte
// (libvisio VSDParser::readColours reads the count as a byte), and two values are taken: 255 in a
// layer's Color means "no colour" (Visio's "Color Cell (Layers Section)"), and TextBkgnd stores the
// index plus one where 255 means a transparent text background (visTxtBlklOpaque, "TextBkgnd Cell").
// An entry at 255 made libvisio paint every layer without a colour, and so the lines of every page,
// in that entry's colour; an entry at 254 could never be a text background. None of the real drawings
// the engine is tested on has an entry above 110.
constexpr long long LastDocumentColor = 253;
// 255 in a layer's Color means "no layer colour" and in TextBkgnd "transparent", never an index.
constexpr long long NoColor = 255;

// Cells whose integer value is a colour index. TextBkgnd counts from 1 (0 is transparent).
constexpr std::string_view colorCells[] = {"LineColor",
                                           "FillForegnd",
                                           "FillBkgnd",
                                           "ShdwForegnd",
                                           "ShdwBkgnd",
                                           "Color",
                                           "TextBkgnd",
                                           "GradientStopColor",
                                           "GlowColor",
                                           "BevelDepthColor",
                                           "BevelContourColor"};

bool isInteger(std::string_view text)
{
    return !text.empty() && text.size() < 11
           && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool isDocumentIndex(long long index)
{
    return index >= FirstDocumentColor && index <= LastDocumentColor;
}

// "#RRGGBB" as "RGB(r,g,b)", the formula Visio writes for a colour given as itself; "" when text is
// not of that form.
std::string rgbFormula(std::string_view text)
{
    if (text.size() != 7 || text[0] != '#') {
        return {};
    }
    std::string formula = "RGB(";
    for (size_t at = 1; at < 7; at += 2) {
        const std::string digits(text.substr(at, 2));
        if (!std::all_of(
                digits.begin(), digits.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); })) {
            return {};
        }
        formula += std::to_string(std::stoi(digits, nullptr, 16)) + (at < 5 ? "," : ")");
    }
    return formula;
}

} // namespace

ColorMapping ColorMapping::merge(pugi::xml_node source, pugi::xml_node target)
{
    ColorMapping mapping;
    std::map<long long, std::string> colors; // the target's, index -> RGB in lower case
    long long highest = FirstDocumentColor - 1;
    for (pugi::xml_node entry : target.children("ColorEntry")) {
        const long long index = entry.attribute("IX").as_llong();
        colors.emplace(index, asciiLower(entry.attribute("RGB").value()));
        if (isDocumentIndex(index)) {
            highest = std::max(highest, index);
        }
    }
    const auto sameColor = [&](const std::string& rgb) {
        return std::find_if(colors.begin(), colors.end(), [&](const auto& color) {
            return isDocumentIndex(color.first) && color.second == rgb;
        });
    };
    const auto add = [&](pugi::xml_node entry, long long index, const std::string& rgb) {
        pugi::xml_node added = target.append_copy(entry);
        added.attribute("IX").set_value(index);
        colors.emplace(index, rgb);
        highest = std::max(highest, index);
    };
    // First what can stay as it is: an equal entry, an entry of the same colour elsewhere, or a free
    // index the colour keeps. Only then do the others take free indices, so a renumbered colour never
    // takes an index a later entry could have kept.
    std::vector<pugi::xml_node> moved;
    for (pugi::xml_node entry : source.children("ColorEntry")) {
        const long long index = entry.attribute("IX").as_llong();
        if (index < FirstDocumentColor) {
            continue;
        }
        const std::string rgb = asciiLower(entry.attribute("RGB").value());
        const auto existing = colors.find(index);
        if (existing != colors.end() && existing->second == rgb && isDocumentIndex(index)) {
            continue;
        }
        if (const auto same = sameColor(rgb); same != colors.end()) {
            mapping.m_indices[index] = std::to_string(same->first);
        } else if (existing == colors.end() && isDocumentIndex(index)) {
            add(entry, index, rgb);
        } else {
            moved.push_back(entry);
        }
    }
    for (pugi::xml_node entry : moved) {
        const long long index = entry.attribute("IX").as_llong();
        const std::string rgb = asciiLower(entry.attribute("RGB").value());
        if (const auto same = sameColor(rgb); same != colors.end()) {
            mapping.m_indices[index] = std::to_string(same->first);
            continue;
        }
        long long free = highest + 1;
        for (long long candidate = FirstDocumentColor; free > LastDocumentColor && candidate <= LastDocumentColor;
             ++candidate) {
            if (!colors.count(candidate)) {
                free = candidate;
            }
        }
        if (free <= LastDocumentColor) {
            add(entry, free, rgb);
            mapping.m_indices[index] = std::to_string(free);
        } else if (!rgbFormula(entry.attribute("RGB").value()).empty()) {
            // The table is full: cells may hold the colour itself instead of an index.
            mapping.m_indices[index] = entry.attribute("RGB").value();
        }
    }
    return mapping;
}

void ColorMapping::remap(pugi::xml_node root) const
{
    if (m_indices.empty()) {
        return;
    }
    xml::forEachElement(root, [&](pugi::xml_node cell) {
        const std::string_view name = cell.attribute("N").value();
        if (std::string_view(cell.name()) != "Cell"
            || std::find(std::begin(colorCells), std::end(colorCells), name) == std::end(colorCells)) {
            return;
        }
        const std::string value = cell.attribute("V").value();
        if (!isInteger(value)) {
            return;
        }
        const long long offset = name == "TextBkgnd" ? 1 : 0;
        const long long number = std::stoll(value);
        const bool mayMeanNone = offset || std::string_view(cell.parent().parent().attribute("N").value()) == "Layer";
        const auto mapped = m_indices.find(number - offset);
        if (mapped == m_indices.end() || (mayMeanNone && number == NoColor)) {
            return;
        }
        pugi::xml_attribute formula = cell.attribute("F");
        const bool formulaIsValue = formula && value == formula.value();
        if (mapped->second.starts_with('#')) {
            // The colour itself, as Visio writes a custom colour: the value is the colour, the formula
            // (where the cell had one that was just the index) RGB(...), plus one for a text background.
            cell.attribute("V").set_value(mapped->second.c_str());
            if (formulaIsValue) {
                formula.set_value((rgbFormula(mapped->second) + (offset ? "+1" : "")).c_str());
            }
            return;
        }
        const std::string renumbered = std::to_string(std::stoll(mapped->second) + offset);
        cell.attribute("V").set_value(renumbered.c_str());
        if (formulaIsValue) {
            formula.set_value(renumbered.c_str());
        }
    });
}

} // namespace vsdx
