/*
 * Reads a Page element's shown name, Name falling back to NameU, and whether Background is "1" or
 * "true".
 */
#include "vsdx/drawing/PageElement.h"

#include <string_view>

namespace vsdx {

std::string pageName(pugi::xml_node page)
{
    const pugi::xml_attribute name = page.attribute("Name");
    return name ? name.value() : page.attribute("NameU").value();
}

bool isBackground(pugi::xml_node page)
{
    const std::string_view value = page.attribute("Background").value();
    return value == "1" || value == "true";
}

} // namespace vsdx
