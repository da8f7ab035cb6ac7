// A run of work keeps the drawings saved in it in memory and writes each file once, when it ends.
#include "visio/Visio.h"
#include "vsdx/model/Engine.h"
#include "vsdx/package/SaveFile.h"

#include "reader/Fixture.h"
#include "reader/Reader.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using ossiline::testreader::TemporaryFolder;

std::string fileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::string> folderEntries(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// A drawing of one page written by the test, and an earlier output the run writes over.
class DocumentCacheTest : public testing::Test
{
protected:
    DocumentCacheTest()
    {
        EXPECT_TRUE(ossiline::testreader::writeZip(source, ossiline::testreader::minimalDrawing("Plan")));
        EXPECT_TRUE(ossiline::testreader::writeZip(output, ossiline::testreader::minimalDrawing("Earlier")));
        earlier = fileBytes(output);
    }

    // Opens source in a new instance, saves it as the output and quits.
    void createOutput()
    {
        auto instance = engine.createNew();
        instance->documents().open(source).saveAs(output);
        instance->quit();
    }

    // The output's page names, opened in a new instance.
    std::vector<std::string> outputPages()
    {
        auto instance = engine.createNew();
        visio::Pages& pages = instance->documents().open(output).pages();
        std::vector<std::string> names;
        for (int index = 1; index <= pages.count(); ++index) {
            names.push_back(pages.item(index).name());
        }
        instance->quit();
        return names;
    }

    // Adds a page to the output in an instance answering alerts with answer, then closes it.
    void addPage(int answer, bool save)
    {
        auto instance = engine.createNew();
        instance->setAlertResponse(answer);
        visio::Document& document = instance->documents().open(output);
        document.pages().add();
        if (save) {
            document.save();
        }
        document.close();
        instance->quit();
    }

    TemporaryFolder folder;
    const std::string source = folder.file("plan.vsdx");
    const std::string output = folder.file("joined.vsdx");
    std::string earlier;
    vsdx::Engine engine;
};

TEST_F(DocumentCacheTest, SavesReachTheFileOnceWhenTheRunEnds)
{
    int keptAlive = 0;
    engine.beginRun([&] { ++keptAlive; });
    createOutput();
    addPage(visio::AlertResponseYes, true);
    // Quitting under Yes saves as well.
    addPage(visio::AlertResponseYes, false);
    EXPECT_EQ(fileBytes(output), earlier);
    // Every instance of the run sees the drawing as last saved.
    EXPECT_EQ(outputPages(), (std::vector<std::string>{"Plan", "Page-2", "Page-3"}));
    engine.endRun();
    EXPECT_GT(keptAlive, 0);
    EXPECT_EQ(folderEntries(folder.path()), (std::vector<std::string>{"joined.vsdx", "plan.vsdx"}));
    const ossiline::testreader::Rendering written = ossiline::testreader::render(output);
    ASSERT_TRUE(written.isRead) << written.message;
    EXPECT_EQ(written.pages.size(), 3u);
    // After the run, opening reads the file.
    EXPECT_EQ(outputPages(), (std::vector<std::string>{"Plan", "Page-2", "Page-3"}));
}

TEST_F(DocumentCacheTest, DiscardedChangesLeaveTheLastSave)
{
    engine.beginRun({});
    createOutput();
    addPage(visio::AlertResponseNo, false);
    EXPECT_EQ(outputPages(), std::vector<std::string>{"Plan"});
    engine.endRun();
    const ossiline::testreader::Rendering written = ossiline::testreader::render(output);
    ASSERT_TRUE(written.isRead) << written.message;
    EXPECT_EQ(written.pages.size(), 1u);
    EXPECT_EQ(outputPages(), std::vector<std::string>{"Plan"});
}

// Changes made while the instance would have saved them, then dropped after all, take the run's only
// copy of the last save with them: the run says so and leaves the file as it was.
TEST_F(DocumentCacheTest, ALostSaveIsReportedAndTheFileKept)
{
    engine.beginRun({});
    createOutput();
    {
        auto instance = engine.createNew();
        instance->setAlertResponse(visio::AlertResponseYes);
        visio::Document& document = instance->documents().open(output);
        document.pages().add();
        instance->setAlertResponse(visio::AlertResponseNo);
        document.close();
    }
    auto instance = engine.createNew();
    EXPECT_THROW(instance->documents().open(output), visio::Error);
    try {
        engine.endRun();
        ADD_FAILURE() << "the run ended without an error";
    } catch (const visio::Error& error) {
        EXPECT_NE(std::string(error.what()).find(output), std::string::npos) << error.what();
    }
    EXPECT_EQ(fileBytes(output), earlier);
}

TEST_F(DocumentCacheTest, ADrawingHeldOpenCannotBeOpenedTwice)
{
    engine.beginRun({});
    createOutput();
    auto first = engine.createNew();
    first->documents().open(output);
    auto second = engine.createNew();
    EXPECT_THROW(second->documents().open(output), visio::Error);
    first->quit();
    EXPECT_NO_THROW(second->documents().open(output));
    second->quit();
    engine.endRun();
}

// The write waits for the end of the run, but a place that cannot take the file fails the save at once.
TEST_F(DocumentCacheTest, SavingWhereNoFileCanGoFailsAtOnce)
{
    fs::create_directory(folder.file("taken.vsdx"));
    engine.beginRun({});
    auto instance = engine.createNew();
    visio::Document& document = instance->documents().open(source);
    for (const std::string& path : {folder.file("missing/joined.vsdx"), folder.file("taken.vsdx")}) {
        SCOPED_TRACE(path);
        try {
            document.saveAs(path);
            ADD_FAILURE() << "saved";
        } catch (const visio::Error& error) {
            EXPECT_NE(std::string(error.what()).find(path), std::string::npos) << error.what();
        }
    }
    instance->quit();
    engine.endRun();
    EXPECT_EQ(folderEntries(folder.path()), (std::vector<std::string>{"joined.vsdx", "plan.vsdx", "taken.vsdx"}));
}

// A save that ends its process before renaming its file leaves a temporary file named after its
// process; the next save of that file removes it, but not one of a process still running.
TEST_F(DocumentCacheTest, ASaveRemovesWhatKilledSavesLeft)
{
    const pid_t gone = fork();
    if (gone == 0) {
        _exit(0);
    }
    ASSERT_GT(gone, 0);
    waitpid(gone, nullptr, 0);
    const std::vector<std::string> leftovers = {".joined.vsdx.ossiline-" + std::to_string(gone) + "-1.tmp",
                                                ".joined.vsdx.ossiline-" + std::to_string(getppid()) + "-1.tmp",
                                                ".joined.vsdx.ossiline-x.tmp",
                                                ".other.vsdx.ossiline-" + std::to_string(gone) + "-1.tmp"};
    for (const std::string& name : leftovers) {
        std::ofstream(folder.file(name)) << "partial";
    }
    vsdx::SaveFile file(output);
    file.write("new");
    file.commit();
    EXPECT_EQ(fileBytes(output), "new");
    EXPECT_EQ(folderEntries(folder.path()),
              (std::vector<std::string>{leftovers[1], leftovers[2], leftovers[3], "joined.vsdx", "plan.vsdx"}));
}

} // namespace
