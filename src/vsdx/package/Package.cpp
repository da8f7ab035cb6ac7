/*
 * Reads an Open Packaging zip, from a file or an in-memory image, through libzip. It enforces
 * limits on entry count, part size, total size and memory held across open drawings, and throws
 * Damaged or Limit errors. Entries are read first; the package's records ([Content_Types].xml and
 * .rels parts) are parsed after all entries, then every part is given a content type and
 * relationships to missing parts are checked. A part is held as plain text, as its compressed
 * entry with an optional inflated copy, as a parsed document, or as a pending slot in a background
 * compression batch. packedOf joins a pending batch before the part is used. A KeepAlive, when
 * set, is called between steps of long work.
 */
#include "vsdx/package/Package.h"

#include "visio/Error.h"
#include "vsdx/format/Format.h"
#include "vsdx/package/RegularFile.h"
#include "vsdx/package/PackedPart.h"
#include "vsdx/xml/Xml.h"
#include "vsdx/xml/XmlText.h"

#include <algorithm>
#include <future>
#include <set>

#include <zip.h>

namespace vsdx {

namespace {

struct ZipFileCloser
{
    // Deleter that lets a unique_ptr close a libzip file handle.
    void operator()(zip_file_t* file) const { zip_fclose(file); }
};

// Content types for parts of packages that lack [Content_Types].xml (hand-made files libvisio reads),
// inferred from the relationship that reaches them.
std::string_view contentTypeForRelationship(std::string_view type)
{
    using namespace format;
    if (type == rel::Document)
        return format::type::Drawing;
    if (type == rel::Pages)
        return format::type::Pages;
    if (type == rel::Page)
        return format::type::Page;
    if (type == rel::Masters)
        return format::type::Masters;
    if (type == rel::Master)
        return format::type::Master;
    if (type == rel::Theme)
        return format::type::Theme;
    if (type == rel::OleObject)
        return format::type::OleObject;
    if (type == rel::VbaProject)
        return format::type::VbaProject;
    if (type == rel::ExtendedProperties)
        return format::type::ExtendedProperties;
    // An empty result leaves the part untyped, so assignContentTypes falls through to typing it by
    // extension.
    return {};
}

// Expects a lower-case extension, as extensionOf returns. Any unknown extension becomes
// application/octet-stream, so the last typing pass never leaves a part without a type.
std::string_view contentTypeForExtension(std::string_view extension)
{
    static const std::pair<std::string_view, std::string_view> known[] = {{"xml", "application/xml"},
                                                                          {"rels", format::type::Relationships},
                                                                          {"png", "image/png"},
                                                                          {"jpg", "image/jpeg"},
                                                                          {"jpeg", "image/jpeg"},
                                                                          {"gif", "image/gif"},
                                                                          {"bmp", "image/bmp"},
                                                                          {"emf", "image/x-emf"},
                                                                          {"wmf", "image/x-wmf"},
                                                                          {"tif", "image/tiff"},
                                                                          {"tiff", "image/tiff"},
                                                                          {"svg", "image/svg+xml"},
                                                                          {"bin", format::type::OleObject}};
    for (const auto& [ext, type] : known) {
        if (ext == extension) {
            return type;
        }
    }
    return "application/octet-stream";
}

// "/visio/_rels/document.xml.rels" -> "/visio/document.xml"; "/_rels/.rels" -> "". Returns false for
// a name that is not a relationships part.
bool relationshipsSource(std::string_view name, std::string& source)
{
    if (!name.ends_with(".rels")) {
        return false;
    }
    // For "/visio/_rels/document.xml.rels", folder is "/visio/_rels". A name with no slash keeps
    // the whole name as its folder and is rejected below.
    const auto slash = name.rfind('/');
    const std::string_view folder = name.substr(0, slash);
    if (!folder.ends_with("/_rels") && folder != "/_rels") {
        return false;
    }
    // The 5 removes ".rels": "document.xml.rels" becomes "document.xml".
    const std::string_view base = name.substr(slash + 1, name.size() - slash - 1 - 5);
    // The 6 removes "/_rels": "/visio/_rels" becomes "/visio", and "/_rels" becomes "", which
    // gives the package's own source.
    const std::string_view parent = folder.substr(0, folder.size() - 6);
    source = base.empty() ? std::string() : std::string(parent) + "/" + std::string(base);
    return true;
}

} // namespace

// Looks at the last path segment only and lower-cases the result: "/media/a.PNG" gives "png",
// while "/a.b/c" and "/c" give "".
std::string extensionOf(std::string_view part)
{
    const auto slash = part.rfind('/');
    const auto dot = part.rfind('.');
    if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) {
        return {};
    }
    return asciiLower(part.substr(dot + 1));
}

// The inverse of relationshipsSource: "/visio/document.xml" gives
// "/visio/_rels/document.xml.rels", and an empty source gives the package's own relationships
// part.
std::string relationshipsPartName(std::string_view source)
{
    if (source.empty()) {
        return "/_rels/.rels";
    }
    const auto slash = source.rfind('/');
    return std::string(source.substr(0, slash)) + "/_rels/" + std::string(source.substr(slash + 1)) + ".rels";
}

// "/visio/pages/page1.xml" gives "/visio/pages"; "/a" gives "".
std::string partFolder(std::string_view part)
{
    const auto slash = part.rfind('/');
    return slash == std::string_view::npos ? std::string() : std::string(part.substr(0, slash));
}

// A target starting with "/" is taken as absolute; any other target is joined to the source's
// folder. Empty and "." segments are dropped, and ".." removes one segment. For example,
// "/visio/pages/pages.xml" with "../media/a.png" gives "/visio/media/a.png". A ".." above the root
// returns "", which readRelationships reports as damage.
std::string resolveTarget(std::string_view source, std::string_view target)
{
    std::string path = target.starts_with('/') ? std::string(target) : partFolder(source) + "/" + std::string(target);
    std::vector<std::string> segments;
    size_t start = 0;
    // Uses <= so the segment after the last slash is also taken; find returns npos there and min
    // caps it at the path's size.
    while (start <= path.size()) {
        const auto end = std::min(path.find('/', start), path.size());
        const std::string segment = path.substr(start, end - start);
        start = end + 1;
        if (segment.empty() || segment == ".") {
            continue;
        }
        if (segment == "..") {
            if (segments.empty()) {
                return {};
            }
            segments.pop_back();
            continue;
        }
        segments.push_back(segment);
    }
    std::string result;
    for (const auto& segment : segments) {
        result += "/" + segment;
    }
    return result;
}

// Climbs from the source's folder until the target lies under it, adding "../" for each step. For
// example, "/visio/pages/page1.xml" to "/visio/media/a.png" climbs once to "/visio" and gives
// "../media/a.png". With an empty base, any target starting with "/" qualifies.
std::string relativeTarget(std::string_view source, std::string_view target)
{
    const std::string folder = partFolder(source);
    std::string prefix = folder + "/";
    std::string up;
    std::string base = folder;
    while (!std::string_view(target).starts_with(base + "/")) {
        if (base.empty()) {
            break;
        }
        base = partFolder(base);
        up += "../";
    }
    return up + std::string(target.substr(base.size() + 1));
}

Package::Package(std::string fileName)
    : m_fileName(std::move(fileName))
{
}

Package::~Package()
{
    // Part by part, breathing between them: letting go of a drawing of thousands of parsed pages
    // takes a while.
    const KeepAlive& keepAlive = this->keepAlive();
    for (auto part = m_parts.begin(); part != m_parts.end();) {
        part = m_parts.erase(part);
        if (keepAlive) {
            keepAlive();
        }
    }
}

// Always throws. It is reached from checkEntrySize when m_held cannot take an entry's size within
// maxHeldSize.
void Package::overMemoryLimit(const ReadLimits& limits) const
{
    throw visio::Error(visio::ErrorKind::Limit, m_fileName + " is too large to open: with the drawings already open it would take more than "
                       + readcheck::sizeText(limits.maxHeldSize) + ", the engine's memory limit");
}

// Always throws a Damaged error. The part is passed on with the error, and an empty part omits the
// part prefix from the message.
void Package::damaged(std::string_view part, std::string_view what) const
{
    throw visio::Error(visio::ErrorKind::Damaged,
                       m_fileName + ": the package is damaged: " + (part.empty() ? "" : std::string(part) + ": ")
                           + std::string(what),
                       std::string(part));
}

void Package::overLimit(std::string_view part, std::string_view what) const
{
    // Worded as damage: a file over the engine's limits is, to its user, one that cannot be read.
    throw visio::Error(visio::ErrorKind::Limit,
                       m_fileName + ": the package is damaged: " + (part.empty() ? "" : std::string(part) + ": ")
                           + std::string(what),
                       std::string(part));
}

ReadLimits defaultReadLimits()
{
    return {format::MaxPartSize, format::MaxPackageSize, format::MaxPartCount, format::MaxHeldSize};
}

// The keep-alive is set before reading, so reading can already call it.
std::unique_ptr<Package> Package::read(const std::string& path, const ReadLimits& limits, const KeepAlive* keepAlive)
{
    std::unique_ptr<Package> package(new Package(path));
    package->setKeepAlive(keepAlive);
    package->readFile(path, limits);
    return package;
}

std::unique_ptr<Package> Package::readImage(const std::string& image, const std::string& fileName,
                                            const ReadLimits& limits, const KeepAlive* keepAlive)
{
    std::unique_ptr<Package> package(new Package(fileName));
    package->setKeepAlive(keepAlive);
    zip_error_t error;
    zip_error_init(&error);
    // With freep 0, libzip neither copies nor frees image, so the image must outlive the archive.
    // The archive is discarded before this function returns.
    zip_source_t* source = zip_source_buffer_create(image.data(), image.size(), 0, &error);
    zip_t* archive = source ? zip_open_from_source(source, ZIP_RDONLY, &error) : nullptr;
    if (!archive) {
        const std::string reason = zip_error_strerror(&error);
        zip_error_fini(&error);
        // The source is freed here only when opening failed; once the archive has opened,
        // zip_discard below frees the source along with the archive.
        if (source) {
            zip_source_free(source);
        }
        package->damaged({}, "it cannot be read as a zip archive (" + reason + ")");
    }
    zip_error_fini(&error);
    // zip_discard closes the archive without writing anything back.
    const std::unique_ptr<zip_t, decltype(&zip_discard)> owner(archive, zip_discard);
    package->readArchive(archive, limits);
    return package;
}

// Used when no packed copy of the entry is available. libzip inflates the entry into a buffer of
// the size reported by stat.
std::string
Package::readInflated(zip_t* archive, std::uint64_t index, std::uint64_t size, const std::string& name) const
{
    std::unique_ptr<zip_file_t, ZipFileCloser> file(zip_fopen_index(archive, index, 0));
    if (!file) {
        damaged(name, std::string("it cannot be opened: ") + zip_strerror(archive));
    }
    std::string data(size, '\0');
    zip_uint64_t done = 0;
    // zip_fread may return fewer bytes than asked for, so it is called until size bytes have
    // arrived. A return of 0 before then means the entry is truncated.
    while (done < size) {
        const zip_int64_t got = zip_fread(file.get(), data.data() + done, size - done);
        if (got < 0) {
            damaged(name, std::string("it cannot be read: ") + zip_file_strerror(file.get()));
        }
        if (got == 0) {
            damaged(name, "it ends early");
        }
        done += static_cast<zip_uint64_t>(got);
    }
    return data;
}

// What reading the entries of an archive gathers before the parts are typed and related: the
// package's own records, read last because they describe the parts.
struct Package::EntryTally
{
    // Checked against maxPackageSize after each entry is added.
    std::uint64_t total = 0; // bytes the parts inflate to
    // Lower case, so "/Visio/A.xml" and "/visio/a.xml" count as the same part and are rejected as
    // a duplicate.
    std::set<std::string> seen; // part names in lower case
    std::string contentTypes;
    // Kept apart from contentTypes so that an empty [Content_Types].xml is still read.
    bool hasContentTypes = false;
    std::vector<std::pair<std::string, std::string>> relationshipParts; // source, XML
};

void Package::readFile(const std::string& path, const ReadLimits& limits)
{
    // Only a regular file is opened, and without blocking (RegularFile); libzip takes over its
    // descriptor.
    RegularFile file(path);
    int errorCode = 0;
    const std::unique_ptr<zip_t, decltype(&zip_discard)> archive(zip_fdopen(file.descriptor(), ZIP_RDONLY, &errorCode),
                                                                 zip_discard);
    // Up to this point file still owns the descriptor, so throwing here lets RegularFile close it.
    if (!archive) {
        zip_error_t error;
        zip_error_init_with_code(&error, errorCode);
        const std::string reason = zip_error_strerror(&error);
        zip_error_fini(&error);
        damaged({}, "it cannot be read as a zip archive (" + reason + ")");
    }
    // After a successful zip_fdopen the archive owns the descriptor, so RegularFile must not close
    // it as well.
    file.release();
    readArchive(archive.get(), limits);
}

void Package::readArchive(zip_t* archive, const ReadLimits& limits)
{
    const zip_int64_t entries = zip_get_num_entries(archive, 0);
    // A negative count from libzip is reported as being over the limit.
    if (entries < 0 || static_cast<std::uint64_t>(entries) > limits.maxPartCount) {
        overLimit({}, "it has " + std::to_string(entries) + " entries, more than the engine reads");
    }
    EntryTally tally;
    for (zip_int64_t index = 0; index < entries; ++index) {
        // A drawing of thousands of pages has as many entries, each quick to read.
        if (const KeepAlive& alive = keepAlive()) {
            alive();
        }
        readEntry(archive, static_cast<zip_uint64_t>(index), limits, tally);
    }
    // Content types are read only after every entry exists in m_parts, because their overrides are
    // applied to parts already present.
    if (tally.hasContentTypes) {
        readContentTypes(tally.contentTypes);
    }
    for (const auto& [source, xml] : tally.relationshipParts) {
        readRelationships(source, xml);
        if (const KeepAlive& alive = keepAlive()) {
            alive();
        }
    }
    // Runs after the relationships are read, because parts left untyped are typed by the
    // relationship that reaches them.
    assignContentTypes();
    checkRelationshipTargets();
}

void Package::readEntry(zip_t* archive, std::uint64_t index, const ReadLimits& limits, EntryTally& tally)
{
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat_index(archive, index, 0, &stat) != 0) {
        damaged({}, std::string("entry ") + std::to_string(index) + ": " + zip_strerror(archive));
    }
    const std::string entryName = stat.name ? stat.name : "";
    // Directory entries, and entries with no name, are skipped; they count toward neither the
    // duplicate check nor the size limits.
    if (entryName.empty() || entryName.ends_with('/')) {
        return;
    }
    const std::string name = "/" + entryName;
    if (!tally.seen.insert(asciiLower(name)).second) {
        damaged(name, "the part occurs twice");
    }
    // Throws when a limit is exceeded, so an oversize entry is never read.
    checkEntrySize(name, stat, limits, tally);

    // Entries are held as packed; only the package's own XML is inflated now, and entries of
    // other methods, which libzip inflates.
    std::string reason;
    // A null result with no reason means the entry cannot be kept packed; checkedContent then has
    // libzip inflate it.
    const std::shared_ptr<const PackedPart> packed = readStoredEntry(archive, index, reason);
    if (!reason.empty()) {
        damaged(name, "it cannot be read: " + reason);
    }
    std::string source;
    const bool isRecord = name == "/[Content_Types].xml" || relationshipsSource(name, source);
    const bool isXml = name.ends_with(".xml") || name.ends_with(".rels");
    // For a packed picture or object that needs no inflating, data comes back empty and the
    // compressed entry alone holds its bytes.
    std::string data = checkedContent(archive, index, stat.size, name, packed, isRecord || isXml);
    std::shared_ptr<const PackedPart> kept = packed;
    // Nothing the engine writes may hold text XML forbids, nor declare an encoding it is not in.
    if (isXml && runKeepingAlive(keepAlive(), data.size(), [&] { return xml::mayHoldForbiddenText(data); })) {
        if (std::string writable = xml::writableCopy(data); writable != data) {
            data = std::move(writable);
            // The rewritten text no longer matches the entry as read, so the packed copy is
            // dropped and the part is kept as text.
            kept = nullptr;
        }
    }
    if (isRecord) {
        // Written anew on save; kept as read should nothing change.
        if (kept) {
            m_packageRecordsAsRead[entryName] = kept;
        }
        if (name == "/[Content_Types].xml") {
            tally.contentTypes = std::move(data);
            tally.hasContentTypes = true;
        } else {
            tally.relationshipParts.emplace_back(source, std::move(data));
        }
        return;
    }
    Part& part = m_parts[name];
    part.packed = kept;
    // A packed XML part keeps its compressed form plus an inflated copy for its first parse. A
    // part without a packed copy holds its bytes in text; for a packed picture or object, text is
    // empty.
    if (isXml && kept) {
        part.inflated = std::move(data); // held compressed, and as read until first parsed
    } else {
        part.text = std::move(data);
    }
}

void Package::checkEntrySize(const std::string& name, const zip_stat_t& stat, const ReadLimits& limits,
                             EntryTally& tally)
{
    // The size must be known and no larger than one part may be. Records count toward every limit,
    // just as parts do.
    if (!(stat.valid & ZIP_STAT_SIZE) || stat.size > limits.maxPartSize) {
        overLimit(name, "the part inflates to " + std::to_string(stat.size) + " bytes, more than the engine reads");
    }
    tally.total += stat.size;
    if (tally.total > limits.maxPackageSize) {
        overLimit(name, "the parts inflate to more than " + readcheck::sizeText(limits.maxPackageSize)
                            + ", the engine's limit for one drawing");
    }
    // m_held tracks memory across the drawings held open, not just this package.
    if (!m_held.add(stat.size, limits.maxHeldSize)) {
        overMemoryLimit(limits);
    }
}

std::string Package::checkedContent(zip_t* archive, std::uint64_t index, std::uint64_t size, const std::string& name,
                                    const std::shared_ptr<const PackedPart>& packed, bool inflate) const
{
    const KeepAlive& alive = keepAlive();
    // No packed copy: libzip inflates the entry directly.
    if (!packed) {
        return readInflated(archive, index, size, name);
    }
    if (inflate) {
        // Inflating checks the entry's CRC.
        return runKeepingAlive(alive, size, [&] {
            return concerningPart(name, [&] { return packed->inflate(m_fileName + ": the package is damaged: " + name); });
        });
    }
    // A picture or object travels compressed as it was read: its CRC is checked here, in chunks, so
    // that a damaged entry is never copied into a joined drawing.
    const std::string problem = runKeepingAlive(alive, size, [&] { return readcheck::verifyEntry(archive, index); });
    if (!problem.empty()) {
        damaged(name, problem);
    }
    return {};
}

// Parts [Content_Types].xml leaves without a type (hand-made files libvisio reads) are typed by the
// relationship that reaches them, else by their extension.
void Package::assignContentTypes()
{
    for (auto& [name, part] : m_parts) {
        if (part.contentType.empty()) {
            const auto found = m_defaultTypes.find(extensionOf(name));
            if (found != m_defaultTypes.end()) {
                part.contentType = found->second;
            }
        }
    }
    for (const auto& [source, list] : m_relationships) {
        for (const auto& relationship : list) {
            auto found = m_parts.find(relationship.target);
            if (found != m_parts.end() && found->second.contentType.empty()) {
                // An unknown relationship type yields "", which leaves the part for the last pass.
                found->second.contentType = contentTypeForRelationship(relationship.type);
            }
        }
    }
    for (auto& [name, part] : m_parts) {
        if (part.contentType.empty()) {
            part.contentType = contentTypeForExtension(extensionOf(name));
        }
    }
}

// Extensions and part names are compared in lower case. For a repeated Default or Override, the
// last one wins, and an override for a part the package lacks is ignored.
void Package::readContentTypes(const std::string& bytes)
{
    pugi::xml_document doc;
    xml::parse(doc, bytes, m_fileName + ": the package is damaged: /[Content_Types].xml");
    std::map<std::string, std::string> overrides;
    for (pugi::xml_node node : doc.document_element().children()) {
        const std::string_view kind = node.name();
        if (kind == "Default") {
            m_defaultTypes[asciiLower(node.attribute("Extension").value())] = node.attribute("ContentType").value();
        } else if (kind == "Override") {
            overrides[asciiLower(node.attribute("PartName").value())] = node.attribute("ContentType").value();
        }
    }
    for (auto& [name, part] : m_parts) {
        const auto found = overrides.find(asciiLower(name));
        if (found != overrides.end()) {
            part.contentType = found->second;
        }
    }
}

// Ids must be non-empty and unique within one relationships part. External targets are kept as
// written; internal ones are resolved to absolute part names.
void Package::readRelationships(const std::string& source, const std::string& bytes)
{
    pugi::xml_document doc;
    xml::parse(doc, bytes, m_fileName + ": the package is damaged: " + relationshipsPartName(source));
    auto& list = m_relationships[source];
    std::set<std::string> ids;
    for (pugi::xml_node node : doc.document_element().children("Relationship")) {
        Relationship relationship;
        relationship.id = node.attribute("Id").value();
        relationship.type = node.attribute("Type").value();
        relationship.isExternal = std::string_view(node.attribute("TargetMode").value()) == "External";
        const std::string target = node.attribute("Target").value();
        if (relationship.id.empty() || !ids.insert(relationship.id).second) {
            damaged(relationshipsPartName(source),
                    "relationship id \"" + relationship.id + "\" is empty or used twice");
        }
        if (relationship.isExternal) {
            relationship.target = target;
        } else {
            relationship.target = resolveTarget(source, target);
            if (relationship.target.empty()) {
                damaged(relationshipsPartName(source),
                        "relationship " + relationship.id + " points outside the package (" + target + ")");
            }
        }
        list.push_back(std::move(relationship));
    }
}

void Package::checkRelationshipTargets()
{
    // The drawing's own structure must be complete. Other parts that a relationship names but the
    // package lacks (a missing thumbnail or core properties, seen in files other tools wrote) are
    // forgotten, so a save never writes a relationship to nothing.
    static constexpr std::string_view structural[] = {
        format::rel::Document, format::rel::Pages, format::rel::Page, format::rel::Masters, format::rel::Master};
    for (auto& [source, list] : m_relationships) {
        if (!source.empty() && !contains(source)) {
            continue; // relationships of a part that is not there describe nothing; they are dropped on save
        }
        for (const auto& relationship : list) {
            if (relationship.isExternal || contains(relationship.target)) {
                continue;
            }
            if (std::find(std::begin(structural), std::end(structural), relationship.type) != std::end(structural)) {
                damaged(relationshipsPartName(source),
                        "relationship " + relationship.id + " points at " + relationship.target + ", which is missing");
            }
        }
        // Drops relationships whose internal target is missing; any structural relationship among
        // them has already caused a throw above.
        std::erase_if(list, [&](const Relationship& r) { return !r.isExternal && !contains(r.target); });
    }
}

// An exact, case-sensitive match, unlike the lower-cased duplicate check on reading.
bool Package::contains(std::string_view part) const
{
    return m_parts.find(part) != m_parts.end();
}

std::vector<std::string> Package::partNames() const
{
    std::vector<std::string> names;
    for (const auto& [name, part] : m_parts) {
        names.push_back(name);
    }
    return names;
}

// The parts one packParts() compresses, in the order it took them.
struct Package::PackBatch
{
    // Shared, so that each part in the batch can take its own result by index.
    std::shared_future<std::vector<std::shared_ptr<const PackedPart>>> results;
};

// Joins a part's pending batch: its result at packingIndex becomes the part's packed copy, and
// packing is cleared, so later calls return packed at once. A result that is already ready is
// taken inline (size 0); otherwise the wait keeps the keep-alive running.
const std::shared_ptr<const PackedPart>& Package::packedOf(const Part& part) const
{
    if (part.packing) {
        const std::shared_ptr<PackBatch> batch = std::move(part.packing);
        part.packing.reset();
        const bool ready = batch->results.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
        part.packed =
            runKeepingAlive(keepAlive(), ready ? 0 : LargeWork, [&] { return batch->results.get()[part.packingIndex]; });
    }
    return part.packed;
}

// Returns the part's bytes in order of precedence: the parsed document serialised, else text when
// there is no packed copy, else the cached inflated copy, else a fresh inflation. The fresh
// inflation is not cached.
std::string Package::content(const std::string& name, const Part& part) const
{
    if (part.xml) {
        return xml::serialise(*part.xml, keepAlive());
    }
    const std::shared_ptr<const PackedPart>& packed = packedOf(part);
    if (!packed) {
        return part.text;
    }
    if (!part.inflated.empty()) {
        return part.inflated;
    }
    const std::string where = m_fileName + ": the package is damaged: " + name;
    return concerningPart(name, [&] {
        return runKeepingAlive(keepAlive(), packed->size, [&] { return packed->inflate(where); });
    });
}

// Frees the cached inflated copies; content() and xml() inflate from the packed copy again when
// needed.
void Package::releaseInflated()
{
    for (auto& [name, part] : m_parts) {
        part.inflated = std::string();
    }
}

// An unparsed packed part is returned as it is. Otherwise the packed copy is reused when it still
// holds the same text, so unchanged parts keep their original compression; only changed or new
// text is deflated.
std::shared_ptr<const PackedPart> Package::packedContent(const std::string& name, const Part& part) const
{
    const std::shared_ptr<const PackedPart>& packed = packedOf(part);
    if (!part.xml && packed) {
        return packed;
    }
    const std::string text = content(name, part);
    if (packed && runKeepingAlive(keepAlive(), text.size(), [&] { return packed->holds(text); })) {
        return packed;
    }
    return runKeepingAlive(keepAlive(), text.size(), [&] { return deflatePart(text); });
}

std::string Package::bytes(std::string_view name) const
{
    const auto found = m_parts.find(name);
    if (found == m_parts.end()) {
        damaged(name, "the part is missing");
    }
    return content(found->first, found->second);
}

// Parses the part on its first call; later calls return the same document.
pugi::xml_document& Package::xml(std::string_view name)
{
    const auto found = m_parts.find(name);
    if (found == m_parts.end()) {
        damaged(name, "the part is missing");
    }
    Part& part = found->second;
    if (!part.xml) {
        auto doc = std::make_shared<pugi::xml_document>();
        const std::string where = m_fileName + ": the package is damaged: " + std::string(name);
        // A packed part parses its cached inflated copy, which is moved out, or else a fresh
        // inflation. A part without a packed copy parses its text.
        const std::string text =
            packedOf(part) ? (part.inflated.empty() ? content(found->first, part) : std::move(part.inflated))
                           : std::string();
        part.inflated = std::string();
        const std::string& source = part.packed ? text : part.text;
        concerningPart(name, [&] { runKeepingAlive(keepAlive(), source.size(), [&] { xml::parse(*doc, source, where); }); });
        // An empty document counts as damage, so callers can rely on document_element().
        if (!doc->document_element()) {
            damaged(name, "the part has no root element");
        }
        part.xml = std::move(doc);
        // After parsing, the document is the part's only copy of its text; m_parsed lists it for
        // packParts.
        part.text.clear();
        part.text.shrink_to_fit();
        m_parsed.insert(found->first);
    }
    return *part.xml;
}

// The shared pointer keeps the document alive even after the part lets go of it, for example when
// packParts or releaseIfUnchanged runs.
std::shared_ptr<pugi::xml_document> Package::sharedXml(std::string_view name)
{
    xml(name);
    return m_parts.find(name)->second.xml;
}

// Drops the parsed document only when serialising it reproduces the packed copy exactly; the next
// xml() parses it again. A missing part is ignored.
void Package::releaseIfUnchanged(std::string_view name)
{
    const auto found = m_parts.find(name);
    if (found == m_parts.end()) {
        return;
    }
    Part& part = found->second;
    if (part.xml && packedOf(part) && part.packed->holds(xml::serialise(*part.xml))) {
        part.xml.reset();
        m_parsed.erase(found->first);
    }
}

const KeepAlive& Package::keepAlive() const
{
    // When no keep-alive is set, an empty function is returned, so callers test it before calling.
    static const KeepAlive none;
    return m_keepAlive ? *m_keepAlive : none;
}

// Compresses, on one background thread, every parsed part for which keep returns false. Those
// parts then hold only a slot in the batch, and packedOf fills the slot in when the part is next
// used.
void Package::packParts(const std::function<bool(const std::string& part)>& keep)
{
    // One packParts() at a time: should compressing fall behind, the next waits rather than pile up.
    if (m_lastPack) {
        // Waits for the previous batch to finish before starting another.
        runKeepingAlive(keepAlive(), LargeWork, [&] { m_lastPack->results.wait(); });
    }
    struct Job
    {
        std::shared_ptr<const pugi::xml_document> xml;
        std::shared_ptr<const PackedPart> asRead;
    };
    std::vector<Job> jobs;
    std::vector<Part*> parts;
    for (auto at = m_parsed.begin(); at != m_parsed.end();) {
        const auto found = m_parts.find(*at);
        if (found == m_parts.end() || keep(found->first)) {
            ++at;
            continue;
        }
        Part& part = found->second;
        // Each job gets its own share of the document, along with the packed copy as read, for
        // comparison.
        jobs.push_back({part.xml, packedOf(part)});
        parts.push_back(&part);
        ++at;
    }
    if (jobs.empty()) {
        return;
    }
    // The parsed documents are the work's alone once the parts let go of them below: nothing
    // changes a part it has let go. Should the work not start, the parts stay as they are.
    auto batch = std::make_shared<PackBatch>();
    batch->results = std::async(std::launch::async, [jobs = std::move(jobs)]() mutable {
                         std::vector<std::shared_ptr<const PackedPart>> packed;
                         for (Job& job : jobs) {
                             const std::string text = xml::serialise(*job.xml);
                             job.xml.reset();
                             // Reuses the entry as read when the serialised text still matches it,
                             // and deflates anything else.
                             packed.push_back(job.asRead && job.asRead->holds(text) ? job.asRead : deflatePart(text));
                         }
                         return packed;
                     }).share();
    // From here on only the batch holds the documents; each part remembers its batch and its
    // position in it.
    for (size_t index = 0; index < parts.size(); ++index) {
        Part& part = *parts[index];
        part.xml.reset();
        part.packed.reset();
        part.inflated = std::string();
        part.packing = batch;
        part.packingIndex = index;
    }
    // Removes from m_parsed every name whose part no longer holds a parsed document.
    std::erase_if(m_parsed, [&](const std::string& name) {
        const auto found = m_parts.find(name);
        return found != m_parts.end() && !found->second.xml;
    });
    m_lastPack = batch;
}

// Returns false only when it is certain: the part exists, is unparsed, holds no "&#" character
// reference (which could spell a word in another form), and contains none of the words. In every
// other case it returns true.
bool Package::mayContain(std::string_view name, std::initializer_list<std::string_view> words) const
{
    const auto found = m_parts.find(name);
    if (found == m_parts.end() || found->second.xml) {
        return true;
    }
    const std::string content = this->content(found->first, found->second);
    const std::string_view text = content;
    if (text.find("&#") != std::string_view::npos) {
        return true;
    }
    return std::any_of(
        words.begin(), words.end(), [&](std::string_view word) { return text.find(word) != std::string_view::npos; });
}

void Package::setBytes(std::string_view name, std::string data, std::string_view contentType)
{
    Part& part = partFor(name);
    // Joins any pending batch first; otherwise a later packedOf would install the batch's stale
    // result over the new bytes.
    packedOf(part);
    part.xml.reset();
    m_parsed.erase(std::string(name));
    part.packed.reset();
    part.inflated = std::string();
    part.text = std::move(data);
    part.contentType = contentType;
}

// Null for a part that is missing or parsed, since a parsed document may differ from its packed
// copy.
std::shared_ptr<const PackedPart> Package::packed(std::string_view name) const
{
    const auto found = m_parts.find(name);
    return found == m_parts.end() || found->second.xml ? nullptr : packedOf(found->second);
}

void Package::setPacked(std::string_view name, std::shared_ptr<const PackedPart> packed, std::string_view contentType)
{
    Part& part = partFor(name);
    // Joins any pending batch first, as setBytes does, so its result cannot replace the new packed
    // copy.
    packedOf(part);
    part.xml.reset();
    m_parsed.erase(std::string(name));
    part.packed = std::move(packed);
    part.inflated = std::string();
    part.text.clear();
    part.contentType = contentType;
}

pugi::xml_document& Package::setXml(std::string_view name, std::string_view contentType)
{
    Part& part = partFor(name);
    packedOf(part);
    part.text.clear();
    part.packed.reset();
    part.inflated = std::string();
    part.xml = std::make_shared<pugi::xml_document>();
    part.contentType = contentType;
    // The new document is listed as parsed, so a later packParts can compress it.
    m_parsed.insert(std::string(name));
    return *part.xml;
}

// Removes the part, its own relationships, and every internal relationship that targets it.
void Package::remove(std::string_view name)
{
    if (auto found = m_parts.find(name); found != m_parts.end()) {
        m_parsed.erase(found->first);
        m_parts.erase(found);
    }
    if (auto found = m_relationships.find(name); found != m_relationships.end()) {
        m_relationships.erase(found);
    }
    for (auto& [source, list] : m_relationships) {
        std::erase_if(list, [&](const Relationship& r) { return !r.isExternal && r.target == name; });
    }
    forgetLookups();
}

// Returns "" for a missing part; setContentType ignores a missing part.
std::string Package::contentType(std::string_view name) const
{
    const auto found = m_parts.find(name);
    return found == m_parts.end() ? std::string() : found->second.contentType;
}

void Package::setContentType(std::string_view name, std::string_view contentType)
{
    if (auto found = m_parts.find(name); found != m_parts.end()) {
        found->second.contentType = contentType;
    }
}

// A source with no relationships gets a reference to one shared empty list.
const std::vector<Relationship>& Package::relationships(std::string_view source) const
{
    static const std::vector<Relationship> none;
    const auto found = m_relationships.find(source);
    return found == m_relationships.end() ? none : found->second;
}

// Returns the first relationship of that type in the order read, or null if there is none.
const Relationship* Package::relationshipOfType(std::string_view source, std::string_view type) const
{
    for (const auto& relationship : relationships(source)) {
        if (relationship.type == type) {
            return &relationship;
        }
    }
    return nullptr;
}

} // namespace vsdx
