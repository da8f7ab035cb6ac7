#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace vsdx {

// The parts of an Open XML package, built in memory by a reader of another drawing format: the
// reader adds parts and relationships; [Content_Types].xml and the relationship parts are written
// from them. The engine opens the result as it opens a .vsdx file, with the same checks.
class PackageBuilder
{
public:
    // Adds a part ("/visio/document.xml") with its content type; a part added again is replaced.
    void addPart(std::string_view name, std::string_view contentType, std::string bytes);
    // Adds a relationship from source ("" for the package itself) to target, an absolute part name
    // or, when external, an address kept as written. Returns the relationship's id ("rId1", ...).
    std::string addRelationship(std::string_view source, std::string_view type, std::string_view target,
                                bool external = false);
    // A part name "<folder>/<stem><n>.<extension>" not yet added, n counting from 1.
    std::string uniquePartName(std::string_view folder, std::string_view stem, std::string_view extension) const;

    bool contains(std::string_view name) const { return m_parts.count(std::string(name)) != 0; }

    // Every entry of the package, [Content_Types].xml first, by entry name without the leading "/".
    std::vector<std::pair<std::string, std::string>> entries() const;
    // The package as the bytes of a zip archive.
    std::string zip() const;

private:
    struct Part
    {
        std::string contentType;
        std::string bytes;
    };
    struct Relationship
    {
        std::string id;
        std::string type;
        std::string target;
        bool external = false;
    };

    std::map<std::string, Part, std::less<>> m_parts;
    std::vector<std::string> m_order; // parts in the order they were first added
    std::map<std::string, std::vector<Relationship>, std::less<>> m_relationships;
};

} // namespace vsdx
