#pragma once

#include <functional>
#include <string>
#include <string_view>

#include <pugixml.hpp>

// XML handling shared by the engine: how parts are parsed and written so that everything the engine
// does not understand (whitespace in text, processing instructions, the declaration, unknown
// elements and attributes, the r: prefix) survives a round trip.
namespace vsdx::xml {

// Whitespace-only text is significant inside shape text; <?NewValue?> instructions ask Visio to
// recalculate; the declaration keeps its encoding and standalone attributes.
inline constexpr unsigned ParseFlags =
    pugi::parse_default | pugi::parse_ws_pcdata | pugi::parse_pi | pugi::parse_declaration;

// Parses bytes into doc. Throws visio::Error "<where> is not well-formed XML: <reason> at offset N".
void parse(pugi::xml_document& doc, std::string_view bytes, std::string_view where);
// The document written without indentation, which would change shape text.
std::string serialise(const pugi::xml_document& doc);
// The node and its descendants written without indentation (for content comparison).
std::string serialiseNode(const pugi::xml_node& node);

// The first child element named name, creating it as the last child when missing.
pugi::xml_node child(pugi::xml_node parent, const char* name);
// Sets the attribute name of node to value, adding it at the end when node lacks it.
void setAttribute(pugi::xml_node node, const char* name, const std::string& value);
// The Cell child named name in a sheet or row, or an empty node.
pugi::xml_node cell(pugi::xml_node sheet, std::string_view name);
// The Cell child named name, created among the sheet's cells (before its sections and text) when
// missing.
pugi::xml_node ensureCell(pugi::xml_node sheet, std::string_view name);
// The Section child named name, or an empty node.
pugi::xml_node section(pugi::xml_node sheet, std::string_view name);

// Calls visit on every element at or under root, depth first, without recursion (hostile files nest
// deeply). visit may change the element it is given, but must not remove or move it.
void forEachElement(pugi::xml_node root, const std::function<void(pugi::xml_node)>& visit);

// Calls visit on every Shape element under shapes (a Shapes element), depth first, groups included.
// Throws visio::Error naming where when groups nest deeper than the engine walks.
void forEachShape(pugi::xml_node shapes, const std::function<void(pugi::xml_node)>& visit, std::string_view where);

} // namespace vsdx::xml
