/*
 * Implements the page side of the object model over the drawing's XML: pages, the shapes and
 * layers collections, shape and layer handles, and the cells they expose. Handles are created on
 * first request and kept by their page: shapes are keyed by their XML element, layers by their
 * row's IX, and cells by their XML name. Cells never hold their element. They ask a CellOwner
 * function for the sheet or row on every read and write, so they follow a page sheet that a paste
 * has replaced. Each write first calls DocumentImpl::beginEdit and then
 * Drawing::pageAboutToChange, and only then touches the XML.
 */
#include "vsdx/model/ObjectModel.h"

#include "vsdx/paste/Clipboard.h"
#include "vsdx/drawing/Drawing.h"
#include "vsdx/paste/PasteTransaction.h"
#include "vsdx/xml/Xml.h"

#include <charconv>

// The page side of the object model: pages, their shapes, layers and cells.
namespace vsdx {

namespace {

// The ShapeSheet cells the engine knows by index, with their XML names.
struct KnownCell
{
    int section;
    int row;
    int cell;
    // The cell's name in the XML, which is also the key for its handle in a shape's m_cells.
    const char* name;
};

// The only section/row/cell triples cellsSRC accepts; any other triple throws. The search is
// linear, so the first matching entry wins.
constexpr KnownCell knownCells[] = {
    {visio::visSectionObject,
     visio::visRowPrintProperties,
     visio::visPrintPropertiesPageOrientation,
     "PrintPageOrientation"},
    {visio::visSectionObject, visio::visRowPrintProperties, visio::visPrintPropertiesPaperKind, "PaperKind"},
    {visio::visSectionObject, visio::visRowGroup, visio::visGroupSelectMode, "SelectMode"},
    {visio::visSectionObject, visio::visRowLock, visio::visLockGroup, "LockGroup"},
    {visio::visSectionObject, visio::visRowPage, visio::visPageWidth, "PageWidth"},
    {visio::visSectionObject, visio::visRowPage, visio::visPageHeight, "PageHeight"},
};

struct KnownColumn
{
    int column;
    const char* name;
};

// The only columns LayerImpl::cellsC accepts, matched by column number alone.
constexpr KnownColumn knownLayerColumns[] = {
    {visio::visLayerVisible, "Visible"},
    {visio::visLayerPrint, "Print"},
    {visio::visLayerLock, "Lock"},
};

// True only when from_chars consumes the whole text as a double. "2.5" and "-3" count as numbers;
// "2.5 in", " 2", "+1" and "" do not, so they are stored as formulas.
bool isNumber(std::string_view text)
{
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size();
}

// Prefers the formula in F unless it is absent, empty, "Inh" or "No Formula", and falls back to
// the value in V. For example, F="Inh" with V="8.5" gives "8.5". On a null cell both attributes
// are empty, so the result is "".
std::string localValue(pugi::xml_node cell)
{
    const std::string_view formula = cell.attribute("F").value();
    if (cell.attribute("F") && formula != "Inh" && formula != "No Formula" && !formula.empty()) {
        return std::string(formula);
    }
    return cell.attribute("V").value();
}

} // namespace

// ---- Cell

CellImpl::CellImpl(DocumentImpl& document, CellOwner owner, std::string name, pugi::xml_node page)
    : m_document(document)
    , m_owner(owner)
    , m_name(std::move(name))
    , m_page(page)
{
}

// Looks for the cell in this order: on the owner itself, then in the first Shape of the owner's
// master (only when the owner has a Master attribute naming a known master), then through the
// drawing's style lookup. It returns "0" when all three miss. The owner is asked with
// create=false, so reading a page-sheet cell never adds a PageSheet element.
std::string CellImpl::formulaU() const
{
    const pugi::xml_node owner = m_owner(false);
    if (pugi::xml_node local = xml::cell(owner, m_name)) {
        return localValue(local);
    }
    Drawing& drawing = m_document.drawing();
    if (pugi::xml_attribute masterId = owner.attribute("Master")) {
        if (pugi::xml_node master = drawing.master(masterId.value())) {
            pugi::xml_node contents = drawing.package().xml(drawing.masterPart(master)).document_element();
            if (pugi::xml_node found = xml::cell(contents.child("Shapes").child("Shape"), m_name)) {
                return localValue(found);
            }
        }
    }
    if (pugi::xml_node inherited = drawing.styleCell(owner, m_name)) {
        return localValue(inherited);
    }
    return "0";
}

void CellImpl::setFormulaU(std::string_view formula)
{
    // The empty formula is refused before beginEdit, so the refusal records no edit.
    if (formula.empty()) {
        throw visio::Error("Cannot set cell " + m_name + " to an empty formula");
    }
    m_document.beginEdit();
    m_document.drawing().pageAboutToChange(m_page);
    // For a page sheet, create=true prepends the PageSheet when the page has none. A layer's owner
    // ignores the flag, so it yields a null node once its row is gone.
    const pugi::xml_node owner = m_owner(true);
    if (!owner) {
        throw visio::Error("Cannot set cell " + m_name + ": the layer it belongs to no longer exists");
    }
    pugi::xml_node cell = xml::ensureCell(owner, m_name);
    const std::string text(formula);
    // A plain number replaces any formula and is stored only as V; "2.5" leaves V="2.5" and no F.
    // Any other text is stored in F, and V is kept, or set to "0" if it was missing.
    if (isNumber(formula)) {
        cell.remove_attribute("F");
        (cell.attribute("V") ? cell.attribute("V") : cell.append_attribute("V")).set_value(text.c_str());
    } else {
        if (!cell.attribute("V")) {
            cell.append_attribute("V") = "0";
        }
        (cell.attribute("F") ? cell.attribute("F") : cell.append_attribute("F")).set_value(text.c_str());
        // A formula that names a Pages[...] reference is reported to the drawing after it is
        // stored.
        if (text.find("Pages[") != std::string::npos) {
            m_document.drawing().pageChanged(m_page);
        }
    }
}

// ---- Shape

ShapeImpl::ShapeImpl(DocumentImpl& document, pugi::xml_node node, PageImpl& page)
    : m_document(document)
    , m_node(node)
    , m_page(page)
{
}

// A top-level shape always returns its own element. The page sheet is looked up again on each call
// because a paste can replace the page's PageSheet element. When created, it is prepended so that
// it comes before the page's other children.
pugi::xml_node ShapeImpl::node(bool create) const
{
    if (m_node) {
        return m_node;
    }
    pugi::xml_node sheet = m_page.element().child("PageSheet");
    if (!sheet && create) {
        sheet = m_page.element().prepend_child("PageSheet");
    }
    return sheet;
}

int ShapeImpl::id() const
{
    // The page sheet, and a shape without an ID attribute, both report 0.
    return m_node ? static_cast<int>(m_node.attribute("ID").as_uint()) : 0;
}

std::string ShapeImpl::name() const
{
    if (!m_node) {
        return {};
    }
    // Name wins over NameU when both are present; the page sheet has neither and returns "".
    return m_node.attribute("Name") ? m_node.attribute("Name").value() : m_node.attribute("NameU").value();
}

visio::Cell& ShapeImpl::cellsSRC(int section, int row, int cell)
{
    for (const KnownCell& known : knownCells) {
        if (known.section == section && known.row == row && known.cell == cell) {
            // Keyed by XML name, so repeated calls for the same triple return the same Cell object
            // for as long as this shape handle lives.
            auto& handle = m_cells[known.name];
            if (!handle) {
                handle = std::make_unique<CellImpl>(
                    m_document, [this](bool create) { return node(create); }, known.name, m_page.element());
            }
            return *handle;
        }
    }
    throw visio::Error("The engine does not know the cell at section " + std::to_string(section) + ", row "
                       + std::to_string(row) + ", cell " + std::to_string(cell));
}

// ---- Layer

LayerImpl::LayerImpl(DocumentImpl& document, PageImpl& page, std::string index)
    : m_document(document)
    , m_page(page)
    , m_index(std::move(index))
{
}

// Searches the page's current layer rows for this IX on every call. It returns a null node when no
// row carries it, for example after a paste has replaced the page sheet without that layer.
pugi::xml_node LayerImpl::row() const
{
    for (pugi::xml_node row : m_page.layerRows()) {
        if (m_index == row.attribute("IX").value()) {
            return row;
        }
    }
    return {};
}

std::string LayerImpl::name() const
{
    return localValue(xml::cell(row(), "Name"));
}

visio::Cell& LayerImpl::cellsC(int column)
{
    for (const KnownColumn& known : knownLayerColumns) {
        if (known.column == column) {
            auto& handle = m_cells[known.name];
            if (!handle) {
                handle = std::make_unique<CellImpl>(
                    m_document, [this](bool) { return row(); }, known.name, m_page.element());
            }
            return *handle;
        }
    }
    throw visio::Error("The engine does not know layer column " + std::to_string(column));
}

int ShapesImpl::count() const
{
    return static_cast<int>(m_page.shapeNodes().size());
}

// The index is 1-based: a page with 3 shapes accepts 1 to 3, which map to nodes[0] to nodes[2].
// Anything else throws and reports the count.
visio::Shape& ShapesImpl::item(int index)
{
    const auto& nodes = m_page.shapeNodes();
    if (index < 1 || index > static_cast<int>(nodes.size())) {
        throw visio::Error("Page \"" + m_page.name() + "\" has no shape " + std::to_string(index) + " (it has "
                           + std::to_string(nodes.size()) + ")");
    }
    return m_page.shapeFor(nodes[static_cast<size_t>(index - 1)]);
}

int LayersImpl::count() const
{
    return static_cast<int>(m_page.layerRows().size());
}

// The index is 1-based, like ShapesImpl::item. The rows are read afresh on each call, so the count
// reflects the current page sheet.
visio::Layer& LayersImpl::item(int index)
{
    const auto rows = m_page.layerRows();
    if (index < 1 || index > static_cast<int>(rows.size())) {
        throw visio::Error("Page \"" + m_page.name() + "\" has no layer " + std::to_string(index) + " (it has "
                           + std::to_string(rows.size()) + ")");
    }
    return m_page.layerFor(rows[static_cast<size_t>(index - 1)]);
}

// ---- Page

PageImpl::PageImpl(DocumentImpl& document, pugi::xml_node element)
    : m_document(document)
    , m_element(element)
{
}

std::string PageImpl::name() const
{
    return pageName(m_element);
}

void PageImpl::setName(std::string_view name)
{
    if (name.empty()) {
        throw visio::Error("Cannot give page \"" + this->name() + "\" an empty name");
    }
    m_document.beginEdit();
    // Pasted pages keep naming pages as their source did until they are resolved at save.
    m_document.drawing().renamePage(
        m_element, name, [this](pugi::xml_node page) { return m_document.isUnresolved(page); });
}

int PageImpl::background() const
{
    return isBackground(m_element) ? -1 : 0;
}

// A background page that any page names in its BackPage (by ID) cannot become a foreground page.
// The check runs before beginEdit, so a refusal records no edit.
void PageImpl::setBackground(int value)
{
    if (value == 0 && isBackground(m_element)) {
        const std::string id = m_element.attribute("ID").value();
        for (pugi::xml_node page : m_document.drawing().pages()) {
            if (id == page.attribute("BackPage").value()) {
                throw visio::Error("Page \"" + name() + "\" is the background of page \"" + pageName(page)
                                   + "\" and cannot become a foreground page");
            }
        }
    }
    m_document.beginEdit();
    // Any nonzero value makes the page a background page.
    m_document.drawing().setBackground(m_element, value != 0);
}

std::string PageImpl::backPage() const
{
    // BackPage holds the background's ID. The method returns "" when the attribute is absent or
    // the ID matches no page.
    const pugi::xml_attribute id = m_element.attribute("BackPage");
    if (!id) {
        return {};
    }
    const pugi::xml_node page = m_document.drawing().pageWithId(id.value());
    return page ? pageName(page) : std::string();
}

void PageImpl::setBackPage(std::string_view name)
{
    // An empty name removes the page's background.
    if (name.empty()) {
        m_document.beginEdit();
        m_element.remove_attribute("BackPage");
        return;
    }
    pugi::xml_node target = m_document.drawing().pageNamed(name);
    // The target must exist, must be a background page, and must not be this page itself.
    if (!target || !isBackground(target) || target == m_element) {
        throw visio::Error("Cannot give page \"" + this->name() + "\" the background \"" + std::string(name)
                           + "\": no other background page has that name");
    }
    // The format stores the background page's ID; the object model names it.
    m_document.beginEdit();
    pugi::xml_attribute attribute = m_element.attribute("BackPage");
    if (!attribute) {
        attribute = m_element.append_attribute("BackPage");
    }
    attribute.set_value(target.attribute("ID").value());
}

visio::Shape& PageImpl::pageSheet()
{
    // Created once. Its null node marks it as the page sheet for ShapeImpl::node.
    if (!m_pageSheet) {
        m_pageSheet = std::make_unique<ShapeImpl>(m_document, pugi::xml_node(), *this);
    }
    return *m_pageSheet;
}

void PageImpl::paste()
{
    paste(0);
}

void PageImpl::paste(int flags)
{
    // Only 0 and visCopyPasteNoTranslate are accepted.
    if (flags != 0 && flags != visio::visCopyPasteNoTranslate) {
        throw visio::Error("Paste does not support flag " + std::to_string(flags));
    }
    const std::shared_ptr<const Clipboard> clip = processClipboard();
    if (!clip) {
        throw visio::Error("Nothing to paste onto page \"" + name() + "\": the clipboard is empty");
    }
    // Taken from the shape cache before that cache is cleared below.
    const bool wasEmpty = shapeNodes().empty();
    m_document.beginEdit();
    // Pasting a page onto itself changes what the clipboard holds while it is pasted.
    m_document.drawing().pageAboutToChange(m_element);
    // Clears the cache so the next shapeNodes() reads the page again and includes the pasted
    // shapes.
    m_hasShapeNodes = false;
    // Committed only after the shapes are in and the change is reported; an exception from
    // pasteShapes leaves before commit.
    PasteTransaction transaction(m_document.drawing(), m_element);
    pasteShapes(*clip, m_document.drawing(), m_element);
    // On an empty page the shapes are the pasted ones, and the clipboard knows whether they name pages.
    m_document.drawing().pageChanged(m_element, !wasEmpty || clip->namesPages);
    transaction.commit();
    // Only a page that had no shapes before the paste is recorded for page-reference resolution at
    // save.
    if (wasEmpty) {
        m_document.notePaste(m_element, *clip);
    }
}

// Lists only the direct Shape children of the page's Shapes element, so shapes nested in groups
// are not included. The list is built once and reused until paste() clears it.
const std::vector<pugi::xml_node>& PageImpl::shapeNodes() const
{
    if (!m_hasShapeNodes) {
        m_shapeNodes.clear();
        for (pugi::xml_node shape : m_document.drawing().pageContents(m_element).child("Shapes").children("Shape")) {
            m_shapeNodes.push_back(shape);
        }
        m_hasShapeNodes = true;
    }
    return m_shapeNodes;
}

// Builds a fresh list from the Layer section of the current PageSheet on every call.
std::vector<pugi::xml_node> PageImpl::layerRows() const
{
    std::vector<pugi::xml_node> rows;
    for (pugi::xml_node row : xml::section(m_element.child("PageSheet"), "Layer").children("Row")) {
        rows.push_back(row);
    }
    return rows;
}

ShapeImpl& PageImpl::shapeFor(pugi::xml_node node)
{
    // Keyed by the element's internal object, so the same element always gets the same handle.
    auto& handle = m_shapeHandles[node.internal_object()];
    if (!handle) {
        handle = std::make_unique<ShapeImpl>(m_document, node, *this);
    }
    return *handle;
}

void PageImpl::releaseShapeHandles(const std::function<void()>& pause)
{
    // Erases one handle at a time and calls pause after each, so destroying many handles does not
    // run as one long step.
    for (auto handle = m_shapeHandles.begin(); handle != m_shapeHandles.end();) {
        handle = m_shapeHandles.erase(handle);
        pause();
    }
}

LayerImpl& PageImpl::layerFor(pugi::xml_node row)
{
    // Keyed by IX rather than by element, so a layer handle still finds its row after the page
    // sheet holding it is replaced.
    const std::string index = row.attribute("IX").value();
    auto& handle = m_layerHandles[index];
    if (!handle) {
        handle = std::make_unique<LayerImpl>(m_document, *this, index);
    }
    return *handle;
}

} // namespace vsdx
