/*
 * Sorts elements of a Visio XML drawing into core, extension or foreign vocabulary by the
 * namespace their prefix is bound to, because pugixml leaves prefixes unresolved. vocabularyOf
 * reads the element's own xmlns, or walks up its ancestors for an xmlns:prefix declaration, and
 * hands the namespace name to vocabularyOfNamespace.
 */
#include "vsdx/vdx/XmlVocabulary.h"

#include <string>

namespace vsdx::vdx {

namespace {

Vocabulary vocabularyOfNamespace(std::string_view uri)
{
    if (isCoreNamespace(uri)) {
        return Vocabulary::Core;
    }
    if (uri == Extension2006Namespace || uri == Extension2010Namespace) {
        return Vocabulary::Extension;
    }
    return Vocabulary::Foreign;
}

} // namespace

std::string_view localName(pugi::xml_node node)
{
    const std::string_view name = node.name();
    // Only the first colon splits the name, so "a:b:c" yields "b:c".
    const size_t colon = name.find(':');
    return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

bool isCoreNamespace(std::string_view uri)
{
    return uri == CoreNamespace || uri == Visio2002Namespace;
}

Vocabulary vocabularyOf(pugi::xml_node node)
{
    const std::string_view name = node.name();
    const size_t colon = name.find(':');
    if (colon == std::string_view::npos) {
        // Drawings bind the default namespace once, on the root; only embedded foreign markup
        // (solution data) binds it again, on its own top element.
        const pugi::xml_attribute declared = node.attribute("xmlns");
        return declared ? vocabularyOfNamespace(declared.value()) : Vocabulary::Core;
    }
    const std::string prefix(name.substr(0, colon));
    const std::string declaration = "xmlns:" + prefix;
    // The nearest declaration wins, so a prefix bound again on an inner element overrides the
    // root's binding.
    for (pugi::xml_node at = node; at; at = at.parent()) {
        if (const pugi::xml_attribute declared = at.attribute(declaration.c_str())) {
            return vocabularyOfNamespace(declared.value());
        }
    }
    if (prefix == "vx" || prefix == "v14") {
        return Vocabulary::Extension;
    }
    return Vocabulary::Core;
}

} // namespace vsdx::vdx
