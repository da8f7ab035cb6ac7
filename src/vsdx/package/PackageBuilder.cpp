/*
 * Collects parts and relationships in memory and turns them into the entries of an Open XML
 * package. entries() builds [Content_Types].xml and one relationships part per source from what
 * was added, then appends the parts in the order they were first added. zip() packs those entries
 * into an in-memory zip archive. Part names are expected to start with "/", which each entry name
 * drops.
 */
#include "vsdx/package/PackageBuilder.h"

#include "visio/Error.h"
#include "vsdx/package/Package.h"
#include "vsdx/xml/Xml.h"

#include <memory>

#include <pugixml.hpp>
#include <zip.h>

namespace vsdx {

void PackageBuilder::addPart(std::string_view name, std::string_view contentType, std::string bytes)
{
    // try_emplace leaves m_order alone when the name already exists, so a replaced part keeps its
    // first position while its type and bytes are overwritten.
    auto [it, added] = m_parts.try_emplace(std::string(name));
    if (added) {
        m_order.emplace_back(name);
    }
    it->second = Part{std::string(contentType), std::move(bytes)};
}

std::string PackageBuilder::addRelationship(std::string_view source, std::string_view type, std::string_view target,
                                            bool external)
{
    auto& list = m_relationships[std::string(source)];
    // Ids count per source from the list length: a source with two relationships gets "rId3" next.
    // Nothing is removed here, so the ids of a source stay distinct.
    std::string id = "rId" + std::to_string(list.size() + 1);
    list.push_back({id, std::string(type), std::string(target), external});
    return id;
}

std::string PackageBuilder::uniquePartName(std::string_view folder, std::string_view stem,
                                           std::string_view extension) const
{
    // Tries n = 1, 2, ... against added parts only: with page1.xml and page2.xml taken, it returns
    // page3.xml. Nothing is reserved, so two calls before an addPart return the same name.
    for (int n = 1;; ++n) {
        std::string name = std::string(folder) + "/" + std::string(stem) + std::to_string(n) + "." + std::string(extension);
        if (!contains(name)) {
            return name;
        }
    }
}

std::vector<std::pair<std::string, std::string>> PackageBuilder::entries() const
{
    pugi::xml_document types;
    pugi::xml_node typesRoot = types.append_child("Types");
    typesRoot.append_attribute("xmlns") = "http://schemas.openxmlformats.org/package/2006/content-types";
    auto addDefault = [&](const char* extension, const char* type) {
        pugi::xml_node node = typesRoot.append_child("Default");
        node.append_attribute("Extension") = extension;
        node.append_attribute("ContentType") = type;
    };
    addDefault("rels", "application/vnd.openxmlformats-package.relationships+xml");
    addDefault("xml", "application/xml");
    for (const std::string& name : m_order) {
        const Part& part = m_parts.find(name)->second;
        // .xml parts typed application/xml are covered by the xml Default; every other part gets
        // its own Override.
        if (extensionOf(name) == "xml" && part.contentType == "application/xml") {
            continue;
        }
        pugi::xml_node node = typesRoot.append_child("Override");
        node.append_attribute("PartName") = name.c_str();
        node.append_attribute("ContentType") = part.contentType.c_str();
    }

    std::vector<std::pair<std::string, std::string>> result;
    result.emplace_back("[Content_Types].xml", xml::serialise(types));
    for (const auto& [source, list] : m_relationships) {
        pugi::xml_document rels;
        pugi::xml_node root = rels.append_child("Relationships");
        root.append_attribute("xmlns") = "http://schemas.openxmlformats.org/package/2006/relationships";
        for (const Relationship& relationship : list) {
            pugi::xml_node node = root.append_child("Relationship");
            node.append_attribute("Id") = relationship.id.c_str();
            node.append_attribute("Type") = relationship.type.c_str();
            node.append_attribute("Target") = relationship.external
                                                  ? relationship.target.c_str()
                                                  : relativeTarget(source, relationship.target).c_str();
            if (relationship.external) {
                node.append_attribute("TargetMode") = "External";
            }
        }
        result.emplace_back(relationshipsPartName(source).substr(1), xml::serialise(rels));
    }
    for (const std::string& name : m_order) {
        result.emplace_back(name.substr(1), m_parts.find(name)->second.bytes);
    }
    return result;
}

std::string PackageBuilder::zip() const
{
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
    if (!buffer) {
        throw visio::Error("cannot build a package in memory");
    }
    // The extra reference keeps the buffer alive after zip_close frees the archive, so its bytes
    // can be read back. keptBuffer drops that reference on every exit, and the explicit free on
    // open failure drops the one the archive never took.
    zip_source_keep(buffer);
    const std::unique_ptr<zip_source_t, decltype(&zip_source_free)> keptBuffer(buffer, zip_source_free);
    zip_t* archive = zip_open_from_source(buffer, ZIP_TRUNCATE, &error);
    if (!archive) {
        zip_source_free(buffer);
        throw visio::Error("cannot build a package in memory");
    }
    const auto all = entries();
    for (const auto& [name, bytes] : all) {
        // The source points into all without taking ownership, so all must stay alive until
        // zip_close has written it.
        zip_source_t* data = zip_source_buffer(archive, bytes.data(), bytes.size(), 0);
        if (!data || zip_file_add(archive, name.c_str(), data, ZIP_FL_ENC_UTF_8) < 0) {
            zip_source_free(data);
            zip_discard(archive);
            throw visio::Error("cannot build a package in memory");
        }
    }
    if (zip_close(archive) < 0) {
        zip_discard(archive);
        throw visio::Error("cannot build a package in memory");
    }
    std::string result;
    zip_stat_t stat;
    // After zip_close the buffer holds the finished archive. stat gives its length, and one read
    // must return exactly that many bytes.
    if (zip_source_stat(buffer, &stat) < 0 || zip_source_open(buffer) < 0) {
        throw visio::Error("cannot build a package in memory");
    }
    result.resize(stat.size);
    const zip_int64_t got = zip_source_read(buffer, result.data(), stat.size);
    zip_source_close(buffer);
    if (got < 0 || static_cast<zip_uint64_t>(got) != stat.size) {
        throw visio::Error("cannot build a package in memory");
    }
    return result;
}

} // namespace vsdx
