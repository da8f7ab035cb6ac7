#pragma once

#include <string>
#include <vector>

#include <pugixml.hpp>

namespace vsdx {
class PackageBuilder;
}

namespace vsdx::vdx {

// Writes the document properties Visio XML keeps inline (DocumentProperties, may be null) as the
// package's core, extended and custom properties parts. The extended properties list pageNames and
// masterNames, as Visio writes them.
void writeDocumentProperties(pugi::xml_node properties,
                             const std::vector<std::string>& pageNames,
                             const std::vector<std::string>& masterNames,
                             PackageBuilder& package);

} // namespace vsdx::vdx
