#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <pugixml.hpp>

namespace vsdx {

// A drawing's pages by position, name and ID, kept in step with its page list, so that no question
// about the pages walks all of them: a join's output grows by a few pages per appended file and is
// asked about its pages, by position and by name, for every page it takes in.
class PageIndex
{
public:
    // Indexes the Page elements of list (a Pages element, or an empty node).
    void build(pugi::xml_node list);

    // Foreground pages in order, then background pages in order.
    size_t count() const { return m_foreground.size() + m_background.size(); }
    pugi::xml_node at(size_t position) const;
    std::vector<pugi::xml_node> ordered() const;
    // The last foreground page, or an empty node.
    pugi::xml_node lastForeground() const;

    // Whether some page other than except has value in attribute ("Name" or "NameU").
    bool isTaken(const char* attribute, std::string_view value, pugi::xml_node except = {}) const;
    // Whether a page has name as its name (Name, or NameU when it has no Name).
    bool hasName(std::string_view name) const;
    // The first page named name, else the first whose NameU is name, else an empty node.
    pugi::xml_node named(std::string_view name) const;
    // The page with that ID, or an empty node.
    pugi::xml_node withId(std::string_view id) const;
    // One more than the largest page ID (0 without pages).
    long long nextId() const { return m_nextId; }

    // A page was added after the last foreground page.
    void added(pugi::xml_node page);
    // A page's Name and NameU are about to change: forgetNames() before, rememberNames() after.
    void forgetNames(pugi::xml_node page);
    void rememberNames(pugi::xml_node page);
    // A page became a background page, or a foreground page, and moved to the end of its kind.
    void kindChanged(pugi::xml_node page, bool isBackground);

private:
    using NodesByText = std::unordered_map<std::string, std::vector<pugi::xml_node>>;
    static void insert(NodesByText& map, std::string_view key, pugi::xml_node page);
    static void erase(NodesByText& map, std::string_view key, pugi::xml_node page);
    static pugi::xml_node first(const NodesByText& map, std::string_view key);

    std::vector<pugi::xml_node> m_foreground;
    std::vector<pugi::xml_node> m_background;
    NodesByText m_byLocalName; // Name attribute
    NodesByText m_byUniversalName; // NameU attribute
    NodesByText m_byName; // Name, or NameU without Name
    NodesByText m_byId;
    long long m_nextId = 0;
};

} // namespace vsdx
