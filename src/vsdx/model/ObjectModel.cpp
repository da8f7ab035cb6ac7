#include "vsdx/model/ObjectModel.h"

#include "vsdx/paste/Clipboard.h"
#include "vsdx/model/DocumentCache.h"
#include "vsdx/drawing/Drawing.h"
#include "vsdx/drawing/FormulaRenames.h"
#include "vsdx/package/SaveFile.h"

#include <atomic>

// The application side of the object model: instances, documents and windows.
namespace vsdx {

// ---- Window and selection

visio::Page& WindowImpl::page()
{
    if (!m_page) {
        const pugi::xml_node first = m_document.drawing().pageAt(0);
        if (!first) {
            throw visio::Error(m_document.fullName() + " has no pages to show");
        }
        m_page = &m_document.pageFor(first);
    }
    return *m_page;
}

void WindowImpl::setPage(visio::Page& page)
{
    auto* impl = dynamic_cast<PageImpl*>(&page);
    if (!impl || &impl->document() != &m_document) {
        throw visio::Error("A window can only show a page of its own document (" + m_document.fullName() + ")");
    }
    m_page = impl;
    deselectAll();
}

void WindowImpl::deselectAll()
{
    m_selected.clear();
    m_selectedNodes.clear();
}

void WindowImpl::select(visio::Shape& shape, int flags)
{
    if (flags != visio::visSelect) {
        throw visio::Error("Select supports only flag 2 (add to the selection), not " + std::to_string(flags));
    }
    auto* impl = dynamic_cast<ShapeImpl*>(&shape);
    if (!impl || &impl->page() != &page() || impl == &impl->page().pageSheet()) {
        throw visio::Error("Only a shape of the page the window shows can be selected");
    }
    if (m_selectedNodes.insert(impl->node().internal_object()).second) {
        m_selected.push_back(impl);
    }
    // A join selects every shape of every page it copies, one call each.
    m_document.drawing().keepAlive();
}

void WindowImpl::copy(int flags)
{
    if (flags != 0 && flags != visio::visCopyPasteNoTranslate) {
        throw visio::Error("Copy does not support flag " + std::to_string(flags));
    }
    // Copy in drawing order, as a selection copied in Visio pastes in drawing order.
    std::vector<pugi::xml_node> nodes;
    PageImpl& shown = dynamic_cast<PageImpl&>(page());
    for (pugi::xml_node node : shown.shapeNodes()) {
        if (m_selectedNodes.count(node.internal_object())) {
            nodes.push_back(node);
        }
    }
    std::shared_ptr<Clipboard> clip = copyShapes(m_document.drawing(), shown.element(), nodes);
    clip->sourceDocument = m_document.serial();
    processClipboard() = std::move(clip);
}

int WindowImpl::itemStatus(int index) const
{
    if (index < 1 || index > count()) {
        throw visio::Error("The selection has no item " + std::to_string(index) + " (it has " + std::to_string(count())
                           + ")");
    }
    return 0;
}

// ---- Document

DocumentImpl::DocumentImpl(ApplicationImpl& application,
                           std::shared_ptr<Drawing> drawing,
                           std::string path,
                           std::string heldKey)
    : m_application(application)
    , m_drawing(std::move(drawing))
    , m_path(std::move(path))
    , m_heldKey(std::move(heldKey))
    , m_heldRun(application.documentCache().run())
{
    // Only told apart within the process, which is all the clipboard spans.
    // The preview window opens drawings on a thread of its own, with an engine of its own.
    static std::atomic<unsigned long long> documentsOpened = 0;
    m_serial = ++documentsOpened;
}

DocumentImpl::~DocumentImpl()
{
    if (isHeld()) {
        m_application.documentCache().noteClosed(m_heldKey, *m_drawing);
    }
}

bool DocumentImpl::isHeld() const
{
    const DocumentCache& cache = m_application.documentCache();
    return !m_heldKey.empty() && cache.isRunning() && cache.run() == m_heldRun;
}

void DocumentImpl::beginEdit()
{
    if (!m_modified && isHeld()) {
        m_application.documentCache().beforeEdit(
            m_heldKey, *m_drawing, m_application.alertResponse() == visio::AlertResponseYes);
    }
    m_modified = true;
}

void DocumentImpl::notePaste(pugi::xml_node page, const Clipboard& clip)
{
    if (m_origins
            .emplace(page.internal_object(), Origin{page, clip.sourceDocument, clip.sourcePage, clip.sourcePageLocal})
            .second) {
        m_pasteOrder.push_back(page.internal_object());
        m_unresolved.insert(page.internal_object());
    }
}

bool DocumentImpl::isUnresolved(pugi::xml_node page) const
{
    return m_unresolved.count(page.internal_object()) > 0;
}

void DocumentImpl::resolvePastedReferences()
{
    if (m_unresolved.empty()) {
        return;
    }
    // Only the pages pasted onto while this document is open: what came before was resolved then.
    std::map<unsigned long long, NameRenames> renames;
    for (const void* key : m_pasteOrder) {
        const Origin& origin = m_origins.at(key);
        for (const std::string& sourceName : {origin.sourcePage, origin.sourcePageLocal}) {
            if (sourceName != pageName(origin.page)) {
                renames[origin.sourceDocument][sourceName] = pageName(origin.page);
            }
        }
    }
    // Pages pasted before an earlier save already name pages as this document does; a page that
    // names a page of its source not yet copied then keeps the source's name.
    for (const void* key : m_unresolved) {
        const Origin& origin = m_origins.at(key);
        const NameRenames& names = renames[origin.sourceDocument];
        if (!names.empty() && m_drawing->mayName(origin.page, names)) {
            m_drawing->pageAboutToChange(origin.page);
            renamePageReferences(origin.page.child("PageSheet"), names);
            // Shape by shape: a page can hold a hundred thousand of them.
            for (pugi::xml_node part : m_drawing->pageContents(origin.page).children()) {
                const bool isShapes = std::string_view(part.name()) == "Shapes";
                for (pugi::xml_node shape = isShapes ? part.first_child() : part; shape;
                     shape = isShapes ? shape.next_sibling() : pugi::xml_node()) {
                    renamePageReferences(shape, names);
                    m_drawing->keepAlive();
                }
            }
            m_drawing->pageReferencesRenamed(origin.page, names);
            m_drawing->keepAlive();
        }
    }
    m_unresolved.clear();
}

std::vector<std::string> DocumentImpl::repairs() const
{
    return m_drawing->repairs();
}

void DocumentImpl::saveTo(const std::string& path)
{
    resolvePastedReferences();
    DocumentCache& cache = m_application.documentCache();
    if (!cache.isRunning()) {
        m_drawing->saveAs(path);
        return;
    }
    m_drawing->prepareSave(path);
    const std::string key = DocumentCache::identity(path);
    if (!isHeld() || m_heldKey != key) {
        // The file is written when the run ends; a folder that takes no file fails the save now.
        SaveFile::checkFolder(path);
        if (isHeld()) {
            cache.noteSavedElsewhere(m_heldKey, *m_drawing);
        }
    }
    cache.noteSaved(key, path, m_drawing);
    m_heldKey = key;
    m_heldRun = cache.run();
}

void DocumentImpl::save()
{
    saveTo(m_path);
    m_modified = false;
}

void DocumentImpl::saveAs(std::string_view path)
{
    saveTo(std::string(path));
    m_path = path;
    m_modified = false;
}

void DocumentImpl::releaseHandles()
{
    constexpr std::size_t HandlesBetweenPauses = 1024;
    std::size_t released = 0;
    const std::function<void()> pause = [&] {
        if (++released % HandlesBetweenPauses == 0) {
            m_drawing->keepAlive();
        }
    };
    m_window.deselectAll();
    for (auto& [element, page] : m_pageHandles) {
        page->releaseShapeHandles(pause);
    }
}

void DocumentImpl::close()
{
    m_application.closeDocument(*this);
}

int DocumentImpl::count() const
{
    return static_cast<int>(m_drawing->pageCount());
}

visio::Page& DocumentImpl::item(int index)
{
    const size_t count = m_drawing->pageCount();
    if (index < 1 || index > static_cast<int>(count)) {
        throw visio::Error(m_path + " has no page " + std::to_string(index) + " (it has " + std::to_string(count)
                           + ")");
    }
    return pageFor(m_drawing->pageAt(static_cast<size_t>(index - 1)));
}

bool DocumentImpl::contains(std::string_view name) const
{
    return m_drawing->hasPageNamed(name);
}

visio::Page& DocumentImpl::add()
{
    beginEdit();
    return pageFor(m_drawing->addPage());
}

PageImpl& DocumentImpl::pageFor(pugi::xml_node element)
{
    auto& handle = m_pageHandles[element.internal_object()];
    if (!handle) {
        handle = std::make_unique<PageImpl>(*this, element);
    }
    return *handle;
}

namespace {

// The names a list of masters or styles shows: the local name, or the universal one where the
// drawing gives no local name.
std::vector<std::string> localNames(pugi::xml_node list, const char* element)
{
    std::vector<std::string> names;
    for (pugi::xml_node entry : list.children(element)) {
        const pugi::xml_attribute local = entry.attribute("Name");
        names.emplace_back(local ? local.value() : entry.attribute("NameU").value());
    }
    return names;
}

} // namespace

std::vector<std::string> DocumentImpl::masterNames() const
{
    return localNames(m_drawing->mastersList(false), "Master");
}

std::vector<std::string> DocumentImpl::styleNames() const
{
    return localNames(m_drawing->document().child("StyleSheets"), "StyleSheet");
}

// ---- Application

ApplicationImpl::ApplicationImpl(std::shared_ptr<DocumentCache> documents)
    : m_documentCache(std::move(documents))
{
}

ApplicationImpl::~ApplicationImpl()
{
    // Destroyed without quit(): unsaved edits are dropped, never written behind the caller's back
    // from a destructor that cannot report a failure. A drawing a run holds is only kept in memory,
    // so it is saved there as quit() would, under the answer Yes.
    if (m_alertResponse == visio::AlertResponseYes) {
        for (const auto& document : m_documents) {
            if (document->isModified() && document->isHeld()) {
                try {
                    document->save();
                } catch (const visio::Error&) {
                    // The run then reports the file's last save as lost when it ends.
                }
            }
        }
    }
    m_documents.clear();
}

void ApplicationImpl::setAlertResponse(int response)
{
    if (response != visio::AlertResponseNone && response != visio::AlertResponseOk
        && response != visio::AlertResponseYes && response != visio::AlertResponseNo) {
        throw visio::Error("AlertResponse must be 0, 1 (OK), 6 (Yes) or 7 (No), not " + std::to_string(response));
    }
    m_alertResponse = response;
}

visio::Documents& ApplicationImpl::documents()
{
    if (m_hasQuit) {
        throw visio::Error("The engine instance has quit");
    }
    return *this;
}

visio::Document& ApplicationImpl::activeDocument()
{
    if (m_documents.empty()) {
        throw visio::Error("No document is open");
    }
    return *m_documents.back();
}

visio::Window& ApplicationImpl::activeWindow()
{
    if (m_documents.empty()) {
        throw visio::Error("No document is open, so there is no window");
    }
    return m_documents.back()->window();
}

visio::Document& ApplicationImpl::open(std::string_view path)
{
    if (m_hasQuit) {
        throw visio::Error("The engine instance has quit");
    }
    // During a run, a file saved in it opens as the drawing the run holds for it.
    const std::string key = m_documentCache->isRunning() ? DocumentCache::identity(std::string(path)) : std::string();
    std::shared_ptr<Drawing> drawing = key.empty() ? nullptr : m_documentCache->open(key);
    std::string heldKey = drawing ? key : std::string();
    if (!drawing) {
        drawing = Drawing::open(std::string(path), &m_documentCache->keepAlive());
        drawing->setPageChangeWatcher(detachClipboardFrom);
    }
    m_documents.push_back(
        std::make_unique<DocumentImpl>(*this, std::move(drawing), std::string(path), std::move(heldKey)));
    return *m_documents.back();
}

void ApplicationImpl::closeDocument(DocumentImpl& document)
{
    const auto found = std::find_if(
        m_documents.begin(), m_documents.end(), [&](const auto& owned) { return owned.get() == &document; });
    if (found == m_documents.end()) {
        return;
    }
    // Take it out first: a failed save still closes it, and the failure reaches the caller.
    std::unique_ptr<DocumentImpl> closing = std::move(*found);
    m_documents.erase(found);
    if (closing->isModified() && m_alertResponse == visio::AlertResponseYes) {
        closing->save();
    }
    closing->releaseHandles();
}

void ApplicationImpl::quit()
{
    if (m_hasQuit) {
        return;
    }
    m_hasQuit = true;
    std::string failures;
    while (!m_documents.empty()) {
        try {
            closeDocument(*m_documents.back());
        } catch (const visio::Error& error) {
            failures += std::string(failures.empty() ? "" : "; ") + error.what();
        }
    }
    if (!failures.empty()) {
        throw visio::Error(failures);
    }
}

} // namespace vsdx
