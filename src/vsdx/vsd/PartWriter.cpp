/*
 * Writes a Drawing as the XML parts of an Open XML package with pugixml. The document part holds
 * colours, fonts and styles. Each master gets a part of its own, listed in a masters part, and
 * each page likewise, listed in a pages part; every part is joined to the rest by relationships
 * added to the PackageBuilder. ContentsWriter writes one part's shape tree, adds a part and a
 * relationship for each shape's media, and records the masters its shapes name. Master parts are
 * written before pages so that each page part can be related to the master parts it uses.
 */
#include "vsdx/vsd/PartWriter.h"

#include "vsdx/format/Format.h"

#include <pugixml.hpp>

#include <set>

namespace vsdx::vsd {

namespace {

// Saves raw and without pugixml's declaration, then prepends a fixed declaration with single
// quotes; the output is UTF-8.
std::string serialised(const pugi::xml_document& document)
{
    struct Sink : pugi::xml_writer
    {
        std::string text;
        // Appends each chunk pugixml writes to one string.
        void write(const void* data, size_t size) override { text.append(static_cast<const char*>(data), size); }
    } sink;
    document.save(sink, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
    return "<?xml version='1.0' encoding='utf-8' ?>" + sink.text;
}

pugi::xml_node addRoot(pugi::xml_document& document, const char* name)
{
    // Sets the Visio default namespace and the r prefix used for relationship ids.
    // xml:space="preserve" keeps whitespace in text as written.
    pugi::xml_node root = document.append_child(name);
    root.append_attribute("xmlns") = std::string(format::VisioNamespace).c_str();
    root.append_attribute("xmlns:r") = std::string(format::RelationshipsNamespace).c_str();
    root.append_attribute("xml:space") = "preserve";
    return root;
}

// Text of XML 1.0: characters it cannot hold (most controls) are left out.
std::string xmlText(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        // Only C0 control bytes other than tab, LF and CR are dropped; bytes 0x80 and up pass
        // through, so UTF-8 sequences are kept. For example, "a\x01b" becomes "ab".
        if (byte < 0x20 && byte != '\t' && byte != '\n' && byte != '\r')
            continue;
        out += c;
    }
    return out;
}

void writeCells(pugi::xml_node parent, const std::vector<Cell>& cells)
{
    for (const Cell& cell : cells) {
        pugi::xml_node node = parent.append_child("Cell");
        node.append_attribute("N") = cell.name.c_str();
        // Only the value is filtered. The name is written as is, and U is added only for a
        // non-empty unit.
        node.append_attribute("V") = xmlText(cell.value).c_str();
        if (!cell.unit.empty())
            node.append_attribute("U") = cell.unit.c_str();
    }
}

// Top-level cells come before the sections. A deleted section or row is written with Del="1" and
// no content, which hides the inherited one.
void writeSheet(pugi::xml_node parent, const Sheet& sheet)
{
    writeCells(parent, sheet.cells);
    for (const Section& section : sheet.sections) {
        pugi::xml_node node = parent.append_child("Section");
        node.append_attribute("N") = section.name.c_str();
        // IX is written only when an index is set, so sections without one, such as Character,
        // carry no IX.
        if (section.index)
            node.append_attribute("IX") = *section.index;
        if (section.isDeleted) {
            node.append_attribute("Del") = "1";
            continue;
        }
        writeCells(node, section.cells);
        for (const Row& row : section.rows) {
            pugi::xml_node rowNode = node.append_child("Row");
            if (!row.name.empty())
                rowNode.append_attribute("N") = row.name.c_str();
            if (row.index)
                rowNode.append_attribute("IX") = *row.index;
            if (!row.type.empty())
                rowNode.append_attribute("T") = row.type.c_str();
            if (row.isDeleted)
                rowNode.append_attribute("Del") = "1";
            else
                writeCells(rowNode, row.cells);
        }
    }
}

void setStyles(pugi::xml_node node,
               const std::optional<std::uint32_t>& line,
               const std::optional<std::uint32_t>& fill,
               const std::optional<std::uint32_t>& text)
{
    // Each style attribute is written only for a style id that is present.
    if (line)
        node.append_attribute("LineStyle") = *line;
    if (fill)
        node.append_attribute("FillStyle") = *fill;
    if (text)
        node.append_attribute("TextStyle") = *text;
}

void setName(pugi::xml_node node, const std::string& name)
{
    // An empty name writes no attributes; otherwise NameU and Name get the same filtered text.
    if (name.empty())
        return;
    node.append_attribute("NameU") = xmlText(name).c_str();
    node.append_attribute("Name") = xmlText(name).c_str();
}

// Writes the shapes of one page or master part, adding the relationships its media need.
class ContentsWriter
{
public:
    ContentsWriter(PackageBuilder& package, std::string partName)
        : m_package(package)
        , m_partName(std::move(partName))
    {
    }

    void
    writeShapes(pugi::xml_node parent, const std::vector<Shape>& shapes, std::optional<std::uint32_t> inheritedMaster)
    {
        // An empty list writes no Shapes element at all.
        if (shapes.empty())
            return;
        pugi::xml_node list = parent.append_child("Shapes");
        for (const Shape& shape : shapes)
            writeShape(list, shape, inheritedMaster);
    }

    // A set, so each master appears once and in ascending id order.
    const std::set<std::uint32_t>& mastersUsed() const { return m_masters; }

private:
    void writeShape(pugi::xml_node list, const Shape& shape, std::optional<std::uint32_t> inheritedMaster)
    {
        pugi::xml_node node = list.append_child("Shape");
        node.append_attribute("ID") = shape.id;
        node.append_attribute("Type") = shape.type.c_str();
        // A member of a master's instance takes the master from its group; it names only the
        // master's shape it copies.
        if (shape.master && shape.master != inheritedMaster) {
            // Example: in a group naming master 4, a child naming master 4 omits the attribute,
            // while one naming master 7 writes Master="7". Only written masters are recorded.
            node.append_attribute("Master") = *shape.master;
            m_masters.insert(*shape.master);
        }
        // MasterShape is written only when the shape itself names a master, even when the Master
        // attribute was omitted above.
        if (shape.masterShape && shape.master)
            node.append_attribute("MasterShape") = *shape.masterShape;
        setStyles(node, shape.lineStyle, shape.fillStyle, shape.textStyle);
        setName(node, shape.name);
        writeSheet(node, shape.sheet);
        if (shape.hasText)
            writeText(node, shape.text);
        if (shape.media)
            writeMedia(node, *shape.media);
        // Children receive this shape's master, or else the one it inherited, for the comparison
        // above.
        writeShapes(node, shape.children, shape.master ? shape.master : inheritedMaster);
    }

    static void writeText(pugi::xml_node parent, const std::vector<TextPiece>& pieces)
    {
        pugi::xml_node text = parent.append_child("Text");
        // A shape's own empty text hides its master's. Readers (libvisio) skip an empty Text element
        // and show the master's text, and an end tag alone does not survive the engine's own XML
        // writer; a marker of the first character row keeps the element, and no text, in both.
        if (pieces.empty())
            text.append_child("cp").append_attribute("IX") = 0;
        // Pieces are written in order. Text becomes character data; each marker becomes an empty
        // element whose IX names a row.
        for (const TextPiece& piece : pieces) {
            switch (piece.kind) {
            case TextPiece::Kind::Text:
                text.append_child(pugi::node_pcdata).set_value(xmlText(piece.text).c_str());
                break;
            case TextPiece::Kind::Character:
                text.append_child("cp").append_attribute("IX") = piece.index;
                break;
            case TextPiece::Kind::Paragraph:
                text.append_child("pp").append_attribute("IX") = piece.index;
                break;
            case TextPiece::Kind::Tabs:
                text.append_child("tp").append_attribute("IX") = piece.index;
                break;
            case TextPiece::Kind::Field: {
                pugi::xml_node field = text.append_child("fld");
                field.append_attribute("IX") = piece.index;
                // A field with empty text is written as an element holding only its IX.
                if (!piece.text.empty())
                    field.append_child(pugi::node_pcdata).set_value(xmlText(piece.text).c_str());
                break;
            }
            }
        }
    }

    void writeMedia(pugi::xml_node parent, const Media& media)
    {
        // Objects go under embeddings as oleObject and images under media as image. uniquePartName
        // picks a free name, and the relationship runs from this content part, its id going into
        // Rel's r:id.
        const std::string folder = media.isObject ? "/visio/embeddings" : "/visio/media";
        const std::string stem = media.isObject ? "oleObject" : "image";
        const std::string name = m_package.uniquePartName(folder, stem, media.extension);
        m_package.addPart(name, media.contentType, media.bytes);
        const std::string id =
            m_package.addRelationship(m_partName, media.isObject ? format::rel::OleObject : format::rel::Image, name);
        pugi::xml_node foreign = parent.append_child("ForeignData");
        foreign.append_attribute("ForeignType") = media.foreignType.c_str();
        if (!media.compression.empty())
            foreign.append_attribute("CompressionType") = media.compression.c_str();
        foreign.append_child("Rel").append_attribute("r:id") = id.c_str();
    }

    PackageBuilder& m_package;
    std::string m_partName;
    // Masters named by Master attributes in this part; writeParts relates the page part to each of
    // them.
    std::set<std::uint32_t> m_masters;
};

// A style's sheet with the cells Visio writes on every style: which groups of properties it offers
// when applied, and that it is listed. The binary format keeps no such flags, so a style offers all.
// They also keep a style without cells of its own from being an empty element, which readers that
// look for the element's end tag (libvisio) take for the start of a style running into the next.
Sheet styleSheet(const Sheet& sheet)
{
    // The four flag cells come first, then the style's own cells; its sections are copied
    // unchanged.
    Sheet result;
    result.cells = {Cell{"EnableLineProps", "1", {}},
                    Cell{"EnableFillProps", "1", {}},
                    Cell{"EnableTextProps", "1", {}},
                    Cell{"HideForApply", "0", {}}};
    result.cells.insert(result.cells.end(), sheet.cells.begin(), sheet.cells.end());
    result.sections = sheet.sections;
    return result;
}

void writeDocument(const Drawing& drawing, PackageBuilder& package)
{
    pugi::xml_document document;
    pugi::xml_node root = addRoot(document, "VisioDocument");
    // Containers are left out when they would be empty: readers that look for a container's end
    // tag (libvisio) take an empty element for one running to the end of the part.
    pugi::xml_node colours = drawing.colours.empty() ? pugi::xml_node() : root.append_child("Colors");
    for (std::size_t i = 0; i < drawing.colours.size(); ++i) {
        pugi::xml_node entry = colours.append_child("ColorEntry");
        // IX is the colour's position in the drawing's list.
        entry.append_attribute("IX") = static_cast<unsigned>(i);
        const Rgb& colour = drawing.colours[i];
        static constexpr char digits[] = "0123456789ABCDEF";
        std::string rgb = "#";
        // Each component becomes two upper-case hex digits, so red 255, green 128 and blue 0 give
        // "#FF8000". Components must be at most 255 for the digit lookup.
        for (const unsigned part : {colour.red, colour.green, colour.blue}) {
            rgb += digits[part >> 4];
            rgb += digits[part & 15];
        }
        entry.append_attribute("RGB") = rgb.c_str();
    }
    pugi::xml_node faces = drawing.fonts.empty() ? pugi::xml_node() : root.append_child("FaceNames");
    // Only NameU is written, in the container's order; the id is not written.
    for (const auto& [id, name] : drawing.fonts) {
        pugi::xml_node face = faces.append_child("FaceName");
        face.append_attribute("NameU") = xmlText(name).c_str();
    }
    pugi::xml_node styles = drawing.styles.empty() ? pugi::xml_node() : root.append_child("StyleSheets");
    // Styles are written in list order, including any derived styles appended by
    // carryShapeRounding.
    for (const Style& style : drawing.styles) {
        pugi::xml_node node = styles.append_child("StyleSheet");
        node.append_attribute("ID") = style.id;
        setName(node, style.name);
        setStyles(node, style.lineStyle, style.fillStyle, style.textStyle);
        writeSheet(node, styleSheet(style.sheet));
    }
    package.addPart("/visio/document.xml", format::type::Drawing, serialised(document));
    package.addRelationship("", format::rel::Document, "/visio/document.xml");
}

// A page sheet without cells is left out rather than written as an empty element, which readers
// that look for its end tag (libvisio) take for one running on into the next page.
bool isEmpty(const Sheet& sheet)
{
    // Checked after pageSheet has removed the shape-only cells.
    return sheet.cells.empty() && sheet.sections.empty();
}

// Cells of a page sheet that only a shape has: readers take them for nothing on a page.
Sheet pageSheet(const Sheet& sheet)
{
    static const std::set<std::string> shapeOnly = {
        "PinX", "PinY", "Width", "Height", "LocPinX", "LocPinY", "Angle", "FlipX", "FlipY"};
    Sheet result = sheet;
    // Works on a copy, so the drawing's sheet is unchanged.
    std::erase_if(result.cells, [](const Cell& cell) { return shapeOnly.count(cell.name) != 0; });
    return result;
}

} // namespace

void writeParts(const Drawing& drawing, PackageBuilder& package)
{
    writeDocument(drawing, package);

    // Maps master id to part name; it is filled before the pages are written so their master
    // relationships can be added.
    std::map<std::uint32_t, std::string> masterParts;
    if (!drawing.masters.empty()) {
        const std::string mastersPart = "/visio/masters/masters.xml";
        pugi::xml_document masters;
        pugi::xml_node root = addRoot(masters, "Masters");
        for (const Master& master : drawing.masters) {
            const std::string partName = package.uniquePartName("/visio/masters", "master", "xml");
            masterParts[master.id] = partName;
            pugi::xml_document contents;
            pugi::xml_node contentsRoot = addRoot(contents, "MasterContents");
            ContentsWriter writer(package, partName);
            writer.writeShapes(contentsRoot, master.shapes, std::nullopt);
            package.addPart(partName, format::type::Master, serialised(contents));

            pugi::xml_node node = root.append_child("Master");
            node.append_attribute("ID") = master.id;
            setName(node, master.name);
            // A master's PageSheet is written only if cells or sections remain after the
            // shape-only cells are removed.
            if (const Sheet sheet = pageSheet(master.sheet); !isEmpty(sheet))
                writeSheet(node.append_child("PageSheet"), sheet);
            // The relationship runs from the masters part to the master's part, and its id becomes
            // the Rel's r:id.
            node.append_child("Rel").append_attribute("r:id") =
                package.addRelationship(mastersPart, format::rel::Master, partName).c_str();
        }
        package.addPart(mastersPart, format::type::Masters, serialised(masters));
        package.addRelationship("/visio/document.xml", format::rel::Masters, mastersPart);
    }

    const std::string pagesPart = "/visio/pages/pages.xml";
    pugi::xml_document pages;
    pugi::xml_node root = addRoot(pages, "Pages");
    // Background pages come after the foreground pages, as Visio keeps them.
    std::vector<const Page*> ordered;
    for (const Page& page : drawing.pages) {
        if (!page.isBackground)
            ordered.push_back(&page);
    }
    for (const Page& page : drawing.pages) {
        if (page.isBackground)
            ordered.push_back(&page);
    }
    // Holds the names already given, so every page name written is distinct.
    std::set<std::string> usedNames;
    for (const Page* page : ordered) {
        const std::string partName = package.uniquePartName("/visio/pages", "page", "xml");
        pugi::xml_document contents;
        pugi::xml_node contentsRoot = addRoot(contents, "PageContents");
        ContentsWriter writer(package, partName);
        writer.writeShapes(contentsRoot, page->shapes, std::nullopt);
        if (!page->connects.empty()) {
            pugi::xml_node connects = contentsRoot.append_child("Connects");
            for (const Connect& connect : page->connects) {
                pugi::xml_node node = connects.append_child("Connect");
                node.append_attribute("FromSheet") = connect.fromSheet;
                node.append_attribute("FromCell") = connect.fromCell.c_str();
                node.append_attribute("ToSheet") = connect.toSheet;
                node.append_attribute("ToCell") = connect.toCell.c_str();
            }
        }
        package.addPart(partName, format::type::Page, serialised(contents));
        // Only masters named by a Master attribute in this part are related; ids with no master
        // part are skipped.
        for (const std::uint32_t master : writer.mastersUsed()) {
            if (const auto found = masterParts.find(master); found != masterParts.end())
                package.addRelationship(partName, format::rel::Master, found->second);
        }

        pugi::xml_node node = root.append_child("Page");
        node.append_attribute("ID") = page->id;
        // An unnamed page with id 0 becomes "Page-1". A later page named "Page-1" then becomes
        // "Page-1.2", and another such page "Page-1.3".
        std::string name = page->name.empty() ? "Page-" + std::to_string(page->id + 1) : page->name;
        for (int n = 2; usedNames.count(name); ++n)
            name = (page->name.empty() ? "Page-" + std::to_string(page->id + 1) : page->name) + "." + std::to_string(n);
        usedNames.insert(name);
        setName(node, name);
        if (page->isBackground)
            node.append_attribute("Background") = "1";
        if (page->backPage)
            node.append_attribute("BackPage") = *page->backPage;
        if (const Sheet sheet = pageSheet(page->sheet); !isEmpty(sheet)) {
            pugi::xml_node sheetNode = node.append_child("PageSheet");
            // The page's styles are written only when its sheet is written, since they sit on the
            // PageSheet element.
            setStyles(sheetNode, page->lineStyle, page->fillStyle, page->textStyle);
            writeSheet(sheetNode, sheet);
        }
        // The relationship runs from the pages part to this page's part, and its id becomes the
        // Rel's r:id.
        node.append_child("Rel").append_attribute("r:id") =
            package.addRelationship(pagesPart, format::rel::Page, partName).c_str();
    }
    package.addPart(pagesPart, format::type::Pages, serialised(pages));
    package.addRelationship("/visio/document.xml", format::rel::Pages, pagesPart);
}

} // namespace vsdx::vsd
