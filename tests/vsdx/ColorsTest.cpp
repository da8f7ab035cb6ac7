/*
 * Checks how appending one drawing package to another merges their document colour tables. Each
 * test builds a source and a target from a minimal drawing with chosen ColorEntry tables, styles,
 * page shapes and, in the first test, a master. It writes both, runs appendDrawing, then reads
 * document.xml, the new page and the master back to check where each index went. Finally it
 * renders source and result and compares the pages, so renumbering must keep every colour as the
 * source draws it.
 */
#include "AppendDrawing.h"
#include "DrawingParts.h"
#include "reader/DrawingCheck.h"
#include "reader/Fixture.h"
#include "reader/Reader.h"
#include "reader/Xml.h"

#include <pugixml.hpp>

#include <gtest/gtest.h>

#include <cstdio>

namespace {

using ossiline::testreader::TemporaryFolder;
using ossiline::testreader::XmlPart;
using namespace ossiline::test;

// A drawing whose document colours are entries (IX -> RGB) and whose extra styles and page shapes
// are given.
Parts coloredDrawing(const std::map<int, std::string>& entries, const std::string& styles, const std::string& shapes)
{
    Parts parts = ossiline::testreader::minimalDrawing("Colors");
    std::string colors = "<Colors>";
    // std::map walks its keys in ascending order, so the entries are written by rising IX whatever
    // order the caller gave.
    for (const auto& [index, rgb] : entries) {
        colors += "<ColorEntry IX='" + std::to_string(index) + "' RGB='" + rgb + "'/>";
    }
    std::string& document = parts["visio/document.xml"];
    // The Colors table is put just before StyleSheets, and the extra styles after the minimal
    // drawing's own, so its style 0 stays the base that they name.
    document.insert(document.find("<StyleSheets>"), colors + "</Colors>");
    document.insert(document.find("</StyleSheets>"), styles);
    parts["visio/pages/page1.xml"] = pageContents(shapes);
    return parts;
}

// Adds master ID 2 "Box" whose one shape is shape to a drawing's parts.
void addMaster(Parts& parts, const std::string& shape)
{
    // The master's Rel r:id='rId1' resolves only through the rels part written next, which maps
    // rId1 to master1.xml; both must change together.
    addDocumentPart(parts,
                    "masters/masters.xml",
                    "http://schemas.microsoft.com/visio/2010/relationships/masters",
                    "application/vnd.ms-visio.masters+xml",
                    "<Masters " + visioNamespaces
                        + "><Master ID='2' NameU='Box' Name='Box' UniqueID='{2B3E4A8C-4E5F-4C5A-9D8E-1F2A3B4C5D6E}'>"
                          "<Rel r:id='rId1'/></Master></Masters>");
    parts["visio/masters/_rels/masters.xml.rels"] =
        "<Relationships xmlns='http://schemas.openxmlformats.org/package/2006/relationships'><Relationship Id='rId1' "
        "Type='http://schemas.microsoft.com/visio/2010/relationships/master' Target='master1.xml'/></Relationships>";
    std::string& types = parts["[Content_Types].xml"];
    // Each part needs a content type, so master1.xml gets its own Override before the closing
    // Types tag.
    types.insert(types.find("</Types>"),
                 "<Override PartName='/visio/masters/master1.xml' ContentType='application/vnd.ms-visio.master+xml'/>");
    parts["visio/masters/master1.xml"] =
        "<MasterContents " + visioNamespaces + " xml:space='preserve'><Shapes>" + shape + "</Shapes></MasterContents>";
}

// FillPattern 1 is a solid fill, so the FillForegnd colour in cells is actually drawn and a wrong
// index shows up in the rendering.
std::string filled(int id, double x, const std::string& cells)
{
    return box(id, x, "<Cell N='FillPattern' V='1'/>" + cells);
}

// Colour cells name document colours by index. An index the target holds for another colour is
// renumbered in pasted shapes, styles and masters (to an entry of that colour, else a new one); free indices
// and equal colours keep their number; pasting again adds no entries.
TEST(Colors, IndicesTakenByOtherColorsAreRenumbered)
{
    TemporaryFolder folder;
    const std::string redLines = "<StyleSheet ID='1' NameU='Red lines' Name='Red lines' LineStyle='0' FillStyle='0' "
                                 "TextStyle='0'><Cell N='LineColor' V='25'/><Cell N='LineWeight' V='0.02'/>"
                                 "</StyleSheet>";
    std::string styled = filled(3, 5, "");
    // 13 is the length of "LineStyle='0'", so shape 3 now draws with the Red lines style and its
    // colour 25 is reached only through that style.
    styled.replace(styled.find("LineStyle='0'"), 13, "LineStyle='1'");
    std::string instance = filled(6, 11, "<Cell N='FillForegnd' V='25' F='Inh'/>");
    // 12 is the length of "Type='Shape'"; shape 6 becomes an instance of master 2, and its
    // FillForegnd is marked as inherited from it.
    instance.replace(instance.find("Type='Shape'"), 12, "Type='Shape' Master='2'");
    // Against the target: 24 is the same grey, 25 is red here but black there, 26 is the same
    // green written in other case, and 28 is free in the target.
    Parts sourceParts =
        coloredDrawing({{24, "#7F7F7F"}, {25, "#FF0000"}, {26, "#00FF00"}, {28, "#0000FF"}},
                       redLines,
                       filled(1, 1, "<Cell N='FillForegnd' V='25'/>")
                           + filled(2, 3, "<Cell N='FillForegnd' V='26'/><Cell N='LineColor' V='25' F='25'/>") + styled
                           + filled(4, 7, "<Cell N='FillForegnd' V='28'/><Cell N='TextBkgnd' V='26'/>")
                           + filled(5, 9, "<Cell N='FillForegnd' V='2'/><Cell N='TextBkgnd' V='255'/>") + instance);
    addMaster(sourceParts, filled(5, 0.5, "<Cell N='FillForegnd' V='25'/>"));
    const std::string source = write(folder, "source.vsdx", sourceParts);
    const std::string target =
        write(folder, "target.vsdx", coloredDrawing({{24, "#7F7F7F"}, {25, "#000000"}, {26, "#00ff00"}}, "", ""));
    ossiline::test::appendDrawing(source, target);

    const XmlPart document = XmlPart::fromZip(target, "visio/document.xml");
    const std::string colors = "/VisioDocument/Colors/ColorEntry";
    // Red cannot keep 25, which is black in the target, so it gets a new entry at 29, after the 28
    // carried over unchanged; green stays at 26 even though the hex case differs.
    for (const auto& [index, rgb] : std::vector<std::pair<std::string, std::string>>{
             {"24", "#7F7F7F"}, {"25", "#000000"}, {"26", "#00ff00"}, {"28", "#0000FF"}, {"29", "#FF0000"}}) {
        EXPECT_EQ(document.value(colors + "[@IX='" + index + "']/@RGB"), rgb) << index << " in " << document.text();
    }
    // Five entries: the target's 24, 25 and 26 plus the added 28 and 29, and nothing for the
    // palette index 2 or for 255.
    EXPECT_EQ(document.count(colors), 5u) << document.text();
    EXPECT_EQ(document.value("/VisioDocument/StyleSheets/StyleSheet[@NameU='Red lines' and @Name='Red lines' and "
                             "@LineStyle='0' and @FillStyle='0' and @TextStyle='0']/Cell[@N='LineColor']/@V"),
              "29")
        << document.text();

    // The copy's page: each shape keeps its ID on the empty new page.
    struct Expected
    {
        std::string shape, cell, value, formula;
        std::string why;
    };
    const std::vector<Expected> expected = {
        {"1", "FillForegnd", "29", "", "taken index renumbered"},
        {"2", "FillForegnd", "26", "", "same colour keeps its index"},
        {"2", "LineColor", "29", "29", "a formula that is the index follows"},
        {"4", "FillForegnd", "28", "", "free index kept"},
        {"4", "TextBkgnd", "30", "", "text background counts from 1"},
        {"5", "FillForegnd", "2", "", "palette colours stay"},
        {"5", "TextBkgnd", "255", "", "transparent stays"},
        {"6", "FillForegnd", "29", "Inh", "a value inherited from the master follows it"},
    };
    // page2 is the appended copy of the source's only page.
    const XmlPart page = XmlPart::fromZip(target, "visio/pages/page2.xml");
    for (const Expected& e : expected) {
        SCOPED_TRACE(e.why);
        const std::string cell = "/PageContents/Shapes/Shape[@ID='" + e.shape + "']/Cell[@N='" + e.cell + "']";
        EXPECT_EQ(page.value(cell + "/@V"), e.value) << page.text();
        EXPECT_EQ(page.value(cell + "/@F"), e.formula) << page.text();
    }

    const XmlPart master = XmlPart::fromZip(target, "visio/masters/master1.xml");
    EXPECT_EQ(master.value("//Shape[@ID='5']/Cell[@N='FillForegnd']/@V"), "29") << master.text();
    const ossiline::testreader::Rendering before = ossiline::testreader::render(source);
    const ossiline::testreader::Rendering after = ossiline::testreader::render(target);
    ASSERT_TRUE(after.isRead) << after.message;
    ASSERT_EQ(after.pages.size(), 2u);
    // At least one red fill on the new page shows the renumbered index still resolves to red and
    // not to the target's black at 25.
    EXPECT_GE(XmlPart(after.pages[1]).count("//svg:path[contains(@style, 'fill: #ff0000')]"), 1u);
    EXPECT_EQ(ossiline::testreader::pageDifference(before.pages[0], after.pages[1]), "");

    // Pasting the same source again must find red already at 29 and reuse it: no new colour
    // entries and no second master.
    ossiline::test::appendDrawing(source, target);
    const XmlPart again = XmlPart::fromZip(target, "visio/document.xml");
    EXPECT_EQ(again.count(colors), 5u) << again.text();
    EXPECT_EQ(XmlPart::fromZip(target, "visio/masters/masters.xml").count("/Masters/Master"), 1u)
        << "the master arrived renumbered equals its next copy";
    EXPECT_EQ(XmlPart::fromZip(target, "visio/pages/page3.xml")
                  .value("/PageContents/Shapes/Shape[@ID='1']/Cell[@N='FillForegnd']/@V"),
              "29");
    expectRendersAs(target, 3);
}

// "#RRGGBB" of three bytes.
std::string rgb(int red, int green, int blue)
{
    // Eight bytes hold '#', six hex digits and the terminator; callers pass values 0 to 255, so
    // each takes exactly two digits.
    char text[8];
    std::snprintf(text, sizeof text, "#%02X%02X%02X", red, green, blue);
    return text;
}

// The V (and F) of cell name of the shape with ID id on the page part of path.
std::string cellOf(const std::string& path, const std::string& part, int id, const std::string& name)
{
    pugi::xml_document page;
    page.load_string(ossiline::testreader::readZipEntry(path, part).c_str());
    const pugi::xpath_node cell = page.select_node(
        ("//*[local-name()='Shape'][@ID='" + std::to_string(id) + "']/*[local-name()='Cell'][@N='" + name + "']")
            .c_str());
    // A missing cell or attribute gives pugixml's empty value, so an absent cell comes back as "".
    const std::string formula = cell.node().attribute("F").value();
    return std::string(cell.node().attribute("V").value()) + (formula.empty() ? "" : " F=" + formula);
}

// Two colour tables that together have more colours than the table may hold: an equal colour is
// reused, the others take the free indices up to 253, and the rest are written into the cells as the
// colours themselves. No entry lands at an index readers treat as "no colour", and both pages render
// as their sources.
TEST(Colors, ATableThatWouldOverflowGivesCellsTheColourItself)
{
    TemporaryFolder folder;
    std::map<int, std::string> targetColors;
    std::map<int, std::string> sourceColors;
    // Each table fills 24 to 200, 177 entries: blues in the target, greens in the source.
    for (int index = 24; index <= 200; ++index) {
        targetColors[index] = rgb(0, 0, index);
        sourceColors[index] = rgb(0, index, 0);
    }
    // Source 50 becomes the target's colour at 60, so it can be reused and needs no new entry.
    sourceColors[50] = targetColors[60];
    const std::string lines = "<Cell N='LinePattern' V='1'/><Cell N='LineWeight' V='0.03'/>";
    const std::string source = write(
        folder,
        "source.vsdx",
        coloredDrawing(sourceColors,
                       "",
                       filled(1, 1, "<Cell N='FillForegnd' V='24'/>" + lines)
                           + filled(2, 3, "<Cell N='FillForegnd' V='50'/><Cell N='LineColor' V='200' F='200'/>" + lines)
                           + filled(3, 5, "<Cell N='FillForegnd' V='200'/><Cell N='TextBkgnd' V='201' F='201'/>")));
    const std::string target = write(
        folder,
        "target.vsdx",
        coloredDrawing(targetColors, "", filled(1, 1, "<Cell N='FillForegnd' V='200'/><Cell N='LineColor' V='100'/>")));
    const std::string original = folder.file("original.vsdx");
    // An untouched copy of the target is kept so its first page can be compared with the same page
    // after the append.
    ASSERT_TRUE(ossiline::testreader::writeZip(original, ossiline::testreader::readZip(target)));
    ossiline::test::appendDrawing(source, target);

    pugi::xml_document document;
    document.load_string(ossiline::testreader::readZipEntry(target, "visio/document.xml").c_str());
    // Only 201 to 253 are free, 53 slots: the target's 177 entries plus 53 gives 230. The source's
    // colours in index order, 24 to 49 and 51 to 77, take those slots, and the rest have none.
    EXPECT_EQ(document.select_nodes("//*[local-name()='ColorEntry']").size(), 230u);
    EXPECT_EQ(document.select_nodes("//*[local-name()='ColorEntry'][@IX > 253]").size(), 0u);
    // The first colour moved, source 24 (0,24,0), lands at the first free index, 201.
    EXPECT_EQ(document.select_node("//*[local-name()='ColorEntry'][@IX='201']/@RGB").attribute().value(),
              rgb(0, 24, 0));

    const std::string page = "visio/pages/page2.xml";
    EXPECT_EQ(cellOf(target, page, 1, "FillForegnd"), "201") << "the first colour moved takes the first free index";
    EXPECT_EQ(cellOf(target, page, 2, "FillForegnd"), "60") << "an equal colour is reused";
    // Source 200 found no slot, so the cell holds the colour itself; its formula, which was the
    // index, becomes the matching RGB call.
    EXPECT_EQ(cellOf(target, page, 2, "LineColor"), rgb(0, 200, 0) + " F=RGB(0,200,0)");
    EXPECT_EQ(cellOf(target, page, 3, "FillForegnd"), rgb(0, 200, 0));
    // TextBkgnd 201 named entry 200, so it too gets green 200; the formula keeps the plus-one
    // offset as "+1".
    EXPECT_EQ(cellOf(target, page, 3, "TextBkgnd"), rgb(0, 200, 0) + " F=RGB(0,200,0)+1");
    // The target's own shape still names its index 200, which the append left as the target's
    // blue.
    EXPECT_EQ(cellOf(target, "visio/pages/page1.xml", 1, "FillForegnd"), "200");

    // Structural checks on the merged package must find no faults at all.
    EXPECT_EQ(ossiline::testreader::structuralFaults(target), std::vector<std::string>{});
    const auto before = ossiline::testreader::render(source);
    const auto first = ossiline::testreader::render(original);
    const auto after = ossiline::testreader::render(target);
    ASSERT_TRUE(after.isRead) << after.message;
    ASSERT_EQ(after.pages.size(), 2u);
    // The target's first page must render as it did before the append, and the appended page as
    // the source's only page.
    EXPECT_EQ(ossiline::testreader::pageDifference(first.pages[0], after.pages[0]), "");
    EXPECT_EQ(ossiline::testreader::pageDifference(before.pages[0], after.pages[1]), "");
}

} // namespace
