#pragma once

#include <string>
#include <string_view>

namespace visio {

class Layers;
class Shape;
class Shapes;

// A page of a document. Owned by its document; valid until the document is closed or its
// application quits.
class Page
{
public:
    virtual ~Page() = default;

    // The page's name.
    virtual std::string name() const = 0;
    // Renames the page; references to it by name in the document (Pages[...] formulas, hyperlinks)
    // follow. Throws visio::Error when the name is empty or another page of the document has it.
    virtual void setName(std::string_view name) = 0;

    // -1 for a background page, 0 for a foreground page.
    virtual int background() const = 0;
    // Makes the page a background page (any non-zero value) or a foreground page (0). Throws
    // visio::Error when a foreground page still uses this page as its background and value is 0.
    virtual void setBackground(int value) = 0;

    // The name of the page's background page, "" when it has none.
    virtual std::string backPage() const = 0;
    // Sets the background page by name; "" removes it. Throws visio::Error when no background page of
    // the document has that name, or when it is the page itself.
    virtual void setBackPage(std::string_view name) = 0;

    // The page's own sheet (size, scale, print settings). Never throws.
    virtual Shape& pageSheet() = 0;
    // The page's top-level shapes. Never throws.
    virtual Shapes& shapes() = 0;
    // The page's layers. Never throws.
    virtual Layers& layers() = 0;

    // Pastes the clipboard onto the page. Shapes keep their coordinates. Throws visio::Error when
    // the clipboard is empty.
    virtual void paste() = 0;
    // As paste(); flags = visCopyPasteNoTranslate (1) keeps coordinates, 0 behaves as paste().
    // Throws visio::Error for any other flag or an empty clipboard.
    virtual void paste(int flags) = 0;
};

// The pages of a document: foreground pages in tab order, then background pages.
class Pages
{
public:
    virtual ~Pages() = default;

    // Number of pages.
    virtual int count() const = 0;
    // The page at a 1-based index. Throws visio::Error when index is outside 1..count().
    virtual Page& item(int index) = 0;
    // Whether a page of the document has name as its name (exact comparison). Never throws.
    virtual bool contains(std::string_view name) const = 0;
    // Appends a new, empty foreground page with a default name unique in the document and returns it.
    virtual Page& add() = 0;
};

} // namespace visio
