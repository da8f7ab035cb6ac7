/*
 * Merges the document colours of pasted content into a target drawing's Colors element and then
 * renumbers the colour cells that point at them. merge must run first: it copies missing entries
 * into the target and returns a ColorMapping whose m_indices holds only the source indices that
 * landed under a different target index. remap then walks the pasted XML and rewrites matching
 * integer colour cells through that map. A mapping with no renumbered index makes remap a no-op.
 */
#include "vsdx/Colors.h"

#include "vsdx/Package.h"
#include "vsdx/Xml.h"

#include <algorithm>
#include <string>
#include <string_view>

namespace vsdx {

namespace {

// The first document colour index; lower ones are the fixed palette every document shares.
constexpr long long FirstDocumentColor = 24;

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

// 255 in a layer's Color means "no layer colour" and in TextBkgnd "transparent", never an index.
constexpr long long NoColor = 255;

// Accepts 1 to 10 decimal digits only, so std::stoll in remap never overflows. Signs, decimals
// such as "1.5" and formula text such as "THEMEVAL()" are rejected and left untouched.
bool isInteger(std::string_view text)
{
    return !text.empty() && text.size() < 11
           && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

} // namespace

ColorMapping ColorMapping::merge(pugi::xml_node source, pugi::xml_node target)
{
    ColorMapping mapping;
    std::map<long long, std::string> colors; // the target's, index -> RGB in lower case
    // Starting at 23 makes the first new index at least 24, even when the target has no entries or
    // only palette ones.
    long long highest = FirstDocumentColor - 1;
    for (pugi::xml_node entry : target.children("ColorEntry")) {
        const long long index = entry.attribute("IX").as_llong();
        // emplace keeps the first entry when the target repeats an IX.
        colors.emplace(index, asciiLower(entry.attribute("RGB").value()));
        highest = std::max(highest, index);
    }
    // Entries whose index is free or holds the same colour first, so a renumbered colour never takes
    // an index that a later entry could have kept.
    std::vector<pugi::xml_node> moved;
    // First pass: a free index is copied under its own number. An index already holding the same
    // RGB (compared case-insensitively) needs nothing. Only a clash with a different colour is
    // deferred.
    for (pugi::xml_node entry : source.children("ColorEntry")) {
        const long long index = entry.attribute("IX").as_llong();
        const std::string rgb = asciiLower(entry.attribute("RGB").value());
        const auto existing = colors.find(index);
        if (existing == colors.end()) {
            target.append_copy(entry);
            colors.emplace(index, rgb);
            highest = std::max(highest, index);
        } else if (existing->second != rgb && index >= FirstDocumentColor) {
            moved.push_back(entry);
        }
    }
    // Second pass: reuse any document colour with the same RGB, including one added in the first
    // pass, else take the next index after highest. Example: the target has 24 and 25, and source
    // 24 holds a new colour. It is appended as 26 and m_indices gets 24 -> 26.
    for (pugi::xml_node entry : moved) {
        const std::string rgb = asciiLower(entry.attribute("RGB").value());
        const auto same = std::find_if(colors.begin(), colors.end(), [&](const auto& color) {
            return color.first >= FirstDocumentColor && color.second == rgb;
        });
        // The 0 is never used: it is replaced on the next line whenever no match was found.
        long long index = same != colors.end() ? same->first : 0;
        if (same == colors.end()) {
            index = ++highest;
            pugi::xml_node added = target.append_copy(entry);
            added.attribute("IX").set_value(index);
            colors.emplace(index, rgb);
        }
        // Keyed by the source IX; a source that repeats an IX keeps the last mapping.
        mapping.m_indices[entry.attribute("IX").as_llong()] = index;
    }
    return mapping;
}

void ColorMapping::remap(pugi::xml_node root) const
{
    // Nothing was renumbered, so the tree walk is skipped.
    if (m_indices.empty()) {
        return;
    }
    xml::forEachElement(root, [&](pugi::xml_node cell) {
        const std::string_view name = cell.attribute("N").value();
        // Only Cell elements whose N is listed in colorCells are touched; rows, sections and other
        // cells pass through.
        if (std::string_view(cell.name()) != "Cell"
            || std::find(std::begin(colorCells), std::end(colorCells), name) == std::end(colorCells)) {
            return;
        }
        const std::string value = cell.attribute("V").value();
        if (!isInteger(value)) {
            return;
        }
        // TextBkgnd stores index + 1. Example: V="26" is index 25; if 25 maps to 27, V becomes
        // "28".
        const long long offset = name == "TextBkgnd" ? 1 : 0;
        const long long number = std::stoll(value);
        // The grandparent of a cell in a Layer row is the Layer section; there, as in TextBkgnd,
        // 255 means no colour and must stay as it is.
        const bool mayMeanNone = offset || std::string_view(cell.parent().parent().attribute("N").value()) == "Layer";
        const auto mapped = m_indices.find(number - offset);
        if (mapped == m_indices.end() || (mayMeanNone && number == NoColor)) {
            return;
        }
        const std::string renumbered = std::to_string(mapped->second + offset);
        cell.attribute("V").set_value(renumbered.c_str());
        // F is rewritten only when it is exactly the old V text, so a real formula is kept and
        // only a literal number follows the renumbering.
        if (pugi::xml_attribute formula = cell.attribute("F"); formula && value == formula.value()) {
            formula.set_value(renumbered.c_str());
        }
    });
}

} // namespace vsdx
