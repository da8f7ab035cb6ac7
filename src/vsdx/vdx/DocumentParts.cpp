/*
 * Converts a parsed Visio XML drawing into an Open XML package, one part at a time.
 * PackageWriter::write relates the document part from the package root, then writes the document,
 * masters, pages and windows parts, and finally the document properties. The font and colour
 * tables are read once in the constructor, and the media store is created there too; both go to
 * every SheetConverter, one per part written. writeMasters records each master's ID and part name,
 * and writePages reads that record to relate each page to the masters its shapes use, so masters
 * must be written first. Both also collect the page and master names that the document properties
 * need.
 */
#include "vsdx/vdx/DocumentParts.h"

#include "vsdx/format/Format.h"
#include "vsdx/package/PackageBuilder.h"
#include "vsdx/vdx/DocumentProperties.h"
#include "vsdx/vdx/ForeignData.h"
#include "vsdx/vdx/SheetConverter.h"
#include "vsdx/vdx/XmlVocabulary.h"
#include "vsdx/xml/Xml.h"

#include <array>
#include <charconv>
#include <map>
#include <set>
#include <vector>

namespace vsdx::vdx {

namespace {

// Fixed part names; the builder gives page and master parts unique names instead.
constexpr const char* DocumentPart = "/visio/document.xml";
constexpr const char* PagesPart = "/visio/pages/pages.xml";
constexpr const char* MastersPart = "/visio/masters/masters.xml";
constexpr const char* WindowsPart = "/visio/windows.xml";
// Relationship type and content type under which the windows part is related from the document
// part.
constexpr const char* WindowsRelationship = "http://schemas.microsoft.com/visio/2010/relationships/windows";
constexpr const char* WindowsType = "application/vnd.ms-visio.windows+xml";

// Colours 0-23 every drawing has; a drawing's Colors table may restate or change them.
constexpr std::array<const char*, 24> StandardColours{"#000000", "#FFFFFF", "#FF0000", "#00FF00", "#0000FF", "#FFFF00",
                                                      "#FF00FF", "#00FFFF", "#800000", "#008000", "#000080", "#808000",
                                                      "#800080", "#008080", "#C0C0C0", "#E6E6E6", "#CDCDCD", "#B3B3B3",
                                                      "#9A9A9A", "#808080", "#666666", "#4D4D4D", "#333333", "#1A1A1A"};

// The declaration is appended, so it comes first only when the document is still empty, as it is
// in visioRoot.
void addDeclaration(pugi::xml_document& document, bool standalone = false)
{
    pugi::xml_node declaration = document.append_child(pugi::node_declaration);
    declaration.append_attribute("version") = "1.0";
    declaration.append_attribute("encoding") = "utf-8";
    if (standalone) {
        declaration.append_attribute("standalone") = "yes";
    }
}

// A Visio part's root element, with the namespaces and whitespace rule Visio writes.
pugi::xml_node visioRoot(pugi::xml_document& document, const char* name)
{
    addDeclaration(document);
    pugi::xml_node root = document.append_child(name);
    // Copied into a std::string so that pugixml receives a null-terminated value.
    root.append_attribute("xmlns") = std::string(format::VisioNamespace).c_str();
    root.append_attribute("xmlns:r") = std::string(format::RelationshipsNamespace).c_str();
    root.append_attribute("xml:space") = "preserve";
    return root;
}

// Every element child with this local name in the core Visio vocabulary, in document order;
// elements of other vocabularies with the same name are skipped. A null node has no children, so a
// missing parent gives an empty list.
std::vector<pugi::xml_node> coreChildren(pugi::xml_node node, std::string_view name)
{
    std::vector<pugi::xml_node> children;
    for (const pugi::xml_node child : node.children()) {
        if (child.type() == pugi::node_element && localName(child) == name && vocabularyOf(child) == Vocabulary::Core) {
            children.push_back(child);
        }
    }
    return children;
}

// Returns the first match or a null node, so lookups such as coreChild(coreChild(x, "Colors"),
// ...) can be chained without checks.
pugi::xml_node coreChild(pugi::xml_node node, std::string_view name)
{
    const std::vector<pugi::xml_node> children = coreChildren(node, name);
    return children.empty() ? pugi::xml_node() : children.front();
}

// Keys are attribute text, so IX "02" is a different key from "2". The 24 standard colours are
// seeded first, so a ColorEntry with IX "2" and RGB "#EE0000" replaces "#FF0000". Entries without
// ID, or without IX or RGB, are skipped.
DocumentTables readTables(pugi::xml_node visioDocument)
{
    DocumentTables tables;
    for (const pugi::xml_node face : coreChildren(coreChild(visioDocument, "FaceNames"), "FaceName")) {
        if (face.attribute("ID")) {
            tables.fontNames[face.attribute("ID").value()] = face.attribute("Name").value();
        }
    }
    for (size_t index = 0; index < StandardColours.size(); ++index) {
        tables.colours[std::to_string(index)] = StandardColours[index];
    }
    for (const pugi::xml_node entry : coreChildren(coreChild(visioDocument, "Colors"), "ColorEntry")) {
        if (entry.attribute("IX") && entry.attribute("RGB")) {
            tables.colours[entry.attribute("IX").value()] = entry.attribute("RGB").value();
        }
    }
    return tables;
}

// Visio XML may give a page or master only one of its names; Open XML readers and the engine
// expect both, and a name never renamed is the same in both.
void completeNames(pugi::xml_node source, pugi::xml_node converted)
{
    const pugi::xml_attribute name = source.attribute("Name");
    const pugi::xml_attribute universal = source.attribute("NameU");
    // copyAttributes has already copied whichever names exist, so only the missing one is added;
    // with both or neither present, nothing changes.
    if (name && !universal) {
        converted.append_attribute("NameU") = name.value();
    } else if (universal && !name) {
        converted.append_attribute("Name") = universal.value();
    }
}

// Converts a sheet-bearing element (StyleSheet, DocumentSheet, PageSheet) with its attributes.
void convertSheetElement(pugi::xml_node sheet, pugi::xml_node parent, SheetConverter& converter)
{
    // Keeps only the local name, so a prefixed source element is written unprefixed; attributes
    // are copied before the cells are converted.
    pugi::xml_node converted = parent.append_child(std::string(localName(sheet)).c_str());
    copyAttributes(sheet, converted);
    converter.convertSheet(sheet, converted);
}

// Holds the state shared across the parts of one drawing: the tables and media store used by every
// converter, the master parts that writePages looks up, and the names passed to the document
// properties.
class PackageWriter
{
public:
    // fileLabel is held by reference, so it must outlive the writer; writePackage keeps it alive
    // for the whole conversion.
    PackageWriter(pugi::xml_node visioDocument, PackageBuilder& package, const std::string& fileLabel)
        : m_source(visioDocument)
        , m_package(package)
        , m_fileLabel(fileLabel)
        , m_tables(readTables(visioDocument))
        , m_media(package, fileLabel)
    {
    }

    // Masters come before pages because writePages relates pages through m_masterParts. Document
    // properties come last because they use the names gathered by both.
    void write()
    {
        m_package.addRelationship("", format::rel::Document, DocumentPart);
        writeDocument();
        writeMasters();
        writePages();
        writeWindows();
        writeDocumentProperties(coreChild(m_source, "DocumentProperties"), m_pageNames, m_masterNames, m_package);
    }

private:
    void writeDocument();
    void writeMasters();
    void writePages();
    void writeWindows();
    void
    writeContents(pugi::xml_node source, const std::string& part, std::string_view contentType, const char* rootName);

    pugi::xml_node m_source;
    PackageBuilder& m_package;
    const std::string& m_fileLabel;
    DocumentTables m_tables;
    MediaStore m_media;
    std::map<std::string, std::string> m_masterParts; // Master ID -> its part
    // Names in writing order, with Name preferred over NameU, for the document properties.
    std::vector<std::string> m_pageNames;
    std::vector<std::string> m_masterNames;
};

void PackageWriter::writeDocument()
{
    pugi::xml_document document;
    pugi::xml_node root = visioRoot(document, "VisioDocument");
    if (const pugi::xml_node settings = coreChild(m_source, "DocumentSettings")) {
        copyElement(settings, root);
    }
    // Open XML keeps only the colours a drawing adds to the 24 every drawing has; cells naming
    // any of them are written with the colour itself.
    pugi::xml_node colours = root.append_child("Colors");
    for (const pugi::xml_node entry : coreChildren(coreChild(m_source, "Colors"), "ColorEntry")) {
        // Only an IX that is wholly a decimal number of 24 or more is kept: "30" is kept, while
        // "5", "3a" and a number too large for unsigned are dropped.
        const std::string_view index = entry.attribute("IX").value();
        unsigned number = 0;
        const auto [end, error] = std::from_chars(index.data(), index.data() + index.size(), number);
        if (error == std::errc() && end == index.data() + index.size() && number >= StandardColours.size()) {
            pugi::xml_node converted = colours.append_child("ColorEntry");
            converted.append_attribute("IX") = entry.attribute("IX").value();
            converted.append_attribute("RGB") = entry.attribute("RGB").value();
        }
    }
    pugi::xml_node faces = root.append_child("FaceNames");
    for (const pugi::xml_node face : coreChildren(coreChild(m_source, "FaceNames"), "FaceName")) {
        // Only Name, written as NameU, and the four listed attributes are carried; ID and any
        // other attribute are dropped.
        pugi::xml_node converted = faces.append_child("FaceName");
        converted.append_attribute("NameU") = face.attribute("Name").value();
        for (const char* name : {"UnicodeRanges", "CharSets", "Panos", "Flags"}) {
            if (const pugi::xml_attribute attribute = face.attribute(name)) {
                converted.append_attribute(name) = attribute.value();
            }
        }
    }
    // One converter serves the styles and the document sheet, with the document part as the part
    // their sheets are written into.
    SheetConverter converter(m_tables, m_media, DocumentPart, m_fileLabel);
    pugi::xml_node styles = root.append_child("StyleSheets");
    for (const pugi::xml_node style : coreChildren(coreChild(m_source, "StyleSheets"), "StyleSheet")) {
        convertSheetElement(style, styles, converter);
    }
    if (const pugi::xml_node sheet = coreChild(m_source, "DocumentSheet")) {
        convertSheetElement(sheet, root, converter);
    }
    // EventList and HeaderFooter are copied unchanged after the sheets.
    for (const char* name : {"EventList", "HeaderFooter"}) {
        if (const pugi::xml_node element = coreChild(m_source, name)) {
            copyElement(element, root);
        }
    }
    m_package.addPart(DocumentPart, format::type::Drawing, xml::serialise(document));
}

// A page or master part: its shapes and connections.
void PackageWriter::writeContents(pugi::xml_node source,
                                  const std::string& part,
                                  std::string_view contentType,
                                  const char* rootName)
{
    // Each part gets its own converter. A source without Shapes gives a root with no Shapes
    // element, and Connects is copied unchanged.
    pugi::xml_document document;
    pugi::xml_node root = visioRoot(document, rootName);
    if (const pugi::xml_node shapes = coreChild(source, "Shapes")) {
        SheetConverter converter(m_tables, m_media, part, m_fileLabel);
        converter.convertShapes(shapes, root.append_child("Shapes"));
    }
    if (const pugi::xml_node connects = coreChild(source, "Connects")) {
        copyElement(connects, root);
    }
    m_package.addPart(part, contentType, xml::serialise(document));
}

void PackageWriter::writeMasters()
{
    // Without a Masters element there is no masters part or relationship, and m_masterParts stays
    // empty, so pages relate to no masters.
    const pugi::xml_node masters = coreChild(m_source, "Masters");
    if (!masters) {
        return;
    }
    pugi::xml_document document;
    pugi::xml_node root = visioRoot(document, "Masters");
    SheetConverter sheets(m_tables, m_media, MastersPart, m_fileLabel);
    // All children are walked in order, so Master and MasterShortcut elements keep their
    // interleaving; shortcuts are copied with no part of their own.
    for (const pugi::xml_node child : masters.children()) {
        if (child.type() != pugi::node_element || vocabularyOf(child) != Vocabulary::Core) {
            continue;
        }
        if (localName(child) == "MasterShortcut") {
            copyElement(child, root);
            continue;
        }
        if (localName(child) != "Master") {
            continue;
        }
        // The part name is reserved first, because the Rel below and writeContents both need it.
        const std::string part = m_package.uniquePartName("/visio/masters", "master", "xml");
        pugi::xml_node master = root.append_child("Master");
        copyAttributes(child, master);
        completeNames(child, master);
        if (const pugi::xml_node pageSheet = coreChild(child, "PageSheet")) {
            convertSheetElement(pageSheet, master, sheets);
        }
        if (const pugi::xml_node icon = coreChild(child, "Icon")) {
            copyElement(icon, master);
        }
        // The r:id is the relationship from the masters part to this master's part.
        master.append_child("Rel").append_attribute("r:id") =
            m_package.addRelationship(MastersPart, format::rel::Master, part).c_str();
        writeContents(child, part, format::type::Master, "MasterContents");
        // std::map::emplace does not overwrite, so with duplicate IDs the first master's part is
        // the one pages relate to.
        m_masterParts.emplace(child.attribute("ID").value(), part);
        m_masterNames.emplace_back(child.attribute(child.attribute("Name") ? "Name" : "NameU").value());
    }
    // The masters part is added only after every master has been written into it.
    m_package.addPart(MastersPart, format::type::Masters, xml::serialise(document));
    m_package.addRelationship(DocumentPart, format::rel::Masters, MastersPart);
}

void PackageWriter::writePages()
{
    // Unlike masters, the pages part and its relationship are always written, even when the source
    // has no Pages element.
    pugi::xml_document document;
    pugi::xml_node root = visioRoot(document, "Pages");
    SheetConverter sheets(m_tables, m_media, PagesPart, m_fileLabel);
    for (const pugi::xml_node child : coreChildren(coreChild(m_source, "Pages"), "Page")) {
        const std::string part = m_package.uniquePartName("/visio/pages", "page", "xml");
        pugi::xml_node page = root.append_child("Page");
        copyAttributes(child, page);
        completeNames(child, page);
        if (const pugi::xml_node pageSheet = coreChild(child, "PageSheet")) {
            convertSheetElement(pageSheet, page, sheets);
        }
        page.append_child("Rel").append_attribute("r:id") =
            m_package.addRelationship(PagesPart, format::rel::Page, part).c_str();
        writeContents(child, part, format::type::Page, "PageContents");
        m_pageNames.emplace_back(child.attribute(child.attribute("Name") ? "Name" : "NameU").value());

        // Visio relates each page to the masters its shapes use.
        std::set<std::string> used;
        const pugi::xml_node shapes = coreChild(child, "Shapes");
        // Depth-first walk with an explicit stack, so deeply nested groups do not deepen the call
        // stack. A page without Shapes pushes a null node, which has no children.
        std::vector<pugi::xml_node> pending{shapes};
        while (!pending.empty()) {
            const pugi::xml_node at = pending.back();
            pending.pop_back();
            for (const pugi::xml_node shape : coreChildren(at, "Shape")) {
                if (const pugi::xml_attribute master = shape.attribute("Master")) {
                    // The set removes duplicates and orders the IDs as text, so each master is
                    // related once per page, in that order.
                    used.insert(master.value());
                }
                if (const pugi::xml_node members = coreChild(shape, "Shapes")) {
                    pending.push_back(members);
                }
            }
        }
        for (const std::string& master : used) {
            // An ID that names no written master is skipped, so no relationship points at a part
            // that does not exist.
            if (const auto found = m_masterParts.find(master); found != m_masterParts.end()) {
                m_package.addRelationship(part, format::rel::Master, found->second);
            }
        }
    }
    m_package.addPart(PagesPart, format::type::Pages, xml::serialise(document));
    m_package.addRelationship(DocumentPart, format::rel::Pages, PagesPart);
}

void PackageWriter::writeWindows()
{
    const pugi::xml_node windows = coreChild(m_source, "Windows");
    if (!windows) {
        return;
    }
    pugi::xml_document document;
    pugi::xml_node root = visioRoot(document, "Windows");
    // The attributes of Windows are copied to the root, but only its Window children are kept.
    copyAttributes(windows, root);
    for (const pugi::xml_node window : coreChildren(windows, "Window")) {
        copyElement(window, root);
    }
    m_package.addPart(WindowsPart, WindowsType, xml::serialise(document));
    m_package.addRelationship(DocumentPart, WindowsRelationship, WindowsPart);
}

} // namespace

// Writes every part of one Visio XML document into package through a single PackageWriter.
void writePackage(pugi::xml_node visioDocument, PackageBuilder& package, const std::string& fileLabel)
{
    PackageWriter(visioDocument, package, fileLabel).write();
}

} // namespace vsdx::vdx
