#pragma once

#include <pugixml.hpp>

#include <set>
#include <string>

namespace vsdx {

class Drawing;

// Makes a paste onto a page all or nothing. Unless commit() is called, the destructor puts back
// what a paste changes on the page: its sheet, the shapes and connections it appended, the page's
// relationships it added and the comments it added to the document. What the paste brought into
// the document for the shapes (styles, masters, fonts, colours, media) may stay: nothing uses it.
class PasteTransaction
{
public:
    PasteTransaction(Drawing& drawing, pugi::xml_node page);
    ~PasteTransaction();
    PasteTransaction(const PasteTransaction&) = delete;
    PasteTransaction& operator=(const PasteTransaction&) = delete;

    void commit() { m_committed = true; }

private:
    void rollBack();

    Drawing& m_drawing;
    pugi::xml_node m_page;
    std::string m_pagePart;
    pugi::xml_document m_sheet; // the page sheet as it was, when it had one
    pugi::xml_node m_lastShape; // the last top-level shape before the paste (empty: none)
    pugi::xml_node m_lastConnect;
    pugi::xml_node m_lastComment;
    pugi::xml_node m_lastAuthor;
    bool m_hadShapes = false;
    bool m_hadConnects = false;
    std::set<std::string> m_relationships;
    bool m_committed = false;
};

} // namespace vsdx
