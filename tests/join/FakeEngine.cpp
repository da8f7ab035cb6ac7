/*
 * Models a drawing application in memory behind the visio interfaces. Engine keeps drawings by
 * path in files, and during a run in held; an Application opens one into a Document that copies
 * its pages into Page, Shape, Layer and Cell objects, and edits stay in those copies until write
 * stores a snapshot back in the engine. Most members first pass through Engine::call, which logs
 * an entry, tells onCall and may throw a failure armed with failOn, so tests can read the order of
 * calls and make any of them fail. Copy and paste go through the engine's clipboard, which carries
 * shape data plus the source document's master and style names. Shapes and cells hold references
 * into page-owned data, so that data lives in containers whose elements do not move.
 */
#include "FakeEngine.h"

#include <algorithm>
#include <cstdlib>
#include <deque>

namespace fake {
namespace {

class Document;
class Page;

// Reads and writes a formula string owned by a ShapeData cell map or by a page's layer-lock list,
// without copying it, so edits land straight in the data a later snapshot reads. Both accessors
// log through the engine first, so an armed failure throws before the formula is read or changed.
class Cell : public visio::Cell
{
public:
    Cell(Engine& engine, const Document& document, std::string& formula)
        : m_engine(engine)
        , m_document(document)
        , m_formula(formula)
    {
    }
    std::string formulaU() const override;
    void setFormulaU(std::string_view formula) override;

private:
    Engine& m_engine;
    const Document& m_document;
    std::string& m_formula;
};

// A handle over ShapeData kept by its Page; id is the 1-based position the handle was made at, and
// 0 for the page sheet.
class Shape : public visio::Shape
{
public:
    Shape(Engine& engine, const Document& document, Page& page, ShapeData& data, int id)
        : m_engine(engine)
        , m_document(document)
        , m_page(page)
        , m_data(data)
        , m_id(id)
    {
    }
    int id() const override { return m_id; }
    std::string name() const override { return m_data.label; }
    visio::Cell& cellsSRC(int section, int row, int cell) override
    {
        // Cell handles are made on first use and cached per key. m_data.cells[...] creates an
        // empty formula for a key never set, so reading an unknown cell yields an empty string
        // rather than an error; std::map keeps that string in place as other keys are added.
        auto& slot = m_cells[{section, row, cell}];
        if (!slot)
            slot = std::make_unique<Cell>(m_engine, m_document, m_data.cells[{section, row, cell}]);
        return *slot;
    }
    Page& page() const { return m_page; }
    const ShapeData& data() const { return m_data; }

private:
    Engine& m_engine;
    const Document& m_document;
    Page& m_page;
    ShapeData& m_data;
    int m_id;
    std::map<CellKey, std::unique_ptr<Cell>> m_cells;
};

// Exposes only the lock cell, bound to one string of the page's layerLocks; setting it to "1"
// makes hasLockedLayer true for the whole page.
class Layer : public visio::Layer
{
public:
    Layer(Engine& engine, const Document& document, std::string& lock)
        : m_cell(engine, document, lock)
    {
    }
    std::string name() const override { return "Layer"; }
    visio::Cell& cellsC(int column) override
    {
        // Any column but the lock throws, so reading other layer cells fails here.
        if (column != visio::visLayerLock)
            throw visio::Error("unknown layer column");
        return m_cell;
    }

private:
    Cell m_cell;
};

class ShapesView : public visio::Shapes
{
public:
    // A live view over the page's handle list, so shapes pasted or ungrouped later show up through
    // the same view. Indexes are 1-based: item(1) is the first handle and item(0) throws.
    ShapesView(Engine& engine, const Document& document, std::vector<std::unique_ptr<Shape>>& shapes)
        : m_engine(engine)
        , m_document(document)
        , m_shapes(shapes)
    {
    }
    int count() const override;
    visio::Shape& item(int index) override
    {
        if (index < 1 || index > static_cast<int>(m_shapes.size()))
            throw visio::Error("no shape at that index");
        return *m_shapes[index - 1];
    }

private:
    Engine& m_engine;
    const Document& m_document;
    std::vector<std::unique_ptr<Shape>>& m_shapes;
};

class LayersView : public visio::Layers
{
public:
    explicit LayersView(std::vector<std::unique_ptr<Layer>>& layers)
        : m_layers(layers)
    {
    }
    // Unlike Shapes.count, this count is not logged and cannot be made to fail.
    int count() const override { return static_cast<int>(m_layers.size()); }
    visio::Layer& item(int index) override
    {
        if (index < 1 || index > count())
            throw visio::Error("no layer at that index");
        return *m_layers[index - 1];
    }

private:
    std::vector<std::unique_ptr<Layer>>& m_layers;
};

// Page data is split three ways: m_data for name, background, back page and layer locks,
// m_shapeData for the shapes, m_sheetData for the page sheet's cells; snapshot joins them back
// into one PageData.
class Page : public visio::Page
{
public:
    Page(Engine& engine, Document& document, PageData data);

    std::string name() const override { return m_data.name; }
    void setName(std::string_view name) override;
    int background() const override;
    void setBackground(int value) override;
    std::string backPage() const override { return m_data.backPage; }
    void setBackPage(std::string_view name) override;
    visio::Shape& pageSheet() override { return m_sheet; }
    visio::Shapes& shapes() override { return m_shapesView; }
    visio::Layers& layers() override { return m_layersView; }
    void paste() override;
    void paste(int flags) override;

    bool isBackground() const { return m_data.background != 0; }
    bool hasLockedLayer() const;
    // Puts the members of the selected groups in their place; the selection then holds the members.
    void ungroup(std::vector<Shape*>& selection);
    PageData snapshot() const;

private:
    void addShapeHandle(ShapeData& data);
    void pasteClipboard(bool keepCoordinates);

    Engine& m_engine;
    Document& m_document;
    PageData m_data;
    // A deque because Shape handles keep references into it and emplace_back leaves existing
    // elements in place; a growing vector would move them.
    std::deque<ShapeData> m_shapeData;
    std::vector<std::unique_ptr<Shape>> m_shapes;
    std::vector<std::unique_ptr<Layer>> m_layers;
    // A copy of the sheet cells: edits through pageSheet land here, not in m_data.sheetCells,
    // until snapshot copies them back.
    ShapeData m_sheetData;
    Shape m_sheet;
    ShapesView m_shapesView;
    LayersView m_layersView;
};

class Selection : public visio::Selection
{
public:
    explicit Selection(Engine& engine, const Document& document)
        : m_engine(engine)
        , m_document(document)
    {
    }
    int count() const override { return static_cast<int>(shapes.size()); }
    void copy(int flags) override;
    void ungroup() override;
    int itemStatus(int index) const override;
    std::vector<Shape*> shapes;

private:
    Engine& m_engine;
    const Document& m_document;
};

class Window : public visio::Window
{
public:
    Window(Engine& engine, const Document& document)
        : m_engine(engine)
        , m_document(document)
        , m_selection(engine, document)
    {
    }
    visio::Page& page() override;
    void setPage(visio::Page& page) override;
    void select(visio::Shape& shape, int flags) override;
    visio::Selection& selection() override { return m_selection; }
    void deselectAll() override;

private:
    Engine& m_engine;
    const Document& m_document;
    Page* m_page = nullptr;
    Selection m_selection;
};

class Application;

class Document : public visio::Document, public visio::Pages
{
public:
    Document(Engine& engine, Application& application, std::string path, const Drawing& drawing);

    std::string fullName() const override { return m_path; }
    visio::Pages& pages() override { return *this; }
    std::vector<std::string> repairs() const override { return m_repairs; }
    std::vector<std::string> masterNames() const override { return m_names.masters; }
    std::vector<std::string> styleNames() const override { return m_names.styles; }
    void save() override;
    void saveAs(std::string_view path) override;
    void close() override;

    int count() const override { return static_cast<int>(m_pages.size()); }
    visio::Page& item(int index) override;
    bool contains(std::string_view name) const override;
    visio::Page& add() override;

    Window& window() { return m_window; }
    // The masters and styles (pages aside).
    Drawing& names() { return m_names; }
    const Drawing& names() const { return m_names; }
    // Writes unsaved edits, as quitting under the answer Yes does.
    void flush() { write(m_path); }
    bool hasPageNamed(std::string_view name, const Page* except) const;

private:
    void write(const std::string& path);

    Engine& m_engine;
    Application& m_application;
    std::string m_path;
    std::vector<std::unique_ptr<Page>> m_pages;
    std::vector<std::string> m_repairs;
    Drawing m_names;
    Window m_window;
};

class Application : public visio::Application, public visio::Documents
{
public:
    explicit Application(Engine& engine)
        : m_engine(engine)
    {
        // instancesAlive counts applications not yet quit, instancesStarted those created;
        // getActive takes its own back out of the latter.
        ++m_engine.instancesAlive;
        ++m_engine.instancesStarted;
    }
    // Destruction quits without the logged call or any write, so an application dropped without
    // quit leaves the files untouched.
    ~Application() override { quitQuietly(); }

    bool isVisible() const override { return m_visible; }
    void setVisible(bool visible) override
    {
        m_engine.call("Application.setVisible", currentPath());
        m_visible = visible;
    }
    int alertResponse() const override { return m_alertResponse; }
    void setAlertResponse(int response) override
    {
        m_engine.call("Application.setAlertResponse", currentPath(), std::to_string(response));
        m_alertResponse = response;
    }
    visio::Documents& documents() override { return *this; }
    visio::Document& activeDocument() override
    {
        if (!m_document)
            throw visio::Error("no document is open");
        return *m_document;
    }
    visio::Window& activeWindow() override
    {
        if (!m_document)
            throw visio::Error("no document is open");
        return m_document->window();
    }
    std::string version() const override
    {
        m_engine.call("Application.version", currentPath());
        return m_engine.version;
    }
    std::string name() const override { return "Microsoft Visio"; }
    void quit() override
    {
        m_engine.call("Application.quit", currentPath());
        // The logged call comes first, so a failure armed on Application.quit throws before any
        // flush and leaves the application alive until it is destroyed.
        if (m_document && m_alertResponse == visio::AlertResponseYes)
            m_document->flush();
        quitQuietly();
    }

    int count() const override { return m_document ? 1 : 0; }
    visio::Document& open(std::string_view path) override
    {
        const std::string file(path);
        m_engine.call("Documents.open", file);
        // Files listed as unreadable throw with their stored reason before any lookup.
        if (const auto reason = m_engine.unreadable.find(file); reason != m_engine.unreadable.end())
            throw visio::Error(reason->second);
        // During a run a saved drawing is kept by the engine, and opening its file gives it back.
        auto found = m_engine.held.find(file);
        if (found == m_engine.held.end())
            found = m_engine.files.find(file);
        if (found == m_engine.files.end())
            throw visio::Error("the file does not exist");
        // A new open replaces any previous document without writing it.
        m_document = std::make_unique<Document>(m_engine, *this, file, found->second);
        return *m_document;
    }

    void closeDocument() { m_document.reset(); }
    // The path of the open document, or of the last one when it has been closed.
    std::string currentPath() const
    {
        // Caching the path lets calls made after a close still log the document they concern.
        if (m_document)
            m_lastPath = m_document->fullName();
        return m_lastPath;
    }

private:
    void quitQuietly()
    {
        // m_alive makes quitting idempotent: quit followed by destruction lowers instancesAlive
        // once.
        if (m_alive) {
            m_alive = false;
            m_document.reset();
            --m_engine.instancesAlive;
        }
    }

    Engine& m_engine;
    bool m_visible = true;
    bool m_alive = true;
    int m_alertResponse = 0;
    std::unique_ptr<Document> m_document;
    mutable std::string m_lastPath;
};

// ---- Cell

std::string Cell::formulaU() const
{
    m_engine.call("Cell.formulaU", m_document.fullName());
    return m_formula;
}

void Cell::setFormulaU(std::string_view formula)
{
    m_engine.call("Cell.setFormulaU", m_document.fullName(), std::string(formula));
    m_formula = formula;
}

// ---- Page

Page::Page(Engine& engine, Document& document, PageData data)
    : m_engine(engine)
    , m_document(document)
    , m_data(std::move(data))
    , m_sheetData{"sheet", m_data.sheetCells, {}, 0}
    , m_sheet(engine, document, *this, m_sheetData, 0)
    , m_shapesView(engine, document, m_shapes)
    , m_layersView(m_layers)
{
    // Shapes are copied into m_shapeData and get ids 1..n in order; m_data.shapes is left as given
    // and only replaced in snapshot.
    for (ShapeData& shape : m_data.shapes)
        addShapeHandle(m_shapeData.emplace_back(shape));
    // Each layer's cell refers to a string in m_data.layerLocks, which is not resized after this,
    // so the references stay valid.
    for (std::string& lock : m_data.layerLocks)
        m_layers.push_back(std::make_unique<Layer>(engine, document, lock));
}

void Page::addShapeHandle(ShapeData& data)
{
    // The id is the number of handles before it plus one, so ids follow positions: the third shape
    // gets 3.
    m_shapes.push_back(
        std::make_unique<Shape>(m_engine, m_document, *this, data, static_cast<int>(m_shapes.size()) + 1));
}

void Page::setName(std::string_view name)
{
    // Logged before the check, so a rejected name still shows in the log. Renaming a page to its
    // own current name passes, since the page itself is excepted from the lookup.
    m_engine.call("Page.setName", m_document.fullName(), std::string(name));
    if (name.empty() || m_document.hasPageNamed(name, this))
        throw visio::Error("the page name is empty or taken");
    m_data.name = name;
}

int Page::background() const
{
    m_engine.call("Page.background", m_document.fullName());
    return m_data.background;
}

void Page::setBackground(int value)
{
    m_engine.call("Page.setBackground", m_document.fullName(), std::to_string(value));
    // Any non-zero value is stored as -1 and zero as 0: setBackground(1) reads back as -1, which
    // isBackground counts as background.
    m_data.background = value ? -1 : 0;
}

void Page::setBackPage(std::string_view name)
{
    m_engine.call("Page.setBackPage", m_document.fullName(), m_data.name + "->" + std::string(name));
    // An empty name clears the back page; any other must name a page of this document, the page
    // itself included.
    if (!name.empty() && !m_document.hasPageNamed(name, nullptr))
        throw visio::Error("no background page has that name");
    m_data.backPage = name;
}

void Page::paste()
{
    m_engine.call("Page.paste", m_document.fullName());
    pasteClipboard(false);
}

void Page::paste(int flags)
{
    m_engine.call("Page.paste", m_document.fullName(), std::to_string(flags));
    // The run's keep-alive callback fires on each flagged paste, before the version check.
    m_engine.keepAlive();
    // The version string is read as a number: "11.0" gives 11 and throws, "12.0" passes, and a
    // string with no leading number reads as 0 and throws.
    if (std::strtod(m_engine.version.c_str(), nullptr) < 12)
        throw visio::Error("Paste takes no argument before version 12");
    // Only the no-translate flag keeps the copied PinX; any other flag centres the shapes as
    // paste() does.
    pasteClipboard(flags == visio::visCopyPasteNoTranslate);
}

void Page::pasteClipboard(bool keepCoordinates)
{
    // A clipboard filled from an empty selection passes and adds no shapes; only one never filled,
    // or emptied by emptyClipboard, throws.
    if (!m_engine.clipboard)
        throw visio::Error("the clipboard is empty");
    // Each shape is copied by value, so the clipboard stays intact for the next paste.
    for (ShapeData shape : *m_engine.clipboard) {
        if (!keepCoordinates)
            shape.cells[PinX] = PastedInTheMiddle;
        addShapeHandle(m_shapeData.emplace_back(std::move(shape)));
    }
    // Merges copied master or style names into this document: a new name is added; a name already
    // here is added under its renamedOnPaste form only when one is listed and not yet present.
    // Example: names {A}, incoming {A, B}, renamedOnPaste {A -> A.2} give {A, A.2, B}; pasting the
    // same again adds nothing.
    const auto bring = [this](const std::vector<std::string>& incoming, std::vector<std::string>& names) {
        const auto has = [&](const std::string& name) {
            return std::find(names.begin(), names.end(), name) != names.end();
        };
        for (const std::string& name : incoming) {
            const auto renamed = m_engine.renamedOnPaste.find(name);
            if (!has(name))
                names.push_back(name);
            else if (renamed != m_engine.renamedOnPaste.end() && !has(renamed->second))
                names.push_back(renamed->second);
        }
    };
    bring(m_engine.clipboardDrawing.masters, m_document.names().masters);
    bring(m_engine.clipboardDrawing.styles, m_document.names().styles);
}

bool Page::hasLockedLayer() const
{
    // Any layer locked at "1" marks the page as locked, and Window::select then refuses every
    // shape on it.
    return std::find(m_data.layerLocks.begin(), m_data.layerLocks.end(), "1") != m_data.layerLocks.end();
}

// Example: shapes [A, G{m1, m2}, B] with G and B selected become [A, m1, m2, B] with m1, m2 and B
// selected; a selected shape without members stays where it was.
void Page::ungroup(std::vector<Shape*>& selection)
{
    // Data is copied out first because the members and kept shapes live in m_shapeData, which is
    // cleared below.
    std::vector<ShapeData> shapes;
    std::vector<size_t> selected;
    for (const auto& handle : m_shapes) {
        const bool isSelected = std::find(selection.begin(), selection.end(), handle.get()) != selection.end();
        const std::vector<ShapeData>& members = handle->data().members;
        if (isSelected && !members.empty()) {
            for (const ShapeData& member : members) {
                selected.push_back(shapes.size());
                shapes.push_back(member);
            }
            continue;
        }
        if (isSelected)
            selected.push_back(shapes.size());
        shapes.push_back(handle->data());
    }
    // Handles go before their data so none refers to a removed ShapeData. Every handle is then
    // made anew, so ids are renumbered by position (m1 above gets 2) and cached cell handles are
    // dropped.
    m_shapes.clear();
    m_shapeData.clear();
    for (ShapeData& shape : shapes)
        addShapeHandle(m_shapeData.emplace_back(std::move(shape)));
    selection.clear();
    // selected holds positions in the rebuilt list, so the selection points at the new handles.
    for (const size_t index : selected)
        selection.push_back(m_shapes[index].get());
}

int ShapesView::count() const
{
    m_engine.call("Shapes.count", m_document.fullName());
    return static_cast<int>(m_shapes.size());
}

PageData Page::snapshot() const
{
    // Starts from m_data for name, background, back page and layer locks, then swaps in the live
    // shapes and sheet cells.
    PageData data = m_data;
    data.shapes.assign(m_shapeData.begin(), m_shapeData.end());
    data.sheetCells = m_sheetData.cells;
    return data;
}

// ---- Selection and window

void Selection::copy(int flags)
{
    m_engine.call("Selection.copy", m_document.fullName(), std::to_string(flags));
    // emplace replaces whatever the clipboard held with an empty list, so each copy starts fresh
    // and a copy of no shapes still leaves a clipboard that pastes nothing.
    m_engine.clipboard.emplace();
    for (const Shape* shape : shapes)
        m_engine.clipboard->push_back(shape->data());
    // The source document's names travel with the shapes, for pasteClipboard to merge into the
    // target document.
    m_engine.clipboardDrawing.masters = m_document.names().masters;
    m_engine.clipboardDrawing.styles = m_document.names().styles;
}

void Selection::ungroup()
{
    m_engine.call("Selection.ungroup", m_document.fullName());
    // The page is taken from the first selected shape; with nothing selected only the logged call
    // happens.
    if (!shapes.empty())
        shapes.front()->page().ungroup(shapes);
}

int Selection::itemStatus(int index) const
{
    m_engine.call("Selection.itemStatus", m_document.fullName());
    if (index < 1 || index > count())
        throw visio::Error("no selected shape at that index");
    return shapes[static_cast<size_t>(index - 1)]->data().itemStatus;
}

visio::Page& Window::page()
{
    // Throws until setPage has run on this window.
    if (!m_page)
        throw visio::Error("no page is shown");
    return *m_page;
}

void Window::setPage(visio::Page& page)
{
    m_engine.call("Window.setPage", m_document.fullName(), page.name());
    // Only this engine's pages can be shown: another visio::Page makes the reference dynamic_cast
    // throw std::bad_cast. Showing a page empties the selection.
    m_page = &dynamic_cast<Page&>(page);
    m_selection.shapes.clear();
}

void Window::select(visio::Shape& shape, int flags)
{
    m_engine.call("Window.select", m_document.fullName());
    auto& own = dynamic_cast<Shape&>(shape);
    // Only the plain select flag is accepted, and only for a shape on the shown page; with no page
    // shown this fails too, since a shape's page is never null.
    if (flags != visio::visSelect || &own.page() != m_page)
        throw visio::Error("the shape is not on the shown page");
    if (m_page->hasLockedLayer())
        throw visio::Error("a shape on a locked layer cannot be selected");
    // Selecting a shape twice keeps one entry.
    if (std::find(m_selection.shapes.begin(), m_selection.shapes.end(), &own) == m_selection.shapes.end())
        m_selection.shapes.push_back(&own);
}

void Window::deselectAll()
{
    m_engine.call("Window.deselectAll", m_document.fullName());
    m_selection.shapes.clear();
}

// ---- Document

Document::Document(Engine& engine, Application& application, std::string path, const Drawing& drawing)
    : m_engine(engine)
    , m_application(application)
    , m_path(std::move(path))
    , m_repairs(drawing.repairs)
    , m_window(engine, *this)
{
    // Pages, repairs and names are copied from the engine's drawing, so edits stay in this
    // document until write.
    for (const PageData& data : drawing.pages)
        m_pages.push_back(std::make_unique<Page>(engine, *this, data));
    m_names.masters = drawing.masters;
    m_names.styles = drawing.styles;
}

void Document::write(const std::string& path)
{
    // A path listed as unwritable throws before anything is stored, leaving both maps as they
    // were.
    if (std::find(m_engine.unwritable.begin(), m_engine.unwritable.end(), path) != m_engine.unwritable.end())
        throw visio::Error("cannot write " + path + ": permission denied");
    // m_names carries the masters and styles, and pages are added in stored order, backgrounds not
    // moved to the end.
    Drawing drawing = m_names;
    for (const auto& page : m_pages)
        drawing.pages.push_back(page->snapshot());
    (m_engine.running ? m_engine.held : m_engine.files)[path] = drawing;
}

void Document::save()
{
    m_engine.call("Document.save", m_path);
    write(m_path);
}

void Document::saveAs(std::string_view path)
{
    m_engine.call("Document.saveAs", m_path, std::string(path));
    write(std::string(path));
    // m_path changes only after write succeeds, so a failed saveAs leaves the document under its
    // old path.
    m_path = path;
}

void Document::close()
{
    m_engine.call("Document.close", m_path);
    // Unsaved edits are written only under the Yes alert response; otherwise they are dropped.
    if (m_application.alertResponse() == visio::AlertResponseYes)
        write(m_path);
    // closeDocument destroys this Document, so nothing may touch its members after it.
    m_application.closeDocument();
}

visio::Page& Document::item(int index)
{
    m_engine.call("Pages.item", m_path);
    // Foreground pages in the order added, then background pages.
    std::vector<Page*> ordered;
    for (const auto& page : m_pages)
        ordered.push_back(page.get());
    // stable_partition keeps order within each group: pages [Bg, P1, P2] with Bg a background give
    // item(1) = P1, item(2) = P2, item(3) = Bg.
    std::stable_partition(ordered.begin(), ordered.end(), [](const Page* page) { return !page->isBackground(); });
    if (index < 1 || index > static_cast<int>(ordered.size()))
        throw visio::Error("no page at that index");
    return *ordered[index - 1];
}

bool Document::contains(std::string_view name) const
{
    m_engine.call("Pages.contains", m_path, std::string(name));
    return hasPageNamed(name, nullptr);
}

visio::Page& Document::add()
{
    m_engine.call("Pages.add", m_path);
    // Numbering starts at the page count plus one and skips taken names: with pages X and Page-3,
    // the new page tries Page-3, finds it taken and becomes Page-4.
    int number = static_cast<int>(m_pages.size()) + 1;
    while (hasPageNamed("Page-" + std::to_string(number), nullptr))
        ++number;
    PageData data;
    data.name = "Page-" + std::to_string(number);
    m_pages.push_back(std::make_unique<Page>(m_engine, *this, data));
    return *m_pages.back();
}

bool Document::hasPageNamed(std::string_view name, const Page* except) const
{
    // Page::name is not logged, so this lookup adds no entries.
    return std::any_of(
        m_pages.begin(), m_pages.end(), [&](const auto& page) { return page.get() != except && page->name() == name; });
}

} // namespace

// Each of shapeCount shapes is labelled tag/name/k with PinX "k", so page("A", "P", 2, 0, "") has
// shapes A/P/1 and A/P/2 at PinX 1 and 2; the sheet's print orientation and paper kind cells are
// set to "1".
PageData
page(const std::string& tag, const std::string& name, int shapeCount, int background, const std::string& backPage)
{
    PageData data;
    data.name = name;
    data.background = background;
    data.backPage = backPage;
    for (int k = 1; k <= shapeCount; ++k)
        data.shapes.push_back({tag + "/" + name + "/" + std::to_string(k), {{PinX, std::to_string(k)}}, {}, 0});
    data.sheetCells[{visio::visSectionObject, visio::visRowPrintProperties, visio::visPrintPropertiesPageOrientation}] =
        "1";
    data.sheetCells[{visio::visSectionObject, visio::visRowPrintProperties, visio::visPrintPropertiesPaperKind}] = "1";
    return data;
}

std::unique_ptr<visio::Application> Engine::createNew()
{
    call("Engine.createNew", {});
    // Logged before the startable check, so a refused start still shows in the log.
    if (!startable)
        throw visio::Error("the engine cannot start");
    return std::make_unique<Application>(*this);
}

std::unique_ptr<visio::Application> Engine::getActive()
{
    call("Engine.getActive", {});
    if (!runningName)
        throw visio::Error("no instance is running");
    struct Running : Application
    {
        Running(Engine& engine, std::string name)
            : Application(engine)
            , m_name(std::move(name))
        {
        }
        std::string name() const override { return m_name; }
        std::string m_name;
    };
    auto running = std::make_unique<Running>(*this, *runningName);
    // The Application constructor counted it as started; attaching undoes that, so only
    // instancesAlive counts it.
    --instancesStarted;
    return running;
}

void Engine::emptyClipboard()
{
    call("Engine.emptyClipboard", {});
    // Leaves no clipboard at all, so a paste afterwards throws rather than pasting nothing.
    clipboard.reset();
}

void Engine::beginRun(std::function<void()> keepAlive)
{
    call("Engine.beginRun", {});
    // From here writes go to held instead of files.
    running = true;
    m_keepAlive = std::move(keepAlive);
}

void Engine::endRun()
{
    // The run is over whether or not the write succeeds; a failed write leaves the files as they were.
    running = false;
    m_keepAlive = {};
    // held is moved out and cleared before the logged call, so if that call is made to fail the
    // held drawings are dropped and files keep their earlier state; a moved-from map is only left
    // valid, hence the clear.
    std::map<std::string, Drawing> written = std::move(held);
    held.clear();
    call("Engine.endRun", {});
    // Each held drawing replaces any file of the same path.
    for (auto& [path, drawing] : written)
        files[path] = std::move(drawing);
}

void Engine::keepAlive()
{
    // Without a callback, as outside a run, this does nothing.
    if (m_keepAlive)
        m_keepAlive();
}

void Engine::failOn(const std::string& member, const std::string& documentPath, int times)
{
    // A positive times is used up one failure at a time, a negative one fails forever, zero never
    // fails; an empty documentPath matches any document.
    m_failures.push_back({member, documentPath, times});
}

void Engine::call(const std::string& member, const std::string& documentPath, const std::string& detail)
{
    // Parts are left out when empty: call("Page.setName", "a.vsdx", "X") logs "Page.setName(X)
    // @a.vsdx".
    const std::string entry = member + (detail.empty() ? std::string() : "(" + detail + ")")
                              + (documentPath.empty() ? std::string() : " @" + documentPath);
    // Logged and passed to onCall before failures are checked, so a failed call still appears in
    // the log.
    log.push_back(entry);
    if (onCall)
        onCall(entry);
    // The first matching armed failure throws; later ones in the list are not reached and keep
    // their counts.
    for (Failure& failure : m_failures) {
        if (failure.member == member && (failure.documentPath.empty() || failure.documentPath == documentPath)
            && failure.times != 0) {
            if (failure.times > 0)
                --failure.times;
            throw visio::Error(member + " failed");
        }
    }
}

std::vector<std::string> Engine::calls(const std::string& prefix) const
{
    std::vector<std::string> found;
    // rfind at position 0 is a prefix test: calls("Page.") finds every Page entry.
    for (const std::string& entry : log) {
        if (entry.rfind(prefix, 0) == 0)
            found.push_back(entry);
    }
    return found;
}

} // namespace fake
