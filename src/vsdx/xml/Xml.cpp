/*
 * Parses and writes parts with pugixml, and finds cells and sections in shape sheets by their N
 * attribute. Serialising goes through StringWriter, which appends each chunk pugixml writes
 * straight to the result string and calls an optional keepAlive after each one. Both writers use
 * format_raw, so no indentation is added. The lookups return the first match in document order, or
 * an empty node.
 */
#include "vsdx/xml/Xml.h"

#include "visio/Error.h"
#include "vsdx/format/Format.h"

#include <vector>

namespace vsdx::xml {

void parse(pugi::xml_document& doc, std::string_view bytes, std::string_view where)
{
    const pugi::xml_parse_result result = doc.load_buffer(bytes.data(), bytes.size(), ParseFlags);
    if (!result) {
        // The message gives where, pugixml's description of the error and the byte offset at which
        // parsing stopped.
        throw visio::Error(visio::ErrorKind::Damaged, std::string(where) + " is not well-formed XML: " + result.description() + " at offset "
                           + std::to_string(result.offset));
    }
}

namespace {

// Appends straight to a string: a stream in between costs a copy and a virtual call per chunk, and a
// join serialises the whole output drawing on every save.
class StringWriter final : public pugi::xml_writer
{
public:
    explicit StringWriter(std::string& out, const std::function<void()>* keepAlive = nullptr)
        : m_out(out)
        , m_keepAlive(keepAlive)
    {
    }
    void write(const void* data, size_t size) override
    {
        m_out.append(static_cast<const char*>(data), size);
        // keepAlive may be absent or hold an empty function, and in either case nothing is called,
        // as for serialiseNode.
        if (m_keepAlive && *m_keepAlive) {
            (*m_keepAlive)();
        }
    }

private:
    std::string& m_out;
    const std::function<void()>* m_keepAlive;
};

} // namespace

std::string serialise(const pugi::xml_document& doc, const std::function<void()>& keepAlive)
{
    std::string result;
    StringWriter writer(result, &keepAlive);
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

pugi::xml_node cell(pugi::xml_node sheet, std::string_view name)
{
    for (pugi::xml_node c : sheet.children("Cell")) {
        if (name == c.attribute("N").value()) {
            return c;
        }
    }
    return {};
}

pugi::xml_node ensureCell(pugi::xml_node sheet, std::string_view name)
{
    // One pass finds the cell or, failing that, the last cell to put it after: a join sets two
    // cells of every shape it copies, most of them missing.
    pugi::xml_node lastCell;
    for (pugi::xml_node c : sheet.children("Cell")) {
        if (name == c.attribute("N").value()) {
            return c;
        }
        lastCell = c;
    }
    pugi::xml_node created;
    // A new cell goes after the last existing Cell. With no cells it goes before the sheet's first
    // child, so ahead of any sections or text, and only an empty sheet gets it appended.
    if (lastCell) {
        created = sheet.insert_child_after("Cell", lastCell);
    } else if (pugi::xml_node first = sheet.first_child()) {
        created = sheet.insert_child_before("Cell", first);
    } else {
        created = sheet.append_child("Cell");
    }
    // name is copied into a std::string because set_value takes a null-terminated string.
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

// walkShapes in Xml.h hard-codes 256 as its depth limit, so this fails the build if the format's
// limit changes.
static_assert(format::MaxShapeDepth == 256, "forEachShape() in Xml.h walks as deep as the format allows");

void throwNestedTooDeep(std::string_view where)
{
    throw visio::Error(visio::ErrorKind::Limit, std::string(where) + " nests groups more than " + std::to_string(format::MaxShapeDepth)
                       + " levels deep; the drawing is damaged");
}

void setAttribute(pugi::xml_node node, const char* name, const std::string& value)
{
    (node.attribute(name) ? node.attribute(name) : node.append_attribute(name)).set_value(value.c_str());
}

} // namespace vsdx::xml
