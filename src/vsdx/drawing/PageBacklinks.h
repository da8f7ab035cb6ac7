#pragma once

#include "vsdx/drawing/FormulaRenames.h"

#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include <pugixml.hpp>

namespace vsdx {

// Which pages name which pages, by name, in their formulas and hyperlinks (Pages[...] references
// and SubAddress cells, in the page sheet or the shapes), so that renaming a page rewrites the pages
// that name it and no other: a join renames every page it takes in, and looking through every page
// of its output each time made its cost grow with the square of the pages.
class PageBacklinks
{
public:
    bool isBuilt() const { return m_isBuilt; }
    void setBuilt() { m_isBuilt = true; }

    // Records what page names at or under roots (its sheet and its contents; empty nodes are passed
    // over), in place of what it named before.
    void scan(pugi::xml_node page, std::initializer_list<pugi::xml_node> roots);
    // page's references were renamed as renames says (renamePageReferences()): what it names follows,
    // without reading the page again.
    void renamed(pugi::xml_node page, const NameRenames& renames);
    // The pages that name a key of renames, each once.
    std::vector<pugi::xml_node> pagesNaming(const NameRenames& renames) const;
    // Whether page names a key of renames.
    bool names(pugi::xml_node page, const NameRenames& renames) const;

private:
    void record(pugi::xml_node page, const std::set<std::string>& names);

    std::unordered_map<std::string, std::set<const void*>> m_pagesNaming;
    std::unordered_map<const void*, std::vector<std::string>> m_namesOf;
    std::unordered_map<const void*, pugi::xml_node> m_pages;
    bool m_isBuilt = false;
};

} // namespace vsdx
