#pragma once

#include <string_view>

#include <pugixml.hpp>

// Which vocabulary an element of a Visio XML drawing belongs to. pugixml does not resolve
// namespaces, and real drawings use prefixes they never declare, so elements are matched by local
// name and their prefix is resolved here.
namespace vsdx::vdx {

inline constexpr std::string_view CoreNamespace = "http://schemas.microsoft.com/visio/2003/core";
// Visio 2002 wrote the same vocabulary under this name.
inline constexpr std::string_view Visio2002Namespace = "urn:schemas-microsoft-com:office:visio";
// Visio 2007 and 2010 add sections and cells of their own in these namespaces ("vx", "v14").
inline constexpr std::string_view Extension2006Namespace = "http://schemas.microsoft.com/visio/2006/extension";
inline constexpr std::string_view Extension2010Namespace = "http://schemas.microsoft.com/office/visio/2010/extension";

enum class Vocabulary {
    Core, // the drawing format itself
    Extension, // later Visio versions' additions, which repeat or extend core cells
    Foreign, // anything else (solution data, other tools' markup)
};

// The name without its prefix ("vx:Fill" -> "Fill").
std::string_view localName(pugi::xml_node node);

// The vocabulary of an element, from the namespace its prefix (or default namespace) is bound to;
// an undeclared prefix counts by its usual binding ("vx", "v14" extensions, any other core).
Vocabulary vocabularyOf(pugi::xml_node node);

// Whether a namespace name is one of the drawing format's own (2003 or 2002).
bool isCoreNamespace(std::string_view uri);

} // namespace vsdx::vdx
