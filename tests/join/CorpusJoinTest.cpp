// Joins every drawing of the corpus in one run through the join and the built-in engine, in list
// order and in reverse, and checks the joined drawing page by page against its sources.
#include "join/JoinLock.h"
#include "join/JoinRun.h"
#include "join/Visio1.h"

#include "JoinedDrawing.h"
#include "SourceHashes.h"
#include "core/MousePointer.h"
#include "core/Trap.h"
#include "reader/DrawingCheck.h"
#include "reader/Fixture.h"
#include "reader/Reader.h"
#include "support/ScriptedPrompts.h"
#include "visio/Visio.h"
#include "vsdx/model/Engine.h"

#include <QDir>
#include <QStringList>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace {

// Pages of the corpus's binary drawings that the join draws as libvisio draws the files themselves,
// at least; the binary reader's work raises it to all of them.
constexpr size_t BinaryPagesDrawnAsTheSource = 13;

class Paths : public join::JoinList
{
public:
    int count() const override { return static_cast<int>(paths.size()); }
    QString text(int position) const override { return paths.at(position - 1); }
    QStringList paths;
};

class Quiet : public join::JoinProgress, public core::PointerHost, public join::JoinLock
{
public:
    void showProgress(double, const QString&) override { }
    void resetProgress() override { }
    void processEvents() override { }
    void setMousePointer(core::MousePointer) override { }
    core::MousePointer mousePointer() const override { return core::MousePointer::Default; }
    bool isHeldElsewhere() override { return false; }
    bool acquire() override { return true; }
    void release() override { }
};

// Every drawing of the corpus, of every format, the unreadable ones included (Visio 5 drawings and a
// damaged package are reported, not joined).
QStringList corpusDrawings()
{
    QStringList paths;
    const QDir folder(QString::fromStdString(ossiline::testreader::corpusDir()));
    for (const QString& name : folder.entryList(QDir::Files, QDir::Name)) {
        if (name.contains(QStringLiteral(".vs")) || name.contains(QStringLiteral(".vd")))
            paths << folder.filePath(name);
    }
    return paths;
}

bool isPackage(const std::string& path)
{
    const std::string extension = std::filesystem::path(path).extension().string();
    return extension.size() == 5 && (extension.back() == 'x' || extension.back() == 'm');
}

bool isBinary(const std::string& path)
{
    const std::string extension = std::filesystem::path(path).extension().string();
    return extension == ".vsd" || extension == ".vss" || extension == ".vst";
}

// A drawing of an older format as the engine reads it, saved as a package to converted: its page
// list is the one the join works from. Its pages are still compared with libvisio's drawing of the
// file itself.
void saveAsPackage(const std::string& source, const std::string& converted)
{
    vsdx::Engine engine;
    auto app = engine.createNew();
    app->documents().open(source).saveAs(converted);
    app->quit();
}

class CorpusJoin : public testing::TestWithParam<bool>
{
};

// Every page of the joined drawing renders as its source page does. libvisio paints all theme colours
// of a drawing with one theme part, the one related last, so each source is rendered with the theme
// the joined drawing is painted with; which theme each page really binds to is checked component by
// component. The first file's pages stay as they were, and the joined drawing follows the structural
// rules even where sources break them.
TEST_P(CorpusJoin, EveryPageRendersAsItsSource)
{
    QStringList files = corpusDrawings();
    if (files.isEmpty())
        GTEST_SKIP() << "no corpus";
    if (GetParam())
        std::reverse(files.begin(), files.end());
    ossiline::testreader::TemporaryFolder folder;
    vsdx::Engine engine;
    testsupport::ScriptedPrompts prompts;
    Quiet quiet;
    join::Visio1 visio1({engine, prompts, quiet, quiet});
    Paths list;
    list.paths = files;
    const joincheck::SourceHashes sources(files);
    core::Trap trap(prompts, QStringLiteral("in Varnetta2021/08/31.Form1.PushButton2_Click "));
    const join::JoinResult result = join::runJoin(
        visio1, list, {join::OutputChoice::Place::Folder, QString::fromStdString(folder.path())}, quiet, trap);
    ASSERT_TRUE(prompts.errorBoxes().empty()) << prompts.errorBoxes().front().text.toStdString();
    EXPECT_TRUE(sources.unchanged());
    const std::string joined = folder.file(join::JoinedFileName);

    // The files listed as unreadable come before those listed as repaired.
    const QString unreadable = result.report.section(QStringLiteral("The following files were repaired"), 0, 0);
    std::vector<std::string> readable;
    for (const QString& file : files) {
        if (!unreadable.contains(QStringLiteral("\r\n\r\n") + file + QStringLiteral("\r\n")))
            readable.push_back(file.toStdString());
    }
    ASSERT_GT(readable.size(), 30u) << result.report.toStdString();
    EXPECT_EQ(ossiline::testreader::structuralFaults(joined), std::vector<std::string>{});

    const std::string painted = ossiline::testreader::paintedTheme(joined);
    const std::string firstTheme = ossiline::testreader::paintedTheme(readable.front());
    if (!firstTheme.empty()) {
        EXPECT_EQ(painted, firstTheme) << "the first file's pages are painted with another theme";
    }
    const auto joinedPages = joincheck::renderedPages(joined);
    // Sources as packages: the Open XML ones as they are, the older formats as the engine reads them.
    std::vector<std::string> packages;
    std::map<std::string, std::string> original; // package -> the file listed
    std::map<std::string, std::map<std::string, std::string>> sourcePages;
    for (size_t index = 0; index < readable.size(); ++index) {
        std::string package = readable[index];
        if (isPackage(readable[index])) {
            const std::string themed = folder.file("source" + std::to_string(index) + ".vsdx");
            ASSERT_TRUE(ossiline::testreader::writeWithTheme(readable[index], painted, themed));
            sourcePages[package] = joincheck::renderedPages(themed);
        } else {
            // No theme in the older formats: libvisio draws the file itself.
            package = folder.file("converted" + std::to_string(index) + ".vsdx");
            ASSERT_NO_THROW(saveAsPackage(readable[index], package)) << readable[index];
            sourcePages[package] = joincheck::renderedPages(readable[index]);
        }
        original[package] = readable[index];
        packages.push_back(package);
    }
    size_t right = 0;
    size_t binaryPages = 0;
    size_t binaryRight = 0;
    const auto expected = joincheck::expectedJoin(packages);
    for (const auto& page : expected) {
        const std::string& source = original[page.sourceFile];
        SCOPED_TRACE(page.page.name + " from " + page.sourceName + " of " + source);
        const auto have = joinedPages.find(page.page.name);
        const auto want = sourcePages[page.sourceFile].find(page.sourceName);
        ASSERT_NE(have, joinedPages.end());
        ASSERT_NE(want, sourcePages[page.sourceFile].end());
        const std::string difference = ossiline::testreader::pageDifference(want->second, have->second);
        right += difference.empty() ? 1 : 0;
        if (isBinary(source)) {
            // The binary reader does not yet draw every page as libvisio draws the file: counted
            // below against the figure it has reached.
            ++binaryPages;
            binaryRight += difference.empty() ? 1 : 0;
        } else {
            EXPECT_EQ(difference, "");
        }
        if (isPackage(source)) {
            EXPECT_EQ(
                ossiline::testreader::themeBindingDifference(source, page.sourceName, joined, page.page.name), "");
        }
    }
    EXPECT_GE(binaryRight, BinaryPagesDrawnAsTheSource) << binaryRight << " of " << binaryPages;
    // The first file's pages render as the first file itself does, theme and all.
    if (!firstTheme.empty()) {
        const auto first = joincheck::renderedPages(readable.front());
        for (const auto& [name, svg] : first) {
            SCOPED_TRACE("first file's page " + name);
            ASSERT_TRUE(joinedPages.count(name));
            if (!isBinary(readable.front())) {
                EXPECT_EQ(ossiline::testreader::pageDifference(svg, joinedPages.at(name)), "");
            }
        }
    }
    std::cout << result.report.section(QStringLiteral("The following files were repaired"), 1).toStdString()
              << std::endl;
    std::cout << "[ figures  ] " << right << " of " << expected.size() << " pages render as their sources ("
              << readable.size() << " of " << files.size() << " files joined; of binary drawings' pages " << binaryRight
              << " of " << binaryPages << ")" << std::endl;
}

INSTANTIATE_TEST_SUITE_P(Orders, CorpusJoin, testing::Values(false, true), [](const auto& info) {
    return info.param ? std::string("Reverse") : std::string("ListOrder");
});

} // namespace
