/*
 * Decodes the base64 data of ForeignData elements and stores it as a package part. The folder,
 * file stem, extension, content type and relationship type come from the element's ForeignType and
 * CompressionType. MediaStore::add runs the whole path: decode the text, report damage on bad
 * text, pick the media kind and have the package name the part. It then adds the part, relates it
 * from the page or master part, and returns the relationship id that the sheet converter writes
 * into Rel.
 */
#include "vsdx/vdx/ForeignData.h"

#include "vsdx/format/Format.h"
#include "vsdx/package/PackageBuilder.h"
#include "vsdx/vdx/Damage.h"

namespace vsdx::vdx {

namespace {

// Maps one character of the standard alphabet to its value, 0 to 63, or to -1 for any other
// character, which makes decoding fail.
int base64Value(char c)
{
    if (c >= 'A' && c <= 'Z') {
        return c - 'A';
    }
    if (c >= 'a' && c <= 'z') {
        return c - 'a' + 26;
    }
    if (c >= '0' && c <= '9') {
        return c - '0' + 52;
    }
    if (c == '+') {
        return 62;
    }
    if (c == '/') {
        return 63;
    }
    return -1;
}

// Folder, stem and extension make up the part name; the content type and relationship type label
// the part in the package.
struct MediaKind
{
    std::string_view folder;
    std::string_view stem;
    std::string_view extension;
    std::string_view contentType;
    std::string_view relationship;
};

// Where Open XML keeps data of each ForeignType / CompressionType, with the part types Visio uses.
MediaKind mediaKindOf(pugi::xml_node foreignData)
{
    const std::string_view type = foreignData.attribute("ForeignType").value();
    const std::string_view compression = foreignData.attribute("CompressionType").value();
    // ForeignType decides for objects and metafiles. Otherwise a stated compression decides, so a
    // Bitmap with CompressionType PNG becomes a png part, while one without a known compression
    // becomes a bmp part.
    if (type == "Object") {
        return {"/visio/embeddings", "oleObject", "bin", format::type::OleObject, format::rel::OleObject};
    }
    if (type == "EnhMetaFile") {
        return {"/visio/media", "image", "emf", "image/x-emf", format::rel::Image};
    }
    if (type == "MetaFile") {
        return {"/visio/media", "image", "wmf", "image/x-wmf", format::rel::Image};
    }
    if (compression == "PNG") {
        return {"/visio/media", "image", "png", "image/png", format::rel::Image};
    }
    if (compression == "JPEG") {
        return {"/visio/media", "image", "jpeg", "image/jpeg", format::rel::Image};
    }
    if (compression == "GIF") {
        return {"/visio/media", "image", "gif", "image/gif", format::rel::Image};
    }
    if (compression == "TIFF") {
        return {"/visio/media", "image", "tiff", "image/tiff", format::rel::Image};
    }
    if (type == "Bitmap") {
        return {"/visio/media", "image", "bmp", "image/bmp", format::rel::Image};
    }
    // Data of an unknown kind keeps its bytes as an octet-stream part, still related as an image.
    return {"/visio/media", "data", "bin", "application/octet-stream", format::rel::Image};
}

} // namespace

std::optional<std::string> decodeBase64(std::string_view text)
{
    std::string bytes;
    bytes.reserve(text.size() / 4 * 3);
    // buffer gains 6 bits per character, and only its low bits are ever read; bits counts those
    // not yet emitted. Four characters give 24 bits, three bytes, and 0 left over. Two characters
    // give one byte and 4 left over. One character alone leaves 6 and fails.
    unsigned buffer = 0;
    int bits = 0;
    size_t padding = 0;
    for (const char c : text) {
        if (c == ' ' || c == '\n' || c == '\r' || c == '\t') {
            continue;
        }
        if (c == '=') {
            ++padding;
            continue;
        }
        const int value = base64Value(c);
        // A character after any = fails, so padding can only end the text, though whitespace may
        // still follow it.
        if (value < 0 || padding > 0) {
            return std::nullopt;
        }
        buffer = (buffer << 6) | static_cast<unsigned>(value);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            bytes.push_back(static_cast<char>((buffer >> bits) & 0xff));
        }
    }
    // Left-over bits are the zero fill of the last group; six of them mean a lone character.
    if (bits >= 6 || padding > 2) {
        return std::nullopt;
    }
    return bytes;
}

// Holds references only, so the package builder and the label must outlive the store.
MediaStore::MediaStore(PackageBuilder& package, const std::string& fileLabel)
    : m_package(package)
    , m_fileLabel(fileLabel)
{
}

std::string MediaStore::add(pugi::xml_node foreignData, const std::string& sourcePart)
{
    // Whitespace inside the text is skipped; any other stray character, or a lone final character,
    // counts as damage.
    std::optional<std::string> bytes = decodeBase64(foreignData.text().get());
    if (!bytes) {
        damaged(m_fileLabel, "the data of a picture or embedded object is not base64");
    }
    const MediaKind kind = mediaKindOf(foreignData);
    const std::string part = m_package.uniquePartName(kind.folder, kind.stem, kind.extension);
    m_package.addPart(part, kind.contentType, std::move(*bytes));
    return m_package.addRelationship(sourcePart, kind.relationship, part);
}

} // namespace vsdx::vdx
