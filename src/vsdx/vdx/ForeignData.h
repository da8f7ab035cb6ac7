#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <pugixml.hpp>

namespace vsdx {
class PackageBuilder;
}

namespace vsdx::vdx {

// Decodes base64 text, skipping the line breaks and spaces Visio writes into it. Returns nothing
// when the text holds any other character outside the alphabet or stops mid-group.
std::optional<std::string> decodeBase64(std::string_view text);

// Turns the pictures and embedded objects a Visio XML drawing carries inline (base64 in
// ForeignData) into media and embedding parts of the package, as Open XML keeps them.
class MediaStore
{
public:
    MediaStore(PackageBuilder& package, const std::string& fileLabel);

    // Adds the data of foreignData as a part related from sourcePart (a page or master part) and
    // returns the relationship id for its Rel element. Throws visio::Error when the data is not base64.
    std::string add(pugi::xml_node foreignData, const std::string& sourcePart);

private:
    PackageBuilder& m_package;
    const std::string& m_fileLabel;
};

} // namespace vsdx::vdx
