#include "vsdx/paste/Clipboard.h"

#include "visio/Error.h"
#include "vsdx/paste/Comments.h"
#include "vsdx/drawing/Drawing.h"
#include "vsdx/format/Format.h"
#include "vsdx/drawing/Ids.h"
#include "vsdx/drawing/FormulaRenames.h"
#include "vsdx/paste/ResourceImport.h"
#include "vsdx/xml/Xml.h"

#include <algorithm>
#include <map>
#include <set>

// Pasting onto a page: the page sheet, the shapes with their IDs, layers, media and connections, and
// their comments. What the shapes use from the source document comes in through ResourceImporter.
namespace vsdx {

namespace {

// Rewrites "Sheet.<old>!" references in formulas for shapes whose IDs changed.
std::string renumberSheetReferences(const std::string& formula, const std::map<std::string, std::string>& ids)
{
    std::string result;
    size_t at = 0;
    while (true) {
        const size_t found = formula.find("Sheet.", at);
        if (found == std::string::npos) {
            result += formula.substr(at);
            return result;
        }
        size_t end = found + 6;
        while (end < formula.size() && std::isdigit(static_cast<unsigned char>(formula[end]))) {
            ++end;
        }
        result += formula.substr(at, found + 6 - at);
        const std::string number = formula.substr(found + 6, end - found - 6);
        const auto mapped = ids.find(number);
        const bool isReference = end < formula.size() && formula[end] == '!';
        result += (isReference && mapped != ids.end()) ? mapped->second : number;
        at = end;
    }
}

// Sets attribute to what renumbering maps its value to, when it maps it.
void renumbered(pugi::xml_attribute attribute, const std::map<std::string, std::string>& renumbering)
{
    if (!attribute || renumbering.empty()) {
        return;
    }
    if (const auto mapped = renumbering.find(attribute.value()); mapped != renumbering.end()) {
        attribute.set_value(mapped->second.c_str());
    }
}

// A LayerMember value ("0;2") with each layer index mapped through layerIndex.
std::string renumberedLayers(const std::string& members, const std::map<std::string, std::string>& layerIndex)
{
    std::string rewritten;
    size_t start = 0;
    while (start <= members.size() && !members.empty()) {
        const size_t end = std::min(members.find(';', start), members.size());
        const std::string index = members.substr(start, end - start);
        const auto mapped = layerIndex.find(index);
        rewritten += (rewritten.empty() ? "" : ";") + (mapped == layerIndex.end() ? index : mapped->second);
        start = end + 1;
    }
    return rewritten;
}

class PageImporter
{
public:
    PageImporter(const Clipboard& clip, Drawing& drawing, pugi::xml_node page)
        : m_clip(clip)
        , m_drawing(drawing)
        , m_package(drawing.package())
        , m_page(page)
        , m_pagePart(drawing.pagePart(page))
        , m_resources(clip, drawing)
        , m_where(drawing.fileName() + ": " + m_pagePart)
    {
    }

    std::vector<pugi::xml_node> run();

private:
    // What the pasted shapes' references are renumbered by: old -> new.
    struct Renumbering
    {
        std::map<std::string, std::string> shapeIds;
        std::map<std::string, std::string> relationshipIds;
        std::map<std::string, std::string> layerIndex;
    };

    void importSheet(pugi::xml_node contents, bool pageWasEmpty, std::map<std::string, std::string>& layerIndex);
    // The relationships of the copied pictures and objects, added to the page.
    std::map<std::string, std::string> importMedia();
    // New IDs for the copied shapes whose IDs the page already uses.
    std::map<std::string, std::string> freeShapeIds(const std::set<long long>& takenIds);
    // Points an element of a pasted shape at its master, ID, relationship and layers here.
    void renumber(pugi::xml_node node, const Renumbering& renumbering, std::set<std::string>& usedMasters);
    void renameMasterReferencesOf(const std::vector<pugi::xml_node>& pasted, bool pageWasEmpty);
    void pasteConnects(pugi::xml_node contents, pugi::xml_node shapes,
                       const std::map<std::string, std::string>& shapeIds);
    void relateMasters(const std::set<std::string>& usedMasters);

    const Clipboard& m_clip;
    Drawing& m_drawing;
    Package& m_package;
    pugi::xml_node m_page;
    std::string m_pagePart;
    ResourceImporter m_resources;
    std::string m_where; // the page part, for messages
};

void PageImporter::importSheet(pugi::xml_node contents,
                               bool pageWasEmpty,
                               std::map<std::string, std::string>& layerIndex)
{
    pugi::xml_node source = m_clip.pageSheet.child("PageSheet");
    pugi::xml_node target = m_page.child("PageSheet");
    if (!source) {
        if (pageWasEmpty) {
            m_page.remove_child(target); // as its source, the page shows the defaults
        }
        return;
    }
    if (!target) {
        target = m_page.prepend_child("PageSheet");
    }
    if (pageWasEmpty) {
        // The empty page becomes a copy of the source page's sheet: size, scale, print settings and
        // layers, so its shapes land as they were.
        pugi::xml_node replacement = m_page.insert_copy_before(source, target);
        m_page.remove_child(target);
        target = replacement;
        m_resources.remapStyles(target);
        m_resources.remapCells(target);
        pasteReviewers(m_clip.reviewers.first_child(), m_drawing, target, m_resources.colors());
        xml::forEachElement(target, [&](pugi::xml_node node) {
            if (std::string_view(node.name()) == "RefBy" && std::string_view(node.attribute("T").value()) == "Page") {
                xml::setAttribute(node, "ID", m_page.attribute("ID").value());
            }
        });
        (void)contents;
        return;
    }
    // Shapes join a page that has its own layers: a layer of the same name is shared, others added.
    pugi::xml_node sourceLayers = xml::section(source, "Layer");
    if (!sourceLayers) {
        return;
    }
    pugi::xml_node targetLayers = xml::section(target, "Layer");
    if (!targetLayers) {
        targetLayers = target.append_child("Section");
        targetLayers.append_attribute("N") = "Layer";
    }
    for (pugi::xml_node row : sourceLayers.children("Row")) {
        const std::string name = xml::cell(row, "Name").attribute("V").value();
        std::string index;
        ids::NextId count(0);
        for (pugi::xml_node existing : targetLayers.children("Row")) {
            if (name == xml::cell(existing, "Name").attribute("V").value()) {
                index = existing.attribute("IX").value();
            }
            count.see(existing.attribute("IX"));
        }
        if (index.empty()) {
            const std::string free = count.take(m_drawing.fileName() + ": " + m_pagePart + ": a layer");
            pugi::xml_node added = targetLayers.append_copy(row);
            m_resources.remapCells(added);
            index = free;
            xml::setAttribute(added, "IX", index);
        }
        layerIndex[row.attribute("IX").value()] = index;
    }
}

std::vector<pugi::xml_node> PageImporter::run()
{
    pugi::xml_node contents = m_drawing.pageContents(m_page);
    pugi::xml_node shapes = contents.child("Shapes");
    if (!shapes) {
        shapes = contents.prepend_child("Shapes");
    }
    std::set<long long> takenIds;
    xml::forEachShape(
        shapes, [&](pugi::xml_node shape) { takenIds.insert(shape.attribute("ID").as_llong()); }, m_where);
    const bool pageWasEmpty = takenIds.empty();

    m_drawing.requestRecalculation();
    m_resources.importDocumentResources();
    Renumbering renumbering;
    importSheet(contents, pageWasEmpty, renumbering.layerIndex);
    renumbering.relationshipIds = importMedia();
    renumbering.shapeIds = freeShapeIds(takenIds);

    std::vector<pugi::xml_node> pasted;
    for (pugi::xml_node shape : m_clip.shapes()) {
        pasted.push_back(shapes.append_copy(shape));
        m_drawing.keepAlive();
    }
    std::set<std::string> usedMasters;
    for (pugi::xml_node shape : pasted) {
        m_drawing.keepAlive();
        m_resources.remapStyles(shape);
        m_resources.remapCells(shape);
        xml::forEachElement(shape, [&](pugi::xml_node node) { renumber(node, renumbering, usedMasters); });
    }
    renameMasterReferencesOf(pasted, pageWasEmpty);
    pasteConnects(contents, shapes, renumbering.shapeIds);
    // Comments on the page itself come along where the page becomes a copy of the source page.
    pasteComments(m_clip.comments.document_element(), m_drawing, m_page, renumbering.shapeIds, pageWasEmpty);
    relateMasters(usedMasters);
    return pasted;
}

std::map<std::string, std::string> PageImporter::importMedia()
{
    std::map<std::string, std::string> relationshipIds;
    for (const ClipboardMedia& media : m_clip.media) {
        relationshipIds[media.relationshipId] =
            m_package.addRelationship(m_pagePart, media.relationshipType, m_resources.addMediaPart(media));
    }
    return relationshipIds;
}

std::map<std::string, std::string> PageImporter::freeShapeIds(const std::set<long long>& takenIds)
{
    // Shape IDs are kept; only IDs the page already uses are renumbered, with every reference.
    std::map<std::string, std::string> shapeIds;
    if (takenIds.empty()) {
        return shapeIds;
    }
    ids::NextId freeId(1);
    freeId.see(static_cast<std::uint64_t>(std::max(*takenIds.rbegin(), 0ll)));
    xml::forEachShapeOf(
        m_clip.shapes(), [&](pugi::xml_node shape) { freeId.see(shape.attribute("ID")); }, m_where);
    xml::forEachShapeOf(
        m_clip.shapes(),
        [&](pugi::xml_node shape) {
            if (takenIds.count(shape.attribute("ID").as_llong())) {
                shapeIds[shape.attribute("ID").value()] =
                    freeId.take(m_where + ": page " + pageName(m_page) + ": pasted shapes");
            }
            m_drawing.keepAlive();
        },
        m_where);
    return shapeIds;
}

void PageImporter::renumber(pugi::xml_node node, const Renumbering& renumbering, std::set<std::string>& usedMasters)
{
    const std::string_view name = node.name();
    if (name == "Shape") {
        if (pugi::xml_attribute master = node.attribute("Master")) {
            const std::string id = m_resources.masterId(master.value());
            master.set_value(id.c_str());
            usedMasters.insert(id);
        }
        renumbered(node.attribute("ID"), renumbering.shapeIds);
    }
    // Most pastes bring no pictures: then no element needs a look for a relationship.
    if (!renumbering.relationshipIds.empty()) {
        renumbered(node.attribute("r:id"), renumbering.relationshipIds);
    }
    if (name != "Cell") {
        return;
    }
    if (!renumbering.shapeIds.empty()) {
        if (pugi::xml_attribute formula = node.attribute("F")) {
            formula.set_value(renumberSheetReferences(formula.value(), renumbering.shapeIds).c_str());
        }
    }
    if (!renumbering.layerIndex.empty() && std::string_view(node.attribute("N").value()) == "LayerMember") {
        xml::setAttribute(node, "V", renumberedLayers(node.attribute("V").value(), renumbering.layerIndex));
    }
}

void PageImporter::renameMasterReferencesOf(const std::vector<pugi::xml_node>& pasted, bool pageWasEmpty)
{
    // Masters only formulas name are brought in as well, so their renames are known.
    for (const auto& master : m_clip.masters) {
        m_resources.masterId(master->id);
    }
    for (pugi::xml_node shape : pasted) {
        renameMasterReferences(shape, m_resources.masterRenames());
        m_drawing.keepAlive();
    }
    if (pageWasEmpty) {
        renameMasterReferences(m_page.child("PageSheet"), m_resources.masterRenames());
    }
}

void PageImporter::pasteConnects(pugi::xml_node contents, pugi::xml_node shapes,
                                 const std::map<std::string, std::string>& shapeIds)
{
    pugi::xml_node copiedConnects = m_clip.connects.child("Connects");
    if (!copiedConnects.child("Connect")) {
        return;
    }
    pugi::xml_node connects = contents.child("Connects");
    if (!connects) {
        connects = contents.insert_child_after("Connects", shapes);
    }
    for (pugi::xml_node connect : copiedConnects.children("Connect")) {
        m_drawing.keepAlive();
        pugi::xml_node added = connects.append_copy(connect);
        for (const char* attribute : {"FromSheet", "ToSheet"}) {
            renumbered(added.attribute(attribute), shapeIds);
        }
    }
}

void PageImporter::relateMasters(const std::set<std::string>& usedMasters)
{
    // Pages name the masters their shapes use through their own relationships, as Visio writes them.
    for (const std::string& id : usedMasters) {
        pugi::xml_node master = m_drawing.master(id);
        if (!master) {
            continue;
        }
        const std::string part = m_drawing.masterPart(master);
        bool linked = false;
        for (const Relationship& relationship : m_package.relationships(m_pagePart)) {
            linked = linked || (relationship.type == format::rel::Master && relationship.target == part);
        }
        if (!linked) {
            m_package.addRelationship(m_pagePart, format::rel::Master, part);
        }
    }
}

} // namespace

std::vector<pugi::xml_node> pasteShapes(const Clipboard& clip, Drawing& drawing, pugi::xml_node page)
{
    return PageImporter(clip, drawing, page).run();
}

} // namespace vsdx
