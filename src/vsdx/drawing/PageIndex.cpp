/*
 * Keeps lookups over a pages list: foreground and background pages in list order, nodes by Name,
 * by NameU, by shown name and by ID, and the next ID above the largest. build fills it from the
 * list; added, kindChanged and the forgetNames/rememberNames pair keep it in step as the caller
 * edits the XML. forgetNames reads the attributes, so a rename must forget before changing them
 * and remember after. Each key maps to a vector, so duplicate names or IDs keep every page, and
 * lookups return the one entered first.
 */
#include "vsdx/drawing/PageIndex.h"

#include "vsdx/drawing/PageElement.h"

#include <algorithm>

namespace vsdx {

void PageIndex::build(pugi::xml_node list)
{
    *this = PageIndex();
    for (pugi::xml_node page : list.children("Page")) {
        (isBackground(page) ? m_background : m_foreground).push_back(page);
        rememberNames(page);
        insert(m_byId, page.attribute("ID").value(), page);
        // as_llong reads a missing or non-numeric ID as 0; an ID of 4 makes the next ID at least
        // 5.
        m_nextId = std::max(m_nextId, page.attribute("ID").as_llong() + 1);
    }
}

pugi::xml_node PageIndex::at(size_t position) const
{
    // Positions count foreground pages first, then background pages, as ordered() lists them; a
    // position past both gives a null node.
    if (position < m_foreground.size()) {
        return m_foreground[position];
    }
    position -= m_foreground.size();
    return position < m_background.size() ? m_background[position] : pugi::xml_node();
}

std::vector<pugi::xml_node> PageIndex::ordered() const
{
    std::vector<pugi::xml_node> pages = m_foreground;
    pages.insert(pages.end(), m_background.begin(), m_background.end());
    return pages;
}

pugi::xml_node PageIndex::lastForeground() const
{
    return m_foreground.empty() ? pugi::xml_node() : m_foreground.back();
}

bool PageIndex::isTaken(const char* attribute, std::string_view value, pugi::xml_node except) const
{
    // Any attribute other than "NameU" is looked up among Name values. A value counts as taken
    // only when a page other than except holds it, so a page can keep its own name.
    const NodesByText& map = std::string_view(attribute) == "NameU" ? m_byUniversalName : m_byLocalName;
    const auto found = map.find(std::string(value));
    if (found == map.end()) {
        return false;
    }
    return std::any_of(found->second.begin(), found->second.end(), [&](pugi::xml_node page) { return page != except; });
}

bool PageIndex::hasName(std::string_view name) const
{
    return static_cast<bool>(first(m_byName, name));
}

pugi::xml_node PageIndex::named(std::string_view name) const
{
    // The shown name is tried first, then NameU.
    const pugi::xml_node byName = first(m_byName, name);
    return byName ? byName : first(m_byUniversalName, name);
}

pugi::xml_node PageIndex::withId(std::string_view id) const
{
    return first(m_byId, id);
}

void PageIndex::added(pugi::xml_node page)
{
    // Every added page starts as foreground; a background page is then moved with kindChanged.
    // Names are indexed as the attributes stand at this call.
    m_foreground.push_back(page);
    rememberNames(page);
    insert(m_byId, page.attribute("ID").value(), page);
    m_nextId = std::max(m_nextId, page.attribute("ID").as_llong() + 1);
}

void PageIndex::forgetNames(pugi::xml_node page)
{
    if (pugi::xml_attribute name = page.attribute("Name")) {
        erase(m_byLocalName, name.value(), page);
    }
    if (pugi::xml_attribute universal = page.attribute("NameU")) {
        erase(m_byUniversalName, universal.value(), page);
    }
    erase(m_byName, pageName(page), page);
}

void PageIndex::rememberNames(pugi::xml_node page)
{
    if (pugi::xml_attribute name = page.attribute("Name")) {
        insert(m_byLocalName, name.value(), page);
    }
    if (pugi::xml_attribute universal = page.attribute("NameU")) {
        insert(m_byUniversalName, universal.value(), page);
    }
    insert(m_byName, pageName(page), page);
}

void PageIndex::kindChanged(pugi::xml_node page, bool isBackground)
{
    // isBackground is the new kind, so the page is taken from the other list; a page not found
    // there is only appended.
    std::vector<pugi::xml_node>& from = isBackground ? m_foreground : m_background;
    // A page changes kind just after it was added, as a rule: look from the end.
    const auto found = std::find(from.rbegin(), from.rend(), page);
    if (found != from.rend()) {
        // next(found).base() is the forward iterator to the same element found points at.
        from.erase(std::next(found).base());
    }
    (isBackground ? m_background : m_foreground).push_back(page);
}

void PageIndex::insert(NodesByText& map, std::string_view key, pugi::xml_node page)
{
    map[std::string(key)].push_back(page);
}

void PageIndex::erase(NodesByText& map, std::string_view key, pugi::xml_node page)
{
    const auto found = map.find(std::string(key));
    if (found == map.end()) {
        return;
    }
    // Removes every entry of that node under the key, and drops a key left with no pages.
    std::erase(found->second, page);
    if (found->second.empty()) {
        map.erase(found);
    }
}

pugi::xml_node PageIndex::first(const NodesByText& map, std::string_view key)
{
    const auto found = map.find(std::string(key));
    return found == map.end() || found->second.empty() ? pugi::xml_node() : found->second.front();
}

} // namespace vsdx
