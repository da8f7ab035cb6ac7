#include "vsdx/Package.h"

#include "visio/Error.h"
#include "vsdx/Format.h"
#include "vsdx/SaveFile.h"
#include "vsdx/StoredPart.h"
#include "vsdx/Xml.h"

#include <algorithm>
#include <string_view>

#include <zip.h>

// Writing a package: content types and relationships regenerated from the parts, then the zip
// written through SaveFile.
namespace vsdx {
namespace {

// The declaration and root element that the package's own XML parts ([Content_Types].xml and the
// relationship parts) start with.
pugi::xml_node startPackageXml(pugi::xml_document& doc, const char* rootName, std::string_view xmlNamespace)
{
    auto declaration = doc.append_child(pugi::node_declaration);
    declaration.append_attribute("version") = "1.0";
    declaration.append_attribute("encoding") = "UTF-8";
    declaration.append_attribute("standalone") = "yes";
    pugi::xml_node root = doc.append_child(rootName);
    root.append_attribute("xmlns") = std::string(xmlNamespace).c_str();
    return root;
}

} // namespace

std::string Package::serialisedContentTypes() const
{
    pugi::xml_document doc;
    pugi::xml_node types = startPackageXml(doc, "Types", format::ContentTypesNamespace);
    // Defaults for the extensions in use, with the type most of their parts have; every other part
    // gets an Override, so no part is left without a type and none has two.
    std::map<std::string, std::map<std::string, int>> byExtension;
    for (const auto& [name, part] : m_parts) {
        byExtension[extensionOf(name)][part.contentType]++;
    }
    std::map<std::string, std::string> defaults{{"rels", std::string(format::type::Relationships)},
                                                {"xml", std::string(format::type::Xml)}};
    for (const auto& [extension, counts] : byExtension) {
        if (extension.empty() || extension == "xml" || extension == "rels") {
            continue;
        }
        const auto original = m_defaultTypes.find(extension);
        if (original != m_defaultTypes.end() && counts.count(original->second)) {
            defaults[extension] = original->second;
        } else {
            defaults[extension] = std::max_element(counts.begin(), counts.end(), [](const auto& a, const auto& b) {
                                      return a.second < b.second;
                                  })->first;
        }
    }
    for (const auto& [extension, type] : defaults) {
        pugi::xml_node node = types.append_child("Default");
        node.append_attribute("Extension") = extension.c_str();
        node.append_attribute("ContentType") = type.c_str();
    }
    for (const auto& [name, part] : m_parts) {
        const auto found = defaults.find(extensionOf(name));
        if (found != defaults.end() && found->second == part.contentType) {
            continue;
        }
        pugi::xml_node node = types.append_child("Override");
        node.append_attribute("PartName") = name.c_str();
        node.append_attribute("ContentType") = part.contentType.c_str();
    }
    return xml::serialise(doc);
}

std::string Package::serialisedRelationships(const std::string& source) const
{
    pugi::xml_document doc;
    pugi::xml_node root = startPackageXml(doc, "Relationships", format::PackageRelationshipsNamespace);
    for (const auto& relationship : relationships(source)) {
        pugi::xml_node node = root.append_child("Relationship");
        node.append_attribute("Id") = relationship.id.c_str();
        node.append_attribute("Type") = relationship.type.c_str();
        // Relative targets: libvisio does not follow absolute ones.
        const std::string target =
            relationship.isExternal ? relationship.target : relativeTarget(source, relationship.target);
        node.append_attribute("Target") = target.c_str();
        if (relationship.isExternal) {
            node.append_attribute("TargetMode") = "External";
        }
    }
    return xml::serialise(doc);
}

void Package::write(const std::string& path, const KeepAlive& keepAlive)
{
    // Every entry is written as stored: parts not parsed, and parsed parts whose content is still
    // what they were read or settled with, as they are; the rest compressed now. A join's output is
    // mostly parts that were compressed once when they arrived.
    struct Entry
    {
        std::string name;
        std::shared_ptr<const StoredPart> stored;
    };
    std::vector<Entry> entries;
    const auto addGenerated = [&](std::string name, const std::string& text) {
        const auto asRead = m_generatedAsRead.find(name);
        const bool unchanged = asRead != m_generatedAsRead.end() && asRead->second->holds(text);
        entries.push_back({std::move(name), unchanged ? asRead->second : deflatePart(text)});
        if (keepAlive) {
            keepAlive();
        }
    };
    addGenerated("[Content_Types].xml", serialisedContentTypes());
    for (const auto& [source, list] : m_relationships) {
        if (list.empty() || (!source.empty() && !contains(source))) {
            continue;
        }
        addGenerated(relationshipsPartName(source).substr(1), serialisedRelationships(source));
    }
    for (const auto& [name, part] : m_parts) {
        entries.push_back({name.substr(1), storedContent(name, part)});
        if (keepAlive) {
            keepAlive();
        }
    }
    // [Content_Types].xml first, then the package relationships, as Visio writes them.
    std::stable_sort(entries.begin() + 1, entries.end(), [](const Entry& a, const Entry& b) {
        return (a.name == "_rels/.rels") > (b.name == "_rels/.rels");
    });

    // The archive is built in memory and then written through SaveFile, which flushes it to disk
    // before it replaces the file.
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* const memory = zip_source_buffer_create(nullptr, 0, 0, &error);
    zip_t* const archive = memory ? zip_open_from_source(memory, ZIP_TRUNCATE, &error) : nullptr;
    if (!archive) {
        const std::string reason = zip_error_strerror(&error);
        zip_error_fini(&error);
        if (memory) {
            zip_source_free(memory);
        }
        throw visio::Error("Cannot write " + path + ": the archive cannot be created (" + reason + ")");
    }
    zip_error_fini(&error);
    zip_source_keep(memory);
    const std::unique_ptr<zip_source_t, decltype(&zip_source_free)> memoryOwner(memory, zip_source_free);
    std::unique_ptr<zip_t, decltype(&zip_discard)> owner(archive, zip_discard);
    if (keepAlive) {
        zip_register_progress_callback_with_state(
            archive,
            0.001,
            [](zip_t*, double, void* state) { (*static_cast<const KeepAlive*>(state))(); },
            nullptr,
            const_cast<KeepAlive*>(&keepAlive));
    }
    for (const Entry& entry : entries) {
        const std::string& name = entry.name;
        zip_source_t* source = storedSource(archive, entry.stored);
        const zip_int64_t index = source ? zip_file_add(archive, name.c_str(), source, ZIP_FL_ENC_UTF_8) : -1;
        if (index < 0) {
            if (source) {
                zip_source_free(source);
            }
            throw visio::Error("Cannot write " + path + ": " + name + ": " + zip_strerror(archive));
        }
        if (!entry.stored->isDeflated
            && zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), ZIP_CM_STORE, 0) != 0) {
            throw visio::Error("Cannot write " + path + ": " + name + ": " + zip_strerror(archive));
        }
    }
    if (zip_close(archive) != 0) {
        throw visio::Error("Cannot write " + path + ": " + zip_strerror(archive));
    }
    owner.release();

    SaveFile file(path);
    if (zip_source_open(memory) != 0) {
        throw visio::Error("Cannot write " + path + ": " + zip_error_strerror(zip_source_error(memory)));
    }
    std::string chunk(64 << 10, '\0');
    while (true) {
        const zip_int64_t got = zip_source_read(memory, chunk.data(), chunk.size());
        if (got < 0) {
            zip_source_close(memory);
            throw visio::Error("Cannot write " + path + ": " + zip_error_strerror(zip_source_error(memory)));
        }
        if (got == 0) {
            break;
        }
        file.write(std::string_view(chunk.data(), static_cast<size_t>(got)));
        if (keepAlive) {
            keepAlive();
        }
    }
    zip_source_close(memory);
    file.commit();
}

} // namespace vsdx
