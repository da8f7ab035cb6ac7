/*
 * Snapshots a page before a paste and, unless commit() is called, undoes the paste in the
 * destructor. The constructor records the page sheet as a copy, the last existing shape, connect,
 * comment and author nodes, and the page's relationship IDs. It must run before the paste touches
 * the page. rollBack() then removes every child appended after those recorded nodes, restores the
 * sheet copy and drops relationships whose IDs were not recorded.
 */
#include "vsdx/paste/PasteTransaction.h"

#include "vsdx/drawing/Drawing.h"

namespace vsdx {

namespace {

// Removes every child of parent after the child after (all of them when after is empty).
void removeAfter(pugi::xml_node parent, pugi::xml_node after)
{
    // An empty after starts from the first child, so every child of parent is removed.
    pugi::xml_node next = after ? after.next_sibling() : parent.first_child();
    while (next) {
        const pugi::xml_node doomed = next;
        // The sibling is read before the removal, because it can no longer be reached from the
        // removed node.
        next = next.next_sibling();
        parent.remove_child(doomed);
    }
}

} // namespace

PasteTransaction::PasteTransaction(Drawing& drawing, pugi::xml_node page)
    : m_drawing(drawing)
    , m_page(page)
    , m_pagePart(drawing.pagePart(page))
{
    if (const pugi::xml_node sheet = page.child("PageSheet")) {
        m_sheet.append_copy(sheet);
    }
    const pugi::xml_node contents = drawing.pageContents(page);
    // Whether each container existed decides whether rollBack() deletes the whole container or
    // only what was appended to it.
    m_hadShapes = static_cast<bool>(contents.child("Shapes"));
    m_hadConnects = static_cast<bool>(contents.child("Connects"));
    m_lastShape = contents.child("Shapes").last_child();
    m_lastConnect = contents.child("Connects").last_child();
    if (const pugi::xml_node comments = drawing.commentsList(false)) {
        m_lastComment = comments.child("CommentList").last_child();
        m_lastAuthor = comments.child("AuthorList").last_child();
    }
    // Only the IDs are kept; any relationship of the page whose ID is not in this set counts as
    // added by the paste.
    for (const Relationship& relationship : drawing.package().relationships(m_pagePart)) {
        m_relationships.insert(relationship.id);
    }
}

PasteTransaction::~PasteTransaction()
{
    if (m_committed) {
        return;
    }
    try {
        rollBack();
    } catch (...) {
        // Putting back what a failed paste did reads only parts already parsed; should it fail all
        // the same, the paste's own failure is what the caller hears about.
    }
}

void PasteTransaction::rollBack()
{
    pugi::xml_node contents = m_drawing.pageContents(m_page);
    if (pugi::xml_node shapes = contents.child("Shapes")) {
        removeAfter(shapes, m_lastShape);
        // A Shapes element the paste created had no recorded last shape, so removeAfter() has
        // already emptied it before it is removed.
        if (!m_hadShapes) {
            contents.remove_child(shapes);
        }
    }
    if (pugi::xml_node connects = contents.child("Connects")) {
        removeAfter(connects, m_lastConnect);
        if (!m_hadConnects) {
            contents.remove_child(connects);
        }
    }
    // Any sheet is removed, and the saved one is put back as the page's first child; a page that
    // had none ends with none.
    if (const pugi::xml_node sheet = m_page.child("PageSheet")) {
        m_page.remove_child(sheet);
    }
    if (const pugi::xml_node sheet = m_sheet.first_child()) {
        m_page.prepend_copy(sheet);
    }
    if (const pugi::xml_node comments = m_drawing.commentsList(false)) {
        removeAfter(comments.child("CommentList"), m_lastComment);
        removeAfter(comments.child("AuthorList"), m_lastAuthor);
    }
    // IDs are gathered first and removed afterwards, so the relationship list is not changed while
    // it is being iterated.
    std::set<std::string> added;
    for (const Relationship& relationship : m_drawing.package().relationships(m_pagePart)) {
        if (!m_relationships.count(relationship.id)) {
            added.insert(relationship.id);
        }
    }
    for (const std::string& id : added) {
        m_drawing.package().removeRelationship(m_pagePart, id);
    }
}

} // namespace vsdx
