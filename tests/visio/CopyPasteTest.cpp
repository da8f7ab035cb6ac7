#include "visio/Visio.h"
#include "vsdx/Engine.h"

#include "reader/Fixture.h"
#include "reader/Reader.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <map>

namespace {

namespace fs = std::filesystem;
using ossiline::testreader::TemporaryFolder;

void copyPage(visio::Application& source, visio::Page& from, visio::Page& to)
{
    visio::Window& window = source.activeWindow();
    window.setPage(from);
    for (int k = 1; k <= from.shapes().count(); ++k) {
        window.select(from.shapes().item(k), visio::visSelect);
    }
    window.selection().copy(visio::visCopyPasteNoTranslate);
    to.paste(visio::visCopyPasteNoTranslate);
    window.deselectAll();
}

std::string uniqueName(visio::Pages& pages, std::string candidate)
{
    for (bool again = true; again;) {
        again = false;
        for (int k = 1; k <= pages.count(); ++k) {
            if (pages.item(k).name() == candidate) {
                candidate += "+";
                again = true;
            }
        }
    }
    return candidate;
}

// Copies every page of source into target through the object model the join drives: background
// pages first, then foreground pages linked to the copies of their own backgrounds.
void appendDrawing(const std::string& source, const std::string& target)
{
    vsdx::Engine engine;
    auto from = engine.createNew();
    auto to = engine.createNew();
    from->setAlertResponse(visio::AlertResponseNo);
    to->setAlertResponse(visio::AlertResponseYes);
    visio::Pages& sourcePages = from->documents().open(source).pages();
    visio::Document& targetDocument = to->documents().open(target);
    visio::Pages& targetPages = targetDocument.pages();
    std::map<std::string, std::string> names;
    for (int pass : {-1, 0}) {
        for (int k = 1; k <= sourcePages.count(); ++k) {
            visio::Page& page = sourcePages.item(k);
            if (page.background() != pass) {
                continue;
            }
            visio::Page& copy = targetPages.add();
            copy.setName(names[page.name()] = uniqueName(targetPages, page.name()));
            copy.setBackground(pass);
            for (int layer = 1; layer <= page.layers().count(); ++layer) {
                page.layers().item(layer).cellsC(visio::visLayerLock).setFormulaU("0");
            }
            copyPage(*from, page, copy);
            if (!page.backPage().empty()) {
                copy.setBackPage(names.at(page.backPage()));
            }
        }
    }
    targetDocument.save();
    engine.emptyClipboard();
    to->quit();
    from->activeDocument().close();
    from->quit();
}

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
    appendDrawing(source, target);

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
