#pragma once

#include <string>

#include <pugixml.hpp>

namespace vsdx {
class PackageBuilder;
}

namespace vsdx::vdx {

// Writes the parts of the Open XML package equivalent to a Visio XML drawing whose root element
// (VisioDocument) is visioDocument: the document part with its styles, fonts and colours, the
// masters and pages with their media, the windows and the document properties.
void writePackage(pugi::xml_node visioDocument, PackageBuilder& package, const std::string& fileLabel);

} // namespace vsdx::vdx
