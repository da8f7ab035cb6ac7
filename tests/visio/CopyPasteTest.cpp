#include "visio/Visio.h"
#include "vsdx/model/Engine.h"

#include "AppendDrawing.h"
#include "reader/Fixture.h"
#include "reader/Reader.h"

#include <gtest/gtest.h>

namespace {

using ossiline::testreader::TemporaryFolder;

class CorpusDrawing : public testing::TestWithParam<std::string>
{
};

// Every page of a drawing copied into a new drawing by Select/Copy(1)/Paste(1) renders as its source.
TEST_P(CorpusDrawing, CopiedPagesRenderAsTheirSources)
{
    const std::string source = ossiline::testreader::corpusDir() + "/" + GetParam();
    const ossiline::testreader::Rendering expected = ossiline::testreader::render(source);
    // Every drawing of the list is one libvisio reads; one it cannot read is a damaged corpus.
    ASSERT_TRUE(expected.isRead) << "libvisio cannot read " << GetParam() << ": " << expected.message;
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

INSTANTIATE_TEST_SUITE_P(Corpus,
                         CorpusDrawing,
                         testing::ValuesIn(ossiline::testreader::corpusFiles({".vsdx", ".vsdm"})),
                         [](const auto& info) { return ossiline::testreader::testNameOf(info.param); });

} // namespace
