// The rules the reader applies, each shown on a small drawing: fonts named by number, masters whose
// shapes the page's shapes inherit, background pages, pictures, fields, the 2002 namespace, prefixes
// nobody declared and the cells later Visio versions add. Every drawing is also drawn by libvisio from
// both files.
#include "ConversionCheck.h"
#include "Fixtures.h"

#include "vsdx/vdx/ForeignData.h"
#include "vsdx/vdx/VdxReader.h"

#include "reader/Fixture.h"

#include <pugixml.hpp>

#include <gtest/gtest.h>

namespace {

using namespace ossiline;

using vdxtest::BasicDrawing;
using vdxtest::ExtensionDrawing;
using vdxtest::PictureDrawing;

std::string partOf(const vsdx::PackageBuilder& package, const std::string& name)
{
    for (const auto& [entry, bytes] : package.entries()) {
        if (entry == name) {
            return bytes;
        }
    }
    return {};
}

struct Probe
{
    const char* drawing;
    const std::string* source;
    const char* part;
    const char* path; // XPath on the part
    size_t expected; // nodes it selects
};

void PrintTo(const Probe& probe, std::ostream* out)
{
    *out << probe.drawing << " " << probe.part << " " << probe.path;
}

class RulesTest : public testing::TestWithParam<Probe>
{
};

TEST_P(RulesTest, PartHoldsTheConvertedForm)
{
    const Probe& probe = GetParam();
    const vsdx::PackageBuilder package = vsdx::vdx::readVdx(*probe.source, probe.drawing);
    const std::string bytes = partOf(package, probe.part);
    pugi::xml_document document;
    ASSERT_TRUE(document.load_buffer(bytes.data(), bytes.size(), pugi::parse_default | pugi::parse_ws_pcdata))
        << probe.part;
    EXPECT_EQ(document.select_nodes(probe.path).size(), probe.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Probes,
    RulesTest,
    testing::Values(
        // A font by number becomes the font's name; the font table keeps the names.
        Probe{"basic",
              &BasicDrawing,
              "visio/pages/page1.xml",
              "//Shape[@ID='1']/Section[@N='Character']/Row[@IX='0']/Cell[@N='Font'][@V='Courier New']",
              1},
        Probe{"basic", &BasicDrawing, "visio/document.xml", "/VisioDocument/FaceNames/FaceName[@NameU='Arial']", 1},
        // Colours by index become the colour; the document keeps the colours it adds to the 24.
        Probe{"basic",
              &BasicDrawing,
              "visio/pages/page1.xml",
              "//Shape[@ID='1']/Cell[@N='FillForegnd'][@V='#0000FF']",
              1},
        Probe{"basic", &BasicDrawing, "visio/pages/page1.xml", "//Row[@IX='1']/Cell[@N='Color'][@V='#336699']", 1},
        Probe{"basic", &BasicDrawing, "visio/pages/page1.xml", "//Cell[@N='TextBkgnd'][@V='#FF0000']", 1},
        Probe{"basic", &BasicDrawing, "visio/document.xml", "/VisioDocument/Colors/ColorEntry", 1},
        // Formulas and units are kept as written.
        Probe{"basic",
              &BasicDrawing,
              "visio/pages/page1.xml",
              "//Section[@N='Field']/Row[@IX='0']/Cell[@N='Value'][@U='DATE'][@F='NOW()']",
              1},
        // A master keeps its name and its shapes; the instance keeps its reference and inherits.
        Probe{"basic", &BasicDrawing, "visio/masters/masters.xml", "/Masters/Master[@ID='2'][@NameU='Box']/Rel", 1},
        Probe{"basic", &BasicDrawing, "visio/masters/master1.xml", "/MasterContents/Shapes/Shape[@ID='5']/Text", 1},
        Probe{"basic",
              &BasicDrawing,
              "visio/pages/page1.xml",
              "/PageContents/Shapes/Shape[@ID='2'][@Master='2'][not(Text)]",
              1},
        Probe{"basic", &BasicDrawing, "visio/pages/_rels/page1.xml.rels", "//*[@Target='../masters/master1.xml']", 1},
        // Groups keep their members and every shape its ID.
        Probe{"basic",
              &BasicDrawing,
              "visio/pages/page1.xml",
              "//Shape[@ID='3'][@Type='Group']/Shapes/Shape[@ID='4']",
              1},
        // The background page and the page that names it.
        Probe{"basic", &BasicDrawing, "visio/pages/pages.xml", "/Pages/Page[@ID='0'][@BackPage='4']", 1},
        Probe{"basic", &BasicDrawing, "visio/pages/pages.xml", "/Pages/Page[@ID='4'][@Background='1']/Rel", 1},
        // A text run with a field keeps the field's text and its row.
        Probe{"basic", &BasicDrawing, "visio/pages/page1.xml", "//Shape[@ID='1']/Text/fld[@IX='0'][.='2024-01-02']", 1},
        Probe{"basic", &BasicDrawing, "visio/pages/page1.xml", "//Shape[@ID='1']/Section[@N='Field']/Row[@IX='0']", 1},
        Probe{"basic",
              &BasicDrawing,
              "docProps/app.xml",
              "//*[local-name()='TitlesOfParts']//*[.='Front' or .='Back' or .='Box']",
              3},
        // A picture becomes a media part related from its page.
        Probe{"picture",
              &PictureDrawing,
              "visio/pages/page1.xml",
              "//Shape[@ID='1']/ForeignData[@ForeignType='Bitmap']/Rel",
              1},
        Probe{"picture", &PictureDrawing, "visio/pages/_rels/page1.xml.rels", "//*[@Target='../media/image1.png']", 1},
        // Extension cells: repeats of core cells are left out, new ones join the core section.
        Probe{"extensions", &ExtensionDrawing, "visio/pages/page1.xml", "//Cell[@N='FillForegnd']", 1},
        Probe{"extensions", &ExtensionDrawing, "visio/pages/page1.xml", "//Cell[@N='Font'][@V='Arial']", 1},
        Probe{"extensions",
              &ExtensionDrawing,
              "visio/pages/page1.xml",
              "//Section[@N='Geometry']/Cell[@N='NoQuickDrag'][following-sibling::Row]",
              1}));

// Each fixture drawn by libvisio from the source and from the converted package.
class RenderingTest : public testing::TestWithParam<std::pair<const char*, const std::string*>>
{
};

TEST_P(RenderingTest, ConvertedDrawingDrawsAsTheSource)
{
    testreader::TemporaryFolder folder;
    const std::string source = folder.file("source.vdx");
    const std::string converted = folder.file("converted.vsdx");
    vdxtest::writeFile(source, *GetParam().second);
    vdxtest::convertFile(source, converted);
    EXPECT_GT(vdxtest::renderedPages(source), 0);
    EXPECT_EQ(vdxtest::renderingDifference(source, converted), "");
}

INSTANTIATE_TEST_SUITE_P(Fixtures,
                         RenderingTest,
                         testing::Values(std::pair{"basic", &BasicDrawing},
                                         std::pair{"picture", &PictureDrawing},
                                         std::pair{"extensions", &ExtensionDrawing}),
                         [](const auto& info) { return std::string(info.param.first); });

TEST(PictureTest, MediaPartHoldsTheDecodedData)
{
    const vsdx::PackageBuilder package = vsdx::vdx::readVdx(PictureDrawing, "picture");
    pugi::xml_document source;
    source.load_string(PictureDrawing.c_str());
    const std::string base64 = source.select_node("//ForeignData").node().text().get();
    const std::string media = partOf(package, "visio/media/image1.png");
    EXPECT_EQ(media, vsdx::vdx::decodeBase64(base64).value_or("(not base64)"));
    EXPECT_TRUE(media.starts_with("\x89PNG"));
}

TEST(Base64Test, DecodesAndRefuses)
{
    const std::pair<std::string, std::optional<std::string>> cases[] = {{"TWFu", "Man"},
                                                                        {"TWE=", "Ma"},
                                                                        {"TQ==", "M"},
                                                                        {"TW\nFu\r\n", "Man"},
                                                                        {"", ""},
                                                                        {"TW!u", std::nullopt},
                                                                        {"T", std::nullopt},
                                                                        {"TQ==TQ==", std::nullopt}};
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(vsdx::vdx::decodeBase64(text), expected);
    }
}

// Stencils and templates are the same format; they give a drawing package with their pages, if any.
TEST(StencilTest, StencilWithoutPagesIsADrawingWithoutPages)
{
    const std::string stencil = "<VisioDocument xmlns='http://schemas.microsoft.com/visio/2003/core'><Masters>"
                                "<Master ID='1' NameU='Box'><Shapes><Shape ID='5' Type='Shape'/></Shapes></Master>"
                                "</Masters></VisioDocument>";
    const vsdx::PackageBuilder package = vsdx::vdx::readVdx(stencil, "stencil.vsx");
    EXPECT_TRUE(package.contains("/visio/masters/master1.xml"));
    EXPECT_TRUE(package.contains("/visio/pages/pages.xml"));
    EXPECT_FALSE(package.contains("/visio/pages/page1.xml"));
}

} // namespace
