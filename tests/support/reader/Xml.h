#pragma once

#include <pugixml.hpp>

#include <string>
#include <vector>

// XPath checks on the XML parts of drawings and on the pages the reader renders. Drawing, package and
// property parts declare their main namespace as the default one, so their element names match
// without a prefix; prefixed names ("vt:lpstr", "svg:image") match as the part writes them. XPath
// does not see namespace declarations: read those through document().
namespace ossiline::testreader {

class XmlPart
{
public:
    // Parses bytes; a part that does not parse selects nothing, and parseError() says why.
    explicit XmlPart(const std::string& bytes);
    // The entry of the zip at package (an empty, unparsed part when it is missing).
    static XmlPart fromZip(const std::string& package, const std::string& entry);

    XmlPart(const XmlPart&) = delete;
    XmlPart& operator=(const XmlPart&) = delete;
    XmlPart(XmlPart&&) = default;

    bool isParsed() const { return m_parsed; }
    // "" when the part parsed; otherwise pugixml's description and offset.
    const std::string& parseError() const { return m_parseError; }
    // How many nodes the path selects. Throws pugi::xpath_exception for a query that is not XPath.
    size_t count(const std::string& path) const;
    // The string value of an expression ("string(/Pages/Page[1]/@Name)") or of the first node a path
    // selects; "" when it selects nothing.
    std::string value(const std::string& expression) const;
    // The string values of every node the path selects, in document order.
    std::vector<std::string> values(const std::string& path) const;
    const pugi::xml_document& document() const { return m_document; }
    // The text parsed, for failure messages.
    const std::string& text() const { return m_text; }

private:
    std::string m_text;
    pugi::xml_document m_document;
    bool m_parsed = false;
    std::string m_parseError;
};

} // namespace ossiline::testreader
