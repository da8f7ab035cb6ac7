#pragma once

#include <functional>
#include <map>
#include <string>

#include <pugixml.hpp>

namespace vsdx {

// Old name -> new name, of pages or of masters (names and UniqueIDs).
using NameRenames = std::map<std::string, std::string>;

// Rewrites, in every cell at or under root, Pages[...] formula references and hyperlink page
// addresses (SubAddress "Page" or "Page/Shape") that name a key of renames to its value. All renames
// apply at once, so "A"->"B" and "B"->"C" never turn A into C.
void renamePageReferences(pugi::xml_node root, const NameRenames& renames);

// Calls found with every page name that renamePageReferences() would rename at or under root, were
// it a key of the renames.
void forEachPageNameReference(pugi::xml_node root, const std::function<void(const std::string&)>& found);

// Rewrites, in every formula at or under root, Masters[...] references naming a key of renames to its
// value, and USE("{GUID}") references to a renamed master UniqueID (keys and values may be either).
void renameMasterReferences(pugi::xml_node root, const NameRenames& renames);

} // namespace vsdx
