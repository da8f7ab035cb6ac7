/*
 * Wraps an Open Packaging package holding a Visio drawing and gives access to its document, pages,
 * masters, styles and comments parts. open checks the file, reads the package, then runs
 * locateParts and checkStructure in that order. checkStructure needs the part names that
 * locateParts sets, and it parses and checks every part a later copy or save relies on, so damage
 * is reported on open. Later accessors create missing parts on demand: the pages part always, the
 * masters and comments parts only when asked to create. Page edits such as addPage and renamePage
 * change both the Pages list and page parts, and renamePage also rewrites name references across
 * the drawing.
 */
#include "vsdx/Drawing.h"

#include "visio/Error.h"
#include "vsdx/FileKind.h"
#include "vsdx/Format.h"
#include "vsdx/NameReferences.h"
#include "vsdx/Xml.h"

#include <algorithm>
#include <filesystem>
#include <set>

namespace vsdx {

namespace {

// Schema order of VisioDocument's children; a missing one is created in its place.
constexpr const char* documentChildOrder[] = {"DocumentSettings",
                                              "Colors",
                                              "FaceNames",
                                              "StyleSheets",
                                              "DocumentSheet",
                                              "EventList",
                                              "HeaderFooter",
                                              "PublishSettings"};

} // namespace

// The display name is Name; without it NameU is used, and "" when neither is present.
std::string pageName(pugi::xml_node page)
{
    const pugi::xml_attribute name = page.attribute("Name");
    return name ? name.value() : page.attribute("NameU").value();
}

bool isBackground(pugi::xml_node page)
{
    const std::string_view value = page.attribute("Background").value();
    // Only "1" and "true" mark a background page; any other value or a missing attribute means
    // foreground.
    return value == "1" || value == "true";
}

Drawing::Drawing(std::unique_ptr<Package> package)
    : m_package(std::move(package))
{
}

void Drawing::damaged(std::string_view part, std::string_view what) const
{
    throw visio::Error(fileName() + ": the package is damaged: " + std::string(part) + ": " + std::string(what));
}

std::unique_ptr<Drawing> Drawing::open(const std::string& path)
{
    checkOpenXmlPackage(path);
    std::unique_ptr<Drawing> drawing(new Drawing(Package::read(path)));
    drawing->locateParts();
    drawing->checkStructure();
    return drawing;
}

void Drawing::locateParts()
{
    // An empty source part means the package-level relationships.
    const Relationship* document = m_package->relationshipOfType("", format::rel::Document);
    if (!document) {
        throw visio::Error(std::filesystem::path(fileName()).filename().string()
                           + " is not a Visio drawing (the package holds no Visio document)");
    }
    m_documentPart = document->target;
    if (std::string_view(m_package->xml(m_documentPart).document_element().name()) != "VisioDocument") {
        damaged(m_documentPart, "the document part's root element is not VisioDocument");
    }
    // Pages and masters parts are optional: an empty m_pagesPart or m_mastersPart means absent,
    // which pages() and mastersList test before creating anything.
    if (const Relationship* pages = m_package->relationshipOfType(m_documentPart, format::rel::Pages)) {
        m_pagesPart = pages->target;
        if (std::string_view(m_package->xml(m_pagesPart).document_element().name()) != "Pages") {
            damaged(m_pagesPart, "the pages part's root element is not Pages");
        }
    }
    if (const Relationship* masters = m_package->relationshipOfType(m_documentPart, format::rel::Masters)) {
        m_mastersPart = masters->target;
        if (std::string_view(m_package->xml(m_mastersPart).document_element().name()) != "Masters") {
            damaged(m_mastersPart, "the masters part's root element is not Masters");
        }
    }
}

void Drawing::checkStructure()
{
    // Everything is parsed and checked here, so a damaged drawing fails when it is opened, with the
    // part named, and never half-way through a copy.
    std::set<std::string> ids;
    if (!m_pagesPart.empty()) {
        // Page IDs must be present and unique, since nextPageId and comment entries refer to pages
        // by ID.
        for (pugi::xml_node page : pagesList().children("Page")) {
            const std::string id = page.attribute("ID").value();
            if (id.empty() || !ids.insert(id).second) {
                damaged(m_pagesPart, "page ID \"" + id + "\" is missing or used twice");
            }
            // Shape IDs are not checked for uniqueness: files written by other tools repeat them and
            // Visio and libvisio read them; a paste renumbers what collides.
            xml::forEachShape(
                pageContents(page).child("Shapes"), [](pugi::xml_node) {}, fileName() + ": " + pagePart(page));
            // Checked pages are held as read until used: a join opens the growing output for each
            // file it appends and changes none of the pages already in it.
            m_package->releaseIfUnchanged(pagePart(page));
        }
    }
    // The set is reused: master IDs and style IDs form namespaces separate from page IDs.
    ids.clear();
    if (!m_mastersPart.empty()) {
        for (pugi::xml_node master : mastersList(false).children()) {
            const std::string_view kind = master.name();
            // Only Master and MasterShortcut children carry IDs; other children of Masters are
            // skipped.
            if (kind != "Master" && kind != "MasterShortcut") {
                continue;
            }
            const std::string id = master.attribute("ID").value();
            if (id.empty() || !ids.insert(id).second) {
                damaged(m_mastersPart, "master ID \"" + id + "\" is missing or used twice");
            }
            // Only a Master has its own part; a shortcut has none to check.
            if (kind == "Master") {
                const std::string part = masterPart(master);
                if (std::string_view(m_package->xml(part).document_element().name()) != "MasterContents") {
                    damaged(part, "the master part's root element is not MasterContents");
                }
                m_package->releaseIfUnchanged(part);
            }
        }
    }
    // A paste adds to the comments part: a damaged one is reported on open, not half-way through a copy.
    commentsList(false);
    // Parts a save rewrites are read now, so a damaged one is reported on open rather than on save.
    for (const std::string_view type : {format::rel::ExtendedProperties, format::rel::CustomProperties}) {
        // Only parsed here, and the result is unused: a damaged part throws now.
        if (const Relationship* properties = m_package->relationshipOfType("", type)) {
            m_package->xml(properties->target);
        }
    }
    ids.clear();
    // Style IDs must be unique because style() and styleCell resolve inheritance by the first
    // StyleSheet with a given ID.
    for (pugi::xml_node style : document().child("StyleSheets").children("StyleSheet")) {
        const std::string id = style.attribute("ID").value();
        if (id.empty() || !ids.insert(id).second) {
            damaged(m_documentPart, "style ID \"" + id + "\" is missing or used twice");
        }
    }
}

pugi::xml_node Drawing::document()
{
    return m_package->xml(m_documentPart).document_element();
}

// Returns the existing child, or creates it before the first present child that follows it in
// documentChildOrder. Example: with DocumentSettings and StyleSheets present, FaceNames goes
// before StyleSheets. A name listed after every present child, or not listed at all, is appended.
pugi::xml_node Drawing::documentChild(const char* name)
{
    pugi::xml_node document = this->document();
    if (pugi::xml_node found = document.child(name)) {
        return found;
    }
    bool after = false;
    for (const char* candidate : documentChildOrder) {
        if (std::string_view(candidate) == name) {
            after = true;
            continue;
        }
        if (after) {
            if (pugi::xml_node next = document.child(candidate)) {
                return document.insert_child_before(name, next);
            }
        }
    }
    return document.append_child(name);
}

// The part gets a fresh document whose root declares the Visio and relationships namespaces and
// xml:space="preserve".
pugi::xml_node Drawing::createVisioPart(const std::string& part, std::string_view contentType, const char* rootName)
{
    pugi::xml_document& doc = m_package->setXml(part, contentType);
    pugi::xml_node root = doc.append_child(rootName);
    root.append_attribute("xmlns") = std::string(format::VisioNamespace).c_str();
    root.append_attribute("xmlns:r") = std::string(format::RelationshipsNamespace).c_str();
    root.append_attribute("xml:space") = "preserve";
    return root;
}

std::string Drawing::createListPart(const char* folder,
                                    std::string_view contentType,
                                    const char* rootName,
                                    std::string_view relationshipType)
{
    const std::string wanted = partFolder(m_documentPart) + "/" + folder + "/" + folder + ".xml";
    const std::string part =
        m_package->contains(wanted) ? m_package->uniquePartName(partFolder(wanted), folder, "xml") : wanted;
    createVisioPart(part, contentType, rootName);
    m_package->addRelationship(m_documentPart, relationshipType, part);
    return part;
}

pugi::xml_node Drawing::pagesList()
{
    if (m_pagesPart.empty()) {
        // Any call, even a read such as pageNamed, creates the pages part in a drawing that has
        // none.
        m_pagesPart = createListPart("pages", format::type::Pages, "Pages", format::rel::Pages);
    }
    return m_package->xml(m_pagesPart).document_element();
}

pugi::xml_node Drawing::mastersList(bool create)
{
    if (m_mastersPart.empty()) {
        if (!create) {
            // Callers that only read get a null node; its children iterate nothing.
            return {};
        }
        m_mastersPart = createListPart("masters", format::type::Masters, "Masters", format::rel::Masters);
    }
    return m_package->xml(m_mastersPart).document_element();
}

pugi::xml_node Drawing::commentsList(bool create)
{
    // Looked up through the relationship on every call rather than cached, and the root name is
    // checked each time.
    if (const Relationship* comments = m_package->relationshipOfType(m_documentPart, format::rel::Comments)) {
        pugi::xml_node root = m_package->xml(comments->target).document_element();
        if (std::string_view(root.name()) != "Comments") {
            damaged(comments->target, "the comments part's root element is not Comments");
        }
        return root;
    }
    if (!create) {
        return {};
    }
    // The comments part lives beside the document part, not in a subfolder.
    const std::string wanted = partFolder(m_documentPart) + "/comments.xml";
    const std::string part =
        m_package->contains(wanted) ? m_package->uniquePartName(partFolder(m_documentPart), "comments", "xml") : wanted;
    pugi::xml_node root = createVisioPart(part, format::type::Comments, "Comments");
    m_package->addRelationship(m_documentPart, format::rel::Comments, part);
    return root;
}

std::vector<pugi::xml_node> Drawing::pages()
{
    // Foreground pages come first and background pages after, each group in document order.
    // Example: F1, B1, F2 gives F1, F2, B1.
    std::vector<pugi::xml_node> foreground;
    std::vector<pugi::xml_node> background;
    // Returns early so that listing pages never creates a pages part.
    if (m_pagesPart.empty()) {
        return foreground;
    }
    for (pugi::xml_node page : pagesList().children("Page")) {
        (isBackground(page) ? background : foreground).push_back(page);
    }
    foreground.insert(foreground.end(), background.begin(), background.end());
    return foreground;
}

std::string Drawing::pagePart(pugi::xml_node page) const
{
    // The page's Rel r:id is resolved among the pages part's relationships. A missing relationship
    // or one of another type throws through damaged, so the target is read only when valid.
    const std::string id = page.child("Rel").attribute("r:id").value();
    const Relationship* relationship = m_package->relationship(m_pagesPart, id);
    if (!relationship || relationship->type != format::rel::Page) {
        damaged(m_pagesPart, "page \"" + pageName(page) + "\" names relationship \"" + id + "\", which is not a page");
    }
    return relationship->target;
}

pugi::xml_node Drawing::pageContents(pugi::xml_node page)
{
    const std::string part = pagePart(page);
    pugi::xml_node root = m_package->xml(part).document_element();
    if (std::string_view(root.name()) != "PageContents") {
        damaged(part, "page \"" + pageName(page) + "\" is not a page part (its root element is " + root.name() + ")");
    }
    return root;
}

std::string Drawing::masterPart(pugi::xml_node master) const
{
    const std::string id = master.child("Rel").attribute("r:id").value();
    const Relationship* relationship = m_package->relationship(m_mastersPart, id);
    if (!relationship || relationship->type != format::rel::Master) {
        damaged(m_mastersPart,
                "master \"" + std::string(master.attribute("NameU").value()) + "\" names relationship \"" + id
                    + "\", which is not a master");
    }
    return relationship->target;
}

// Only Master entries are searched, not shortcuts. The result is null when no entry has the ID or
// the drawing has no masters part.
pugi::xml_node Drawing::master(std::string_view id)
{
    for (pugi::xml_node master : mastersList(false).children("Master")) {
        if (id == master.attribute("ID").value()) {
            return master;
        }
    }
    return {};
}

pugi::xml_node Drawing::style(std::string_view id)
{
    for (pugi::xml_node style : document().child("StyleSheets").children("StyleSheet")) {
        if (id == style.attribute("ID").value()) {
            return style;
        }
    }
    return {};
}

// Searches the styles the sheet inherits from, breadth-first: first its LineStyle, FillStyle and
// TextStyle, then their parents in turn. The first style holding the cell wins. Example: the sheet
// has LineStyle="3" and style 3 lacks the cell but inherits from 0, so style 0 is checked next.
// seen skips a style already visited, which also ends inheritance cycles.
pugi::xml_node Drawing::styleCell(pugi::xml_node sheet, std::string_view name)
{
    std::vector<std::string> pending;
    const auto queueParents = [&](pugi::xml_node node) {
        for (const char* attribute : {"LineStyle", "FillStyle", "TextStyle"}) {
            if (pugi::xml_attribute id = node.attribute(attribute)) {
                pending.push_back(id.value());
            }
        }
    };
    queueParents(sheet);
    std::set<std::string> seen;
    for (size_t index = 0; index < pending.size(); ++index) {
        if (!seen.insert(pending[index]).second) {
            continue;
        }
        const pugi::xml_node found = style(pending[index]);
        if (const pugi::xml_node cell = xml::cell(found, name)) {
            return cell;
        }
        if (found) {
            queueParents(found);
        }
    }
    return {};
}

// Result is the largest page ID plus one, 0 with no pages. Example: IDs 0 and 4 give 5. IDs that
// are missing or not numeric count as 0.
long long Drawing::nextPageId()
{
    // IDs are unsigned 32-bit numbers in the format; a hostile file may use the largest.
    long long next = 0;
    for (pugi::xml_node page : pagesList().children("Page")) {
        next = std::max(next, page.attribute("ID").as_llong() + 1);
    }
    // The largest unsigned 32-bit ID is taken, so no larger one fits the format.
    if (next > 0xFFFFFFFFll) {
        throw visio::Error(fileName() + ": no page ID is left for a new page");
    }
    return next;
}

// Two passes: a page whose display name matches wins over any page whose NameU alone matches,
// whatever their order.
pugi::xml_node Drawing::pageNamed(std::string_view name)
{
    for (pugi::xml_node page : pagesList().children("Page")) {
        if (name == pageName(page)) {
            return page;
        }
    }
    for (pugi::xml_node page : pagesList().children("Page")) {
        if (name == page.attribute("NameU").value()) {
            return page;
        }
    }
    return {};
}

// Unlike pageNamed, only display names count here.
bool Drawing::hasPageNamed(std::string_view name)
{
    for (pugi::xml_node page : pagesList().children("Page")) {
        if (name == pageName(page)) {
            return true;
        }
    }
    return false;
}

pugi::xml_node Drawing::addPage()
{
    pugi::xml_node list = pagesList();
    const auto taken = [&](const std::string& name) {
        for (pugi::xml_node page : list.children("Page")) {
            if (name == page.attribute("Name").value() || name == page.attribute("NameU").value()) {
                return true;
            }
        }
        return false;
    };
    // Numbering starts at page count plus one and skips names used as Name or NameU. Example: 2
    // pages with "Page-3" taken gives "Page-4".
    int number = static_cast<int>(std::distance(list.children("Page").begin(), list.children("Page").end())) + 1;
    while (taken("Page-" + std::to_string(number))) {
        ++number;
    }
    const std::string name = "Page-" + std::to_string(number);

    // m_pagesPart is set here even in a drawing that had no pages part, because pagesList above
    // created it.
    const std::string part = m_package->uniquePartName(partFolder(m_pagesPart), "page", "xml");
    createVisioPart(part, format::type::Page, "PageContents");
    const std::string relationshipId = m_package->addRelationship(m_pagesPart, format::rel::Page, part);

    // After the last foreground page, where Visio's Pages.Add puts it.
    pugi::xml_node lastForeground;
    for (pugi::xml_node page : list.children("Page")) {
        if (!isBackground(page)) {
            lastForeground = page;
        }
    }
    // With no foreground page, the new page goes before the first (background) page; in an empty
    // list it is appended.
    pugi::xml_node page = lastForeground ? list.insert_child_after("Page", lastForeground)
                                         : (list.child("Page") ? list.insert_child_before("Page", list.child("Page"))
                                                               : list.append_child("Page"));
    // Called after the new Page is inserted. Its missing ID attribute reads as 0 under pugixml, so
    // the new ID is at least 1.
    page.append_attribute("ID") = nextPageId();
    page.append_attribute("NameU") = name.c_str();
    page.append_attribute("Name") = name.c_str();
    pugi::xml_node sheet = page.append_child("PageSheet");
    // Style 0 is the document's default style, which styleCell falls back on below.
    for (const char* attribute : {"LineStyle", "FillStyle", "TextStyle"}) {
        sheet.append_attribute(attribute) = "0";
    }
    // A new page starts with the size and scale of the first page, as a new Visio page does; without
    // one, with the document's defaults, else US Letter at 1:1. Readers draw nothing for a page that
    // has no size.
    const pugi::xml_node first = list.child("Page") != page ? list.child("Page") : page.next_sibling("Page");
    static constexpr std::pair<const char*, const char*> sizeCells[] = {{"PageWidth", "8.5"},
                                                                        {"PageHeight", "11"},
                                                                        {"PageScale", "1"},
                                                                        {"DrawingScale", "1"},
                                                                        {"DrawingSizeType", ""},
                                                                        {"DrawingScaleType", ""}};
    // Each size cell comes from the first page's sheet, else from the new sheet's inherited
    // styles, else the fallback. An empty fallback adds no cell, as for the two Type cells. Only
    // N, V and U are copied, so formulas are not.
    for (const auto& [name, fallback] : sizeCells) {
        pugi::xml_node cell = xml::cell(first.child("PageSheet"), name);
        if (!cell) {
            cell = styleCell(sheet, name);
        }
        if (cell) {
            pugi::xml_node copy = sheet.append_child("Cell");
            for (const char* attribute : {"N", "V", "U"}) {
                if (cell.attribute(attribute)) {
                    copy.append_attribute(attribute) = cell.attribute(attribute).value();
                }
            }
        } else if (*fallback) {
            pugi::xml_node copy = sheet.append_child("Cell");
            copy.append_attribute("N") = name;
            copy.append_attribute("V") = fallback;
        }
    }
    // Rel is added last, after the PageSheet.
    page.append_child("Rel").append_attribute("r:id") = relationshipId.c_str();
    return page;
}

void Drawing::renamePage(pugi::xml_node page,
                         std::string_view name,
                         const std::function<bool(pugi::xml_node)>& keepsReferences)
{
    // Clashes are checked against every other page; the page being renamed may keep its own names.
    const auto takenByAnother = [&](const char* attribute, std::string_view candidate) {
        for (pugi::xml_node other : pagesList().children("Page")) {
            if (other != page && candidate == other.attribute(attribute).value()) {
                return true;
            }
        }
        return false;
    };
    if (takenByAnother("Name", name)) {
        throw visio::Error("Cannot rename page \"" + pageName(page) + "\" to \"" + std::string(name)
                           + "\": another page of " + fileName() + " has that name");
    }
    // The universal name follows the new name. Another page may still use it as its universal name
    // under a different local one ("Flow 1" with NameU "Page-1"); both names must stay unique, so this
    // page's universal name then takes the first free numbered form.
    const std::string newName(name);
    // Example: renaming to "Flow" while another page has NameU "Flow" gives universal "Flow.1",
    // then "Flow.2" if that is taken too.
    std::string universal = newName;
    for (int counter = 1; takenByAnother("NameU", universal) || takenByAnother("Name", universal); ++counter) {
        universal = newName + "." + std::to_string(counter);
    }
    // A page without NameU was known to formulas by its display name, so that is the old universal
    // name.
    const std::string oldUniversal = page.attribute("NameU") ? page.attribute("NameU").value() : pageName(page);
    const std::string oldLocal = pageName(page);
    (page.attribute("NameU") ? page.attribute("NameU") : page.append_attribute("NameU")).set_value(universal.c_str());
    (page.attribute("Name") ? page.attribute("Name") : page.append_attribute("Name")).set_value(newName.c_str());
    // Formulas name pages by their universal names, hyperlinks by the names users see.
    NameRenames renames{{oldUniversal, universal}};
    // The local rename is added only when it differs from the universal one, so a name is never
    // mapped twice.
    if (oldLocal != oldUniversal) {
        renames.emplace(oldLocal, newName);
    }
    // Renaming a page to its current names leaves nothing to rewrite and returns before any part
    // is touched.
    std::erase_if(renames, [](const auto& rename) { return rename.first == rename.second; });
    if (renames.empty()) {
        return;
    }
    // The document part is rewritten first, then each page's PageSheet and contents. Pages for
    // which keepsReferences returns true are skipped, and an empty keepsReferences skips none.
    renameNameReferences(document(), renames);
    for (pugi::xml_node other : pagesList().children("Page")) {
        if (!keepsReferences || !keepsReferences(other)) {
            renameNameReferences(other.child("PageSheet"), renames);
            // Only Pages[...] formulas and SubAddress cells name pages; a page held as read that has
            // neither is left unparsed.
            if (m_package->mayContain(pagePart(other), {"Pages[", "SubAddress"})) {
                renameNameReferences(pageContents(other), renames);
            }
        }
    }
}

} // namespace vsdx
