#include "vsdx/drawing/Drawing.h"

#include "visio/Error.h"
#include "vsdx/format/Format.h"
#include "vsdx/xml/Xml.h"

#include <map>

// What opening repairs instead of refusing the file. Visio opens drawings whose document properties
// are damaged and drawings with a page entry that names no contents; strict readers (Apache POI)
// refuse connections to shapes that are not on their page and shapes that name missing masters, and
// libvisio ignores a background that is no background page. Each repair is the smallest that makes
// the drawing sound, and is said once in repairs().
namespace vsdx {

namespace {

// Package-level parts no page needs, which a save writes anew or leaves out.
struct PropertiesPart
{
    std::string_view relationshipType;
    bool isXml;
};

constexpr PropertiesPart propertiesParts[] = {
    {format::rel::ExtendedProperties, true},
    {format::rel::CustomProperties, true},
    {format::rel::CoreProperties, true},
    {format::rel::Thumbnail, false},
};

std::string partText(const std::string& part)
{
    return part.starts_with('/') ? part.substr(1) : part;
}

std::string quoted(const std::string& text)
{
    return "\"" + text + "\"";
}

} // namespace

void Drawing::repairOutsideThePages()
{
    // Document properties: an empty or malformed part is left out (app.xml is written anew on save).
    for (const PropertiesPart& properties : propertiesParts) {
        const Relationship* relationship = m_package->relationshipOfType("", properties.relationshipType);
        if (!relationship || relationship->isExternal || !m_package->contains(relationship->target)) {
            continue;
        }
        const std::string part = relationship->target;
        std::string fault;
        if (m_package->bytes(part).empty()) {
            fault = "is empty";
        } else if (properties.isXml) {
            try {
                m_package->xml(part);
            } catch (const visio::Error&) {
                fault = "is not well-formed XML";
            }
        }
        if (fault.empty()) {
            continue;
        }
        m_package->remove(part);
        const bool rebuilt = properties.relationshipType == format::rel::ExtendedProperties;
        m_rebuildsAppProperties = m_rebuildsAppProperties || rebuilt;
        m_repairs.push_back("the document properties part " + partText(part) + " " + fault + "; it was left out"
                            + (rebuilt ? " and written anew" : ""));
    }
    // A page entry that names no contents is an empty page that keeps its sheet, as Visio opens it.
    if (m_pagesPart.empty()) {
        return;
    }
    for (pugi::xml_node page : pagesList().children("Page")) {
        pugi::xml_node rel = page.child("Rel");
        if (rel && *rel.attribute("r:id").value()) {
            continue;
        }
        const std::string part = m_package->uniquePartName(partFolder(m_pagesPart), "page", "xml");
        createVisioPart(part, format::type::Page, "PageContents");
        const std::string id = m_package->addRelationship(m_pagesPart, format::rel::Page, part);
        if (!rel) {
            rel = page.append_child("Rel");
        }
        (rel.attribute("r:id") ? rel.attribute("r:id") : rel.append_attribute("r:id")).set_value(id.c_str());
        m_repairs.push_back("page " + quoted(pageName(page)) + " names no contents; it is kept as an empty page");
    }
}

void Drawing::repairPage(pugi::xml_node page,
                         const std::set<std::string>& shapeIds,
                         const std::vector<pugi::xml_node>& instancesOfNoMaster)
{
    if (pugi::xml_node connects = pageContents(page).child("Connects")) {
        int dropped = 0;
        for (pugi::xml_node connect = connects.child("Connect"); connect;) {
            const pugi::xml_node next = connect.next_sibling("Connect");
            if (!shapeIds.count(connect.attribute("FromSheet").value())
                || !shapeIds.count(connect.attribute("ToSheet").value())) {
                connects.remove_child(connect);
                ++dropped;
            }
            connect = next;
        }
        if (!connects.child("Connect")) {
            connects.parent().remove_child(connects);
        }
        if (dropped) {
            m_repairs.push_back(std::to_string(dropped) + (dropped == 1 ? " connection" : " connections") + " on page "
                                + quoted(pageName(page)) + " named shapes that are not on the page and "
                                + (dropped == 1 ? "was" : "were") + " dropped");
        }
    }
    // An instance of a master the drawing lacks shows its own cells only; it becomes a plain shape,
    // and its members no longer name shapes of that master.
    for (pugi::xml_node shape : instancesOfNoMaster) {
        const std::string master = shape.attribute("Master").value();
        shape.remove_attribute("Master");
        xml::forEachElement(shape.child("Shapes"), [](pugi::xml_node member) {
            if (std::string_view(member.name()) == "Shape") {
                member.remove_attribute("MasterShape");
            }
        });
        m_repairs.push_back("shape " + std::string(shape.attribute("ID").value()) + " on page " + quoted(pageName(page))
                            + " named master " + master + ", which does not exist; it keeps its own cells");
    }
}

void Drawing::repairBackgrounds()
{
    if (m_pagesPart.empty()) {
        return;
    }
    std::map<std::string, pugi::xml_node> byId;
    for (pugi::xml_node page : pagesList().children("Page")) {
        byId.emplace(page.attribute("ID").value(), page);
    }
    for (pugi::xml_node page : pagesList().children("Page")) {
        pugi::xml_attribute back = page.attribute("BackPage");
        if (!back) {
            continue;
        }
        const auto found = byId.find(back.value());
        if (found == byId.end() || !isBackground(found->second) || found->second == page) {
            m_repairs.push_back("page " + quoted(pageName(page)) + " named background page ID " + quoted(back.value())
                                + ", which is no other background page; it now has none");
            page.remove_attribute(back);
        }
    }
    // Chains of background pages end: where one comes back to a page already passed, the page that
    // closes the loop loses its background.
    for (pugi::xml_node page : pagesList().children("Page")) {
        std::set<std::string> passed{page.attribute("ID").value()};
        for (pugi::xml_node at = page; at.attribute("BackPage");) {
            pugi::xml_node next = byId.at(at.attribute("BackPage").value());
            if (!passed.insert(next.attribute("ID").value()).second) {
                m_repairs.push_back("the background pages of page " + quoted(pageName(page)) + " formed a loop; page "
                                    + quoted(pageName(at)) + " no longer has a background");
                at.remove_attribute("BackPage");
                break;
            }
            at = next;
        }
    }
}

void Drawing::addAppProperties()
{
    std::string part = "/docProps/app.xml";
    if (m_package->contains(part)) {
        part = m_package->uniquePartName("/docProps", "app", "xml");
    }
    pugi::xml_document& doc = m_package->setXml(part, format::type::ExtendedProperties);
    auto declaration = doc.append_child(pugi::node_declaration);
    declaration.append_attribute("version") = "1.0";
    declaration.append_attribute("encoding") = "UTF-8";
    declaration.append_attribute("standalone") = "yes";
    pugi::xml_node root = doc.append_child("Properties");
    root.append_attribute("xmlns") = "http://schemas.openxmlformats.org/officeDocument/2006/extended-properties";
    root.append_attribute("xmlns:vt") = "http://schemas.openxmlformats.org/officeDocument/2006/docPropsVTypes";
    root.append_child("Application").text().set("Microsoft Visio");
    m_package->addRelationship("", format::rel::ExtendedProperties, part);
}

} // namespace vsdx
