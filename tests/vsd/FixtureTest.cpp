// Small binary drawings built in the test, each showing one rule of the reader.
#include "BinaryFixture.h"

#include "reader/Fixture.h"
#include "reader/Reader.h"
#include "vsdx/vsd/VsdReader.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <fstream>

namespace {

using namespace ossiline;

void writeFile(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

// Converts the drawing, and checks libvisio draws each page of the package as it draws the source.
std::map<std::string, std::string> convertAndCompare(const std::string& drawing, const std::string& label)
{
    const testreader::TemporaryFolder folder;
    writeFile(folder.file("source.vsd"), drawing);
    writeFile(folder.file("converted.vsdx"), vsdx::vsd::readVsd(drawing, label).zip());
    const auto source = testreader::render(folder.file("source.vsd"));
    const auto converted = testreader::render(folder.file("converted.vsdx"));
    EXPECT_TRUE(source.isRead) << source.message;
    EXPECT_TRUE(converted.isRead) << converted.message;
    EXPECT_FALSE(source.pages.empty());
    EXPECT_EQ(source.pages.size(), converted.pages.size());
    for (const std::string& page : source.pages)
        EXPECT_NE(std::string::npos, page.find("<svg:path")) << "the fixture draws nothing";
    for (std::size_t i = 0; i < std::min(source.pages.size(), converted.pages.size()); ++i)
        EXPECT_EQ("", testreader::pageDifference(source.pages[i], converted.pages[i])) << "page " << i + 1;
    return testreader::readZip(folder.file("converted.vsdx"));
}

class BackgroundPage : public testing::TestWithParam<bool>
{
};

// A page on a background keeps its link and the background its flag, whether the page streams are
// stored plainly or compressed.
TEST_P(BackgroundPage, KeepsItsLinkAndDrawsAsTheSource)
{
    const auto parts = convertAndCompare(vsdfixture::backgroundDrawing(GetParam()), "background.vsd");
    pugi::xml_document pages;
    ASSERT_TRUE(pages.load_string(parts.at("visio/pages/pages.xml").c_str()));
    const pugi::xml_node foreground = pages.select_node("//*[local-name()='Page'][@ID='0']").node();
    const pugi::xml_node background = pages.select_node("//*[local-name()='Page'][@ID='1']").node();
    ASSERT_TRUE(foreground && background);
    EXPECT_STREQ("1", foreground.attribute("BackPage").value());
    EXPECT_FALSE(foreground.attribute("Background"));
    EXPECT_STREQ("1", background.attribute("Background").value());
    EXPECT_FALSE(background.attribute("BackPage"));
    // Shapes keep their IDs.
    EXPECT_NE(std::string::npos, parts.at("visio/pages/page1.xml").find("<Shape ID=\"1\""));
}

INSTANTIATE_TEST_SUITE_P(Streams,
                         BackgroundPage,
                         testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "Compressed" : "Plain"; });

using vsdfixture::Record;

constexpr std::uint32_t NoStyle = 0xffffffff;

std::vector<Record> joined(std::initializer_list<std::vector<Record>> parts)
{
    std::vector<Record> all;
    for (const auto& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

// A style without cells of its own between two others: readers that look for a style's end tag must
// not run into the next style, so the shape's line (style 2) and fill (style 0 through 1) are drawn.
TEST(StyleWithoutCells, LeavesTheNextStyleItsCells)
{
    const auto styles = joined({vsdfixture::styleSheet(0, NoStyle, {vsdfixture::fillRecord(1, 255, 0, 0)}),
                                vsdfixture::styleSheet(1, 0, {}),
                                vsdfixture::styleSheet(2, 0, {vsdfixture::lineRecord(1, 0.05, 0)})});
    const auto shape = vsdfixture::rectangleShape(1, 3, 5, 2, 1, {});
    const std::string drawing = vsdfixture::pageDrawing({1}, shape, styles);
    const auto parts = convertAndCompare(drawing, "empty-style.vsd");
    const testreader::TemporaryFolder folder;
    writeFile(folder.file("source.vsd"), drawing);
    const auto source = testreader::render(folder.file("source.vsd"));
    ASSERT_EQ(1u, source.pages.size());
    EXPECT_NE(std::string::npos, source.pages[0].find("fill: #ff0000")) << "the fixture's fill is not drawn";
    EXPECT_NE(std::string::npos, source.pages[0].find("stroke-width: 3.6000")) << "the fixture's line is not drawn";
}

// Corner rounding of the shape's own, which its line style does not give, reaches Open XML readers
// through a style of the shape's own based on that line style.
TEST(ShapeRounding, IsDrawnAsTheSourceDraws)
{
    const auto styles = joined({vsdfixture::styleSheet(
        0, NoStyle, {vsdfixture::lineRecord(1, 0.01, 0), vsdfixture::fillRecord(2, 255, 255, 255)})});
    const auto shape = vsdfixture::rectangleShape(1, 3, 5, 0, 0, {vsdfixture::lineRecord(1, 0.01, 0.2)});
    const auto parts = convertAndCompare(vsdfixture::pageDrawing({1}, shape, styles), "rounding.vsd");
    pugi::xml_document page;
    ASSERT_TRUE(page.load_string(parts.at("visio/pages/page1.xml").c_str()));
    const std::string lineStyle =
        page.select_node("//*[local-name()='Shape'][@ID='1']").node().attribute("LineStyle").value();
    EXPECT_NE("0", lineStyle);
    pugi::xml_document document;
    ASSERT_TRUE(document.load_string(parts.at("visio/document.xml").c_str()));
    const pugi::xml_node derived =
        document.select_node(("//*[local-name()='StyleSheet'][@ID='" + lineStyle + "']").c_str()).node();
    ASSERT_TRUE(derived);
    EXPECT_STREQ("0", derived.attribute("LineStyle").value());
    EXPECT_TRUE(derived.select_node("*[local-name()='Cell'][@N='Rounding'][@V='0.2']"));
}

// Geometry rows whose ids are out of list order (a connector routed again) are drawn in list order
// and numbered so.
TEST(GeometryRowsOutOfIdOrder, AreDrawnInListOrder)
{
    const auto shape = vsdfixture::rectangleShape(1, 3, 5, NoStyle, NoStyle, {}, {1, 2, 7, 3, 4});
    const auto parts = convertAndCompare(vsdfixture::pageDrawing({1}, shape, {}), "row-order.vsd");
    pugi::xml_document page;
    ASSERT_TRUE(page.load_string(parts.at("visio/pages/page1.xml").c_str()));
    std::string indexes;
    for (const pugi::xpath_node& row :
         page.select_nodes("//*[local-name()='Section'][@N='Geometry']/*[local-name()='Row']"))
        indexes += row.node().attribute("IX").value();
    EXPECT_EQ("12345", indexes);
}

// An instance of a master inside a group that is no instance of it: Open XML readers take such a
// shape's master from its group, so what it inherits (geometry, fill) is written as its own.
TEST(InstanceInAGroup, DrawsWhatItInherits)
{
    const auto styles = joined({vsdfixture::styleSheet(0, NoStyle, {vsdfixture::lineRecord(1, 0.01, 0)})});
    const auto masterShape = vsdfixture::rectangleShape(5, 1, 0.5, 0, 0, {vsdfixture::fillRecord(1, 0, 0, 255)});
    const auto shapes = joined({vsdfixture::groupShape(1, 3, 5, {2}), vsdfixture::instanceShape(2, 1, 0, 5)});
    const std::string drawing = vsdfixture::pageDrawing({1}, shapes, styles, {masterShape});
    const auto parts = convertAndCompare(drawing, "instance-in-group.vsd");
    const testreader::TemporaryFolder folder;
    writeFile(folder.file("source.vsd"), drawing);
    const auto source = testreader::render(folder.file("source.vsd"));
    ASSERT_EQ(1u, source.pages.size());
    EXPECT_NE(std::string::npos, source.pages[0].find("fill: #0000ff")) << "the fixture's instance draws no fill";
    // The shape still names its master.
    EXPECT_NE(std::string::npos, parts.at("visio/pages/page1.xml").find("<Shape ID=\"2\" Type=\"Shape\" Master=\"0\""));
}

} // namespace
