#pragma once

#include "visio/Visio.h"

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <pugixml.hpp>

namespace vsdx {

class Drawing;
class DocumentCache;
class DocumentImpl;
struct Clipboard;
class PageImpl;

// Finds the sheet or row element a cell lives in, creating it when create is set and it is missing
// (a page sheet is replaced by a paste, so its cells look it up each time).
using CellOwner = std::function<pugi::xml_node(bool create)>;

// A cell: where it lives, its XML name, and what it inherits from.
class CellImpl final : public visio::Cell
{
public:
    // page: the Page element the cell belongs to.
    CellImpl(DocumentImpl& document, CellOwner owner, std::string name, pugi::xml_node page);
    std::string formulaU() const override;
    void setFormulaU(std::string_view formula) override;

private:
    DocumentImpl& m_document;
    CellOwner m_owner;
    std::string m_name;
    pugi::xml_node m_page;
};

// A top-level shape, or (with an empty node) the sheet of its page.
class ShapeImpl final : public visio::Shape
{
public:
    ShapeImpl(DocumentImpl& document, pugi::xml_node node, PageImpl& page);
    int id() const override;
    std::string name() const override;
    visio::Cell& cellsSRC(int section, int row, int cell) override;

    // The shape's element; for a page sheet the current PageSheet element (created when asked to).
    pugi::xml_node node(bool create = false) const;
    PageImpl& page() const { return m_page; }

private:
    DocumentImpl& m_document;
    pugi::xml_node m_node;
    PageImpl& m_page;
    std::map<std::string, std::unique_ptr<CellImpl>> m_cells;
};

// A layer, found by its row index each time: a paste onto an empty page replaces the page's sheet.
class LayerImpl final : public visio::Layer
{
public:
    LayerImpl(DocumentImpl& document, PageImpl& page, std::string index);
    std::string name() const override;
    visio::Cell& cellsC(int column) override;
    pugi::xml_node row() const;

private:
    DocumentImpl& m_document;
    PageImpl& m_page;
    std::string m_index;
    std::map<std::string, std::unique_ptr<CellImpl>> m_cells;
};

class ShapesImpl final : public visio::Shapes
{
public:
    explicit ShapesImpl(PageImpl& page)
        : m_page(page)
    {
    }
    int count() const override;
    visio::Shape& item(int index) override;

private:
    PageImpl& m_page;
};

class LayersImpl final : public visio::Layers
{
public:
    explicit LayersImpl(PageImpl& page)
        : m_page(page)
    {
    }
    int count() const override;
    visio::Layer& item(int index) override;

private:
    PageImpl& m_page;
};

class PageImpl final : public visio::Page
{
public:
    PageImpl(DocumentImpl& document, pugi::xml_node element);
    std::string name() const override;
    void setName(std::string_view name) override;
    int background() const override;
    void setBackground(int value) override;
    std::string backPage() const override;
    void setBackPage(std::string_view name) override;
    visio::Shape& pageSheet() override;
    visio::Shapes& shapes() override { return m_shapes; }
    visio::Layers& layers() override { return m_layers; }
    void paste() override;
    void paste(int flags) override;

    DocumentImpl& document() const { return m_document; }
    pugi::xml_node element() const { return m_element; }
    const std::vector<pugi::xml_node>& shapeNodes() const;
    std::vector<pugi::xml_node> layerRows() const;
    ShapeImpl& shapeFor(pugi::xml_node node);
    LayerImpl& layerFor(pugi::xml_node row);
    // Lets go of the handles given out for the page's shapes, calling pause after each.
    void releaseShapeHandles(const std::function<void()>& pause);

private:
    DocumentImpl& m_document;
    pugi::xml_node m_element;
    ShapesImpl m_shapes{*this};
    LayersImpl m_layers{*this};
    std::unique_ptr<ShapeImpl> m_pageSheet;
    std::unordered_map<const void*, std::unique_ptr<ShapeImpl>> m_shapeHandles;
    // The top-level shapes, read once: the join asks for each by index. Only paste() changes them.
    mutable std::vector<pugi::xml_node> m_shapeNodes;
    mutable bool m_hasShapeNodes = false;
    std::map<std::string, std::unique_ptr<LayerImpl>> m_layerHandles;
};

class WindowImpl final : public visio::Window, public visio::Selection
{
public:
    explicit WindowImpl(DocumentImpl& document)
        : m_document(document)
    {
    }
    visio::Page& page() override;
    void setPage(visio::Page& page) override;
    void select(visio::Shape& shape, int flags) override;
    visio::Selection& selection() override { return *this; }
    void deselectAll() override;

    int count() const override { return static_cast<int>(m_selected.size()); }
    void copy(int flags) override;
    void ungroup() override { }
    int itemStatus(int index) const override;

private:
    DocumentImpl& m_document;
    PageImpl* m_page = nullptr;
    std::vector<ShapeImpl*> m_selected;
    std::unordered_set<const void*> m_selectedNodes; // their elements, for look-ups
};

class ApplicationImpl;

class DocumentImpl final : public visio::Document, public visio::Pages
{
public:
    // heldKey: the file's key in the engine's DocumentCache when drawing came from there, else "".
    DocumentImpl(ApplicationImpl& application, std::shared_ptr<Drawing> drawing, std::string path, std::string heldKey);
    ~DocumentImpl() override;

    std::string fullName() const override { return m_path; }
    visio::Pages& pages() override { return *this; }
    std::vector<std::string> repairs() const override;
    std::vector<std::string> masterNames() const override;
    std::vector<std::string> styleNames() const override;
    void save() override;
    void saveAs(std::string_view path) override;
    void close() override;

    int count() const override;
    visio::Page& item(int index) override;
    bool contains(std::string_view name) const override;
    visio::Page& add() override;

    Drawing& drawing() { return *m_drawing; }
    WindowImpl& window() { return m_window; }
    PageImpl& pageFor(pugi::xml_node element);
    // Called before every change to the drawing: the engine keeps a run's last save of the file
    // safe from changes that may yet be discarded (DocumentCache::beforeEdit).
    void beginEdit();
    bool isModified() const { return m_modified; }
    // Lets go of every handle given out, a few at a time with the run kept alive in between: a page
    // of a hundred thousand shapes has as many handles, and freeing them at once holds up a window.
    void releaseHandles();
    // Whether the drawing is one the engine's run holds for its file.
    bool isHeld() const;
    // Identifies this open document in what it copies to the clipboard.
    unsigned long long serial() const { return m_serial; }

    // Records that an empty page received shapes copied from another document's page: their
    // formulas and hyperlinks name pages as that document did until the page is resolved.
    void notePaste(pugi::xml_node page, const Clipboard& clip);
    bool isUnresolved(pugi::xml_node page) const;
    // Renames, in every page pasted since the last save, references to the source's page names to
    // the names the copies of those pages have here; called before each save.
    void resolvePastedReferences();

private:
    struct Origin
    {
        pugi::xml_node page;
        unsigned long long sourceDocument;
        std::string sourcePage;
        std::string sourcePageLocal;
    };

    // Saves the drawing to path: during a run into the engine's cache, otherwise to the file.
    void saveTo(const std::string& path);

    ApplicationImpl& m_application;
    std::shared_ptr<Drawing> m_drawing;
    std::string m_path;
    std::string m_heldKey;
    unsigned long long m_heldRun = 0;
    bool m_modified = false;
    unsigned long long m_serial;
    std::map<const void*, Origin> m_origins; // every page pasted onto while open
    std::vector<const void*> m_pasteOrder; // m_origins' keys in the order the pages were first pasted onto
    std::set<const void*> m_unresolved; // those pasted onto since the last save
    std::unordered_map<const void*, std::unique_ptr<PageImpl>> m_pageHandles;
    WindowImpl m_window{*this};
};

class ApplicationImpl final : public visio::Application, public visio::Documents
{
public:
    explicit ApplicationImpl(std::shared_ptr<DocumentCache> documents);
    ~ApplicationImpl() override;

    bool isVisible() const override { return m_visible; }
    void setVisible(bool visible) override { m_visible = visible; }
    int alertResponse() const override { return m_alertResponse; }
    void setAlertResponse(int response) override;
    visio::Documents& documents() override;
    visio::Document& activeDocument() override;
    visio::Window& activeWindow() override;
    std::string version() const override { return "16.0"; }
    std::string name() const override { return "Microsoft Visio"; }
    void quit() override;

    int count() const override { return static_cast<int>(m_documents.size()); }
    visio::Document& open(std::string_view path) override;

    // Closes and destroys document (called by DocumentImpl::close()).
    void closeDocument(DocumentImpl& document);
    DocumentCache& documentCache() { return *m_documentCache; }

private:
    std::shared_ptr<DocumentCache> m_documentCache;
    bool m_visible = false;
    bool m_hasQuit = false;
    int m_alertResponse = visio::AlertResponseNone;
    std::vector<std::unique_ptr<DocumentImpl>> m_documents;
};

} // namespace vsdx
