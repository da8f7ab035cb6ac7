/*
 * Keeps a two-way index between pages and the page names their formulas and hyperlinks mention.
 * Pages are keyed by their pugi internal object: m_namesOf lists each page's names, m_pagesNaming
 * lists the pages naming each name, and m_pages maps a key back to its node. scan and renamed both
 * end in record, which drops a page's old entries before adding new ones, so the two maps mirror
 * each other. A page that names nothing has no entry in any map.
 */
#include "vsdx/drawing/PageBacklinks.h"

#include <algorithm>

namespace vsdx {

void PageBacklinks::scan(pugi::xml_node page, std::initializer_list<pugi::xml_node> roots)
{
    // A set, so a name mentioned several times is recorded once.
    std::set<std::string> names;
    for (const pugi::xml_node root : roots) {
        if (root) {
            forEachPageNameReference(root, [&](const std::string& name) { names.insert(name); });
        }
    }
    record(page, names);
}

// A page with no entry names nothing, so no rename can change it. Each name is mapped through
// renames once, as renamePageReferences does, so "A"->"B" and "B"->"C" give B for A.
void PageBacklinks::renamed(pugi::xml_node page, const NameRenames& renames)
{
    const auto found = m_namesOf.find(page.internal_object());
    if (found == m_namesOf.end()) {
        return;
    }
    std::set<std::string> names;
    for (const std::string& name : found->second) {
        const auto rename = renames.find(name);
        names.insert(rename == renames.end() ? name : rename->second);
    }
    record(page, names);
}

void PageBacklinks::record(pugi::xml_node page, const std::set<std::string>& names)
{
    const void* const key = page.internal_object();
    if (const auto old = m_namesOf.find(key); old != m_namesOf.end()) {
        for (const std::string& name : old->second) {
            if (const auto pages = m_pagesNaming.find(name); pages != m_pagesNaming.end()) {
                pages->second.erase(key);
                if (pages->second.empty()) {
                    m_pagesNaming.erase(pages);
                }
            }
        }
        m_namesOf.erase(old);
    }
    // A page left naming nothing is dropped from m_pages as well.
    if (names.empty()) {
        m_pages.erase(key);
        return;
    }
    for (const std::string& name : names) {
        m_pagesNaming[name].insert(key);
    }
    m_namesOf[key].assign(names.begin(), names.end());
    m_pages[key] = page;
}

bool PageBacklinks::names(pugi::xml_node page, const NameRenames& renames) const
{
    const auto found = m_namesOf.find(page.internal_object());
    if (found == m_namesOf.end()) {
        return false;
    }
    return std::any_of(
        found->second.begin(), found->second.end(), [&](const std::string& name) { return renames.count(name) > 0; });
}

// Pages are collected in a set of keys, so a page naming several renamed names appears once. The
// result is ordered by key, not by position in the document. at() finds every key, because record
// keeps m_pages for every page listed in m_pagesNaming.
std::vector<pugi::xml_node> PageBacklinks::pagesNaming(const NameRenames& renames) const
{
    std::set<const void*> keys;
    for (const auto& [name, renamed] : renames) {
        if (const auto pages = m_pagesNaming.find(name); pages != m_pagesNaming.end()) {
            keys.insert(pages->second.begin(), pages->second.end());
        }
    }
    std::vector<pugi::xml_node> pages;
    for (const void* key : keys) {
        pages.push_back(m_pages.at(key));
    }
    return pages;
}

} // namespace vsdx
