#pragma once

#include "vsdx/package/Package.h"
#include "vsdx/drawing/PageElement.h"
#include "vsdx/drawing/PageIndex.h"
#include "vsdx/drawing/PageBacklinks.h"

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include <pugixml.hpp>

namespace vsdx {

// A Visio drawing package seen through its structure: the document part, the pages and masters lists
// and the page parts, all reached through relationships. Nodes it hands out belong to its package and
// stay valid until the element is removed or the drawing is destroyed.
class Drawing
{
public:
    // Opens the drawing at path read-only (nothing is ever written to path by opening). Throws
    // visio::Error saying what the file is and what to do when it is not a readable drawing, or which
    // part is damaged and how.
    // keepAlive, when given, is called between small steps of long work on the drawing from now on
    // (see Package::setKeepAlive()).
    static std::unique_ptr<Drawing> open(const std::string& path, const KeepAlive* keepAlive = nullptr);
    // Calls the keep-alive, if any; cheap enough to call for every shape.
    void keepAlive() const
    {
        if (const KeepAlive& call = m_package->keepAlive()) {
            call();
        }
    }

    Package& package() { return *m_package; }
    const std::string& fileName() const { return m_package->fileName(); }

    // The VisioDocument element.
    pugi::xml_node document();
    // The child element name of VisioDocument, created in its schema place when missing.
    pugi::xml_node documentChild(const char* name);
    // The Pages element, creating the pages part when the package has none.
    pugi::xml_node pagesList();
    // The Masters element, or an empty node when there is none and create is false.
    pugi::xml_node mastersList(bool create);
    // The Comments element of the document's comments part, or an empty node when there is none and
    // create is false (created with its relationship and content type).
    pugi::xml_node commentsList(bool create);
    const std::string& documentPart() const { return m_documentPart; }
    const std::string& mastersPart() const { return m_mastersPart; }

    // Page elements: foreground pages in order, then background pages in order.
    std::vector<pugi::xml_node> pages();
    // Their number, and the one at a 0-based position of that order (an empty node past the end).
    size_t pageCount();
    pugi::xml_node pageAt(size_t position);
    // The page with that ID, or an empty node.
    pugi::xml_node pageWithId(std::string_view id);
    // The part that holds a page's shapes.
    std::string pagePart(pugi::xml_node page) const;
    // The PageContents element of a page.
    pugi::xml_node pageContents(pugi::xml_node page);
    // The part of a master.
    std::string masterPart(pugi::xml_node master) const;
    // The Master element with that ID, or an empty node.
    pugi::xml_node master(std::string_view id);
    // The StyleSheet element with that ID, or an empty node.
    pugi::xml_node style(std::string_view id);

    // The cell named name that a sheet or shape inherits from its line, fill and text styles and
    // their parents (nearest first, loops cut), or an empty node.
    pugi::xml_node styleCell(pugi::xml_node sheet, std::string_view name);

    // Appends a new empty foreground page named uniquely and returns its Page element.
    pugi::xml_node addPage();
    // The page whose Name (or NameU) equals name, or an empty node.
    pugi::xml_node pageNamed(std::string_view name);
    // Whether a page has name as its name (pageName()).
    bool hasPageNamed(std::string_view name);
    // Renames a page (Name and NameU) and rewrites Pages[...] formulas and hyperlink page addresses
    // that named its old name, in the document and in every page for which keepsReferences (when
    // given) is false. NameU becomes name too, or "name.N" when another page uses name as its
    // universal name. Throws visio::Error when another page has name as its Name.
    void renamePage(pugi::xml_node page,
                    std::string_view name,
                    const std::function<bool(pugi::xml_node)>& keepsReferences = {});
    // A page ID not in use. Throws visio::Error when the format's IDs are exhausted.
    long long nextPageId();
    // Makes page a background page or a foreground page; it moves to the end of its kind's pages.
    void setBackground(pugi::xml_node page, bool background);
    // The sheet or the shapes of page changed other than through renamePage(): what it names by name
    // is read again, from its shapes too unless shapesMayName is false (the shapes name no page).
    void pageChanged(pugi::xml_node page, bool shapesMayName = true);
    // Something is about to change page (its sheet or its shapes): whatever shares the page's parsed
    // part is told first, through the watcher. Every change the engine makes to an existing page
    // announces itself here.
    void pageAboutToChange(pugi::xml_node page) const
    {
        if (m_pageChangeWatcher) {
            m_pageChangeWatcher(*this, page);
        }
    }
    // What is told that a page is about to change (the engine's clipboard, which shares the shapes it
    // copied with their page until that page changes).
    using PageChangeWatcher = std::function<void(const Drawing& drawing, pugi::xml_node page)>;
    void setPageChangeWatcher(PageChangeWatcher watcher) { m_pageChangeWatcher = std::move(watcher); }
    // page's references were renamed as renames says (renamePageReferences()).
    void pageReferencesRenamed(pugi::xml_node page, const NameRenames& renames);
    // Whether page may name a key of renames (false only when the drawing knows it does not).
    bool mayName(pugi::xml_node page, const NameRenames& renames) const;

    // Compresses the drawing's page and master parts and lets their parsed documents go; every node
    // of them is invalid afterwards. The document part and the lists of pages and masters stay.
    void packPagesAndMasters();

    // Asks Visio to recalculate the drawing when it next opens it (pasted connectors reroute, stale
    // cached values are repaired): the saved drawing carries the RecalcDocument property.
    void requestRecalculation() { m_needsRecalculation = true; }

    // What another area keeps with this drawing for as long as it lives, one of each type (the
    // paste's memory of what it brought in): made empty on first use.
    template <typename Attachment>
    Attachment& attachment()
    {
        std::shared_ptr<void>& held = m_attachments[std::type_index(typeid(Attachment))];
        if (!held) {
            held = std::make_shared<Attachment>();
        }
        return *static_cast<Attachment*>(held.get());
    }

    // What opening repaired or left out, one sentence each, in the order found: faults outside what
    // the pages need (damaged document properties, a page without contents) and references that
    // dangle (connections to shapes not on their page, missing or looping background pages,
    // masters that do not exist). The repairs are in the drawing as opened.
    const std::vector<std::string>& repairs() const { return m_repairs; }

    // Writes the drawing to path as the type its extension names (.vsdx, .vsdm, .vstx, .vstm, .vssx,
    // .vssm); a type without macros loses the macro project. Throws visio::Error for another extension
    // or a failed write (path is then unchanged). The same as prepareSave() then write().
    void saveAs(const std::string& path);
    // Makes the drawing the type path's extension names, as saveAs() does, without writing it. Throws
    // visio::Error for an extension the engine cannot write.
    void prepareSave(const std::string& path);
    // Writes the drawing, made ready by prepareSave(), to path. Throws visio::Error naming path when
    // the write fails; path is then unchanged.
    void write(const std::string& path);

private:
    explicit Drawing(std::unique_ptr<Package> package);
    void locateParts();
    void checkStructure();
    // Repairs made on open (DrawingRepairs.cpp): before the check, the parts the check would refuse
    // although the pages do not need them; during it, each page's dangling references; after it,
    // background pages that are missing or loop.
    void repairOutsideThePages();
    void repairPage(pugi::xml_node page,
                    const std::set<std::string>& shapeIds,
                    const std::vector<pugi::xml_node>& instancesOfNoMaster);
    void repairBackgrounds();
    // Adds app.xml when opening left out a damaged one (DrawingSave.cpp fills it).
    void addAppProperties();
    void refreshAppProperties();
    void markForRecalculation();
    // Gives every empty style, and the document's lists of colours, fonts and styles when empty, an
    // end tag of their own when written (DrawingSave.cpp).
    void closeEmptyStyles();
    // Adds part with an empty root element written as Visio writes its parts; returns the root.
    pugi::xml_node createVisioPart(const std::string& part, std::string_view contentType, const char* rootName);
    // Adds the document's pages or masters part ("<folder>/<folder>.xml") with its relationship.
    std::string createListPart(const char* folder,
                               std::string_view contentType,
                               const char* rootName,
                               std::string_view relationshipType);
    [[noreturn]] void damaged(std::string_view part, std::string_view what) const;
    void checkId(std::string_view part, std::string_view kind, std::string_view id) const;
    PageIndex& pageIndex();
    PageBacklinks& pageBacklinks();
    // Records what page names (its sheet, and its shapes when their part may name pages).
    void scanBacklinks(pugi::xml_node page, bool shapesMayName = true);

    std::unique_ptr<Package> m_package;
    PageIndex m_pageIndex;
    bool m_hasPageIndex = false;
    PageBacklinks m_backlinks;
    std::string m_documentPart;
    std::string m_pagesPart;
    std::string m_mastersPart;
    bool m_needsRecalculation = false;
    bool m_rebuildsAppProperties = false;
    std::map<std::type_index, std::shared_ptr<void>> m_attachments;
    std::vector<std::string> m_repairs;
    PageChangeWatcher m_pageChangeWatcher;
};

} // namespace vsdx
