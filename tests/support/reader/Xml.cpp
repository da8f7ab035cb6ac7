/*
 * Wraps a pugixml document parsed from text it owns and answers XPath queries on it.
 */
#include "reader/Xml.h"

#include "reader/Fixture.h"

namespace ossiline::testreader {

XmlPart::XmlPart(const std::string& bytes)
    : m_text(bytes)
{
    // load_buffer parses its own copy of the bytes; m_text is kept only for text() and failure
    // messages.
    const pugi::xml_parse_result result = m_document.load_buffer(m_text.data(), m_text.size());
    // Empty bytes count as unparsed whatever pugixml reports, because readZipEntry gives "" for a
    // missing entry; that case is named "no such part".
    m_parsed = static_cast<bool>(result) && !m_text.empty();
    if (!m_parsed) {
        m_parseError = m_text.empty()
                           ? std::string("no such part")
                           : std::string(result.description()) + " at offset " + std::to_string(result.offset);
    }
}

XmlPart XmlPart::fromZip(const std::string& package, const std::string& entry)
{
    return XmlPart(readZipEntry(package, entry));
}

size_t XmlPart::count(const std::string& path) const
{
    return m_document.select_nodes(path.c_str()).size();
}

std::string XmlPart::value(const std::string& expression) const
{
    return pugi::xpath_query(expression.c_str()).evaluate_string(m_document);
}

std::vector<std::string> XmlPart::values(const std::string& path) const
{
    std::vector<std::string> found;
    for (const pugi::xpath_node& node : m_document.select_nodes(path.c_str())) {
        // An attribute node gives its value and an element gives its first text child, so both
        // //Cell/@V and //Text yield strings.
        found.push_back(node.attribute() ? node.attribute().value() : node.node().text().get());
    }
    return found;
}

} // namespace ossiline::testreader
