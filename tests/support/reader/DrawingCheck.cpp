/*
 * Checks drawing packages for tests; these are zip archives of XML parts linked by .rels
 * relationship files. ZipPackage reads every entry once, parses parts on demand and caches them,
 * and follows relationships from the package root to the document, pages, masters and theme parts.
 * themeBindingDifference compares a page's theme cells with its source page's by the theme XML
 * each number resolves to. paintedTheme and writeWithTheme extract and replace the theme parts.
 * structuralFaults reports broken cross-references, duplicate identifiers and inconsistent counts
 * as readable messages.
 */
#include "reader/DrawingCheck.h"

#include "reader/Fixture.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <functional>
#include <set>
#include <sstream>

namespace ossiline::testreader {

namespace {

const std::string ThemeType = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/theme";

struct Relationship
{
    std::string id;
    std::string type;
    std::string target; // part name without a leading "/"
    bool external = false;
};

// Casts to unsigned char first, since std::tolower on a negative char is undefined; used to
// compare extensions and part names without regard to case.
std::string lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

bool endsWith(const std::string& text, const std::string& suffix)
{
    return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// Drops a namespace prefix: "a:clrScheme" gives "clrScheme", and a name without a colon comes back
// whole.
std::string localName(pugi::xml_node node)
{
    const std::string name = node.name();
    const auto colon = name.find(':');
    return colon == std::string::npos ? name : name.substr(colon + 1);
}

// A drawing package held as its zip entries.
class ZipPackage
{
public:
    // isRead is true exactly when readZip returned at least one entry.
    explicit ZipPackage(const std::string& path)
        : m_parts(readZip(path))
    {
    }

    bool isRead() const { return !m_parts.empty(); }
    const std::map<std::string, std::string>& parts() const { return m_parts; }
    bool has(const std::string& part) const { return m_parts.count(part) > 0; }

    // The parsed part; an empty document when it is missing or not well-formed.
    const pugi::xml_document& xml(const std::string& part)
    {
        // operator[] inserts an empty slot on first use. The part is parsed once, and later calls
        // return the cached document, whose address stays fixed because a unique_ptr holds it.
        auto& doc = m_xml[part];
        if (!doc) {
            doc = std::make_unique<pugi::xml_document>();
            // A missing part keeps the empty document, so document_element() is null and callers'
            // child loops run zero times. parse_ws_pcdata keeps whitespace-only text, so it
            // survives into componentText comparisons.
            if (const auto found = m_parts.find(part); found != m_parts.end())
                doc->load_buffer(
                    found->second.data(), found->second.size(), pugi::parse_default | pugi::parse_ws_pcdata);
        }
        return *doc;
    }

    // Maps a part to its relationships file: "doc/pages/page1.xml" gives
    // "doc/pages/_rels/page1.xml.rels", a top-level "doc.xml" gives "_rels/doc.xml.rels", and the
    // empty name stands for the package root, "_rels/.rels".
    static std::string relsOf(const std::string& part)
    {
        if (part.empty())
            return "_rels/.rels";
        const std::filesystem::path path(part);
        const std::string folder = path.parent_path().string();
        return (folder.empty() ? "" : folder + "/") + "_rels/" + path.filename().string() + ".rels";
    }

    // Absolute targets lose their slash. Relative ones are joined to the source part's folder and
    // normalised, so "../media/a.png" from "doc/pages/page1.xml" becomes "doc/media/a.png".
    // External targets stay as written.
    std::vector<Relationship> relationships(const std::string& part)
    {
        std::vector<Relationship> list;
        for (pugi::xml_node node : xml(relsOf(part)).document_element().children("Relationship")) {
            Relationship relationship{node.attribute("Id").value(), node.attribute("Type").value(), {}, false};
            const std::string target = node.attribute("Target").value();
            relationship.external = std::string(node.attribute("TargetMode").value()) == "External";
            if (relationship.external) {
                relationship.target = target;
            } else if (!target.empty() && target[0] == '/') {
                relationship.target = target.substr(1);
            } else {
                const std::filesystem::path folder = std::filesystem::path(part).parent_path();
                relationship.target = (folder / target).lexically_normal().generic_string();
            }
            list.push_back(relationship);
        }
        return list;
    }

    // Returns the target of the first relationship, in file order, whose type ends with
    // typeSuffix, or an empty name when none does.
    std::string target(const std::string& part, const std::string& typeSuffix)
    {
        for (const auto& relationship : relationships(part)) {
            if (endsWith(relationship.type, typeSuffix))
                return relationship.target;
        }
        return {};
    }

    // The document part hangs off the package root, while pages and masters are found from the
    // document's relationships, so each call walks that chain again through the cache.
    std::string documentPart() { return target("", "/relationships/document"); }
    std::string pagesPart() { return target(documentPart(), "/relationships/pages"); }
    std::string mastersPart() { return target(documentPart(), "/relationships/masters"); }

    // Page element by its Name.
    pugi::xml_node page(const std::string& name)
    {
        // Returns a null node when no Name matches; pugixml accessors accept a null node and give
        // null nodes and empty values.
        for (pugi::xml_node page : xml(pagesPart()).document_element().children("Page")) {
            if (name == page.attribute("Name").value())
                return page;
        }
        return {};
    }

    std::string pagePart(pugi::xml_node page)
    {
        // A page's contents part is the target of the pages part's relationship whose Id equals
        // the page's Rel r:id.
        const std::string id = page.child("Rel").attribute("r:id").value();
        for (const auto& relationship : relationships(pagesPart())) {
            if (relationship.id == id)
                return relationship.target;
        }
        return {};
    }

    // Theme parts in relationship order.
    std::vector<std::string> themes()
    {
        std::vector<std::string> list;
        for (const auto& relationship : relationships(documentPart())) {
            // The type must match exactly, unlike in target(), and every theme relationship
            // counts, in the order the .rels file lists them.
            if (relationship.type == ThemeType)
                list.push_back(relationship.target);
        }
        return list;
    }

private:
    std::map<std::string, std::string> m_parts;
    std::map<std::string, std::unique_ptr<pugi::xml_document>> m_xml;
};

// Visits root, then its element descendants depth first in document order; a null root visits
// nothing.
void forEachElement(pugi::xml_node root, const std::function<void(pugi::xml_node)>& visit)
{
    if (!root)
        return;
    visit(root);
    for (pugi::xml_node child : root.children()) {
        if (child.type() == pugi::node_element)
            forEachElement(child, visit);
    }
}

// ---- Themes

const char* const componentCells[] = {
    "ThemeIndex", "ColorSchemeIndex", "FontSchemeIndex", "EffectSchemeIndex", "ConnectorSchemeIndex"};

// Returns the first element child by local name, so prefixed and unprefixed names match alike; the
// result is null when none matches.
pugi::xml_node childNamed(pugi::xml_node parent, const std::string& name)
{
    for (pugi::xml_node child : parent.children()) {
        if (child.type() == pugi::node_element && localName(child) == name)
            return child;
    }
    return {};
}

// The element whose content a component is, and the schemeID that numbers it.
struct Component
{
    pugi::xml_node content;
    pugi::xml_node id;
};

// kind indexes componentCells: 0 is the whole theme, 1 colours, 2 fonts, 3 fmtScheme, 4
// connectors. For colours and fonts the schemeID sits directly in an ext of that scheme's extLst.
// For the others it sits under the holder element in an ext of themeElements. In both cases the
// first match wins.
Component component(const pugi::xml_document& theme, int kind)
{
    const pugi::xml_node root = theme.document_element();
    const pugi::xml_node elements = childNamed(root, "themeElements");
    const auto inExtensions = [](pugi::xml_node list, const std::string& holder) {
        for (pugi::xml_node ext : childNamed(list, "extLst").children()) {
            const pugi::xml_node owner = holder.empty() ? ext : childNamed(ext, holder);
            if (pugi::xml_node id = childNamed(owner, "schemeID"))
                return id;
        }
        return pugi::xml_node();
    };
    pugi::xml_node connector;
    // When several extensions hold a fmtConnectorScheme, the last one found is used.
    for (pugi::xml_node ext : childNamed(elements, "extLst").children()) {
        if (pugi::xml_node found = childNamed(ext, "fmtConnectorScheme"))
            connector = found;
    }
    switch (kind) {
    case 0:
        return {root, inExtensions(elements, "themeScheme")};
    case 1:
        return {childNamed(elements, "clrScheme"), inExtensions(childNamed(elements, "clrScheme"), "")};
    case 2:
        return {childNamed(elements, "fontScheme"), inExtensions(childNamed(elements, "fontScheme"), "")};
    case 3:
        return {childNamed(elements, "fmtScheme"), inExtensions(elements, "fmtSchemeEx")};
    default:
        return {connector, inExtensions(elements, "fmtConnectorSchemeEx")};
    }
}

// A component's XML without the numbers, which a join may change.
std::string componentText(pugi::xml_node content)
{
    // Working on a copy leaves the parsed part untouched. Stripping schemeEnum from every
    // schemeID, including ones inside the component, lets two themes that are numbered differently
    // compare equal when their content matches.
    pugi::xml_document copy;
    copy.append_copy(content);
    forEachElement(copy.document_element(), [](pugi::xml_node node) {
        if (localName(node) == "schemeID")
            node.remove_attribute("schemeEnum");
    });
    std::ostringstream out;
    // Raw format adds no indentation, so the text depends only on the parsed nodes.
    copy.save(out, "", pugi::format_raw);
    return out.str();
}

// The contents that (kind, number) names in a drawing, parts in relationship order.
std::vector<std::string> resolve(ZipPackage& package, int kind, const std::string& number)
{
    // Several theme parts can carry the same number; each match is returned, in relationship
    // order.
    std::vector<std::string> contents;
    for (const std::string& part : package.themes()) {
        const Component found = component(package.xml(part), kind);
        if (found.id && number == found.id.attribute("schemeEnum").value())
            contents.push_back(componentText(found.content));
    }
    return contents;
}

struct ThemeCellValue
{
    int kind;
    std::string value;
};

// Collects the cells named in componentCells from the page's PageSheet in the pages part, then
// from its page part, in document order. An unknown page gives an empty list because both roots
// are null.
std::vector<ThemeCellValue> themeCells(ZipPackage& package, const std::string& pageName)
{
    std::vector<ThemeCellValue> cells;
    const pugi::xml_node page = package.page(pageName);
    const auto collect = [&](pugi::xml_node root) {
        forEachElement(root, [&](pugi::xml_node node) {
            if (std::string(node.name()) != "Cell")
                return;
            for (int kind = 0; kind < 5; ++kind) {
                // A Cell matches at most one name, so it adds one entry holding its kind and raw V
                // value.
                if (std::string(componentCells[kind]) == node.attribute("N").value())
                    cells.push_back({kind, node.attribute("V").value()});
            }
        });
    };
    collect(page.child("PageSheet"));
    if (page)
        collect(package.xml(package.pagePart(page)).document_element());
    return cells;
}

bool namesComponent(const std::string& value)
{
    // Only plain non-zero digit strings other than 65534 and 65535 are treated as component
    // numbers. Every other value, the empty one included, is compared as text.
    return !value.empty() && value != "0" && value != "65534" && value != "65535"
           && std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; });
}

} // namespace

// Returns an empty string when page of drawing binds the same theme components as sourcePage of
// source, otherwise a message describing the first difference. Cells are paired by position, so
// both pages must list the same theme cells in the same order.
std::string themeBindingDifference(const std::string& source,
                                   const std::string& sourcePage,
                                   const std::string& drawing,
                                   const std::string& page)
{
    ZipPackage from(source);
    ZipPackage to(drawing);
    const auto want = themeCells(from, sourcePage);
    const auto have = themeCells(to, page);
    // Counts must agree before pairing by position is meaningful.
    if (want.size() != have.size())
        return "page " + page + " has " + std::to_string(have.size()) + " theme cells, its source "
               + std::to_string(want.size());
    for (size_t index = 0; index < want.size(); ++index) {
        const std::string where =
            "theme cell " + std::to_string(index + 1) + " (" + componentCells[want[index].kind] + ") of page " + page;
        if (!namesComponent(want[index].value)) {
            if (want[index].value != have[index].value)
                return where + " is " + have[index].value + ", its source's " + want[index].value;
            continue;
        }
        // The numbers may differ between the two files; what must match is the XML they resolve
        // to.
        const auto sourceContents = resolve(from, want[index].kind, want[index].value);
        const auto contents = resolve(to, have[index].kind, have[index].value);
        if (sourceContents.empty()) {
            // A built-in theme the source does not hold: only its number names it.
            if (want[index].value != have[index].value || !contents.empty())
                return where + " names built-in theme " + want[index].value + " as " + have[index].value;
            continue;
        }
        if (contents.empty())
            return where + " names " + have[index].value + ", which no theme part holds";
        // Every component the drawing holds under its number must equal the source's last match,
        // the one latest in relationship order.
        for (const auto& content : contents) {
            if (content != sourceContents.back())
                return where + " names " + have[index].value + ", whose theme XML differs from its source's ("
                       + want[index].value + ")";
        }
    }
    return {};
}

// Returns the bytes of the last theme part in relationship order, or an empty string when there
// are no themes or that part is absent.
std::string paintedTheme(const std::string& path)
{
    ZipPackage package(path);
    const auto themes = package.themes();
    return themes.empty() || !package.has(themes.back()) ? std::string() : package.parts().at(themes.back());
}

// Writes a copy of path to copy, with every theme relationship of the document replaced by one to
// theme, or with none when theme is empty. Returns false when path yields no zip entries,
// otherwise writeZip's result.
bool writeWithTheme(const std::string& path, const std::string& theme, const std::string& copy)
{
    ZipPackage package(path);
    if (!package.isRead())
        return false;
    std::map<std::string, std::string> parts = package.parts();
    const std::string document = package.documentPart();
    const std::string rels = ZipPackage::relsOf(document);
    pugi::xml_document relationships;
    relationships.load_string(parts[rels].c_str());
    // The next sibling is taken before node is removed, because a removed node has no siblings to
    // continue from.
    for (pugi::xml_node node = relationships.document_element().first_child(); node;) {
        pugi::xml_node next = node.next_sibling();
        if (ThemeType == node.attribute("Type").value())
            relationships.document_element().remove_child(node);
        node = next;
    }
    // The theme part goes in the document's folder under theme/paintedtheme.xml, and the
    // relationship target is relative to that same folder.
    if (!theme.empty()) {
        const std::string folder = std::filesystem::path(document).parent_path().generic_string();
        const std::string part = (folder.empty() ? "" : folder + "/") + "theme/paintedtheme.xml";
        parts[part] = theme;
        pugi::xml_node added = relationships.document_element().append_child("Relationship");
        added.append_attribute("Id") = "rIdPaintedTheme";
        added.append_attribute("Type") = ThemeType.c_str();
        added.append_attribute("Target") = "theme/paintedtheme.xml";
        // Without [Content_Types].xml no override is added; with one, the part name gets the
        // leading slash that content-type part names carry.
        if (parts.count("[Content_Types].xml")) {
            pugi::xml_document types;
            types.load_string(parts["[Content_Types].xml"].c_str());
            pugi::xml_node override = types.document_element().append_child("Override");
            override.append_attribute("PartName") = ("/" + part).c_str();
            override.append_attribute("ContentType") = "application/vnd.openxmlformats-officedocument.theme+xml";
            std::ostringstream out;
            types.save(out, "", pugi::format_raw);
            parts["[Content_Types].xml"] = out.str();
        }
    }
    std::ostringstream out;
    relationships.save(out, "", pugi::format_raw);
    // The rewritten relationships replace the old file even when theme is empty, which drops every
    // theme reference from the document.
    parts[rels] = out.str();
    return writeZip(copy, parts);
}

// ---- Structural rules

std::vector<std::string> structuralFaults(const std::string& path)
{
    // Returns each problem found as one sentence naming the part; an empty list means every check
    // passed.
    ZipPackage package(path);
    std::vector<std::string> faults;
    if (!package.isRead())
        return {path + " cannot be read as a zip"};
    const auto fault = [&](const std::string& text) { faults.push_back(text); };

    // Content types: one for every part, never two for one.
    std::map<std::string, std::string> defaults;
    std::set<std::string> overrides;
    // Defaults are keyed by lower-cased extension and overrides by lower-cased part name, so "XML"
    // and "xml" count as the same extension.
    for (pugi::xml_node node : package.xml("[Content_Types].xml").document_element().children()) {
        if (std::string(node.name()) == "Default"
            && !defaults.emplace(lower(node.attribute("Extension").value()), "").second)
            fault(std::string("two content-type defaults for extension ") + node.attribute("Extension").value());
        if (std::string(node.name()) == "Override"
            && !overrides.insert(lower(node.attribute("PartName").value())).second)
            fault(std::string("two content-type overrides for ") + node.attribute("PartName").value());
    }
    // Content-type and relationship files are exempt. Any other part needs an override for "/"
    // plus its name, or a default for its extension, so "doc/Page1.XML" is covered by an override
    // "/doc/page1.xml" or a default for "xml".
    for (const auto& [name, bytes] : package.parts()) {
        if (name == "[Content_Types].xml" || endsWith(name, ".rels"))
            continue;
        const auto dot = name.rfind('.');
        const std::string extension = dot == std::string::npos ? "" : lower(name.substr(dot + 1));
        if (!overrides.count(lower("/" + name)) && !defaults.count(extension))
            fault(name + " has no content type");
    }
    // Relationships: unique ids, every internal target there.
    for (const auto& [name, bytes] : package.parts()) {
        if (!endsWith(name, ".rels"))
            continue;
        // Recovers the source part from the .rels name: "doc/_rels/document.xml.rels" gives
        // "doc/document.xml", and "_rels/.rels" gives the empty name of the package root.
        std::string source = name;
        source.erase(source.size() - 5);
        const auto slash = source.find("_rels/");
        source = slash == std::string::npos ? source : source.substr(0, slash) + source.substr(slash + 6);
        std::set<std::string> ids;
        for (const auto& relationship : package.relationships(source == "" ? "" : source)) {
            if (!ids.insert(relationship.id).second)
                fault(name + ": relationship id " + relationship.id + " is used twice");
            if (!relationship.external && !package.has(relationship.target))
                fault(name + ": relationship " + relationship.id + " points at " + relationship.target
                      + ", which is missing");
        }
    }
    // All later checks start from the document part, so without it only the problems found so far
    // are returned, or a single message saying it is missing.
    const std::string document = package.documentPart();
    if (document.empty() || !package.has(document))
        return faults.empty() ? std::vector<std::string>{"the package holds no document part"} : faults;

    // Styles and masters that everything names.
    std::set<std::string> styles;
    // Style IDs are compared as raw attribute strings.
    for (pugi::xml_node style : package.xml(document).document_element().child("StyleSheets").children("StyleSheet")) {
        if (!styles.insert(style.attribute("ID").value()).second)
            fault(std::string("style ID ") + style.attribute("ID").value() + " is used twice");
    }
    // Any element under root with a LineStyle, FillStyle or TextStyle attribute must name a
    // collected style ID. This is applied to the stylesheets, each master part, each PageSheet and
    // each page part.
    const auto checkStyles = [&](pugi::xml_node root, const std::string& where) {
        forEachElement(root, [&](pugi::xml_node node) {
            for (const char* attribute : {"LineStyle", "FillStyle", "TextStyle"}) {
                if (node.attribute(attribute) && !styles.count(node.attribute(attribute).value()))
                    fault(where + ": " + attribute + " names style " + node.attribute(attribute).value()
                          + ", which does not exist");
            }
        });
    };
    checkStyles(package.xml(document).document_element().child("StyleSheets"), document);
    std::set<std::string> masters;
    if (const std::string mastersPart = package.mastersPart(); !mastersPart.empty()) {
        std::set<std::string> used;
        const auto rels = package.relationships(mastersPart);
        // Master IDs are gathered for the shape check below. Each master's Rel r:id must be a
        // relationship of the masters part, and only then are the master's own part's styles
        // checked.
        for (pugi::xml_node master : package.xml(mastersPart).document_element().children("Master")) {
            masters.insert(master.attribute("ID").value());
            const std::string id = master.child("Rel").attribute("r:id").value();
            used.insert(id);
            const auto found =
                std::find_if(rels.begin(), rels.end(), [&](const Relationship& r) { return r.id == id; });
            if (found == rels.end())
                fault(std::string("master ") + master.attribute("NameU").value() + " names relationship " + id
                      + ", which does not exist");
            else
                checkStyles(package.xml(found->target).document_element(), found->target);
        }
        // The reverse direction: a master-type relationship that no Master uses is reported too.
        for (const auto& relationship : rels) {
            if (endsWith(relationship.type, "/master") && !used.count(relationship.id))
                fault(mastersPart + ": relationship " + relationship.id + " belongs to no master");
        }
    }

    // Pages: IDs and names unique, contents reachable, backgrounds that exist and do not loop.
    const std::string pagesPart = package.pagesPart();
    std::map<std::string, pugi::xml_node> pagesById;
    std::set<std::string> names;
    std::set<std::string> universalNames;
    // Page IDs, names and universal names must each be unique, with NameU checked only where
    // present. A duplicated ID keeps its first page in pagesById.
    for (pugi::xml_node page : package.xml(pagesPart).document_element().children("Page")) {
        const std::string id = page.attribute("ID").value();
        if (!pagesById.emplace(id, page).second)
            fault("page ID " + id + " is used twice");
        if (!names.insert(page.attribute("Name").value()).second)
            fault(std::string("page name ") + page.attribute("Name").value() + " is used twice");
        if (page.attribute("NameU") && !universalNames.insert(page.attribute("NameU").value()).second)
            fault(std::string("universal page name ") + page.attribute("NameU").value() + " is used twice");
    }
    // Pages are checked in the order of their ID strings, not in document order.
    for (const auto& [id, page] : pagesById) {
        const std::string name = page.attribute("Name").value();
        checkStyles(page.child("PageSheet"), "page " + name);
        std::set<std::string> seen{id};
        // Follows the BackPage chain: each step must reach an existing page whose Background is
        // non-zero, and seen stops a cycle. With page 1 naming 2 and page 2 naming 1, both
        // backgrounds, seen goes {1} then {1,2}, and the step back to 1 fails to insert, so a loop
        // is reported.
        for (pugi::xml_node at = page; at.attribute("BackPage");) {
            const auto back = pagesById.find(at.attribute("BackPage").value());
            if (back == pagesById.end() || back->second.attribute("Background").as_int() == 0) {
                fault("page " + std::string(at.attribute("Name").value()) + " names background page "
                      + at.attribute("BackPage").value() + ", which is no background page");
                break;
            }
            if (!seen.insert(back->first).second) {
                fault("the background pages of page " + name + " form a loop");
                break;
            }
            at = back->second;
        }
        const std::string part = package.pagePart(page);
        // A page whose part is missing, or whose root element is not PageContents, is reported,
        // and its content checks are skipped.
        if (part.empty() || std::string(package.xml(part).document_element().name()) != "PageContents") {
            fault("page " + name + " has no page part");
            continue;
        }
        const pugi::xml_node contents = package.xml(part).document_element();
        checkStyles(contents, part);
        std::set<std::string> shapes;
        std::set<std::string> relationshipIds;
        for (const auto& relationship : package.relationships(part))
            relationshipIds.insert(relationship.id);
        // Shape IDs are gathered from the whole part, nested shapes included, before connections
        // are checked. Any element's r:id must be a relationship of this page part.
        forEachElement(contents, [&](pugi::xml_node node) {
            if (std::string(node.name()) == "Shape") {
                shapes.insert(node.attribute("ID").value());
                if (node.attribute("Master") && !masters.count(node.attribute("Master").value()))
                    fault(part + ": shape " + node.attribute("ID").value() + " names master "
                          + node.attribute("Master").value() + ", which does not exist");
            }
            if (node.attribute("r:id") && !relationshipIds.count(node.attribute("r:id").value()))
                fault(part + ": " + node.name() + " names relationship " + node.attribute("r:id").value()
                      + ", which does not exist");
        });
        // Both ends of each Connect must be shapes on this page; a missing attribute reads as
        // empty and is reported too.
        for (pugi::xml_node connect : contents.child("Connects").children("Connect")) {
            for (const char* end : {"FromSheet", "ToSheet"}) {
                if (!shapes.count(connect.attribute(end).value()))
                    fault(part + ": a connection names shape " + std::string(connect.attribute(end).value())
                          + ", which is not on the page");
            }
        }
    }

    // Document colours: never at an index readers treat as "no colour".
    std::set<long long> colors;
    for (pugi::xml_node entry : package.xml(document).document_element().child("Colors").children("ColorEntry")) {
        // A missing IX reads as 0.
        const long long index = entry.attribute("IX").as_llong();
        if (!colors.insert(index).second)
            fault("colour index " + std::to_string(index) + " is used twice");
        if (index > 253)
            fault("colour entry at index " + std::to_string(index) + ", which readers take for no colour");
    }

    // app.xml: as many titles as the headings count.
    const std::string app = package.target("", "/extended-properties");
    // The extended-properties part is found from the package root's relationships; without one,
    // this check is skipped.
    if (!app.empty()) {
        const pugi::xml_node properties = package.xml(app).document_element();
        if (!properties)
            fault(app + " is not well-formed");
        // Sums every vt:i4 count in HeadingPairs; variants without a vt:i4 child add 0.
        long long counted = 0;
        for (pugi::xml_node count : properties.child("HeadingPairs").child("vt:vector").children("vt:variant"))
            counted += count.child("vt:i4").text().as_llong();
        const pugi::xml_node titles = properties.child("TitlesOfParts").child("vt:vector");
        const long long listed = std::distance(titles.children("vt:lpstr").begin(), titles.children("vt:lpstr").end());
        // This is checked only when HeadingPairs exists. The summed counts and the vector's size
        // attribute must both equal the number of vt:lpstr titles, so counts 2 and 1 need three
        // titles and size="3".
        if (properties.child("HeadingPairs") && (counted != listed || titles.attribute("size").as_llong() != listed))
            fault(app + ": the headings count " + std::to_string(counted) + " titles, " + std::to_string(listed)
                  + " are listed");
    }

    // Themes: a number never names two different components of one kind.
    for (int kind = 0; kind < 5; ++kind) {
        // Per kind, the first theme part using a number fixes its text, and a later part using
        // that number with different XML is reported. Parts without a schemeID are skipped.
        std::map<std::string, std::string> contents;
        for (const std::string& part : package.themes()) {
            const Component found = component(package.xml(part), kind);
            if (!found.id)
                continue;
            const auto [at, added] =
                contents.emplace(found.id.attribute("schemeEnum").value(), componentText(found.content));
            if (!added && at->second != componentText(found.content))
                fault(std::string(componentCells[kind]) + " " + at->first + " names two different theme components");
        }
    }
    return faults;
}

} // namespace ossiline::testreader
