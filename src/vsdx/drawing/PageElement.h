#pragma once

#include <string>

#include <pugixml.hpp>

namespace vsdx {

// Facts read off a Page element of a pages list.

// The text of a Page's name: Name, or NameU when Name is missing.
std::string pageName(pugi::xml_node page);
// Whether the page is a background page.
bool isBackground(pugi::xml_node page);

} // namespace vsdx
