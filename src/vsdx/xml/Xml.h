#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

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
// The document written without indentation, which would change shape text; keepAlive (when set) is
// called every few tens of kilobytes.
std::string serialise(const pugi::xml_document& doc, const std::function<void()>& keepAlive = {});
// The node and its descendants written without indentation (for content comparison).
std::string serialiseNode(const pugi::xml_node& node);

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
// deeply). visit may change the element it is given, but must not remove or move it. (Templates, so
// that the visit is inlined: the walks run over every element the join copies, several times.)
template <typename Visit>
void forEachElement(pugi::xml_node root, Visit&& visit);

// Calls visit on every Shape element under shapes (a Shapes element), depth first, groups included.
// Throws visio::Error naming where when groups nest deeper than the engine walks.
template <typename Visit>
void forEachShape(pugi::xml_node shapes, Visit&& visit, std::string_view where);
// As forEachShape(), over the top-level shapes given (Shape elements, in drawing order).
template <typename Visit>
void forEachShapeOf(const std::vector<pugi::xml_node>& shapes, Visit&& visit, std::string_view where);

// Throws the error forEachShape() gives for groups nested too deep.
[[noreturn]] void throwNestedTooDeep(std::string_view where);

template <typename Visit>
void forEachElement(pugi::xml_node root, Visit&& visit)
{
    // Through the parent links rather than recursion (hostile files nest deeply) or a stack of
    // pending nodes (the walk runs over whole output drawings and the stack cost most of it).
    if (root.type() != pugi::node_element) {
        return;
    }
    pugi::xml_node node = root;
    while (true) {
        if (node.type() == pugi::node_element) {
            visit(node);
            if (const pugi::xml_node child = node.first_child()) {
                node = child;
                continue;
            }
        }
        while (node != root && !node.next_sibling()) {
            node = node.parent();
        }
        if (node == root) {
            return;
        }
        node = node.next_sibling();
    }
}

namespace detail {

// Walks the shapes pending holds (last first) and their group members.
template <typename Visit>
void walkShapes(std::vector<std::pair<pugi::xml_node, int>>& pending, Visit&& visit, std::string_view where)
{
    // An explicit stack instead of recursion: a hostile file can nest groups arbitrarily deep.
    constexpr int MaxDepth = 256; // format::MaxShapeDepth, checked in Xml.cpp
    while (!pending.empty()) {
        const auto [shape, depth] = pending.back();
        pending.pop_back();
        if (depth > MaxDepth) {
            throwNestedTooDeep(where);
        }
        visit(shape);
        for (pugi::xml_node inner = shape.child("Shapes").last_child(); inner; inner = inner.previous_sibling()) {
            if (std::string_view(inner.name()) == "Shape") {
                pending.emplace_back(inner, depth + 1);
            }
        }
    }
}

} // namespace detail

template <typename Visit>
void forEachShape(pugi::xml_node shapes, Visit&& visit, std::string_view where)
{
    std::vector<std::pair<pugi::xml_node, int>> pending;
    for (pugi::xml_node shape = shapes.last_child(); shape; shape = shape.previous_sibling()) {
        if (std::string_view(shape.name()) == "Shape") {
            pending.emplace_back(shape, 1);
        }
    }
    detail::walkShapes(pending, visit, where);
}

template <typename Visit>
void forEachShapeOf(const std::vector<pugi::xml_node>& shapes, Visit&& visit, std::string_view where)
{
    std::vector<std::pair<pugi::xml_node, int>> pending;
    for (auto shape = shapes.rbegin(); shape != shapes.rend(); ++shape) {
        pending.emplace_back(*shape, 1);
    }
    detail::walkShapes(pending, visit, where);
}

} // namespace vsdx::xml
