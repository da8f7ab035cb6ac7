#include "visio/Visio.h"
#include "vsdx/Engine.h"

#include "reader/Fixture.h"
#include "reader/Reader.h"
#include "AppendDrawing.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;
using ossiline::testreader::TemporaryFolder;

std::vector<std::string> corpusDrawings()
{
    std::vector<std::string> names;
    const std::string dir = ossiline::testreader::corpusDir();
    if (dir.empty()) {
        return names;
    }
    for (const auto& entry : fs::directory_iterator(dir)) {
        const std::string extension = entry.path().extension().string();
        if ((extension == ".vsdx" || extension == ".vsdm") && entry.path().filename() != "libvisio__recursion-cycle.vsdx") {
            names.push_back(entry.path().filename().string());
        }
    }
    std::sort(names.begin(), names.end());
    return names;
}

class CorpusDrawing : public testing::TestWithParam<std::string>
{
};

// Every page of a drawing copied into a new drawing by Select/Copy(1)/Paste(1) renders as its source.
TEST_P(CorpusDrawing, CopiedPagesRenderAsTheirSources)
{
    const std::string source = ossiline::testreader::corpusDir() + "/" + GetParam();
    const ossiline::testreader::Rendering expected = ossiline::testreader::render(source);
    if (!expected.isRead) {
        GTEST_SKIP() << "libvisio cannot read " << GetParam() << " itself";
    }
    TemporaryFolder folder;
    const std::string target = folder.file("joined.vsdx");
    ASSERT_TRUE(ossiline::testreader::writeZip(target, ossiline::testreader::minimalDrawing("Start")));
    ossiline::test::appendDrawing(source, target);

    const ossiline::testreader::Rendering actual = ossiline::testreader::render(target);
    ASSERT_TRUE(actual.isRead) << actual.message;
    ASSERT_EQ(actual.pages.size(), expected.pages.size() + 1);
    for (size_t page = 0; page < expected.pages.size(); ++page) {
        SCOPED_TRACE("page " + std::to_string(page + 1));
        EXPECT_EQ(ossiline::testreader::pageDifference(expected.pages[page], actual.pages[page + 1]), "");
    }
}

INSTANTIATE_TEST_SUITE_P(Corpus, CorpusDrawing, testing::ValuesIn(corpusDrawings()), [](const auto& info) {
    std::string name;
    for (char c : info.param) {
        name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    }
    return name;
});
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(CorpusDrawing);

} // namespace
