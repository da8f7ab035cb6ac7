/*
 * Holds an opened Visio package, finds its document, pages and masters parts, and checks them so
 * that damage is reported when the file is opened. Parts are found through relationships from the
 * package root and from the document part. The pages, masters and comments list parts are created
 * on first use when a caller asks for them. Pages are looked up through a PageIndex that is built
 * lazily from the pages list and kept in step when pages are added, renamed or change kind.
 * PageBacklinks, also built on first need, lets a rename rewrite only the pages that name the old
 * names.
 */
#include "vsdx/drawing/Drawing.h"

#include "visio/Error.h"
#include "vsdx/readers/DrawingFile.h"
#include "vsdx/format/Format.h"
#include "vsdx/drawing/Ids.h"
#include "vsdx/drawing/FormulaRenames.h"
#include "vsdx/xml/Xml.h"
#include "vsdx/xml/XmlText.h"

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

Drawing::Drawing(std::unique_ptr<Package> package)
    : m_package(std::move(package))
{
}

// This always throws, and callers rely on it never returning. The part name goes into the message
// and also into the error as a field of its own.
void Drawing::damaged(std::string_view part, std::string_view what) const
{
    throw visio::Error(visio::ErrorKind::Damaged, fileName() + ": the package is damaged: " + std::string(part) + ": " + std::string(what),
                       std::string(part));
}

std::unique_ptr<Drawing> Drawing::open(const std::string& path, const KeepAlive* keepAlive)
{
    // locateParts fills in the part names that checkStructure reads, so the order matters.
    // releaseInflated comes only after every part has been checked.
    std::unique_ptr<Drawing> drawing(new Drawing(readDrawingPackage(path, defaultReadLimits(), keepAlive)));
    drawing->locateParts();
    drawing->checkStructure();
    drawing->m_package->releaseInflated();
    return drawing;
}

void Drawing::locateParts()
{
    // An empty source names the package root's relationships.
    const Relationship* document = m_package->relationshipOfType("", format::rel::Document);
    if (!document) {
        // A package without a document relationship is reported as an unreadable file, by its file
        // name alone, rather than as damage.
        throw visio::Error(visio::ErrorKind::UnreadableFile, std::filesystem::path(fileName()).filename().string()
                           + " is not a Visio drawing (the package holds no Visio document)");
    }
    m_documentPart = document->target;
    if (std::string_view(m_package->xml(m_documentPart).document_element().name()) != "VisioDocument") {
        damaged(m_documentPart, "the document part's root element is not VisioDocument");
    }
    // Pages and masters are optional. When either is absent its part name stays empty, and the
    // list accessors treat that as no list.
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
    repairOutsideThePages();
    // Only Master elements count here, so a shape naming a MasterShortcut's ID is gathered as
    // naming no master.
    std::set<std::string> masterIds;
    for (pugi::xml_node master : mastersList(false).children("Master")) {
        masterIds.insert(master.attribute("ID").value());
    }
    std::set<std::string> ids;
    // Without a pages part nothing is checked here; pagesList is not called because it would
    // create one.
    if (!m_pagesPart.empty()) {
        for (pugi::xml_node page : pagesList().children("Page")) {
            const std::string id = page.attribute("ID").value();
            // An empty ID, or one already seen, is damage; for example, two pages with ID "3" fail
            // on the second.
            if (id.empty() || !ids.insert(id).second) {
                damaged(m_pagesPart, "page ID \"" + id + "\" is missing or used twice");
            }
            checkId(m_pagesPart, "page", id);
            // Shape IDs are not checked for uniqueness: files written by other tools repeat them and
            // Visio and libvisio read them; a paste renumbers what collides.
            std::set<std::string> shapeIds;
            std::vector<pugi::xml_node> instancesOfNoMaster;
            concerningPart(pagePart(page), [&] {
            xml::forEachShape(
                pageContents(page).child("Shapes"),
                [&](pugi::xml_node shape) {
                    keepAlive();
                    // A shape with no ID attribute skips the range check, yet it still adds the
                    // empty string to shapeIds.
                    if (shape.attribute("ID")) {
                        checkId(pagePart(page), "shape", shape.attribute("ID").value());
                    }
                    shapeIds.insert(shape.attribute("ID").value());
                    // A shape naming a master ID that is not in masterIds is gathered for
                    // repairPage.
                    if (shape.attribute("Master") && !masterIds.count(shape.attribute("Master").value())) {
                        instancesOfNoMaster.push_back(shape);
                    }
                },
                fileName() + ": " + pagePart(page));
            });
            repairPage(page, shapeIds, instancesOfNoMaster);
            keepAlive();
            // Checked pages stay parsed for what comes next (copying them, as a rule); a drawing a
            // join keeps lets them go, compressed, when its document closes (packPagesAndMasters()).
        }
    }
    // Backgrounds are repaired only after every page has been checked and repaired.
    repairBackgrounds();
    // The same set is reused for master IDs; page IDs and master IDs are each unique only among
    // themselves.
    ids.clear();
    if (!m_mastersPart.empty()) {
        // All children are scanned so that Master and MasterShortcut share one ID space: a
        // shortcut that reuses a master's ID is damage.
        for (pugi::xml_node master : mastersList(false).children()) {
            const std::string_view kind = master.name();
            if (kind != "Master" && kind != "MasterShortcut") {
                continue;
            }
            const std::string id = master.attribute("ID").value();
            if (id.empty() || !ids.insert(id).second) {
                damaged(m_mastersPart, "master ID \"" + id + "\" is missing or used twice");
            }
            checkId(m_mastersPart, "master", id);
            if (kind == "Master") {
                // masterPart itself throws when the master's relationship is missing or is not a
                // master relationship.
                const std::string part = masterPart(master);
                if (std::string_view(m_package->xml(part).document_element().name()) != "MasterContents") {
                    damaged(part, "the master part's root element is not MasterContents");
                }
                // Kept parsed unless it reads back as written: a paste compares masters as serialised.
                m_package->releaseIfUnchanged(part);
            }
        }
    }
    // A paste adds to the comments part: a damaged one is reported on open, not half-way through a copy.
    commentsList(false);
    ids.clear();
    // Style IDs are checked the same way, within the document part's StyleSheets.
    for (pugi::xml_node style : document().child("StyleSheets").children("StyleSheet")) {
        const std::string id = style.attribute("ID").value();
        if (id.empty() || !ids.insert(id).second) {
            damaged(m_documentPart, "style ID \"" + id + "\" is missing or used twice");
        }
        checkId(m_documentPart, "style", id);
    }
}

void Drawing::checkId(std::string_view part, std::string_view kind, std::string_view id) const
{
    // Beyond the format's range nothing can be numbered after it: refused here, with the part
    // named, rather than half-way through a copy.
    if (!ids::parse(id)) {
        damaged(part,
                std::string(kind) + " ID \"" + std::string(id) + "\" is not an ID the format allows (0 to "
                    + std::to_string(ids::MaxId) + ")");
    }
}

void Drawing::packPagesAndMasters()
{
    // A join's output would otherwise hold every page it took in, parsed, at several times the size
    // of its text; the next append changes none of them. The parts every append changes stay parsed.
    std::set<std::string> living = {m_documentPart, m_pagesPart, m_mastersPart};
    if (const Relationship* comments = m_package->relationshipOfType(m_documentPart, format::rel::Comments)) {
        living.insert(comments->target);
    }
    // The properties parts hang off the package root, hence the empty source; the comments part
    // hangs off the document part.
    for (const std::string_view type : {format::rel::ExtendedProperties, format::rel::CustomProperties}) {
        if (const Relationship* properties = m_package->relationshipOfType("", type)) {
            living.insert(properties->target);
        }
    }
    m_package->packParts([&](const std::string& part) { return living.count(part) > 0; });
}

pugi::xml_node Drawing::document()
{
    return m_package->xml(m_documentPart).document_element();
}

// Example: with StyleSheets missing but FaceNames and DocumentSheet present, the loop passes
// StyleSheets and inserts it before DocumentSheet. If no later child exists, or name is not in the
// list, the new child is appended.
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

// setXml starts the part. The root gets the Visio namespace as its default, declares the r: prefix
// and preserves whitespace.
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
    // Example: a document part in folder F gives F/pages/pages.xml; when that name is taken,
    // uniquePartName picks another in F/pages.
    const std::string wanted = partFolder(m_documentPart) + "/" + folder + "/" + folder + ".xml";
    const std::string part =
        m_package->contains(wanted) ? m_package->uniquePartName(partFolder(wanted), folder, "xml") : wanted;
    createVisioPart(part, contentType, rootName);
    // This relationship from the document part is the one locateParts follows on the next open.
    m_package->addRelationship(m_documentPart, relationshipType, part);
    return part;
}

pugi::xml_node Drawing::pagesList()
{
    // On a drawing without pages this creates and registers an empty pages part. pageIndex and
    // checkStructure test m_pagesPart first, so reading never creates one.
    if (m_pagesPart.empty()) {
        m_pagesPart = createListPart("pages", format::type::Pages, "Pages", format::rel::Pages);
    }
    return m_package->xml(m_pagesPart).document_element();
}

pugi::xml_node Drawing::mastersList(bool create)
{
    if (m_mastersPart.empty()) {
        if (!create) {
            // Returning an empty node works because its children() loops are empty, so readers can
            // iterate without a check.
            return {};
        }
        m_mastersPart = createListPart("masters", format::type::Masters, "Masters", format::rel::Masters);
    }
    return m_package->xml(m_mastersPart).document_element();
}

pugi::xml_node Drawing::commentsList(bool create)
{
    // The relationship is looked up again on each call rather than stored, and the root element is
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
    // Unlike the pages and masters parts, the comments part sits directly in the document part's
    // folder.
    const std::string wanted = partFolder(m_documentPart) + "/comments.xml";
    const std::string part =
        m_package->contains(wanted) ? m_package->uniquePartName(partFolder(m_documentPart), "comments", "xml") : wanted;
    pugi::xml_node root = createVisioPart(part, format::type::Comments, "Comments");
    m_package->addRelationship(m_documentPart, format::rel::Comments, part);
    return root;
}

PageIndex& Drawing::pageIndex()
{
    // The index is built once. Later changes go through its own updates: added, kindChanged,
    // forgetNames and rememberNames.
    if (!m_hasPageIndex) {
        m_pageIndex.build(m_pagesPart.empty() ? pugi::xml_node() : pagesList());
        m_hasPageIndex = true;
    }
    return m_pageIndex;
}

std::vector<pugi::xml_node> Drawing::pages()
{
    return pageIndex().ordered();
}

size_t Drawing::pageCount()
{
    return pageIndex().count();
}

pugi::xml_node Drawing::pageAt(size_t position)
{
    return pageIndex().at(position);
}

pugi::xml_node Drawing::pageWithId(std::string_view id)
{
    return pageIndex().withId(id);
}

PageBacklinks& Drawing::pageBacklinks()
{
    if (!m_backlinks.isBuilt()) {
        // Read once, when a page is first renamed: a drawing only read (a join's sources) never is.
        for (pugi::xml_node page : pages()) {
            scanBacklinks(page);
            keepAlive();
        }
        m_backlinks.setBuilt();
    }
    return m_backlinks;
}

void Drawing::scanBacklinks(pugi::xml_node page, bool shapesMayName)
{
    // Only Pages[...] formulas and SubAddress cells name pages; a part held as read that has neither
    // is left unparsed.
    const bool mayName = shapesMayName && m_package->mayContain(pagePart(page), {"Pages[", "SubAddress"});
    m_backlinks.scan(page, {page.child("PageSheet"), mayName ? pageContents(page) : pugi::xml_node()});
}

void Drawing::pageChanged(pugi::xml_node page, bool shapesMayName)
{
    // Before the backlinks are built there is nothing to update; building them later scans the
    // page as it is then.
    if (m_backlinks.isBuilt()) {
        scanBacklinks(page, shapesMayName);
    }
}

void Drawing::pageReferencesRenamed(pugi::xml_node page, const NameRenames& renames)
{
    if (m_backlinks.isBuilt()) {
        m_backlinks.renamed(page, renames);
    }
}

bool Drawing::mayName(pugi::xml_node page, const NameRenames& renames) const
{
    // Unbuilt backlinks answer true, which never misses a reference.
    return !m_backlinks.isBuilt() || m_backlinks.names(page, renames);
}

void Drawing::setBackground(pugi::xml_node page, bool background)
{
    pugi::xml_attribute attribute = page.attribute("Background");
    if (!attribute) {
        // The new attribute goes right after Name and stays empty until it is set below.
        attribute = page.insert_attribute_after("Background", page.attribute("Name"));
    }
    // This is read before the new value is written, so it reports the kind the page had before.
    const bool wasBackground = isBackground(page);
    attribute.set_value(background ? "1" : "0");
    // As in Visio, a page that changes kind moves to the end of its kind's pages.
    if (wasBackground == background) {
        return;
    }
    pugi::xml_node list = page.parent();
    const pugi::xml_node lastForeground = pageIndex().lastForeground();
    // Example: in F1 F2 B1, making F1 a background gives F2 B1 F1, and making B1 a foreground page
    // puts it after F2. With no foreground page left, it goes first.
    if (background) {
        list.append_move(page);
    } else if (lastForeground) {
        list.insert_move_after(page, lastForeground);
    } else {
        list.prepend_move(page);
    }
    pageIndex().kindChanged(page, background);
}

std::string Drawing::pagePart(pugi::xml_node page) const
{
    // r:id names a relationship among the pages part's own relationships.
    const std::string id = page.child("Rel").attribute("r:id").value();
    const Relationship* relationship = m_package->relationship(m_pagesPart, id);
    // A missing or wrongly typed relationship throws through damaged, so callers always get a
    // target.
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

pugi::xml_node Drawing::master(std::string_view id)
{
    // Only Master elements are searched, so a MasterShortcut with this ID is not found.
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

pugi::xml_node Drawing::styleCell(pugi::xml_node sheet, std::string_view name)
{
    // The search goes breadth first through style inheritance: first the sheet's LineStyle,
    // FillStyle and TextStyle, then the same attributes of each style reached. The sheet's own
    // cells are not searched.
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
        // seen skips repeats and ends cycles. A sheet whose three attributes are all "3" looks
        // style 3 up once, and a chain where 3 is based on 4 and 4 on 3 stops.
        if (!seen.insert(pending[index]).second) {
            continue;
        }
        // An ID that names no style gives an empty node; its cell lookup finds nothing and it
        // queues nothing.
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

long long Drawing::nextPageId()
{
    // Pages are counted by the page index; the ID helper refuses to go past the format's range.
    ids::NextId next(static_cast<std::uint64_t>(std::max(pageIndex().nextId(), 0ll)));
    return static_cast<long long>(next.takeNumber(fileName() + ": " + m_pagesPart + ": a new page"));
}

pugi::xml_node Drawing::pageNamed(std::string_view name)
{
    return pageIndex().named(name);
}

bool Drawing::hasPageNamed(std::string_view name)
{
    return pageIndex().hasName(name);
}

pugi::xml_node Drawing::addPage()
{
    pugi::xml_node list = pagesList();
    PageIndex& index = pageIndex();
    const auto taken = [&](const std::string& name) {
        return index.isTaken("Name", name) || index.isTaken("NameU", name);
    };
    // Example: with two pages named Page-1 and Page-3, the search starts at Page-3, finds it taken
    // and settles on Page-4.
    int number = static_cast<int>(index.count()) + 1;
    while (taken("Page-" + std::to_string(number))) {
        ++number;
    }
    const std::string name = "Page-" + std::to_string(number);

    // The part and its relationship come first so that the Rel element below can carry the
    // relationship ID.
    const std::string part = m_package->uniquePartName(partFolder(m_pagesPart), "page", "xml");
    createVisioPart(part, format::type::Page, "PageContents");
    const std::string relationshipId = m_package->addRelationship(m_pagesPart, format::rel::Page, part);

    // After the last foreground page, where Visio's Pages.Add puts it.
    const pugi::xml_node lastForeground = index.lastForeground();
    // With no foreground page, the new page goes before the first page, ahead of the backgrounds;
    // with no pages at all, it is appended.
    pugi::xml_node page = lastForeground ? list.insert_child_after("Page", lastForeground)
                                         : (list.child("Page") ? list.insert_child_before("Page", list.child("Page"))
                                                               : list.append_child("Page"));
    page.append_attribute("ID") = nextPageId();
    page.append_attribute("NameU") = name.c_str();
    page.append_attribute("Name") = name.c_str();
    pugi::xml_node sheet = page.append_child("PageSheet");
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
    for (const auto& [name, fallback] : sizeCells) {
        pugi::xml_node cell = xml::cell(first.child("PageSheet"), name);
        if (!cell) {
            // The new sheet's styles are all "0", so this walks style 0 and whatever it inherits.
            cell = styleCell(sheet, name);
        }
        if (cell) {
            pugi::xml_node copy = sheet.append_child("Cell");
            // Only the name, value and unit are copied, never a formula.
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
    page.append_child("Rel").append_attribute("r:id") = relationshipId.c_str();
    // The index learns of the page last, once the page has its ID and names.
    index.added(page);
    return page;
}

void Drawing::renamePage(pugi::xml_node page,
                         std::string_view name,
                         const std::function<bool(pugi::xml_node)>& keepsReferences)
{
    PageIndex& index = pageIndex();
    const auto takenByAnother = [&](const char* attribute, std::string_view candidate) {
        return index.isTaken(attribute, candidate, page);
    };
    // Only another page's name counts, so renaming a page to its own name passes.
    if (takenByAnother("Name", name)) {
        throw visio::Error("Cannot rename page \"" + pageName(page) + "\" to \"" + std::string(name)
                           + "\": another page of " + fileName() + " has that name");
    }
    // The universal name follows the new name. Another page may still use it as its universal name
    // under a different local one ("Flow 1" with NameU "Page-1"); both names must stay unique, so this
    // page's universal name then takes the first free numbered form.
    // Names are written into pages.xml and app.xml: what XML forbids is replaced here as well.
    const std::string newName = xml::xmlSafe(name);
    // When xmlSafe changed the name, the cleaned form is checked as well, because two different
    // names may clean to the same text.
    if (newName != name && takenByAnother("Name", newName)) {
        throw visio::Error("Cannot rename page \"" + pageName(page) + "\" to \"" + newName
                           + "\": another page of " + fileName() + " has that name");
    }
    std::string universal = newName;
    // Example: newName "Flow", whose form another page holds as its universal name, gives
    // "Flow.1", or "Flow.2" if that is taken too.
    for (int counter = 1; takenByAnother("NameU", universal) || takenByAnother("Name", universal); ++counter) {
        universal = newName + "." + std::to_string(counter);
    }
    // A page without NameU is named in formulas by its local name.
    const std::string oldUniversal = page.attribute("NameU") ? page.attribute("NameU").value() : pageName(page);
    const std::string oldLocal = pageName(page);
    // The index drops the old names before they change and learns the new ones after, so its maps
    // never point at stale text.
    index.forgetNames(page);
    (page.attribute("NameU") ? page.attribute("NameU") : page.append_attribute("NameU")).set_value(universal.c_str());
    (page.attribute("Name") ? page.attribute("Name") : page.append_attribute("Name")).set_value(newName.c_str());
    index.rememberNames(page);
    // Formulas name pages by their universal names, hyperlinks by the names users see.
    NameRenames renames{{oldUniversal, universal}};
    if (oldLocal != oldUniversal) {
        renames.emplace(oldLocal, newName);
    }
    // Pairs that map a name to itself are dropped; if none are left, no reference needs rewriting.
    std::erase_if(renames, [](const auto& rename) { return rename.first == rename.second; });
    if (renames.empty()) {
        return;
    }
    renamePageReferences(document(), renames);
    // pageBacklinks builds the backlinks here on first use. keepsReferences lets a caller exclude
    // pages whose references must stay as they are.
    for (pugi::xml_node other : pageBacklinks().pagesNaming(renames)) {
        if (!keepsReferences || !keepsReferences(other)) {
            // pageAboutToChange is called before the page's sheet and contents are edited.
            pageAboutToChange(other);
            renamePageReferences(other.child("PageSheet"), renames);
            renamePageReferences(pageContents(other), renames);
            // The backlinks then record this page under its new references.
            pageReferencesRenamed(other, renames);
            keepAlive();
        }
    }
}

} // namespace vsdx
