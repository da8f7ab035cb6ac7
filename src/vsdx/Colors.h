#pragma once

#include <map>

#include <pugixml.hpp>

namespace vsdx {

// How the document colours (Colors/ColorEntry, index 24 on; 0-23 are the fixed palette) of pasted
// content land in the target document. Cells name them by index, so an index the target already uses
// for another colour is renumbered in every pasted colour cell.
class ColorMapping
{
public:
    ColorMapping() = default;
    // Adds to target (a Colors element) the entries of source (a Colors element) it lacks: under
    // their own index where that is free, else under an index of the same colour or a new one.
    static ColorMapping merge(pugi::xml_node source, pugi::xml_node target);

    // Rewrites integer colour values (and formulas that are just that number) of colour cells at or
    // under root whose source index landed under another index.
    void remap(pugi::xml_node root) const;

private:
    std::map<long long, long long> m_indices; // source index -> target index, where they differ
};

} // namespace vsdx
