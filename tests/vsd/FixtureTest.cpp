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

} // namespace
