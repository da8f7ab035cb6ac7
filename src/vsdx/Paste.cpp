/*
 * Pastes the clipboard's shapes into one page of a drawing through an Importer that lives for a
 * single call. run() records the page's shape IDs, then merges fonts, colours, the theme and the
 * page sheet, and adds the media parts. It then copies the shapes, renumbering clashing IDs and
 * rewriting style, colour, master, relationship, layer and Sheet references. Finally it brings in
 * the remaining masters, connects, comments and the page-to-master relationships. Styles and
 * masters are resolved on demand and memoised, so an equal one already in the document is reused
 * and a different one takes a free "Name.N". The colour mapping is built first because every later
 * remap uses it.
 */
#include "vsdx/Clipboard.h"

#include "visio/Error.h"
#include "vsdx/Colors.h"
#include "vsdx/Comments.h"
#include "vsdx/Drawing.h"
#include "vsdx/Format.h"
#include "vsdx/PageReferences.h"
#include "vsdx/Xml.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <random>
#include <set>

namespace vsdx {

namespace {

// These are the attributes through which a sheet or style names a style by ID. Both remapStyles
// and the resolution of style parent chains walk exactly these three.
constexpr const char* styleAttributes[] = {"LineStyle", "FillStyle", "TextStyle"};

// Builds a random GUID of 32 uppercase hex digits in braces, grouped 8-4-4-4-12. Digit 12 is
// forced to 4, and digit 16 keeps only its low two bits with 8 added, so it is always 8, 9, A or
// B. The generator is seeded once per process.
std::string freshGuid()
{
    static std::mt19937_64 generator{std::random_device{}()};
    std::uniform_int_distribution<unsigned> digit(0, 15);
    std::string guid = "{";
    for (int index = 0; index < 32; ++index) {
        // Dashes go before digits 8, 12, 16 and 20, so the result has 36 characters between the
        // braces.
        if (index == 8 || index == 12 || index == 16 || index == 20) {
            guid += '-';
        }
        unsigned value = digit(generator);
        if (index == 12) {
            value = 4;
        } else if (index == 16) {
            value = 8 | (value & 3);
        }
        guid += "0123456789ABCDEF"[value];
    }
    return guid + "}";
}

// The next free ID of a list of IDs (unsigned 32-bit numbers in the format).
long long nextId(pugi::xml_node list)
{
    // Starting at -1 lets an empty list yield 0. A missing ID reads as 0, and non-element children
    // are ignored. Example: IDs 3 and 7 give 8.
    long long highest = -1;
    for (pugi::xml_node node : list.children()) {
        if (node.type() == pugi::node_element) {
            highest = std::max(highest, node.attribute("ID").as_llong());
        }
    }
    // When the highest ID is already 0xFFFFFFFF, no unsigned 32-bit ID is left above it.
    if (highest >= 0xFFFFFFFFll) {
        throw visio::Error("No ID is left in " + std::string(list.name()) + " for what is pasted");
    }
    return highest + 1;
}

// Overwrites the attribute if present; otherwise appends it after the node's existing attributes.
void setAttribute(pugi::xml_node node, const char* name, const std::string& value)
{
    (node.attribute(name) ? node.attribute(name) : node.append_attribute(name)).set_value(value.c_str());
}

// Rewrites "Sheet.<old>!" references in formulas for shapes whose IDs changed.
std::string renumberSheetReferences(const std::string& formula, const std::map<std::string, std::string>& ids)
{
    // Copies the text up to each "Sheet." and maps only a digit run followed by '!'. Example: with
    // {"2"->"9"}, "Sheet.2!Width+Sheet.2" becomes "Sheet.9!Width+Sheet.2", and "Sheet.12!" looks
    // up "12" rather than "2".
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
        // A number not followed by '!', or one not in ids, is copied unchanged.
        const bool isReference = end < formula.size() && formula[end] == '!';
        result += (isReference && mapped != ids.end()) ? mapped->second : number;
        at = end;
    }
}

// Whether a master named existing is the master named incoming, possibly renamed "incoming.N".
bool isSameOrRenamed(std::string_view existing, std::string_view incoming)
{
    // Example: "Box.3" matches "Box". "Box." fails the size check, and "Box.a" and "Boxer" fail
    // the suffix tests.
    if (existing == incoming) {
        return true;
    }
    if (existing.size() <= incoming.size() + 1 || !existing.starts_with(incoming) || existing[incoming.size()] != '.') {
        return false;
    }
    const std::string_view suffix = existing.substr(incoming.size() + 1);
    return std::all_of(
        suffix.begin(), suffix.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
}

// A style's content for comparison: everything but its ID and names.
std::string styleKey(pugi::xml_node style)
{
    // The style is copied into a scratch document, so removing attributes leaves the document's
    // style intact.
    pugi::xml_document scratch;
    pugi::xml_node copy = scratch.append_copy(style);
    for (const char* attribute : {"ID", "NameU", "Name"}) {
        copy.remove_attribute(attribute);
    }
    return xml::serialiseNode(copy);
}

// Holds the state of one paste. It keeps memo maps from clipboard style and master IDs to document
// IDs, the set that guards style chains against loops, the colour mapping, and the master renames
// applied to pasted formulas at the end.
class Importer
{
public:
    // The page's part name is looked up once here; run() uses it for relationships and error
    // messages.
    Importer(const Clipboard& clip, Drawing& drawing, pugi::xml_node page)
        : m_clip(clip)
        , m_drawing(drawing)
        , m_package(drawing.package())
        , m_page(page)
        , m_pagePart(drawing.pagePart(page))
    {
    }

    std::vector<pugi::xml_node> run();

private:
    void importFonts();
    void importColors();
    // Adds to the document's list of the same name the entries of source whose key it lacks.
    void unionEntries(pugi::xml_node source, const char* entry, const char* key);
    void importTheme();
    std::string styleId(const std::string& sourceId, int depth);
    void remapStyles(pugi::xml_node root);
    std::string masterId(const std::string& sourceId);
    std::string masterKey(pugi::xml_node element,
                          const std::string& part,
                          const std::vector<std::pair<std::string, std::string>>& media);
    std::string addMediaPart(const ClipboardMedia& media);
    void importSheet(pugi::xml_node contents, bool pageWasEmpty, std::map<std::string, std::string>& layerIndex);

    const Clipboard& m_clip;
    Drawing& m_drawing;
    Package& m_package;
    pugi::xml_node m_page;
    std::string m_pagePart;
    // Clipboard style ID -> document style ID, filled by styleId so each source style is resolved
    // once per paste.
    std::map<std::string, std::string> m_styles;
    // Source style IDs on the chain currently being resolved; a repeat means the chain loops.
    std::set<std::string> m_stylesInProgress;
    // Clipboard master ID -> document master ID, filled by masterId.
    std::map<std::string, std::string> m_masters;
    ColorMapping m_colors;
    PageRenames m_masterRenames; // names and UniqueIDs of masters that arrived renamed
};

void Importer::importFonts()
{
    // Fonts are named by the cells that use them, so a union by name is enough.
    unionEntries(m_clip.faceNames.child("FaceNames"), "FaceName", "NameU");
}

void Importer::importColors()
{
    // Pasted cells, styles and masters name document colours by index: indices the target uses for
    // another colour are renumbered in all of them.
    if (pugi::xml_node source = m_clip.colors.child("Colors"); source.child("ColorEntry")) {
        // Merges only when the clipboard carries at least one ColorEntry; otherwise m_colors stays
        // default-constructed.
        m_colors = ColorMapping::merge(source, m_drawing.documentChild("Colors"));
    }
}

void Importer::unionEntries(pugi::xml_node source, const char* entry, const char* key)
{
    // Returns before the document's list is looked up when the source has nothing to add.
    if (!source || !source.child(entry)) {
        return;
    }
    pugi::xml_node target = m_drawing.documentChild(source.name());
    std::set<std::string> keys;
    for (pugi::xml_node existing : target.children(entry)) {
        keys.insert(existing.attribute(key).value());
    }
    for (pugi::xml_node incoming : source.children(entry)) {
        // insert reports false for a key already seen, including a repeat inside source itself, so
        // the first entry with a key wins.
        if (keys.insert(incoming.attribute(key).value()).second) {
            target.append_copy(incoming);
        }
    }
}

void Importer::importTheme()
{
    // A clipboard theme is added only when the document has no theme relationship; an existing
    // theme is kept as it is.
    if (m_clip.theme.empty() || m_package.relationshipOfType(m_drawing.documentPart(), format::rel::Theme)) {
        return;
    }
    const std::string part = m_package.uniquePartName(partFolder(m_drawing.documentPart()) + "/theme", "theme", "xml");
    m_package.setBytes(part, m_clip.theme, format::type::Theme);
    m_package.addRelationship(m_drawing.documentPart(), format::rel::Theme, part);
}

// Resolves a clipboard style ID to a document one. It first resolves the parent styles
// recursively, then remaps colours. It reuses an equal style of the same or a renamed name, or
// else appends the style under a new ID, with "Name.N" if its universal name is taken.
std::string Importer::styleId(const std::string& sourceId, int depth)
{
    if (const auto found = m_styles.find(sourceId); found != m_styles.end()) {
        return found->second;
    }
    pugi::xml_node source;
    // If the clipboard holds two styles with the same ID, the last one wins.
    for (pugi::xml_node style : m_clip.styles.child("StyleSheets").children("StyleSheet")) {
        if (sourceId == style.attribute("ID").value()) {
            source = style;
        }
    }
    // A reference to a style the source lacks, or a chain that loops, falls back to "No Style".
    if (!source || depth > 64 || m_stylesInProgress.count(sourceId)) {
        return "0";
    }
    // The ID is marked before the parents are resolved, so a parent that leads back here gets "0"
    // instead of recursing forever.
    m_stylesInProgress.insert(sourceId);
    pugi::xml_document scratch;
    pugi::xml_node copy = scratch.append_copy(source);
    for (const char* attribute : styleAttributes) {
        if (pugi::xml_attribute parent = copy.attribute(attribute)) {
            parent.set_value(styleId(parent.value(), depth + 1).c_str());
        }
    }
    m_stylesInProgress.erase(sourceId);
    m_colors.remap(copy);
    // The clipboard ID is dropped so the appended copy carries only the new ID, which is prepended
    // below.
    copy.remove_attribute("ID");
    const std::string key = styleKey(copy);

    // An equal style of the same name, or one that arrived renamed from it ("Visio 90.1"), is
    // reused; otherwise every later paste from the same drawing would add yet another renamed twin,
    // and the masters that use it would stop matching too.
    pugi::xml_node target = m_drawing.documentChild("StyleSheets");
    // Every NameU and Name in the document is collected, matching or not, so a renamed copy can
    // pick a free suffix.
    std::set<std::string> names;
    const std::string_view incomingName = copy.attribute("NameU").value();
    for (pugi::xml_node style : target.children("StyleSheet")) {
        names.insert(style.attribute("NameU").value());
        names.insert(style.attribute("Name").value());
        if (!isSameOrRenamed(style.attribute("NameU").value(), incomingName)) {
            continue;
        }
        if (styleKey(style) == key) {
            return m_styles[sourceId] = style.attribute("ID").value();
        }
    }
    // nextId gives one past the highest style ID in the document.
    const std::string id = std::to_string(nextId(target));
    pugi::xml_node added = target.append_copy(copy);
    added.prepend_attribute("ID").set_value(id.c_str());
    const std::string universal = added.attribute("NameU").value();
    // Example: if "Visio 90" and "Visio 90.1" are both taken, the copy becomes "Visio 90.2", and
    // its Name gets the same ".2" suffix.
    if (!universal.empty() && names.count(universal)) {
        int number = 1;
        while (names.count(universal + "." + std::to_string(number))) {
            ++number;
        }
        const std::string suffix = "." + std::to_string(number);
        setAttribute(added, "NameU", universal + suffix);
        if (added.attribute("Name")) {
            setAttribute(added, "Name", std::string(added.attribute("Name").value()) + suffix);
        }
    }
    return m_styles[sourceId] = id;
}

void Importer::remapStyles(pugi::xml_node root)
{
    // Every style attribute at or under root is resolved from depth 0, which adds any missing
    // styles to the document as a side effect.
    xml::forEachElement(root, [&](pugi::xml_node node) {
        for (const char* attribute : styleAttributes) {
            if (pugi::xml_attribute id = node.attribute(attribute)) {
                id.set_value(styleId(id.value(), 0).c_str());
            }
        }
    });
}

std::string Importer::masterKey(pugi::xml_node element,
                                const std::string& part,
                                const std::vector<std::pair<std::string, std::string>>& media)
{
    // Names and identity are left out: a master that arrived renamed ("Name.1", fresh UniqueID)
    // still equals the next copy of the master it came from.
    pugi::xml_document scratch;
    pugi::xml_node copy = scratch.append_copy(element);
    for (const char* attribute : {"ID", "NameU", "Name", "UniqueID"}) {
        copy.remove_attribute(attribute);
    }
    // Rel holds a relationship ID that depends on the document, so it is dropped; the part's own
    // content is compared through its text instead.
    copy.remove_child("Rel");
    std::string key = xml::serialiseNode(copy) + '\n' + part;
    for (const auto& [id, bytes] : media) {
        // Each media entry is written as its ID, its byte length and its bytes, so one entry's
        // bytes cannot run into the next entry's ID.
        key += '\n' + id + ':' + std::to_string(bytes.size()) + ':' + bytes;
    }
    return key;
}

// Maps a clipboard master to a document master. The incoming master and its part are built with
// styles and colours remapped, and a key is computed. Masters of the same or a renamed name are
// compared by their keys, which the drawing caches. An equal master is reused; otherwise a new one
// is added with its part, media and relationships.
std::string Importer::masterId(const std::string& sourceId)
{
    if (const auto found = m_masters.find(sourceId); found != m_masters.end()) {
        return found->second;
    }
    const ClipboardMaster* source = nullptr;
    for (const auto& master : m_clip.masters) {
        if (master->id == sourceId) {
            source = master.get();
        }
    }
    if (!source) {
        // An ID that names no clipboard master is returned unchanged and is not memoised.
        return sourceId;
    }
    // The master as it would arrive: styles renumbered into this document.
    pugi::xml_document element;
    pugi::xml_node incoming = element.append_copy(source->element.document_element());
    remapStyles(incoming);
    m_colors.remap(incoming);
    pugi::xml_document part;
    part.reset(source->part);
    remapStyles(part.document_element());
    m_colors.remap(part.document_element());
    std::vector<std::pair<std::string, std::string>> media;
    for (const auto& item : source->media) {
        media.emplace_back(item.relationshipId, item.bytes);
    }
    // The remapped part is serialised once; the text goes into the key and into the cached key of
    // a newly added master.
    const std::string partText = xml::serialise(part);
    const std::string key = masterKey(incoming, partText, media);

    // An identical master already in the document is reused rather than added twice.
    pugi::xml_node list = m_drawing.mastersList(true);
    std::set<std::string> names;
    std::set<std::string> uniqueIds;
    std::map<std::string, std::string>& keys = m_drawing.masterKeys();
    const std::string_view incomingName = incoming.attribute("NameU").value();
    for (pugi::xml_node master : list.children("Master")) {
        names.insert(master.attribute("NameU").value());
        names.insert(master.attribute("Name").value());
        uniqueIds.insert(master.attribute("UniqueID").value());
        if (!isSameOrRenamed(master.attribute("NameU").value(), incomingName)) {
            continue; // only a master of the same name, or one that arrived renamed from it, is reused
        }
        const std::string id = master.attribute("ID").value();
        // The key cache lives in the Drawing and is keyed by document master ID, so it outlasts
        // this paste and each existing master is read only once.
        auto cached = keys.find(id);
        if (cached == keys.end()) {
            const std::string existingPart = m_drawing.masterPart(master);
            std::vector<std::pair<std::string, std::string>> existingMedia;
            for (const Relationship& relationship : m_package.relationships(existingPart)) {
                if (!relationship.isExternal) {
                    // Existing media are keyed by relationship ID just as incoming ones are, so a
                    // match also needs the same relationship IDs.
                    existingMedia.emplace_back(relationship.id, m_package.bytes(relationship.target));
                }
            }
            cached = keys.emplace(id, masterKey(master, m_package.bytes(existingPart), existingMedia)).first;
        }
        if (cached->second == key) {
            // Formulas of the pasted shapes name the master as the reused one is named.
            for (const char* attribute : {"NameU", "Name", "UniqueID"}) {
                const std::string before = incoming.attribute(attribute).value();
                const std::string after = master.attribute(attribute).value();
                // A rename is recorded only when both values are present and differ. emplace keeps
                // an earlier mapping for the same old value.
                if (!before.empty() && !after.empty() && before != after) {
                    m_masterRenames.emplace(before, after);
                }
            }
            return m_masters[sourceId] = id;
        }
    }

    // The max with 1 keeps the first master in an empty list at ID 1, never 0.
    const std::string id = std::to_string(std::max(nextId(list), 1ll));
    setAttribute(incoming, "ID", id);
    const std::string universal = incoming.attribute("NameU").value();
    const std::string local = incoming.attribute("Name") ? incoming.attribute("Name").value() : universal;
    const bool renamed = names.count(universal) || names.count(local);
    if (renamed) {
        // Visio's convention for a different master of a name already taken: "Name.N".
        int number = 1;
        while (names.count(universal + "." + std::to_string(number))
               || names.count(local + "." + std::to_string(number))) {
            ++number;
        }
        setAttribute(incoming, "NameU", universal + "." + std::to_string(number));
        m_masterRenames[universal] = universal + "." + std::to_string(number);
        if (incoming.attribute("Name")) {
            setAttribute(incoming, "Name", local + "." + std::to_string(number));
            m_masterRenames.emplace(local, local + "." + std::to_string(number));
        }
    }
    // A fresh GUID is used when the master was renamed or its UniqueID is already in the document.
    // The old-to-new GUID mapping goes into the renames, so formulas that name the old GUID
    // follow.
    if (incoming.attribute("UniqueID") && (renamed || uniqueIds.count(incoming.attribute("UniqueID").value()))) {
        // Two masters of one drawing must not share a UniqueID; USE("{...}") formulas follow.
        const std::string fresh = freshGuid();
        m_masterRenames[incoming.attribute("UniqueID").value()] = fresh;
        setAttribute(incoming, "UniqueID", fresh);
    }

    const std::string partName = m_package.uniquePartName(partFolder(m_drawing.mastersPart()), "master", "xml");
    // The new master part holds the remapped part text.
    m_package.setXml(partName, format::type::Master).reset(part);
    for (const auto& item : source->media) {
        const std::string mediaPart = addMediaPart(item);
        // Media keep their clipboard relationship IDs, so the r:id references inside the copied
        // part stay valid.
        m_package.addRelationship(partName, item.relationshipType, mediaPart, item.relationshipId);
    }
    const std::string relationshipId =
        m_package.addRelationship(m_drawing.mastersPart(), format::rel::Master, partName);
    incoming.remove_child("Rel");
    // The Rel now points at the new relationship from the masters part to the new master part.
    incoming.append_child("Rel").append_attribute("r:id") = relationshipId.c_str();
    list.append_copy(incoming);
    // This equals key, because the attributes changed since then are all ones masterKey leaves
    // out; later pastes can compare without rereading the part.
    keys[id] = masterKey(incoming, partText, media);
    return m_masters[sourceId] = id;
}

std::string Importer::addMediaPart(const ClipboardMedia& media)
{
    // OLE objects go under embeddings as "oleObject" parts; any other media go under media as
    // "image" parts. Both keep the clipboard's extension and content type.
    const bool isObject = media.relationshipType == format::rel::OleObject;
    const std::string folder = partFolder(m_drawing.documentPart()) + (isObject ? "/embeddings" : "/media");
    const std::string part = m_package.uniquePartName(folder, isObject ? "oleObject" : "image", media.extension);
    m_package.setBytes(part, media.bytes, media.contentType);
    return part;
}

// There are three cases. With no source sheet, only an empty page loses its sheet. An empty page
// takes a copy of the source sheet. A page that already has shapes merges the source's layers by
// name. layerIndex receives clipboard layer IX -> page layer IX for the LayerMember rewrite in
// run().
void Importer::importSheet(pugi::xml_node contents, bool pageWasEmpty, std::map<std::string, std::string>& layerIndex)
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
        // A sheet is created first because both the replacement and the layer merge below need a
        // target node.
        target = m_page.prepend_child("PageSheet");
    }
    if (pageWasEmpty) {
        // The empty page becomes a copy of the source page's sheet: size, scale, print settings and
        // layers, so its shapes land as they were.
        pugi::xml_node replacement = m_page.insert_copy_before(source, target);
        m_page.remove_child(target);
        target = replacement;
        remapStyles(target);
        m_colors.remap(target);
        pasteReviewers(m_clip.reviewers.first_child(), m_drawing, target, m_colors);
        xml::forEachElement(target, [&](pugi::xml_node node) {
            // A RefBy of type Page in the copied sheet points at the source page, so it is set to
            // this page's ID.
            if (std::string_view(node.name()) == "RefBy" && std::string_view(node.attribute("T").value()) == "Page") {
                setAttribute(node, "ID", m_page.attribute("ID").value());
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
        long long count = 0;
        // count ends up one past the highest existing IX. It is recomputed for each source row, so
        // rows added earlier in this loop are counted.
        for (pugi::xml_node existing : targetLayers.children("Row")) {
            if (name == xml::cell(existing, "Name").attribute("V").value()) {
                index = existing.attribute("IX").value();
            }
            count = std::max(count, existing.attribute("IX").as_llong() + 1);
        }
        // Example: page layers IX 0 "A" and IX 1 "B"; source IX 0 "B" and IX 1 "C". The result
        // maps 0->1, and "C" is appended as IX 2 with 1->2.
        if (index.empty()) {
            pugi::xml_node added = targetLayers.append_copy(row);
            m_colors.remap(added);
            index = std::to_string(count);
            setAttribute(added, "IX", index);
        }
        layerIndex[row.attribute("IX").value()] = index;
    }
}

std::vector<pugi::xml_node> Importer::run()
{
    pugi::xml_node contents = m_drawing.pageContents(m_page);
    const std::string where = m_drawing.fileName() + ": " + m_pagePart;
    pugi::xml_node shapes = contents.child("Shapes");
    if (!shapes) {
        shapes = contents.prepend_child("Shapes");
    }
    std::set<long long> takenIds;
    xml::forEachShape(
        shapes, [&](pugi::xml_node shape) { takenIds.insert(shape.attribute("ID").as_llong()); }, where);
    // The page counts as empty when no shape ID was found on it. This decides whether the page
    // sheet, its references and its comments are replaced.
    const bool pageWasEmpty = takenIds.empty();

    // Fonts, colours and the theme are merged before the sheet, and the colour mapping is ready
    // before anything is remapped.
    m_drawing.requestRecalculation();
    importFonts();
    importColors();
    importTheme();
    std::map<std::string, std::string> layerIndex;
    importSheet(contents, pageWasEmpty, layerIndex);

    std::map<std::string, std::string> relationshipIds;
    // Each clipboard media item becomes a new part linked from the page. The map from clipboard
    // relationship ID to new page relationship ID is used below to rewrite r:id attributes.
    for (const ClipboardMedia& media : m_clip.media) {
        relationshipIds[media.relationshipId] =
            m_package.addRelationship(m_pagePart, media.relationshipType, addMediaPart(media));
    }

    // Shape IDs are kept; only IDs the page already uses are renumbered, with every reference.
    std::map<std::string, std::string> shapeIds;
    // freeId starts above the highest ID of both the page and the clipboard, so a renumbered shape
    // collides with neither. Example: page 1..5 and clipboard 3..7 give freeId 8; 3, 4 and 5
    // become 8, 9 and 10, while 6 and 7 are kept.
    long long freeId = takenIds.empty() ? 1 : *takenIds.rbegin() + 1;
    xml::forEachShape(
        m_clip.shapes.child("Shapes"),
        [&](pugi::xml_node shape) { freeId = std::max(freeId, shape.attribute("ID").as_llong() + 1); },
        where);
    xml::forEachShape(
        m_clip.shapes.child("Shapes"),
        [&](pugi::xml_node shape) {
            if (takenIds.count(shape.attribute("ID").as_llong())) {
                // Renumbering stops before an ID would pass the unsigned 32-bit range.
                if (freeId > 0xFFFFFFFFll) {
                    throw visio::Error("No shape ID is left on page " + pageName(m_page) + " for the pasted shapes");
                }
                shapeIds[shape.attribute("ID").value()] = std::to_string(freeId++);
            }
        },
        where);

    std::set<std::string> usedMasters;
    std::vector<pugi::xml_node> pasted;
    // Only top-level shapes are appended; nested shapes come along inside their parents.
    for (pugi::xml_node shape : m_clip.shapes.child("Shapes").children("Shape")) {
        pasted.push_back(shapes.append_copy(shape));
    }
    for (pugi::xml_node shape : pasted) {
        remapStyles(shape);
        m_colors.remap(shape);
        // One walk rewrites every element of a pasted shape. It maps Master attributes through
        // masterId and records the result, maps renumbered shape IDs and media r:ids, and rewrites
        // Sheet references and LayerMember lists.
        xml::forEachElement(shape, [&](pugi::xml_node node) {
            const std::string_view name = node.name();
            if (name == "Shape") {
                if (pugi::xml_attribute master = node.attribute("Master")) {
                    const std::string id = masterId(master.value());
                    master.set_value(id.c_str());
                    usedMasters.insert(id);
                }
                if (const auto mapped = shapeIds.find(node.attribute("ID").value()); mapped != shapeIds.end()) {
                    node.attribute("ID").set_value(mapped->second.c_str());
                }
            }
            if (pugi::xml_attribute id = node.attribute("r:id")) {
                if (const auto mapped = relationshipIds.find(id.value()); mapped != relationshipIds.end()) {
                    id.set_value(mapped->second.c_str());
                }
            }
            if (name == "Cell") {
                if (!shapeIds.empty()) {
                    if (pugi::xml_attribute formula = node.attribute("F")) {
                        formula.set_value(renumberSheetReferences(formula.value(), shapeIds).c_str());
                    }
                }
                // The semicolon list is mapped item by item, and unmapped items are kept. Example:
                // with 0->1 and 1->2, "0;1" becomes "1;2". Because start may equal the size, a
                // trailing ';' survives: "0;" becomes "1;".
                if (!layerIndex.empty() && std::string_view(node.attribute("N").value()) == "LayerMember") {
                    std::string members = node.attribute("V").value();
                    std::string rewritten;
                    size_t start = 0;
                    while (start <= members.size() && !members.empty()) {
                        const size_t end = std::min(members.find(';', start), members.size());
                        const std::string index = members.substr(start, end - start);
                        const auto mapped = layerIndex.find(index);
                        rewritten +=
                            (rewritten.empty() ? "" : ";") + (mapped == layerIndex.end() ? index : mapped->second);
                        start = end + 1;
                    }
                    setAttribute(node, "V", rewritten);
                }
            }
        });
    }

    // Masters only formulas name are brought in as well, so their renames are known.
    for (const auto& master : m_clip.masters) {
        masterId(master->id);
    }
    for (pugi::xml_node shape : pasted) {
        renameMasterReferences(shape, m_masterRenames);
    }
    // On an empty page the copied sheet came from the source page, so its master references are
    // renamed as well.
    if (pageWasEmpty) {
        renameMasterReferences(m_page.child("PageSheet"), m_masterRenames);
    }

    // A Connects section is created after Shapes only when the clipboard has at least one Connect.
    // FromSheet and ToSheet follow the renumbered shape IDs.
    if (pugi::xml_node copiedConnects = m_clip.connects.child("Connects"); copiedConnects.child("Connect")) {
        pugi::xml_node connects = contents.child("Connects");
        if (!connects) {
            connects = contents.insert_child_after("Connects", shapes);
        }
        for (pugi::xml_node connect : copiedConnects.children("Connect")) {
            pugi::xml_node added = connects.append_copy(connect);
            for (const char* attribute : {"FromSheet", "ToSheet"}) {
                if (const auto mapped = shapeIds.find(added.attribute(attribute).value()); mapped != shapeIds.end()) {
                    added.attribute(attribute).set_value(mapped->second.c_str());
                }
            }
        }
    }

    // Comments on the page itself come along where the page becomes a copy of the source page.
    pasteComments(m_clip.comments.document_element(), m_drawing, m_page, shapeIds, pageWasEmpty);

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
    return pasted;
}

} // namespace

// Builds one Importer per paste. It returns the top-level shape nodes appended to the page, in
// clipboard order.
std::vector<pugi::xml_node> pasteShapes(const Clipboard& clip, Drawing& drawing, pugi::xml_node page)
{
    return Importer(clip, drawing, page).run();
}

} // namespace vsdx
