#pragma once

#include <map>
#include <string>

#include <pugixml.hpp>

namespace vsdx {

// How the document colours (Colors/ColorEntry) of pasted content land in the target document. Cells
// name them by index, so a pasted colour index is renumbered to the target's entry of that colour, or
// to a new entry, or, when the target's table has no room left, replaced by the colour itself.
class ColorMapping
{
public:
    ColorMapping() = default;
    // Adds to target (a Colors element) what the entries of source (a Colors element) need: an entry of
    // the same colour is reused; otherwise a colour keeps its own index where that is free and takes a
    // free index else; with no index left, cells get the colour itself. Entries the target already
    // has are never changed, so nothing already in the target changes colour.
    static ColorMapping merge(pugi::xml_node source, pugi::xml_node target);

    // Rewrites integer colour values (and formulas that are just that number) of colour cells at or
    // under root whose source index landed under another index or has to be written as its colour.
    void remap(pugi::xml_node root) const;

private:
    // source index -> target index ("24") or the colour itself ("#RRGGBB"), where they differ
    std::map<long long, std::string> m_indices;
};

} // namespace vsdx
