/*
 * Saves a drawing to a path in two steps that saveAs runs in order. prepareSave checks the lowered
 * extension against the table of writable types, removes the macro project and everything it
 * reaches when that type keeps no macros, and sets the document part's content type. write then
 * moves background pages after foreground pages, gives empty style lists an end tag, rebuilds the
 * heading and title lists of the extended properties from the current pages and masters,
 * optionally adds a RecalcDocument custom property, and writes the package. write never looks at
 * the extension, so the content type comes only from prepareSave.
 */
#include "vsdx/drawing/Drawing.h"

#include "visio/Error.h"
#include "vsdx/format/Format.h"
#include "vsdx/drawing/Ids.h"

#include <algorithm>
#include <filesystem>

// Writing a drawing: the type its extension names, and the document properties a save keeps in step.
namespace vsdx {

namespace {

// Takes the extension with its dot and lowers it byte by byte, so "Plan.VSDX" gives ".vsdx". A
// path with no extension gives an empty string, which matches no entry of saveTypes.
std::string lowerExtension(const std::string& path)
{
    std::string extension = std::filesystem::path(path).extension().string();
    std::transform(
        extension.begin(), extension.end(), extension.begin(), [](unsigned char c) { return std::tolower(c); });
    return extension;
}

// One writable extension, the content type the document part gets for it, and whether a VBA
// project may stay in the package.
struct SaveType
{
    std::string_view extension;
    std::string_view contentType;
    bool keepsMacros;
};

// Extensions are lowercase because prepareSave compares them with lowerExtension's result; only
// the macro-enabled variants have keepsMacros set.
constexpr SaveType saveTypes[] = {
    {".vsdx", format::type::Drawing, false},
    {".vsdm", format::type::DrawingMacro, true},
    {".vstx", format::type::Template, false},
    {".vstm", format::type::TemplateMacro, true},
    {".vssx", format::type::Stencil, false},
    {".vssm", format::type::StencilMacro, true},
};

} // namespace

// When the relationship or its target part is missing, one is built only if
// m_rebuildsAppProperties is set; otherwise the drawing is saved without extended properties.
void Drawing::refreshAppProperties()
{
    const Relationship* relationship = m_package->relationshipOfType("", format::rel::ExtendedProperties);
    if ((!relationship || !m_package->contains(relationship->target)) && m_rebuildsAppProperties) {
        addAppProperties();
        // Looked up again because the earlier result was null or named a part the package lacks.
        relationship = m_package->relationshipOfType("", format::rel::ExtendedProperties);
    }
    if (!relationship || !m_package->contains(relationship->target)) {
        return;
    }
    // Visio reports a damaged file when HeadingPairs and TitlesOfParts disagree; rebuild both from the
    // pages and masters as they are, keeping the (possibly localised) headings.
    pugi::xml_node properties = m_package->xml(relationship->target).document_element();
    std::string pagesHeading = "Pages";
    std::string mastersHeading = "Masters";
    // Only the lpstr variants are kept, in order: the first is used as the pages heading and the
    // second as the masters heading. A heading the old list lacks keeps its English default.
    if (pugi::xml_node old = properties.child("HeadingPairs").child("vt:vector")) {
        std::vector<std::string> labels;
        for (pugi::xml_node variant : old.children("vt:variant")) {
            if (pugi::xml_node label = variant.child("vt:lpstr")) {
                labels.push_back(label.text().get());
            }
        }
        if (labels.size() >= 1) {
            pagesHeading = labels[0];
        }
        if (labels.size() >= 2) {
            mastersHeading = labels[1];
        }
    }
    std::vector<std::string> pageNames;
    for (pugi::xml_node page : pages()) {
        pageNames.push_back(pageName(page));
    }
    std::vector<std::string> masterNames;
    // A master's title is its Name, or NameU when Name is missing, the same rule pageName applies
    // to pages.
    for (pugi::xml_node master : mastersList(false).children("Master")) {
        masterNames.push_back(master.attribute("Name") ? master.attribute("Name").value()
                                                       : master.attribute("NameU").value());
    }
    properties.remove_child("HeadingPairs");
    properties.remove_child("TitlesOfParts");
    if (!properties.attribute("xmlns:vt")) {
        properties.append_attribute("xmlns:vt") =
            "http://schemas.openxmlformats.org/officeDocument/2006/docPropsVTypes";
    }
    // The new HeadingPairs goes just before Company when there is one, else at the end;
    // TitlesOfParts follows it directly.
    pugi::xml_node anchor = properties.child("Company") ? properties.child("Company") : pugi::xml_node();
    pugi::xml_node heading =
        anchor ? properties.insert_child_before("HeadingPairs", anchor) : properties.append_child("HeadingPairs");
    pugi::xml_node titles = properties.insert_child_after("TitlesOfParts", heading);
    pugi::xml_node pairs = heading.append_child("vt:vector");
    int pairCount = 0;
    // Each heading with at least one item adds two variants, its label and its count, so pairCount
    // counts variants. For example, 3 pages and 2 masters give size 4 here and 5 titles below. A
    // kind with no items gets no heading and adds no titles, so the two lists still agree.
    const auto addPair = [&](const std::string& label, size_t count) {
        if (count == 0) {
            return;
        }
        pairs.append_child("vt:variant").append_child("vt:lpstr").text().set(label.c_str());
        pairs.append_child("vt:variant").append_child("vt:i4").text().set(static_cast<int>(count));
        pairCount += 2;
    };
    addPair(pagesHeading, pageNames.size());
    addPair(mastersHeading, masterNames.size());
    // Both attributes are set after the loop because pairCount is only known then; prepending
    // baseType and then size leaves size first.
    pairs.prepend_attribute("baseType") = "variant";
    pairs.prepend_attribute("size") = pairCount;
    pugi::xml_node names = titles.append_child("vt:vector");
    names.append_attribute("size") = static_cast<int>(pageNames.size() + masterNames.size());
    names.append_attribute("baseType") = "lpstr";
    // Titles follow the heading order, all pages and then all masters, so each count covers the
    // names that follow it.
    for (const auto& list : {pageNames, masterNames}) {
        for (const auto& name : list) {
            names.append_child("vt:lpstr").text().set(name.c_str());
        }
    }
}

// Adds a RecalcDocument property set to true, creating the custom-properties part and its package
// relationship when the package has none. A drawing that already carries the property is left
// unchanged.
void Drawing::markForRecalculation()
{
    static constexpr const char* customNamespace =
        "http://schemas.openxmlformats.org/officeDocument/2006/custom-properties";
    static constexpr const char* propertyFormat = "{D5CDD505-2E9C-101B-9397-08002B2CF9AE}";
    const Relationship* relationship = m_package->relationshipOfType("", format::rel::CustomProperties);
    std::string part = relationship ? relationship->target : std::string();
    // An empty relationship target is treated like no relationship.
    if (part.empty()) {
        part = "/docProps/custom.xml";
        // A custom.xml that exists but is not related is left in place, and the new part takes a
        // unique name.
        if (m_package->contains(part)) {
            part = m_package->uniquePartName("/docProps", "custom", "xml");
        }
        pugi::xml_document& doc = m_package->setXml(part, format::type::CustomProperties);
        auto declaration = doc.append_child(pugi::node_declaration);
        declaration.append_attribute("version") = "1.0";
        declaration.append_attribute("encoding") = "UTF-8";
        declaration.append_attribute("standalone") = "yes";
        pugi::xml_node root = doc.append_child("Properties");
        root.append_attribute("xmlns") = customNamespace;
        root.append_attribute("xmlns:vt") = "http://schemas.openxmlformats.org/officeDocument/2006/docPropsVTypes";
        m_package->addRelationship("", format::rel::CustomProperties, part);
    }
    pugi::xml_node properties = m_package->xml(part).document_element();
    // Property numbers 0 and 1 are reserved.
    ids::NextId pid(2);
    // Every existing pid raises the next number above the largest seen, starting from 2. For
    // example, pids 2, 3 and 7 give 8.
    for (pugi::xml_node property : properties.children("property")) {
        if (std::string_view(property.attribute("name").value()) == "RecalcDocument") {
            return;
        }
        pid.see(property.attribute("pid"));
    }
    if (!pid.hasRoom()) {
        // The property only asks Visio to recalculate; a file whose numbers are used up is saved without it.
        return;
    }
    // The text only appears in take's error, which hasRoom has just ruled out.
    const std::string number = pid.take(fileName() + ": " + part + ": a custom property");
    pugi::xml_node property = properties.append_child("property");
    property.append_attribute("fmtid") = propertyFormat;
    property.append_attribute("pid") = number.c_str();
    property.append_attribute("name") = "RecalcDocument";
    property.append_child("vt:bool").text().set("true");
}

// Throws visio::Error before changing anything when the extension is not writable, so a rejected
// path leaves the drawing as it was.
void Drawing::prepareSave(const std::string& path)
{
    const std::string extension = lowerExtension(path);
    const auto type = std::find_if(
        std::begin(saveTypes), std::end(saveTypes), [&](const SaveType& t) { return t.extension == extension; });
    if (type == std::end(saveTypes)) {
        // Binary Visio extensions get a message of their own, steering the caller to .vsdx.
        if (extension == ".vsd" || extension == ".vss" || extension == ".vst") {
            throw visio::Error("Cannot save " + path + ": " + extension
                               + " is Visio's binary format, which only Visio writes; save it as .vsdx");
        }
        throw visio::Error("Cannot save " + path
                           + ": the engine writes .vsdx, .vsdm, .vstx, .vstm, .vssx and .vssm "
                             "files; give the file one of those extensions");
    }
    if (!type->keepsMacros) {
        // A drawing without macros must not carry a macro project: the project, what it relates to
        // and its relationship go.
        std::vector<std::string> doomed;
        // Only internal VBA project relationships of the document part are followed; external
        // targets are not parts of the package.
        for (const auto& relationship : m_package->relationships(m_documentPart)) {
            if (relationship.type == format::rel::VbaProject && !relationship.isExternal) {
                doomed.push_back(relationship.target);
            }
        }
        // An index loop because doomed grows while it is walked: the parts the project relates to,
        // and the parts those relate to in turn, are added. The find check skips parts already
        // listed, so a cycle of relationships ends.
        for (size_t index = 0; index < doomed.size(); ++index) {
            for (const auto& relationship : m_package->relationships(doomed[index])) {
                if (!relationship.isExternal
                    && std::find(doomed.begin(), doomed.end(), relationship.target) == doomed.end()) {
                    doomed.push_back(relationship.target);
                }
            }
        }
        // Parts are removed only after the whole set is known, so the walk never reads
        // relationships of a part already gone.
        for (const auto& part : doomed) {
            m_package->remove(part);
        }
    }
    // Set for every accepted type, so saving a .vsdx under .vstx makes the document part a
    // template.
    m_package->setContentType(m_documentPart, type->contentType);
}

void Drawing::closeEmptyStyles()
{
    // libvisio reads a StyleSheet (or a list of the document: colours, fonts, styles) written as an
    // empty element as one left open, and takes what follows for its own: one drawing's empty style
    // would strip the styles of every file joined after it. An (empty) text child makes it written
    // with an end tag of its own.
    const auto close = [](pugi::xml_node element) {
        // Only an element with no child at all is touched; one with children already gets an end
        // tag.
        if (element && !element.first_child()) {
            element.append_child(pugi::node_pcdata);
        }
    };
    const pugi::xml_node root = document();
    // The three lists are closed first, then each StyleSheet inside StyleSheets.
    for (const char* list : {"Colors", "FaceNames", "StyleSheets"}) {
        close(root.child(list));
    }
    for (pugi::xml_node style : root.child("StyleSheets").children("StyleSheet")) {
        close(style);
    }
}

void Drawing::write(const std::string& path)
{
    // Background pages after foreground pages, in the order Visio lists them.
    if (!m_pagesPart.empty()) {
        // Each background page met is moved to the end of the list, so foreground pages keep their
        // order and background pages keep theirs relative to one another.
        pugi::xml_node list = pagesList();
        for (pugi::xml_node page : pages()) {
            if (isBackground(page)) {
                list.append_move(page);
            }
        }
    }
    // Style closing and the property rebuild run after the reorder, just before the package is
    // written.
    closeEmptyStyles();
    refreshAppProperties();
    // The RecalcDocument property is added only when m_needsRecalculation is set.
    if (m_needsRecalculation) {
        markForRecalculation();
    }
    m_package->write(path);
}

void Drawing::saveAs(const std::string& path)
{
    prepareSave(path);
    write(path);
}

} // namespace vsdx
