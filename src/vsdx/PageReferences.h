#pragma once

#include <map>
#include <string>

#include <pugixml.hpp>

namespace vsdx {

// Old page name -> new page name.
using PageRenames = std::map<std::string, std::string>;

// Rewrites, in every cell at or under root, Pages[...] formula references and hyperlink page
// addresses (SubAddress "Page" or "Page/Shape") that name a key of renames to its value. All renames
// apply at once, so "A"->"B" and "B"->"C" never turn A into C.
void renamePageReferences(pugi::xml_node root, const PageRenames& renames);

} // namespace vsdx
