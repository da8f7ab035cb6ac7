#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <pugixml.hpp>

#include "visio/Error.h"

#include "vsdx/format/AsciiCase.h"
#include "vsdx/format/Format.h"
#include "vsdx/package/KeepAlive.h"
#include "vsdx/package/ReadChecks.h"

struct zip;
struct zip_stat;

namespace vsdx {

struct PackedPart;

// One relationship of a part (or of the package itself). Internal targets are held as absolute part
// names ("/visio/pages/page1.xml") and written back relative to the source part's folder.
struct Relationship
{
    std::string id;
    std::string type;
    std::string target;
    bool isExternal = false;
};

// How much of an untrusted package the reader inflates before it refuses it as damaged.
struct ReadLimits
{
    std::uint64_t maxPartSize;
    std::uint64_t maxPackageSize; // all parts of one package inflated
    std::uint64_t maxPartCount;
    std::uint64_t maxHeldSize = format::MaxHeldSize; // every package open in the process together
};

// The limits drawings are opened with (vsdx/Format.h).
ReadLimits defaultReadLimits();

// An Open XML package held in memory: its parts, their content types and relationships. Parts are
// held as their zip entries store them (PackedPart) until they are used; parts it does not understand
// are kept byte for byte; XML parts are parsed on first use and written back as parsed. A part whose
// content is still what was read or last packed is written by copying its compressed data. Part
// names are absolute ("/visio/document.xml") and compared as packed.
class Package
{
public:
    ~Package();
    Package(const Package&) = delete;
    Package& operator=(const Package&) = delete;

    // Reads the package at path. displayName names the file in error messages. Throws visio::Error
    // for a damaged zip, a part over the size limits, duplicate part names or a relationship pointing
    // outside the package or at a missing part.
    static std::unique_ptr<Package> read(const std::string& path, const ReadLimits& limits = defaultReadLimits(),
                                         const KeepAlive* keepAlive = nullptr);
    // Reads a package from image, the bytes of a zip archive made in memory (by a reader of another
    // format); fileName names it in error messages. Checked as read() checks a file.
    static std::unique_ptr<Package> readImage(const std::string& image, const std::string& fileName,
                                              const ReadLimits& limits = defaultReadLimits(),
                                              const KeepAlive* keepAlive = nullptr);

    // The file the package was read from (for messages).
    const std::string& fileName() const { return m_fileName; }

    bool contains(std::string_view part) const;
    // All part names, sorted.
    std::vector<std::string> partNames() const;
    // The raw bytes of a part, serialising it first when it has been parsed. Throws visio::Error when
    // the part does not exist.
    std::string bytes(std::string_view part) const;
    // The parsed XML of a part; the document is owned by the package and lives until the part is
    // removed. Throws visio::Error naming the part when it is missing or not well-formed.
    pugi::xml_document& xml(std::string_view part);
    // The same document, for holding on to it: it stays alive, as it is, when the part is released,
    // packed, replaced or removed.
    std::shared_ptr<pugi::xml_document> sharedXml(std::string_view part);
    // Drops the parsed document of a part when serialising it gives back the bytes read, so that a
    // save writes the part as read without serialising it, and a later xml() parses it again. Every
    // node of the part is invalid afterwards. Does nothing for a part it cannot drop that way.
    void releaseIfUnchanged(std::string_view part);
    // Compresses every parsed part for which keep() is false and drops its parsed document, so that
    // it costs its compressed size until it is used again. Every node of those parts is invalid
    // afterwards. The work runs on a thread of its own; whatever uses one of those parts next waits
    // for it.
    void packParts(const std::function<bool(const std::string& part)>& keep);
    // Whether the text of a part may contain one of words: false only for a part held unparsed whose
    // bytes contain none of them and no character reference (which could spell one). Never throws.
    bool mayContain(std::string_view part, std::initializer_list<std::string_view> words) const;
    // Adds or replaces a part with raw bytes and a content type.
    void setBytes(std::string_view part, std::string bytes, std::string_view contentType);
    // The content of a part as its zip entry would store it, when the part is held that way (neither
    // parsed nor set as bytes); nullptr otherwise or when there is no such part.
    std::shared_ptr<const PackedPart> packed(std::string_view part) const;
    // Adds or replaces a part with content held as packed (shared with where it came from).
    void setPacked(std::string_view part, std::shared_ptr<const PackedPart> packed, std::string_view contentType);

    // Adds or replaces a part with an empty XML document that the caller fills; returns it.
    pugi::xml_document& setXml(std::string_view part, std::string_view contentType);
    // Removes a part, its relationships, and every relationship pointing at it.
    void remove(std::string_view part);

    // The content type of a part ("" when unknown).
    std::string contentType(std::string_view part) const;
    void setContentType(std::string_view part, std::string_view contentType);

    // Relationships of a part ("" for the package's own). Never throws.
    const std::vector<Relationship>& relationships(std::string_view source) const;
    // The relationship with that id, or nullptr.
    const Relationship* relationship(std::string_view source, std::string_view id) const;
    // The first relationship of that type, or nullptr.
    const Relationship* relationshipOfType(std::string_view source, std::string_view type) const;
    // Adds a relationship and returns its id: id when given and free, otherwise a fresh one.
    std::string
    addRelationship(std::string_view source, std::string_view type, std::string_view target, std::string_view id = {});
    // Removes the relationship with that id, if present.
    void removeRelationship(std::string_view source, std::string_view id);

    // A part name "<folder>/<stem><n>.<extension>" not yet used, n counting from 1.
    std::string uniquePartName(std::string_view folder, std::string_view stem, std::string_view extension) const;

    // Writes the package as a zip to path through SaveFile, so path is either the old file or the
    // complete new one. Throws visio::Error naming path when it fails.
    void write(const std::string& path);

    // What long work on the package calls between its steps (keepAlive stays owned by the caller,
    // who keeps it alive as long as the package; an empty function or nullptr calls nothing).
    void setKeepAlive(const KeepAlive* keepAlive) { m_keepAlive = keepAlive; }
    // Lets go of the content inflated when read of parts not parsed since, which stay held packed.
    void releaseInflated();
    const KeepAlive& keepAlive() const;

private:
    // The content is xml when parsed, else packed when held packed, else text. While the part is
    // parsed, packed is the content it was parsed from (a save compares it with the parsed content).
    struct PackBatch;
    struct Part
    {
        mutable std::shared_ptr<const PackedPart> packed; // see packedOf()
        std::string text;
        // An XML part's content as inflated when read (to check it), kept for its first parse so that
        // opening a drawing inflates each part once; see releaseInflated().
        std::string inflated;
        std::shared_ptr<pugi::xml_document> xml; // shared with what copied from it (Clipboard)
        std::string contentType;
        // While a packParts() compresses the part elsewhere: that work, and the part's place in it.
        mutable std::shared_ptr<PackBatch> packing;
        mutable size_t packingIndex = 0;
    };

    explicit Package(std::string fileName);
    struct EntryTally;
    // Reading (Package.cpp): the file, then its archive entry by entry, checked against the limits
    // and their CRCs, then the parts typed and their relationships checked.
    void readFile(const std::string& path, const ReadLimits& limits);
    void readArchive(zip* archive, const ReadLimits& limits);
    void readEntry(zip* archive, std::uint64_t index, const ReadLimits& limits, EntryTally& tally);
    void checkEntrySize(const std::string& name, const zip_stat& stat, const ReadLimits& limits, EntryTally& tally);
    // The entry's content when inflate says it is needed now (XML), after checking its CRC either way.
    std::string checkedContent(zip* archive, std::uint64_t index, std::uint64_t size, const std::string& name,
                               const std::shared_ptr<const PackedPart>& packed, bool inflate) const;
    void assignContentTypes();
    // The inflated bytes of an entry libzip must inflate itself (another method, encryption).
    std::string readInflated(zip* archive, std::uint64_t index, std::uint64_t size, const std::string& name) const;
    // part.packed, once a packParts() under way has finished with the part. Throws what that work threw.
    const std::shared_ptr<const PackedPart>& packedOf(const Part& part) const;
    // The content a part holds as a whole (parsed parts serialised).
    std::string content(const std::string& name, const Part& part) const;
    // The part's content as packed: the data it was read or packed with when that is still its
    // content, else its content compressed.
    std::shared_ptr<const PackedPart> packedContent(const std::string& name, const Part& part) const;
    // Look-ups kept beside the parts and relationships (PackageLookups.cpp): a join's output holds
    // thousands of both and is asked about them for every page it takes in.
    const std::unordered_map<std::string, size_t>& relationshipPositions(std::string_view source) const;
    Part& partFor(std::string_view name);
    void forgetLookups();
    void readContentTypes(const std::string& xml);
    void readRelationships(const std::string& source, const std::string& xml);
    void checkRelationshipTargets();
    std::string serialisedContentTypes() const;
    std::string serialisedRelationships(const std::string& source) const;
    [[noreturn]] void damaged(std::string_view part, std::string_view what) const;
    [[noreturn]] void overLimit(std::string_view part, std::string_view what) const;
    [[noreturn]] void overMemoryLimit(const ReadLimits& limits) const;

    std::string m_fileName;
    const KeepAlive* m_keepAlive = nullptr;
    std::map<std::string, Part, std::less<>> m_parts;
    std::set<std::string, std::less<>> m_parsed; // parts whose xml is held
    std::shared_ptr<PackBatch> m_lastPack;
    std::map<std::string, std::vector<Relationship>, std::less<>> m_relationships;
    std::map<std::string, std::string, std::less<>> m_defaultTypes; // lower-case extension -> type
    // The package's own parts ([Content_Types].xml, relationships) as read, by entry name without "/".
    std::map<std::string, std::shared_ptr<const PackedPart>, std::less<>> m_packageRecordsAsRead;
    // Relationship ids of each source -> position in its list, built on first use.
    mutable std::map<std::string, std::unordered_map<std::string, size_t>, std::less<>> m_relationshipPositions;
    // Part names in lower case, built on first use; and where uniquePartName() goes on counting.
    mutable std::unordered_set<std::string> m_lowerNames;
    mutable bool m_hasLowerNames = false;
    mutable std::unordered_map<std::string, int> m_nextNumber;
    // What this package holds, counted against the limit for every package open in the process.
    readcheck::HeldBytes m_held;
};

// The lower-case extension of a part name, "" when it has none.
std::string extensionOf(std::string_view part);
// Runs work and returns what it returns; a visio::Error it throws that names no part is thrown again
// naming part.
template <typename Work>
auto concerningPart(std::string_view part, Work&& work)
{
    try {
        return work();
    } catch (const visio::Error& error) {
        if (!error.part().empty()) {
            throw;
        }
        throw visio::Error(error.kind(), error.what(), std::string(part));
    }
}

// The name of the part holding source's relationships ("/_rels/.rels" for the package's own).
std::string relationshipsPartName(std::string_view source);
// The folder of a part name ("/visio/pages" for "/visio/pages/page1.xml", "" for "/x.xml").
std::string partFolder(std::string_view part);
// Resolves a relationship target against its source part; returns "" when it leaves the package.
std::string resolveTarget(std::string_view source, std::string_view target);
// The target relative to the source part's folder, as Visio writes it.
std::string relativeTarget(std::string_view source, std::string_view target);

} // namespace vsdx
