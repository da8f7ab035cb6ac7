/*
 * Converts the DocumentProperties element of a Visio XML drawing into up to three Open XML
 * property parts: core properties (title, creator, times), extended properties (template, company,
 * and the page and master names) and custom properties. Each writer builds its own pugixml
 * document and starts it with propertiesRoot. It reads source values by local name through
 * propertyText, serialises the result into a package part and adds a relationship to it. The core
 * and extended parts are always written, even when properties is null, because a null node simply
 * has no children to read. The custom part is written only when a CustomProps element exists.
 */
#include "vsdx/vdx/DocumentProperties.h"

#include "vsdx/format/Format.h"
#include "vsdx/package/PackageBuilder.h"
#include "vsdx/vdx/XmlVocabulary.h"
#include "vsdx/xml/Xml.h"

#include <string_view>

namespace vsdx::vdx {

namespace {

// Fixed part names under /docProps, used both as the part name and as the target of its
// relationship.
constexpr const char* CorePart = "/docProps/core.xml";
constexpr const char* AppPart = "/docProps/app.xml";
constexpr const char* CustomPart = "/docProps/custom.xml";
constexpr const char* CorePropertiesType = "application/vnd.openxmlformats-package.core-properties+xml";
constexpr const char* PropertyTypesNamespace = "http://schemas.openxmlformats.org/officeDocument/2006/docPropsVTypes";
// The format ID every custom property carries in its fmtid attribute.
constexpr const char* CustomPropertiesFormat = "{D5CDD505-2E9C-101B-9397-08002B2CF9AE}";

// Starts a properties document with the standalone UTF-8 declaration and returns the new root
// element named name, so the caller can add its namespaces.
pugi::xml_node propertiesRoot(pugi::xml_document& document, const char* name)
{
    pugi::xml_node declaration = document.append_child(pugi::node_declaration);
    declaration.append_attribute("version") = "1.0";
    declaration.append_attribute("encoding") = "UTF-8";
    declaration.append_attribute("standalone") = "yes";
    return document.append_child(name);
}

// Finds the text of the first element child whose local name is name, so a namespace prefix on the
// source does not matter; returns empty when there is no such child.
std::string propertyText(pugi::xml_node properties, std::string_view name)
{
    for (const pugi::xml_node child : properties.children()) {
        if (child.type() == pugi::node_element && localName(child) == name) {
            return child.text().get();
        }
    }
    return {};
}

// Visio XML times have no zone; Open XML properties are W3C times, which need one.
std::string w3cTime(const std::string& time)
{
    // An empty time stays empty so that callers can leave it out. A time that already ends in Z is
    // kept as it is; any other time gets Z appended and is read as UTC.
    return time.empty() || time.back() == 'Z' ? time : time + "Z";
}

void addText(pugi::xml_node parent, const char* name, const std::string& text)
{
    parent.append_child(name).text() = text.c_str();
}

// Every string property is written, as an empty element when absent. The two times are written
// only when the source has them, since an empty W3CDTF value is no time. The part is related from
// the empty source name, at package level.
void writeCore(pugi::xml_node properties, PackageBuilder& package)
{
    pugi::xml_document document;
    pugi::xml_node root = propertiesRoot(document, "cp:coreProperties");
    root.append_attribute("xmlns:cp") = "http://schemas.openxmlformats.org/package/2006/metadata/core-properties";
    root.append_attribute("xmlns:dc") = "http://purl.org/dc/elements/1.1/";
    root.append_attribute("xmlns:dcterms") = "http://purl.org/dc/terms/";
    root.append_attribute("xmlns:dcmitype") = "http://purl.org/dc/dcmitype/";
    root.append_attribute("xmlns:xsi") = "http://www.w3.org/2001/XMLSchema-instance";
    addText(root, "dc:title", propertyText(properties, "Title"));
    addText(root, "dc:subject", propertyText(properties, "Subject"));
    addText(root, "dc:creator", propertyText(properties, "Creator"));
    addText(root, "cp:keywords", propertyText(properties, "Keywords"));
    addText(root, "dc:description", propertyText(properties, "Desc"));
    addText(root, "cp:category", propertyText(properties, "Category"));
    // Pairs of the Open XML element and the Visio XML element its time is read from.
    const std::pair<const char*, const char*> times[] = {{"dcterms:created", "TimeCreated"},
                                                         {"dcterms:modified", "TimeSaved"}};
    for (const auto& [element, source] : times) {
        const std::string time = w3cTime(propertyText(properties, source));
        if (!time.empty()) {
            pugi::xml_node node = root.append_child(element);
            node.append_attribute("xsi:type") = "dcterms:W3CDTF";
            node.text() = time.c_str();
        }
    }
    package.addPart(CorePart, CorePropertiesType, xml::serialise(document));
    package.addRelationship("", format::rel::CoreProperties, CorePart);
}

// Appends one vt:variant that wraps a single typed value, the form each HeadingPairs entry takes.
void addVariantText(pugi::xml_node vector, const char* type, const std::string& text)
{
    vector.append_child("vt:variant").append_child(type).text() = text.c_str();
}

// Writes the extended properties part; pageNames and masterNames are written in the order given,
// pages first.
void writeApp(pugi::xml_node properties,
              const std::vector<std::string>& pageNames,
              const std::vector<std::string>& masterNames,
              PackageBuilder& package)
{
    pugi::xml_document document;
    pugi::xml_node root = propertiesRoot(document, "Properties");
    root.append_attribute("xmlns") = "http://schemas.openxmlformats.org/officeDocument/2006/extended-properties";
    root.append_attribute("xmlns:vt") = PropertyTypesNamespace;
    addText(root, "Template", propertyText(properties, "Template"));
    addText(root, "Application", "Microsoft Visio");
    addText(root, "ScaleCrop", "false");
    // The counts and the names go together: Visio reports an internal error when they disagree.
    pugi::xml_node headings = root.append_child("HeadingPairs").append_child("vt:vector");
    // Four variants: a heading and a count for pages, then the same pair for masters.
    headings.append_attribute("size") = 4;
    headings.append_attribute("baseType") = "variant";
    addVariantText(headings, "vt:lpstr", "Pages");
    addVariantText(headings, "vt:i4", std::to_string(pageNames.size()));
    addVariantText(headings, "vt:lpstr", "Masters");
    addVariantText(headings, "vt:i4", std::to_string(masterNames.size()));
    pugi::xml_node titles = root.append_child("TitlesOfParts").append_child("vt:vector");
    // Holds one title per page and per master: 3 pages and 2 masters give a size of 5. The loop
    // below writes page names before master names, matching the order of the headings.
    titles.append_attribute("size") = static_cast<unsigned long long>(pageNames.size() + masterNames.size());
    titles.append_attribute("baseType") = "lpstr";
    for (const auto* names : {&pageNames, &masterNames}) {
        for (const std::string& name : *names) {
            titles.append_child("vt:lpstr").text() = name.c_str();
        }
    }
    addText(root, "Manager", propertyText(properties, "Manager"));
    addText(root, "Company", propertyText(properties, "Company"));
    addText(root, "LinksUpToDate", "false");
    addText(root, "SharedDoc", "false");
    addText(root, "HyperlinkBase", propertyText(properties, "HyperlinkBase"));
    addText(root, "HyperlinksChanged", "false");
    // The remaining fixed values are written as constants. Template, Manager, Company and
    // HyperlinkBase are copied from the drawing, and are empty when absent.
    addText(root, "AppVersion", "16.0000");
    package.addPart(AppPart, format::type::ExtendedProperties, xml::serialise(document));
    package.addRelationship("", format::rel::ExtendedProperties, AppPart);
}

// Visio XML property types and the variant types Open XML stores them as.
const char* variantTypeOf(std::string_view propertyType)
{
    if (propertyType == "Number") {
        return "vt:r8";
    }
    if (propertyType == "Date") {
        return "vt:filetime";
    }
    if (propertyType == "Boolean") {
        return "vt:bool";
    }
    // Any other type, a missing PropType included, is stored as a wide string.
    return "vt:lpwstr";
}

// Writes nothing, not even a relationship, when properties has no CustomProps child. If there are
// several, the loop keeps the last one.
void writeCustom(pugi::xml_node properties, PackageBuilder& package)
{
    pugi::xml_node custom;
    for (const pugi::xml_node child : properties.children()) {
        if (child.type() == pugi::node_element && localName(child) == "CustomProps") {
            custom = child;
        }
    }
    if (!custom) {
        return;
    }
    pugi::xml_document document;
    pugi::xml_node root = propertiesRoot(document, "Properties");
    root.append_attribute("xmlns") = "http://schemas.openxmlformats.org/officeDocument/2006/custom-properties";
    root.append_attribute("xmlns:vt") = PropertyTypesNamespace;
    int id = 2; // property ids 0 and 1 are reserved
    // Three CustomProp children get pids 2, 3 and 4; other children are skipped without using an
    // id.
    for (const pugi::xml_node property : custom.children()) {
        if (property.type() != pugi::node_element || localName(property) != "CustomProp") {
            continue;
        }
        pugi::xml_node converted = root.append_child("property");
        converted.append_attribute("fmtid") = CustomPropertiesFormat;
        converted.append_attribute("pid") = id++;
        converted.append_attribute("name") = property.attribute("Name").value();
        const char* type = variantTypeOf(property.attribute("PropType").value());
        std::string value = property.text().get();
        // Dates get the same Z suffix as the core times. A Boolean is false only for 0 or false,
        // and true for anything else, an empty value included.
        if (std::string_view(type) == "vt:filetime") {
            value = w3cTime(value);
        } else if (std::string_view(type) == "vt:bool") {
            value = value == "0" || value == "false" ? "false" : "true";
        }
        converted.append_child(type).text() = value.c_str();
    }
    package.addPart(CustomPart, format::type::CustomProperties, xml::serialise(document));
    package.addRelationship("", format::rel::CustomProperties, CustomPart);
}

} // namespace

// Runs the three writers in turn; each builds, serialises and relates its own part, and only
// writeCustom may add nothing.
void writeDocumentProperties(pugi::xml_node properties,
                             const std::vector<std::string>& pageNames,
                             const std::vector<std::string>& masterNames,
                             PackageBuilder& package)
{
    writeCore(properties, package);
    writeApp(properties, pageNames, masterNames, package);
    writeCustom(properties, package);
}

} // namespace vsdx::vdx
