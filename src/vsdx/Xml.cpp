/*
 * Wraps pugixml for the engine's parts. It parses with the shared flags and raises an error that
 * names the part, and it writes documents and subtrees into a string without indentation. It also
 * finds or creates children, cells and sections by name, and walks elements and shapes without
 * recursion. Cells and sections are found by their N attribute, in a linear scan of the sheet's
 * children.
 */
#include "vsdx/Xml.h"

#include "visio/Error.h"
#include "vsdx/Format.h"

#include <vector>

namespace vsdx::xml {

void parse(pugi::xml_document& doc, std::string_view bytes, std::string_view where)
{
    // On failure, result.offset is the byte offset into bytes where parsing stopped.
    const pugi::xml_parse_result result = doc.load_buffer(bytes.data(), bytes.size(), ParseFlags);
    if (!result) {
        throw visio::Error(std::string(where) + " is not well-formed XML: " + result.description() + " at offset "
                           + std::to_string(result.offset));
    }
}

namespace {

// Appends straight to a string: a stream in between costs a copy and a virtual call per chunk, and a
// join serialises the whole output drawing on every save.
class StringWriter final : public pugi::xml_writer
{
public:
    explicit StringWriter(std::string& out)
        : m_out(out)
    {
    }
    // Each chunk pugixml emits is appended as given, and the string grows as needed.
    void write(const void* data, size_t size) override { m_out.append(static_cast<const char*>(data), size); }

private:
    std::string& m_out;
};

} // namespace

std::string serialise(const pugi::xml_document& doc)
{
    std::string result;
    StringWriter writer(result);
    // An empty indent together with format_raw writes no line breaks or indentation, so text nodes
    // come back byte for byte.
    doc.save(writer, "", pugi::format_raw);
    return result;
}

std::string serialiseNode(const pugi::xml_node& node)
{
    std::string result;
    StringWriter writer(result);
    node.print(writer, "", pugi::format_raw);
    return result;
}

pugi::xml_node child(pugi::xml_node parent, const char* name)
{
    pugi::xml_node found = parent.child(name);
    // pugixml's child() returns an empty node when the child is missing, and that empty node is
    // what selects appending.
    return found ? found : parent.append_child(name);
}

pugi::xml_node cell(pugi::xml_node sheet, std::string_view name)
{
    for (pugi::xml_node c : sheet.children("Cell")) {
        // The name is compared with the attribute's text, so a Cell without N has an empty value
        // and matches only an empty name.
        if (name == c.attribute("N").value()) {
            return c;
        }
    }
    return {};
}

pugi::xml_node ensureCell(pugi::xml_node sheet, std::string_view name)
{
    if (pugi::xml_node found = cell(sheet, name)) {
        return found;
    }
    // Example: with cells A and B followed by a Section, the new cell goes after B, before the
    // Section. With no cells it goes before the first child, and into an empty sheet it is simply
    // appended.
    pugi::xml_node lastCell;
    for (pugi::xml_node c : sheet.children("Cell")) {
        lastCell = c;
    }
    pugi::xml_node created;
    if (lastCell) {
        created = sheet.insert_child_after("Cell", lastCell);
    } else if (pugi::xml_node first = sheet.first_child()) {
        created = sheet.insert_child_before("Cell", first);
    } else {
        created = sheet.append_child("Cell");
    }
    // A string_view need not end in a null character, so the name is copied into a string first.
    created.append_attribute("N").set_value(std::string(name).c_str());
    return created;
}

pugi::xml_node section(pugi::xml_node sheet, std::string_view name)
{
    for (pugi::xml_node s : sheet.children("Section")) {
        if (name == s.attribute("N").value()) {
            return s;
        }
    }
    return {};
}

void forEachElement(pugi::xml_node root, const std::function<void(pugi::xml_node)>& visit)
{
    // Through the parent links rather than recursion (hostile files nest deeply) or a stack of
    // pending nodes (the walk runs over whole output drawings and the stack cost most of it).
    if (root.type() != pugi::node_element) {
        // A text node or any other non-element root is not walked at all.
        return;
    }
    pugi::xml_node node = root;
    while (true) {
        if (node.type() == pugi::node_element) {
            visit(node);
            // The walk descends first, but only into elements. Text and instructions are passed
            // over, yet they still serve as steps between siblings.
            if (const pugi::xml_node child = node.first_child()) {
                node = child;
                continue;
            }
        }
        // The walk climbs until a node has a next sibling or it is back at root, so root's own
        // siblings are never visited.
        while (node != root && !node.next_sibling()) {
            node = node.parent();
        }
        // Reaching root means its whole subtree is done; a root without children ends here right
        // after its own visit.
        if (node == root) {
            return;
        }
        node = node.next_sibling();
    }
}

void forEachShape(pugi::xml_node shapes, const std::function<void(pugi::xml_node)>& visit, std::string_view where)
{
    // An explicit stack instead of recursion: a hostile file can nest groups arbitrarily deep.
    std::vector<std::pair<pugi::xml_node, int>> pending;
    // Shapes are pushed last to first so that the stack pops them in document order.
    for (pugi::xml_node shape = shapes.last_child(); shape; shape = shape.previous_sibling()) {
        if (std::string_view(shape.name()) == "Shape") {
            pending.emplace_back(shape, 1);
        }
    }
    while (!pending.empty()) {
        // The entry is copied out before pop_back destroys it.
        const auto [shape, depth] = pending.back();
        pending.pop_back();
        // Depth 1 is a top-level shape. A shape at MaxShapeDepth + 1 throws before it is visited,
        // although shapes popped before it have already been visited.
        if (depth > format::MaxShapeDepth) {
            throw visio::Error(std::string(where) + " nests groups more than " + std::to_string(format::MaxShapeDepth)
                               + " levels deep; the drawing is damaged");
        }
        visit(shape);
        // Members go on top of the stack, so a group's members are visited before the group's next
        // sibling: depth first, in document order.
        for (pugi::xml_node inner = shape.child("Shapes").last_child(); inner; inner = inner.previous_sibling()) {
            if (std::string_view(inner.name()) == "Shape") {
                pending.emplace_back(inner, depth + 1);
            }
        }
    }
}

// An existing attribute keeps its place, and only its value changes.
void setAttribute(pugi::xml_node node, const char* name, const std::string& value)
{
    (node.attribute(name) ? node.attribute(name) : node.append_attribute(name)).set_value(value.c_str());
}

} // namespace vsdx::xml
