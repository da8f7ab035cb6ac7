#pragma once

#include <memory>
#include <string>
#include <vector>

#include <pugixml.hpp>

namespace vsdx {

class Drawing;
struct PackedPart;

// A part a copied shape or master reaches through a relationship (image, embedded object ...).
struct ClipboardMedia
{
    std::string relationshipId;
    std::string relationshipType;
    std::string extension;
    std::string contentType;
    // The content as its source holds it compressed, when it does (a picture travels without being
    // inflated), else the bytes.
    std::shared_ptr<const PackedPart> packed;
    std::string bytes;
};

// A master the copied shapes are instances of, with its part and that part's media.
struct ClipboardMaster
{
    std::string id;
    pugi::xml_document element; // the Master element of masters.xml
    // The master part, shared with the drawing it came from: nothing changes a master part there.
    std::shared_ptr<const pugi::xml_document> part;
    std::vector<ClipboardMedia> media;
};

// Copied shapes with everything they reference, independent of the drawing they came from, so the
// source may be closed before the paste. The copied shapes stay in the source page's parsed part,
// which the clipboard shares, until something is about to change that page (detachClipboardFrom()):
// then they are copied. A join copies every page it takes in once and changes none of them after.
struct Clipboard
{
    // The copied top-level shapes, in drawing order.
    const std::vector<pugi::xml_node>& shapes() const { return m_shapes; }
    // Whether the shapes are still those of the page at page of drawing.
    bool sharesPage(const Drawing& drawing, pugi::xml_node page) const;
    // Shares the shapes of a page whose parsed part is source.
    void share(std::shared_ptr<const pugi::xml_document> source,
               const Drawing& drawing,
               pugi::xml_node page,
               std::vector<pugi::xml_node> shapes);
    // Copies the shapes, so they no longer depend on their page.
    void detach() const;

    std::string sourceFile;
    std::string sourcePage; // the universal name of the page the shapes came from
    std::string sourcePageLocal; // and its local name
    unsigned long long sourceDocument = 0; // which open document they came from (set by the caller)
    bool namesPages = false; // whether the shapes name pages (Pages[...] formulas, hyperlink addresses)
    pugi::xml_document connects; // a Connects element with the connections among them
    pugi::xml_document pageSheet; // the source page's sheet, print and size cells made local
    pugi::xml_document styles; // the source's StyleSheets
    pugi::xml_document faceNames; // the source's FaceNames
    pugi::xml_document colors; // the source's Colors
    std::vector<std::string> themes; // the source's theme parts, in relationship order
    pugi::xml_document comments; // a Comments element: comments on the shapes and on the page, their authors
    pugi::xml_document reviewers; // the source's Reviewer section, authors of old-style page comments
    std::vector<ClipboardMedia> media;
    std::vector<std::unique_ptr<ClipboardMaster>> masters;

private:
    mutable std::vector<pugi::xml_node> m_shapes;
    mutable std::shared_ptr<const pugi::xml_document> m_source; // while shared
    mutable const Drawing* m_sourceDrawing = nullptr;
    mutable pugi::xml_node m_sourcePage;
    mutable pugi::xml_document m_own; // a Shapes element holding them once detached
};

// Captures shapes (top-level Shape elements of page) of drawing. Throws visio::Error when a
// referenced part is missing.
std::shared_ptr<Clipboard> copyShapes(Drawing& drawing, pugi::xml_node page, const std::vector<pugi::xml_node>& shapes);

// Pastes clip onto page of drawing: masters, styles, fonts, colours, theme and media come along
// with document-scoped IDs remapped; an empty page takes the source page's sheet and layers.
// Returns the pasted top-level shapes.
std::vector<pugi::xml_node> pasteShapes(const Clipboard& clip, Drawing& drawing, pugi::xml_node page);

// The clipboard every engine instance in the process shares (the engine runs on one thread).
std::shared_ptr<const Clipboard>& processClipboard();

// Something is about to change the shapes of page (a Page element) of drawing: the clipboard, when it
// shares them, copies them first.
void detachClipboardFrom(const Drawing& drawing, pugi::xml_node page);

} // namespace vsdx
