#include "vsdx/package/Package.h"

#include "visio/Error.h"
#include "vsdx/format/Format.h"
#include "vsdx/package/SaveFile.h"
#include "vsdx/package/PackedPart.h"
#include "vsdx/xml/Xml.h"

#include <algorithm>
#include <cerrno>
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

// The archive's output: libzip writes a new archive through these calls, into a SaveFile.
struct ZipTarget
{
    SaveFile& file;
    zip_error_t error;
    std::string failure; // what SaveFile said when a write failed
};

zip_int64_t writeToFile(void* state, void* data, zip_uint64_t length, zip_source_cmd_t command)
{
    auto* target = static_cast<ZipTarget*>(state);
    switch (command) {
    case ZIP_SOURCE_STAT:
        // There is no archive yet: libzip starts a new one.
        zip_error_set(&target->error, ZIP_ER_READ, ENOENT);
        return -1;
    case ZIP_SOURCE_BEGIN_WRITE:
    case ZIP_SOURCE_COMMIT_WRITE:
    case ZIP_SOURCE_ROLLBACK_WRITE:
    case ZIP_SOURCE_REMOVE:
    case ZIP_SOURCE_CLOSE:
    case ZIP_SOURCE_FREE:
        return 0;
    case ZIP_SOURCE_WRITE:
        try {
            target->file.write(std::string_view(static_cast<const char*>(data), length));
        } catch (const visio::Error& error) {
            target->failure = error.what();
            zip_error_set(&target->error, ZIP_ER_WRITE, 0);
            return -1;
        }
        return static_cast<zip_int64_t>(length);
    case ZIP_SOURCE_TELL_WRITE:
        return static_cast<zip_int64_t>(target->file.position());
    case ZIP_SOURCE_SEEK_WRITE: {
        const zip_int64_t position = zip_source_seek_compute_offset(
            static_cast<zip_uint64_t>(target->file.position()), target->file.size(), data, length, &target->error);
        if (position < 0) {
            return -1;
        }
        target->file.seek(static_cast<std::uint64_t>(position));
        return 0;
    }
    case ZIP_SOURCE_ERROR:
        return zip_error_to_data(&target->error, data, length);
    case ZIP_SOURCE_SUPPORTS:
        return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN,
                                              ZIP_SOURCE_READ,
                                              ZIP_SOURCE_CLOSE,
                                              ZIP_SOURCE_STAT,
                                              ZIP_SOURCE_ERROR,
                                              ZIP_SOURCE_FREE,
                                              ZIP_SOURCE_SEEK,
                                              ZIP_SOURCE_TELL,
                                              ZIP_SOURCE_SUPPORTS,
                                              ZIP_SOURCE_BEGIN_WRITE,
                                              ZIP_SOURCE_COMMIT_WRITE,
                                              ZIP_SOURCE_ROLLBACK_WRITE,
                                              ZIP_SOURCE_WRITE,
                                              ZIP_SOURCE_SEEK_WRITE,
                                              ZIP_SOURCE_TELL_WRITE,
                                              ZIP_SOURCE_REMOVE,
                                              -1);
    default:
        // Reading: a new archive is never read.
        zip_error_set(&target->error, ZIP_ER_OPNOTSUPP, 0);
        return -1;
    }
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

void Package::write(const std::string& path)
{
    const KeepAlive& keepAlive = this->keepAlive();
    // Every entry is written as packed: parts not parsed, and parsed parts whose content is still
    // what they were read or packed with, as they are; the rest compressed now. A join's output is
    // mostly parts that were compressed once when they arrived.
    struct Entry
    {
        std::string name;
        std::shared_ptr<const PackedPart> packed;
    };
    std::vector<Entry> entries;
    const auto addGenerated = [&](std::string name, const std::string& text) {
        const auto asRead = m_packageRecordsAsRead.find(name);
        const bool unchanged = asRead != m_packageRecordsAsRead.end() && asRead->second->holds(text);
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
        entries.push_back({name.substr(1), packedContent(name, part)});
        if (keepAlive) {
            keepAlive();
        }
    }
    // [Content_Types].xml first, then the package relationships, as Visio writes them.
    std::stable_sort(entries.begin() + 1, entries.end(), [](const Entry& a, const Entry& b) {
        return (a.name == "_rels/.rels") > (b.name == "_rels/.rels");
    });

    // libzip writes the archive straight into the SaveFile, which flushes it to disk before it
    // replaces the file.
    SaveFile file(path);
    ZipTarget target{file, {}, {}};
    zip_error_init(&target.error);
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* const output = zip_source_function_create(writeToFile, &target, &error);
    zip_t* const archive = output ? zip_open_from_source(output, ZIP_CREATE | ZIP_TRUNCATE, &error) : nullptr;
    if (!archive) {
        const std::string reason = zip_error_strerror(&error);
        zip_error_fini(&error);
        if (output) {
            zip_source_free(output);
        }
        throw visio::Error(visio::ErrorKind::WriteFailed, "Cannot write " + path + ": the archive cannot be created (" + reason + ")");
    }
    zip_error_fini(&error);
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
        zip_source_t* source = storedSource(archive, entry.packed);
        const zip_int64_t index = source ? zip_file_add(archive, name.c_str(), source, ZIP_FL_ENC_UTF_8) : -1;
        if (index < 0) {
            if (source) {
                zip_source_free(source);
            }
            throw visio::Error(visio::ErrorKind::WriteFailed, "Cannot write " + path + ": " + name + ": " + zip_strerror(archive));
        }
        if (!entry.packed->isDeflated
            && zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), ZIP_CM_STORE, 0) != 0) {
            throw visio::Error(visio::ErrorKind::WriteFailed, "Cannot write " + path + ": " + name + ": " + zip_strerror(archive));
        }
    }
    if (zip_close(archive) != 0) {
        // The file's own reason ("No space left on device") rather than libzip's "Write error".
        throw visio::Error(visio::ErrorKind::WriteFailed, target.failure.empty() ? "Cannot write " + path + ": " + zip_strerror(archive)
                                                  : target.failure);
    }
    owner.release();
    // The file is complete; flushing it to disk may take a moment.
    if (keepAlive) {
        keepAlive();
    }
    file.commit();
}

} // namespace vsdx
