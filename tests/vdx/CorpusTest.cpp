// Every Visio XML drawing of the corpus, converted: each page draws as libvisio draws the source,
// the package follows the structural rules, and shapes, master references, connections and layers
// arrive in the same numbers.
#include "ConversionCheck.h"

#include "vsdx/vdx/VdxReader.h"

#include "reader/DrawingCheck.h"
#include "reader/Fixture.h"

#include <pugixml.hpp>

#include <gtest/gtest.h>

namespace {

using namespace ossiline;

// Four totals over all pages, taken once from the source and once from the package; operator==
// lets EXPECT_EQ compare them.
struct Counts
{
    size_t shapes = 0;
    size_t masterReferences = 0;
    size_t connects = 0;
    size_t layers = 0;

    bool operator==(const Counts&) const = default;
};

// GoogleTest finds PrintTo by argument-dependent lookup and uses it to print both Counts when they
// differ.
void PrintTo(const Counts& counts, std::ostream* out)
{
    *out << counts.shapes << " shapes, " << counts.masterReferences << " master references, " << counts.connects
         << " connects, " << counts.layers << " layers";
}

size_t count(const pugi::xml_document& document, const char* path)
{
    return document.select_nodes(path).size();
}

// Counted by local name: Visio XML files bind their namespace in more than one way.
Counts sourceCounts(const std::string& bytes)
{
    pugi::xml_document document;
    // Parse failure is not checked; the document then stays empty and every count is 0.
    document.load_buffer(bytes.data(), bytes.size(), pugi::parse_default);
    const std::string pages = "/*[local-name()='VisioDocument']/*[local-name()='Pages']/*[local-name()='Page']";
    Counts counts;
    // // descends into groups, so nested shapes count here just as //Shape counts them in the
    // package.
    counts.shapes = count(document, (pages + "//*[local-name()='Shape']").c_str());
    counts.masterReferences = count(document, (pages + "//*[local-name()='Shape'][@Master]").c_str());
    counts.connects = count(document, (pages + "/*[local-name()='Connects']/*[local-name()='Connect']").c_str());
    // The source keeps layers as Layer elements of the PageSheet, while the package keeps them as
    // rows of the PageSheet's Layer section in pages.xml.
    counts.layers = count(document, (pages + "/*[local-name()='PageSheet']/*[local-name()='Layer']").c_str());
    return counts;
}

Counts packageCounts(const vsdx::PackageBuilder& package)
{
    Counts counts;
    for (const auto& [name, bytes] : package.entries()) {
        pugi::xml_document document;
        document.load_buffer(bytes.data(), bytes.size(), pugi::parse_default);
        // pages.xml is tested first because its name also starts with visio/pages/page. Parts
        // under visio/pages/_rels match neither branch.
        if (name == "visio/pages/pages.xml") {
            counts.layers += count(document, "/Pages/Page/PageSheet/Section[@N='Layer']/Row");
        } else if (name.starts_with("visio/pages/page")) {
            counts.shapes += count(document, "//Shape");
            counts.masterReferences += count(document, "//Shape[@Master]");
            counts.connects += count(document, "/PageContents/Connects/Connect");
        }
    }
    return counts;
}

class CorpusTest : public testing::TestWithParam<std::string>
{
};

TEST_P(CorpusTest, ConvertedDrawingDrawsAsTheSource)
{
    const std::string source = testreader::corpusDir() + "/" + GetParam();
    const std::string bytes = vdxtest::readFile(source);
    // Only the bare file name from GetParam(), not the full path, is passed to readVdx.
    const vsdx::PackageBuilder package = vsdx::vdx::readVdx(bytes, GetParam());
    testreader::TemporaryFolder folder;
    const std::string converted = folder.file("converted.vsdx");
    vdxtest::writeFile(converted, package.zip());

    EXPECT_EQ(vdxtest::renderingDifference(source, converted), "");
    EXPECT_EQ(testreader::structuralFaults(converted), std::vector<std::string>());
    // Both counts come from memory, the package object and the source bytes, so neither depends on
    // the zip written above.
    EXPECT_EQ(packageCounts(package), sourceCounts(bytes));
}

INSTANTIATE_TEST_SUITE_P(VisioXmlDrawings,
                         CorpusTest,
                         testing::ValuesIn(testreader::corpusFiles({".vdx", ".vsx", ".vtx"})),
                         [](const testing::TestParamInfo<std::string>& info) {
                             return testreader::testNameOf(info.param);
                         });

} // namespace
