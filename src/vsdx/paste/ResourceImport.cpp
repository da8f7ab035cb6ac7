#include "vsdx/paste/ResourceImport.h"

#include "visio/Error.h"
#include "vsdx/paste/PasteMemory.h"
#include "vsdx/paste/Clipboard.h"
#include "vsdx/drawing/Drawing.h"
#include "vsdx/format/Format.h"
#include "vsdx/drawing/Ids.h"
#include "vsdx/package/PackedPart.h"
#include "vsdx/xml/Xml.h"

#include <algorithm>
#include <random>

namespace vsdx {

namespace {

// Visio's convention for a different master or style of a name already taken: "Name.N", with the
// first N that makes a name no other has for each of bases. Returns ".N".
std::string freeSuffix(const std::set<std::string>& names, std::initializer_list<std::string> bases)
{
    for (int number = 1;; ++number) {
        const std::string suffix = "." + std::to_string(number);
        if (std::none_of(bases.begin(), bases.end(), [&](const std::string& base) { return names.count(base + suffix); })) {
            return suffix;
        }
    }
}

constexpr const char* styleAttributes[] = {"LineStyle", "FillStyle", "TextStyle"};

std::string freshGuid()
{
    static std::mt19937_64 generator{std::random_device{}()};
    std::uniform_int_distribution<unsigned> digit(0, 15);
    std::string guid = "{";
    for (int index = 0; index < 32; ++index) {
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

// The next free ID of a list of IDs, at least first.
std::string nextId(pugi::xml_node list, std::uint64_t first, const Drawing& drawing, const std::string& part)
{
    return ids::nextAmong(list, nullptr, "ID", first)
        .take(drawing.fileName() + ": " + part + ": " + list.name() + " for what is pasted");
}

// Whether a master named existing is the master named incoming, possibly renamed "incoming.N".
bool isSameOrRenamed(std::string_view existing, std::string_view incoming)
{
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
    pugi::xml_document scratch;
    pugi::xml_node copy = scratch.append_copy(style);
    for (const char* attribute : {"ID", "NameU", "Name"}) {
        copy.remove_attribute(attribute);
    }
    return xml::serialiseNode(copy);
}

} // namespace

ResourceImporter::ResourceImporter(const Clipboard& clip, Drawing& drawing)
    : m_clip(clip)
    , m_drawing(drawing)
    , m_package(drawing.package())
    , m_themes(clip.themes, drawing)
{
}

void ResourceImporter::importDocumentResources()
{
    importFonts();
    importColors();
}

void ResourceImporter::remapCells(pugi::xml_node root)
{
    m_colors.remap(root);
    m_themes.remap(root);
}

void ResourceImporter::importFonts()
{
    // Fonts are named by the cells that use them, so a union by name is enough.
    unionEntries(m_clip.faceNames.child("FaceNames"), "FaceName", "NameU");
}

void ResourceImporter::importColors()
{
    // Pasted cells, styles and masters name document colours by index: indices the target uses for
    // another colour are renumbered in all of them.
    if (pugi::xml_node source = m_clip.colors.child("Colors"); source.child("ColorEntry")) {
        m_colors = ColorMapping::merge(source, m_drawing.documentChild("Colors"));
    }
}

void ResourceImporter::unionEntries(pugi::xml_node source, const char* entry, const char* key)
{
    if (!source || !source.child(entry)) {
        return;
    }
    pugi::xml_node target = m_drawing.documentChild(source.name());
    std::set<std::string> keys;
    for (pugi::xml_node existing : target.children(entry)) {
        keys.insert(existing.attribute(key).value());
    }
    for (pugi::xml_node incoming : source.children(entry)) {
        if (keys.insert(incoming.attribute(key).value()).second) {
            target.append_copy(incoming);
        }
    }
}

std::string ResourceImporter::styleId(const std::string& sourceId, int depth)
{
    if (const auto found = m_styles.find(sourceId); found != m_styles.end()) {
        return found->second;
    }
    // As with masters: a style of the same open document was placed by an earlier paste. Answers
    // are kept only from whole chains (depth 0), never from one cut short by a loop.
    if (m_clip.sourceDocument == 0) {
        return importStyle(sourceId, depth);
    }
    auto& earlier = m_drawing.attachment<PasteMemory>().importedStyles();
    const auto key = std::make_pair(m_clip.sourceDocument, sourceId);
    if (const auto found = earlier.find(key); found != earlier.end()) {
        return m_styles[sourceId] = found->second;
    }
    const std::string id = importStyle(sourceId, depth);
    if (depth == 0) {
        earlier[key] = id;
    }
    return id;
}

std::string ResourceImporter::importStyle(const std::string& sourceId, int depth)
{
    pugi::xml_node source;
    for (pugi::xml_node style : m_clip.styles.child("StyleSheets").children("StyleSheet")) {
        if (sourceId == style.attribute("ID").value()) {
            source = style;
        }
    }
    // A reference to a style the source lacks, or a chain that loops, falls back to "No Style".
    if (!source || depth > 64 || m_stylesInProgress.count(sourceId)) {
        return "0";
    }
    m_stylesInProgress.insert(sourceId);
    pugi::xml_document scratch;
    pugi::xml_node copy = scratch.append_copy(source);
    for (const char* attribute : styleAttributes) {
        if (pugi::xml_attribute parent = copy.attribute(attribute)) {
            parent.set_value(styleId(parent.value(), depth + 1).c_str());
        }
    }
    m_stylesInProgress.erase(sourceId);
    remapCells(copy);
    copy.remove_attribute("ID");
    const std::string key = styleKey(copy);

    // An equal style of the same name, or one that arrived renamed from it ("Visio 90.1"), is
    // reused; otherwise every later paste from the same drawing would add yet another renamed twin,
    // and the masters that use it would stop matching too.
    pugi::xml_node target = m_drawing.documentChild("StyleSheets");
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
    const std::string id = nextId(target, 0, m_drawing, m_drawing.documentPart());
    pugi::xml_node added = target.append_copy(copy);
    added.prepend_attribute("ID").set_value(id.c_str());
    const std::string universal = added.attribute("NameU").value();
    if (!universal.empty() && names.count(universal)) {
        const std::string suffix = freeSuffix(names, {universal});
        xml::setAttribute(added, "NameU", universal + suffix);
        if (added.attribute("Name")) {
            xml::setAttribute(added, "Name", std::string(added.attribute("Name").value()) + suffix);
        }
    }
    return m_styles[sourceId] = id;
}

void ResourceImporter::remapStyles(pugi::xml_node root)
{
    // One look at each attribute, not a search per style attribute: this runs over every element
    // pasted, most of them cells without styles.
    xml::forEachElement(root, [&](pugi::xml_node node) {
        pugi::xml_attribute found[std::size(styleAttributes)];
        bool any = false;
        for (pugi::xml_attribute attribute = node.first_attribute(); attribute;
             attribute = attribute.next_attribute()) {
            const std::string_view name = attribute.name();
            if (name.size() < 9 || !name.ends_with("Style")) {
                continue;
            }
            for (size_t index = 0; index < std::size(styleAttributes); ++index) {
                if (name == styleAttributes[index]) {
                    found[index] = attribute;
                    any = true;
                }
            }
        }
        for (size_t index = 0; any && index < std::size(styleAttributes); ++index) {
            if (found[index]) {
                found[index].set_value(styleId(found[index].value(), 0).c_str());
            }
        }
    });
}

std::string ResourceImporter::masterKey(pugi::xml_node element,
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
    copy.remove_child("Rel");
    std::string key = xml::serialiseNode(copy) + '\n' + part;
    for (const auto& [id, bytes] : media) {
        key += '\n' + id + ':' + std::to_string(bytes.size()) + ':' + bytes;
    }
    return key;
}

std::string ResourceImporter::masterId(const std::string& sourceId)
{
    if (const auto found = m_masters.find(sourceId); found != m_masters.end()) {
        return found->second;
    }
    // A join pastes every page of a drawing with the masters it uses: a master of the same open
    // document was compared with this drawing's masters by an earlier paste, and that answer holds.
    if (m_clip.sourceDocument == 0) {
        return importMaster(sourceId);
    }
    auto& earlier = m_drawing.attachment<PasteMemory>().importedMasters();
    const auto key = std::make_pair(m_clip.sourceDocument, sourceId);
    if (const auto found = earlier.find(key); found != earlier.end()) {
        m_masterRenames.insert(found->second.renames.begin(), found->second.renames.end());
        return m_masters[sourceId] = found->second.id;
    }
    const NameRenames before = m_masterRenames;
    const std::string id = importMaster(sourceId);
    NameRenames added;
    for (const auto& rename : m_masterRenames) {
        if (!before.count(rename.first)) {
            added.insert(rename);
        }
    }
    earlier[key] = {id, std::move(added)};
    return id;
}

std::string ResourceImporter::importMaster(const std::string& sourceId)
{
    const ClipboardMaster* source = nullptr;
    for (const auto& master : m_clip.masters) {
        if (master->id == sourceId) {
            source = master.get();
        }
    }
    if (!source) {
        return sourceId;
    }
    ArrivingMaster arriving = arrivingMaster(*source);
    pugi::xml_node list = m_drawing.mastersList(true);
    if (const std::string reused = reusableMaster(list, arriving); !reused.empty()) {
        return m_masters[sourceId] = reused;
    }
    return m_masters[sourceId] = addMaster(list, *source, arriving);
}

ResourceImporter::ArrivingMaster ResourceImporter::arrivingMaster(const ClipboardMaster& source)
{
    // The master as it would arrive: styles renumbered into this document.
    ArrivingMaster arriving;
    arriving.element.append_copy(source.element.document_element());
    remapStyles(arriving.element.document_element());
    remapCells(arriving.element.document_element());
    arriving.part.reset(*source.part);
    remapStyles(arriving.part.document_element());
    remapCells(arriving.part.document_element());
    for (const auto& item : source.media) {
        arriving.media.emplace_back(item.relationshipId, contentIdentity(item.packed.get(), item.bytes));
    }
    arriving.partText = xml::serialise(arriving.part);
    arriving.key = masterKey(arriving.element.document_element(), arriving.partText, arriving.media);
    return arriving;
}

std::string ResourceImporter::reusableMaster(pugi::xml_node list, const ArrivingMaster& arriving)
{
    // An identical master already in the document is reused rather than added twice.
    const pugi::xml_node incoming = arriving.element.document_element();
    const std::string_view incomingName = incoming.attribute("NameU").value();
    std::map<std::string, std::string>& keys = m_drawing.attachment<PasteMemory>().masterKeys();
    for (pugi::xml_node master : list.children("Master")) {
        if (!isSameOrRenamed(master.attribute("NameU").value(), incomingName)) {
            continue; // only a master of the same name, or one that arrived renamed from it, is reused
        }
        const std::string id = master.attribute("ID").value();
        auto cached = keys.find(id);
        if (cached == keys.end()) {
            const std::string existingPart = m_drawing.masterPart(master);
            std::vector<std::pair<std::string, std::string>> existingMedia;
            for (const Relationship& relationship : m_package.relationships(existingPart)) {
                if (!relationship.isExternal) {
                    existingMedia.emplace_back(relationship.id, mediaIdentity(relationship.target));
                }
            }
            cached = keys.emplace(id, masterKey(master, m_package.bytes(existingPart), existingMedia)).first;
        }
        if (cached->second == arriving.key) {
            // Formulas of the pasted shapes name the master as the reused one is named.
            for (const char* attribute : {"NameU", "Name", "UniqueID"}) {
                const std::string before = incoming.attribute(attribute).value();
                const std::string after = master.attribute(attribute).value();
                if (!before.empty() && !after.empty() && before != after) {
                    m_masterRenames.emplace(before, after);
                }
            }
            return id;
        }
    }
    return {};
}

std::string ResourceImporter::addMaster(pugi::xml_node list, const ClipboardMaster& source, ArrivingMaster& arriving)
{
    pugi::xml_node incoming = arriving.element.document_element();
    const std::string id = nextId(list, 1, m_drawing, m_drawing.mastersPart());
    xml::setAttribute(incoming, "ID", id);
    nameApart(list, incoming);

    const std::string partName = m_package.uniquePartName(partFolder(m_drawing.mastersPart()), "master", "xml");
    m_package.setXml(partName, format::type::Master).reset(arriving.part);
    for (const auto& item : source.media) {
        const std::string mediaPart = addMediaPart(item);
        m_package.addRelationship(partName, item.relationshipType, mediaPart, item.relationshipId);
    }
    const std::string relationshipId =
        m_package.addRelationship(m_drawing.mastersPart(), format::rel::Master, partName);
    incoming.remove_child("Rel");
    incoming.append_child("Rel").append_attribute("r:id") = relationshipId.c_str();
    list.append_copy(incoming);
    m_drawing.attachment<PasteMemory>().masterKeys()[id] = masterKey(incoming, arriving.partText, arriving.media);
    return id;
}

void ResourceImporter::nameApart(pugi::xml_node list, pugi::xml_node incoming)
{
    std::set<std::string> names;
    std::set<std::string> uniqueIds;
    for (pugi::xml_node master : list.children("Master")) {
        names.insert(master.attribute("NameU").value());
        names.insert(master.attribute("Name").value());
        uniqueIds.insert(master.attribute("UniqueID").value());
    }
    const std::string universal = incoming.attribute("NameU").value();
    const std::string local = incoming.attribute("Name") ? incoming.attribute("Name").value() : universal;
    const bool renamed = names.count(universal) || names.count(local);
    if (renamed) {
        const std::string suffix = freeSuffix(names, {universal, local});
        xml::setAttribute(incoming, "NameU", universal + suffix);
        m_masterRenames[universal] = universal + suffix;
        if (incoming.attribute("Name")) {
            xml::setAttribute(incoming, "Name", local + suffix);
            m_masterRenames.emplace(local, local + suffix);
        }
    }
    if (incoming.attribute("UniqueID") && (renamed || uniqueIds.count(incoming.attribute("UniqueID").value()))) {
        // Two masters of one drawing must not share a UniqueID; USE("{...}") formulas follow.
        const std::string fresh = freshGuid();
        m_masterRenames[incoming.attribute("UniqueID").value()] = fresh;
        xml::setAttribute(incoming, "UniqueID", fresh);
    }
}

std::string ResourceImporter::addMediaPart(const ClipboardMedia& media)
{
    if (std::string shared = m_drawing.attachment<PasteMemory>().mediaPartWith(m_drawing, media.packed, media.bytes, media.contentType); !shared.empty()) {
        return shared;
    }
    const bool isObject = media.relationshipType == format::rel::OleObject;
    const std::string folder = partFolder(m_drawing.documentPart()) + (isObject ? "/embeddings" : "/media");
    const std::string part = m_package.uniquePartName(folder, isObject ? "oleObject" : "image", media.extension);
    if (media.packed) {
        m_package.setPacked(part, media.packed, media.contentType);
    } else {
        m_package.setBytes(part, media.bytes, media.contentType);
    }
    m_drawing.attachment<PasteMemory>().rememberMedia(part, media.packed, media.bytes);
    return part;
}

std::string ResourceImporter::mediaIdentity(const std::string& part) const
{
    const std::shared_ptr<const PackedPart> packed = m_package.packed(part);
    return contentIdentity(packed.get(), packed ? std::string() : m_package.bytes(part));
}

} // namespace vsdx
