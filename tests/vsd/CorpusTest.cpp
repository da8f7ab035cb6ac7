// Every binary drawing of the corpus that libvisio draws, converted and drawn again: page by page,
// the package must draw as libvisio draws the source.
#include "reader/Fixture.h"
#include "reader/Reader.h"
#include "visio/Error.h"
#include "vsdx/vsd/VsdReader.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace {

using namespace ossiline;

struct CorpusCase
{
    const char* file;
    std::size_t pages; // pages libvisio draws of the source
    std::size_t equalPages; // of them, drawn the same from the package at least
};

// Where fewer pages are equal than drawn, each page left differs only by what libvisio's Open XML
// reader cannot be given (it reads back neither the transparency of a line or shadow colour, counts
// the characters of a run of text in UTF-8 bytes, and breaks a paragraph at a line separator):
// Visio11PlanWithDimensions (a line separator), Visio11TextFieldsWithUnits (libvisio drops a date
// field whose record ends its stream), dwg and TestVisio43688 (shadow transparency; the second also
// non-ASCII runs), tdf76829 and visio_with_embeded (non-ASCII runs), NegativeChunkLength and nova
// (transparent lines).
const CorpusCase corpusCases[] = {
    {"aspose-net__Basic.vss", 1, 1},
    {"libvisio__Visio11FormatLine.vsd", 1, 1},
    {"libvisio__Visio11PlanWithDimensions.vsd", 1, 0},
    {"libvisio__Visio11TextFieldsWithUnits.vsd", 1, 0},
    {"libvisio__Visio6PlanWithDimensions.vsd", 1, 1},
    {"libvisio__bitmaps.vsd", 1, 1},
    {"libvisio__dwg.vsd", 1, 0},
    {"libvisio__tdf154379-DrawingUnits-type.vsd", 2, 2},
    {"libvisio__tdf76829-datetime-format.vsd", 2, 1},
    {"nova__SCH_5009_V00_NUAC-VNC_OpenStack.vsd", 2, 1},
    {"poi__44501e.vsd", 2, 2},
    {"poi__NegativeChunkLength.vsd", 3, 1},
    {"poi__TestVisio43688.vsd", 2, 0},
    {"poi__v6-non-utf16le.vsd", 1, 1},
    {"poi__visio_with_embeded.vsd", 2, 1},
};

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class CorpusDrawing : public testing::TestWithParam<CorpusCase>
{
};

TEST_P(CorpusDrawing, DrawsAsTheSource)
{
    const CorpusCase& corpusCase = GetParam();
    const std::string source = testreader::corpusDir() + "/" + corpusCase.file;
    const testreader::TemporaryFolder folder;
    {
        std::ofstream(folder.file("converted.vsdx"), std::ios::binary)
            << vsdx::vsd::readVsd(readFile(source), corpusCase.file).zip();
    }
    const auto expected = testreader::render(source);
    const auto actual = testreader::render(folder.file("converted.vsdx"));
    ASSERT_TRUE(expected.isRead) << expected.message;
    ASSERT_TRUE(actual.isRead) << actual.message;
    ASSERT_EQ(corpusCase.pages, expected.pages.size());
    ASSERT_EQ(expected.pages.size(), actual.pages.size());
    std::size_t equal = 0;
    std::string firstDifference;
    for (std::size_t i = 0; i < expected.pages.size(); ++i) {
        const std::string difference = testreader::pageDifference(expected.pages[i], actual.pages[i]);
        if (difference.empty())
            ++equal;
        else if (firstDifference.empty())
            firstDifference = "page " + std::to_string(i + 1) + ": " + difference;
    }
    RecordProperty("pagesEqual", std::to_string(equal) + " of " + std::to_string(expected.pages.size()));
    std::cout << corpusCase.file << ": " << equal << " of " << expected.pages.size() << " pages equal\n";
    EXPECT_GE(equal, corpusCase.equalPages) << firstDifference;
}

INSTANTIATE_TEST_SUITE_P(Corpus,
                         CorpusDrawing,
                         testing::ValuesIn(corpusCases),
                         [](const testing::TestParamInfo<CorpusCase>& info) {
                             return testreader::testNameOf(info.param.file);
                         });

// Visio 5 drawings keep their records in another layout; the reader says so instead of guessing.
TEST(CorpusVersionFive, IsRefusedWithItsReason)
{
    const std::string file = "libvisio__Visio5PlanWithDimensions.vsd";
    try {
        vsdx::vsd::readVsd(readFile(testreader::corpusDir() + "/" + file), file);
        FAIL() << "read without complaint";
    } catch (const visio::Error& error) {
        EXPECT_STREQ("libvisio__Visio5PlanWithDimensions.vsd: Visio 5 drawings are not read; open it in Visio and "
                     "save it as .vsdx",
                     error.what());
    }
}

} // namespace
