#pragma once

namespace visio {

class Page;
class Shape;

// The shapes selected in a window.
class Selection
{
public:
    virtual ~Selection() = default;

    // Number of selected shapes.
    virtual int count() const = 0;
    // Copies the selected shapes, with everything they reference and their page's settings, to the
    // process-wide clipboard that every application instance shares; flags = visCopyPasteNoTranslate
    // (1) or 0. With nothing selected it copies the page's settings alone, so a paste of an empty
    // page never brings back what an earlier copy left. Throws visio::Error for another flag.
    virtual void copy(int flags) = 0;
    // Ungroups the selected groups. The engine keeps groups as they are (a joined page keeps the
    // groups of its source), so this changes nothing. Never throws.
    virtual void ungroup() = 0;
    // Status of the selected shape at a 1-based index: 0 for a shape selected at the top level (the
    // engine never reports 2, which would ask for an ungroup). Throws visio::Error outside 1..count().
    virtual int itemStatus(int index) const = 0;
};

// The window that shows an open document. Owned by its application; valid until its document is
// closed or the application quits.
class Window
{
public:
    virtual ~Window() = default;

    // The page the window shows.
    virtual Page& page() = 0;
    // Shows a page of the window's document; empties the selection. Throws visio::Error when the page
    // belongs to another document.
    virtual void setPage(Page& page) = 0;
    // Adds a top-level shape of the shown page to the selection (flags = visSelect, 2). Throws
    // visio::Error when the shape is not on the shown page or flags is not visSelect.
    virtual void select(Shape& shape, int flags) = 0;
    // The current selection; valid until the window is invalidated.
    virtual Selection& selection() = 0;
    // Empties the selection. Never throws.
    virtual void deselectAll() = 0;
};

} // namespace visio
