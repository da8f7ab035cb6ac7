/*
 * Builds the XML parts of small test drawings as strings and stores them in a map from part name
 * to content. write zips that map into a temporary folder, and expectRendersAs checks the result
 * with the independent reader. addPage and addDocumentPart splice new entries just before the
 * closing tags of the page list, the relationship parts and the content types. They therefore need
 * parts that already hold those closing tags, such as a minimal drawing. box and layers produce
 * fragments that pageContents and the page list take in.
 */
#include "DrawingParts.h"

#include "reader/Fixture.h"
#include "reader/Reader.h"

#include <gtest/gtest.h>

namespace ossiline::test {
namespace {

// How often what occurs in text; numbers the next relationship of a part being built.
int count(const std::string& text, const std::string& what)
{
    int found = 0;
    // The search resumes one character past the start of each match, so overlapping matches count:
    // "aa" occurs twice in "aaa". An empty what matches at every position, giving text.size() + 1.
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) {
        ++found;
    }
    return found;
}

} // namespace

const std::string visioNamespaces = "xmlns='http://schemas.microsoft.com/office/visio/2012/main' "
                                    "xmlns:r='http://schemas.openxmlformats.org/officeDocument/2006/relationships'";

std::string box(int id, double x, const std::string& extra)
{
    // Only the ID, PinX and extra vary between boxes; the other cells and the geometry rows are
    // the same for each. std::to_string on a double writes six decimals, so x = 1 gives
    // V='1.000000'.
    return "<Shape ID='" + std::to_string(id) + "' Type='Shape' LineStyle='0' FillStyle='0' TextStyle='0'>"
           + "<Cell N='PinX' V='" + std::to_string(x) + "'/><Cell N='PinY' V='2'/><Cell N='Width' V='1'/>"
           + "<Cell N='Height' V='1'/><Cell N='LocPinX' V='0.5'/><Cell N='LocPinY' V='0.5'/>" + extra
           + "<Section N='Geometry' IX='0'><Row T='MoveTo' IX='1'><Cell N='X' V='0'/><Cell N='Y' V='0'/></Row>"
             "<Row T='LineTo' IX='2'><Cell N='X' V='1'/><Cell N='Y' V='0'/></Row><Row T='LineTo' IX='3'>"
             "<Cell N='X' V='1'/><Cell N='Y' V='1'/></Row><Row T='LineTo' IX='4'><Cell N='X' V='0'/><Cell N='Y' V='0'/>"
             "</Row></Section></Shape>";
}

std::string pageContents(const std::string& shapes, const std::string& connects)
{
    return "<?xml version='1.0' encoding='utf-8' ?><PageContents " + visioNamespaces + " xml:space='preserve'><Shapes>"
           + shapes + "</Shapes>" + connects + "</PageContents>";
}

std::string layers(const std::vector<std::string>& names)
{
    std::string rows;
    for (size_t index = 0; index < names.size(); ++index) {
        // A row's IX is its position in names, so layers({"Doors", "Walls"}) makes Doors layer 0
        // and Walls layer 1, the indices LayerMember cells refer to.
        rows += "<Row IX='" + std::to_string(index) + "'><Cell N='Name' V='" + names[index]
                + "'/><Cell N='Visible' V='1'/><Cell N='Lock' V='1'/></Row>";
    }
    return "<Section N='Layer'>" + rows + "</Section>";
}

void addPage(Parts& parts, int number, const std::string& attributes, const std::string& shapes)
{
    const std::string n = std::to_string(number);
    std::string& pages = parts["visio/pages/pages.xml"];
    // The page's ID is one less than its number, so page 2 gets ID 1. Its Rel names rIdN, which
    // the relationship inserted next defines.
    pages.insert(pages.find("</Pages>"),
                 "<Page ID='" + std::to_string(number - 1) + "' " + attributes
                     + "><PageSheet><Cell N='PageWidth' V='8.5'/><Cell N='PageHeight' V='11'/></PageSheet>"
                       "<Rel r:id='rId"
                     + n + "'/></Page>");
    std::string& rels = parts["visio/pages/_rels/pages.xml.rels"];
    rels.insert(rels.find("</Relationships>"),
                "<Relationship Id='rId" + n
                    + "' Type='http://schemas.microsoft.com/visio/2010/relationships/page' "
                      "Target='page"
                    + n + ".xml'/>");
    std::string& types = parts["[Content_Types].xml"];
    types.insert(types.find("</Types>"),
                 "<Override PartName='/visio/pages/page" + n
                     + ".xml' ContentType='application/vnd.ms-visio.page+xml'/>");
    // The page part gets the shapes and no connects.
    parts["visio/pages/page" + n + ".xml"] = pageContents(shapes);
}

void addDocumentPart(Parts& parts,
                     const std::string& name,
                     const std::string& relationshipType,
                     const std::string& contentType,
                     const std::string& bytes)
{
    std::string& rels = parts["visio/_rels/document.xml.rels"];
    // The new Id is one more than the count of relationships already present: with rId1 and rId2
    // there, the part gets rId3.
    rels.insert(rels.find("</Relationships>"),
                "<Relationship Id='rId" + std::to_string(count(rels, "<Relationship ") + 1) + "' Type='"
                    + relationshipType + "' Target='" + name + "'/>");
    std::string& types = parts["[Content_Types].xml"];
    // name is relative to the visio folder, so both the override's PartName and the map key prefix
    // it with visio.
    types.insert(types.find("</Types>"),
                 "<Override PartName='/visio/" + name + "' ContentType='" + contentType + "'/>");
    parts["visio/" + name] = bytes;
}

std::string write(const testreader::TemporaryFolder& folder, const std::string& name, const Parts& parts)
{
    const std::string path = folder.file(name);
    // EXPECT_TRUE records a failed zip write without stopping, and the path is returned either
    // way.
    EXPECT_TRUE(testreader::writeZip(path, parts));
    return path;
}

void expectRendersAs(const std::string& path, size_t pages)
{
    const testreader::Rendering rendering = testreader::render(path);
    // ASSERT in a void helper returns only from the helper; the calling test carries on after the
    // failure is recorded.
    ASSERT_TRUE(rendering.isRead) << rendering.message;
    EXPECT_EQ(rendering.pages.size(), pages);
}

} // namespace ossiline::test
