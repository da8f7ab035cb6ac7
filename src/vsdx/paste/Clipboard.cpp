/*
 * Captures copied shapes into a Clipboard along with everything they reference, and keeps the one
 * process-wide clipboard. copyShapes first shares the source page's parsed part. It then gathers
 * shape and master IDs, masters named in formulas, relationships, connections, the page sheet,
 * styles, themes and media, copying each so the source may close. Until a change to that page
 * calls detachClipboardFrom, the clip's shapes stay nodes of the shared part; detach then copies
 * them into the clip's own document.
 */
#include "vsdx/paste/Clipboard.h"

#include "visio/Error.h"
#include "vsdx/paste/Comments.h"
#include "vsdx/drawing/Drawing.h"
#include "vsdx/format/Format.h"
#include "vsdx/package/PackedPart.h"
#include "vsdx/xml/Xml.h"

#include <set>

namespace vsdx {

namespace {

// Page settings a pasted page must show as its source did. Visio keeps many of them only in the
// document's default style (ID 0), so they are written as local cells of the copied sheet.
constexpr const char* pageSettingCells[] = {
    "PageWidth",
    "PageHeight",
    "PageScale",
    "DrawingScale",
    "DrawingSizeType",
    "DrawingScaleType",
    "DrawingResizeType",
    "PageLeftMargin",
    "PageRightMargin",
    "PageTopMargin",
    "PageBottomMargin",
    "ScaleX",
    "ScaleY",
    "PagesX",
    "PagesY",
    "CenterX",
    "CenterY",
    "OnPage",
    "PrintGrid",
    "PrintPageOrientation",
    "PaperKind",
    "PaperSource",
};

// Keeps the content compressed, as the package holds it, when it can; only otherwise are the bytes
// read. A target with no extension gets "bin".
ClipboardMedia captureMedia(Package& package, const Relationship& relationship)
{
    ClipboardMedia media;
    media.relationshipId = relationship.id;
    media.relationshipType = relationship.type;
    media.extension = extensionOf(relationship.target);
    if (media.extension.empty()) {
        media.extension = "bin";
    }
    media.contentType = package.contentType(relationship.target);
    media.packed = package.packed(relationship.target);
    if (!media.packed) {
        media.bytes = package.bytes(relationship.target);
    }
    return media;
}

} // namespace

std::shared_ptr<Clipboard> copyShapes(Drawing& drawing, pugi::xml_node page, const std::vector<pugi::xml_node>& shapes)
{
    auto clip = std::make_shared<Clipboard>();
    clip->sourceFile = drawing.fileName();
    // Uses the universal name when the page has one, else its local name.
    clip->sourcePage = page.attribute("NameU") ? page.attribute("NameU").value() : pageName(page);
    clip->sourcePageLocal = pageName(page);
    Package& package = drawing.package();
    const std::string pagePart = drawing.pagePart(page);

    // The clip takes a share of the page's parsed part, so its shape nodes outlive the drawing.
    clip->share(drawing.package().sharedXml(pagePart), drawing, page, shapes);

    std::set<std::string> shapeIds;
    std::set<std::string> masterIds;
    std::set<std::string> relationshipIds;
    xml::forEachShapeOf(
        shapes,
        [&](pugi::xml_node shape) {
            shapeIds.insert(shape.attribute("ID").value());
            if (pugi::xml_attribute master = shape.attribute("Master")) {
                masterIds.insert(master.value());
            }
            drawing.keepAlive();
        },
        drawing.fileName() + ": " + pagePart);
    // Masters named in formulas (Masters[Name]!..., USE("{UniqueID}")) come along too.
    std::set<std::string> namedMasters;
    // For each element, F gives a formula to scan, N="SubAddress" marks a hyperlink that names a
    // page, and r:id gives a relationship to capture.
    const auto readReferences = [&](pugi::xml_node node) {
        // One look at each attribute: this runs over every element copied.
        std::string_view formula;
        for (pugi::xml_attribute attribute = node.first_attribute(); attribute;
             attribute = attribute.next_attribute()) {
            const std::string_view name = attribute.name();
            if (name == "F") {
                formula = attribute.value();
            } else if (name == "N") {
                if (std::string_view(attribute.value()) == "SubAddress") {
                    clip->namesPages = true;
                }
            } else if (name == "r:id") {
                relationshipIds.insert(attribute.value());
            }
        }
        if (formula.empty()) {
            return;
        }
        if (formula.find("Pages[") != std::string_view::npos) {
            clip->namesPages = true;
        }
        for (const std::string_view prefix : {"Masters[", "USE(\""}) {
            for (size_t at = formula.find(prefix); at != std::string_view::npos; at = formula.find(prefix, at + 1)) {
                const size_t start = at + prefix.size();
                // The end is ']' after "Masters[" and '"' after "USE(\"". For example,
                // Masters['Big box']!Width yields 'Big box', whose quotes are then stripped to Big
                // box. A prefix with no closing character names nothing.
                const size_t end = formula.find(prefix.back() == '[' ? ']' : '"', start);
                if (end != std::string_view::npos) {
                    std::string name(formula.substr(start, end - start));
                    if (name.size() >= 2 && name.front() == '\'' && name.back() == '\'') {
                        name = name.substr(1, name.size() - 2);
                    }
                    namedMasters.insert(name);
                }
            }
        }
    };
    for (pugi::xml_node shape : shapes) {
        xml::forEachElement(shape, readReferences);
        drawing.keepAlive();
    }
    // A name found in a formula selects each master whose NameU, Name or UniqueID equals it.
    for (pugi::xml_node master : drawing.mastersList(false).children("Master")) {
        for (const char* attribute : {"NameU", "Name", "UniqueID"}) {
            if (master.attribute(attribute) && namedMasters.count(master.attribute(attribute).value())) {
                masterIds.insert(master.attribute("ID").value());
            }
        }
    }

    pugi::xml_node connects = clip->connects.append_child("Connects");
    // Only connections with both ends among the copied shapes are kept; a connection to a shape
    // left behind would point at nothing in the paste.
    for (pugi::xml_node connect : drawing.pageContents(page).child("Connects").children("Connect")) {
        drawing.keepAlive();
        if (shapeIds.count(connect.attribute("FromSheet").value())
            && shapeIds.count(connect.attribute("ToSheet").value())) {
            connects.append_copy(connect);
        }
    }

    // A page without a sheet (hand-made files) shows the reader's defaults; the clip then has none.
    pugi::xml_node sheet = clip->pageSheet.append_copy(page.child("PageSheet"));
    // Each setting the copied sheet lacks is taken from the style it inherits, copying value and
    // unit; a cell the sheet already has is left alone.
    for (const char* name : pageSettingCells) {
        if (!sheet || xml::cell(sheet, name)) {
            continue;
        }
        if (pugi::xml_node inherited = drawing.styleCell(page.child("PageSheet"), name)) {
            pugi::xml_node local = xml::ensureCell(sheet, name);
            for (const char* attribute : {"V", "U"}) {
                if (pugi::xml_attribute value = inherited.attribute(attribute)) {
                    local.append_attribute(attribute) = value.value();
                }
            }
        }
    }

    copyComments(drawing, page, shapeIds, clip->comments);
    clip->reviewers.append_copy(xml::section(drawing.document().child("DocumentSheet"), "Reviewer"));
    clip->styles.append_copy(drawing.document().child("StyleSheets"));
    clip->faceNames.append_copy(drawing.document().child("FaceNames"));
    clip->colors.append_copy(drawing.document().child("Colors"));
    // Only themes inside the package are copied; an external theme relationship is skipped.
    for (const Relationship& relationship : package.relationships(drawing.documentPart())) {
        if (relationship.type == format::rel::Theme && !relationship.isExternal) {
            clip->themes.push_back(package.bytes(relationship.target));
        }
    }

    // A relationship that a shape names but the page part lacks is damage and stops the copy.
    // External targets carry no part to capture.
    for (const std::string& id : relationshipIds) {
        const Relationship* relationship = package.relationship(pagePart, id);
        if (!relationship) {
            throw visio::Error(visio::ErrorKind::Damaged, drawing.fileName() + ": the package is damaged: " + pagePart
                               + ": a shape names relationship \"" + id + "\", which does not exist");
        }
        if (!relationship->isExternal) {
            clip->media.push_back(captureMedia(package, *relationship));
        }
    }

    // Each master takes its masters.xml element, a share of its part and the part's internal
    // media.
    for (const std::string& id : masterIds) {
        pugi::xml_node master = drawing.master(id);
        if (!master) {
            continue; // an instance of a master the drawing lacks keeps its local cells only
        }
        auto captured = std::make_unique<ClipboardMaster>();
        captured->id = id;
        captured->element.append_copy(master);
        const std::string part = drawing.masterPart(master);
        captured->part = package.sharedXml(part);
        for (const Relationship& relationship : package.relationships(part)) {
            if (!relationship.isExternal) {
                captured->media.push_back(captureMedia(package, relationship));
            }
        }
        clip->masters.push_back(std::move(captured));
    }
    return clip;
}

// A function-local static, so the clipboard is created on first use and replaced by assigning
// through the returned reference.
std::shared_ptr<const Clipboard>& processClipboard()
{
    static std::shared_ptr<const Clipboard> clipboard;
    return clipboard;
}

void detachClipboardFrom(const Drawing& drawing, pugi::xml_node page)
{
    const std::shared_ptr<const Clipboard>& clip = processClipboard();
    // Only a clip still sharing this very page copies its shapes; other clips are unaffected.
    if (clip && clip->sharesPage(drawing, page)) {
        clip->detach();
    }
}

bool Clipboard::sharesPage(const Drawing& drawing, pugi::xml_node page) const
{
    // False once detached, since detach clears the source.
    return m_source && m_sourceDrawing == &drawing && m_sourcePage == page;
}

void Clipboard::share(std::shared_ptr<const pugi::xml_document> source,
                      const Drawing& drawing,
                      pugi::xml_node page,
                      std::vector<pugi::xml_node> shapes)
{
    m_source = std::move(source);
    m_sourceDrawing = &drawing;
    m_sourcePage = page;
    m_shapes = std::move(shapes);
}

// const so that a shared const clipboard can still detach; the members it changes are mutable.
void Clipboard::detach() const
{
    if (!m_source) {
        return;
    }
    pugi::xml_node list = m_own.append_child("Shapes");
    // Each node reference is replaced by its copy in m_own, so shapes() returns the copies in the
    // same order.
    for (pugi::xml_node& shape : m_shapes) {
        shape = list.append_copy(shape);
    }
    // After this the clip holds no reference into the source page, and sharesPage is false for
    // every page.
    m_source.reset();
    m_sourceDrawing = nullptr;
    m_sourcePage = pugi::xml_node();
}

} // namespace vsdx
