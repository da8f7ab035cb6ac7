#include "join/JoinRun.h"

#include "JoinFixture.h"
#include "core/Trap.h"
#include "files/Paths.h"

#include <QStringList>

namespace {

class ListOfPaths : public join::JoinList
{
public:
    int count() const override { return static_cast<int>(paths.size()); }
    QString text(int position) const override
    {
        if (position < 1 || position > paths.size())
            throw std::out_of_range("no item at that position");
        return paths.at(position - 1);
    }
    QStringList paths;
};

class RecordingProgress : public join::JoinProgress
{
public:
    void showProgress(double percent, const QString& text) override
    {
        shown.emplace_back(percent, text);
        if (onShow)
            onShow();
    }
    void resetProgress() override { ++resets; }
    void processEvents() override { ++yields; }
    void keepAlive() override { ++keptAlive; }
    std::vector<std::pair<double, QString>> shown;
    int resets = 0;
    int yields = 0;
    int keptAlive = 0;
    std::function<void()> onShow;
};

class JoinRunTest : public JoinFixture
{
protected:
    JoinRunTest()
    {
        for (const char* name : {"a", "b", "c", "d"})
            engine.files[std::string("in/") + name + ".vsdx"].pages = {fake::page(name, "Page-1")};
    }

    join::JoinResult run(const QStringList& paths,
                         join::OutputChoice output = {join::OutputChoice::Place::Folder, "out"})
    {
        list.paths = paths;
        core::Trap trap(prompts, QStringLiteral("in Varnetta2021/08/31.Form1.PushButton2_Click "));
        return join::runJoin(visio1(), list, output, progress, trap);
    }

    std::vector<std::string> joinedShapes(const std::string& path = "out/joined.vsdx")
    {
        std::vector<std::string> labels;
        for (const auto& page : engine.files.at(path).pages) {
            for (const auto& shape : page.shapes)
                labels.push_back(shape.label);
        }
        return labels;
    }

    ListOfPaths list;
    RecordingProgress progress;
};

TEST_F(JoinRunTest, JoinsEveryFileInListOrderAndSaysDone)
{
    const auto result = run({"in/a.vsdx", "in/b.vsdx", "in/c.vsdx", "in/d.vsdx"});
    EXPECT_TRUE(result.joinedEverything);
    EXPECT_EQ(joinedShapes(), (std::vector<std::string>{"a/Page-1/1", "b/Page-1/1", "c/Page-1/1", "d/Page-1/1"}));
    EXPECT_EQ(prompts.messages(), QStringList{QStringLiteral("Done.")});
    EXPECT_EQ(prompts.shown[0].icon, core::MessageIcon::None);
    // The bar is full while the last file is still being joined, then back to idle.
    ASSERT_EQ(progress.shown.size(), 4u);
    EXPECT_EQ(progress.shown[0], std::make_pair(25.0, QStringLiteral("Processing: a.vsdx")));
    EXPECT_EQ(progress.shown[3], std::make_pair(100.0, QStringLiteral("Processing: d.vsdx")));
    EXPECT_EQ(progress.yields, 4);
    EXPECT_EQ(progress.resets, 1);
    EXPECT_EQ(pointer.mousePointer(), core::MousePointer::Default);
}

TEST_F(JoinRunTest, OneFileGivesACopyOfIt)
{
    EXPECT_TRUE(run({"in/a.vsdx"}).joinedEverything);
    EXPECT_EQ(joinedShapes(), std::vector<std::string>{"a/Page-1/1"});
    EXPECT_EQ(prompts.messages(), QStringList{QStringLiteral("Done.")});
}

TEST_F(JoinRunTest, AnUnreadableFileIsListedAndTheRestStillJoined)
{
    const auto result = run({"in/a.vsdx", "in/missing.vsdx", "in/c.vsdx"});
    EXPECT_FALSE(result.joinedEverything);
    // AppendTarget runs for the file after the failure too.
    EXPECT_EQ(joinedShapes(), (std::vector<std::string>{"a/Page-1/1", "c/Page-1/1"}));
    EXPECT_EQ(prompts.messages(),
              QStringList{QStringLiteral("\r\n\r\nThe following files could not be read:\r\n\r\n"
                                         "\r\n\r\nin/missing.vsdx\r\nthe file does not exist")});
}

TEST_F(JoinRunTest, AnUnreadableFirstFileLetsTheNextReadableOneBecomeTheOutput)
{
    const auto result = run({"first/missing.vsdx", "in/bad.vsdx", "in/b.vsdx", "in/c.vsdx"},
                            {join::OutputChoice::Place::BesideFirstFile, {}});
    EXPECT_FALSE(result.joinedEverything);
    // The output still goes where the first listed file says.
    EXPECT_EQ(joinedShapes("first/joined.vsdx"), (std::vector<std::string>{"b/Page-1/1", "c/Page-1/1"}));
    EXPECT_EQ(engine.calls("Document.saveAs"),
              std::vector<std::string>{"Document.saveAs(first/joined.vsdx) @in/b.vsdx"});
    ASSERT_EQ(prompts.messages().size(), 1);
    EXPECT_FALSE(prompts.messages()[0].startsWith(QStringLiteral("Done.")));
    EXPECT_TRUE(
        prompts.messages()[0].contains(QStringLiteral("\r\n\r\nfirst/missing.vsdx\r\nthe file does not exist")));
    EXPECT_TRUE(prompts.messages()[0].contains(QStringLiteral("\r\n\r\nin/bad.vsdx\r\nthe file does not exist")));
}

TEST_F(JoinRunTest, AnOutputThatCannotBeWrittenEndsTheRunWithOneError)
{
    engine.unwritable = {"out/joined.vsdx"};
    const auto result = run({"in/a.vsdx", "in/b.vsdx", "in/c.vsdx"});
    EXPECT_FALSE(result.joinedEverything);
    EXPECT_TRUE(result.outputWriteFailed);
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(errorLocations(), std::vector<std::string>{"in Varnetta2021/08/31.Visio1.CreateTarget at line 6"});
    // No later file was opened, nothing was written.
    EXPECT_EQ(engine.calls("Documents.open").size(), 1u);
    EXPECT_EQ(engine.files.count("out/joined.vsdx"), 0u);
    EXPECT_EQ(progress.resets, 1);
    EXPECT_EQ(pointer.mousePointer(), core::MousePointer::Default);
}

TEST_F(JoinRunTest, AFailedAppendSaveEndsTheRun)
{
    engine.failOn("Document.save", "out/joined.vsdx");
    const auto result = run({"in/a.vsdx", "in/b.vsdx", "in/c.vsdx"});
    EXPECT_TRUE(result.outputWriteFailed);
    EXPECT_TRUE(engine.calls("Documents.open(in/c.vsdx)").empty());
}

TEST_F(JoinRunTest, TheOutputIsWrittenOnceWhenEveryFileIsIn)
{
    engine.onCall = [&](const std::string& call) {
        // Until the run ends, the file on disk is what was there before it.
        if (call.rfind("Document.save", 0) == 0) {
            EXPECT_EQ(engine.files.count("out/joined.vsdx"), 0u) << call;
        }
    };
    EXPECT_TRUE(run({"in/a.vsdx", "in/b.vsdx", "in/c.vsdx"}).joinedEverything);
    EXPECT_EQ(joinedShapes(), (std::vector<std::string>{"a/Page-1/1", "b/Page-1/1", "c/Page-1/1"}));
    ASSERT_FALSE(engine.log.empty());
    EXPECT_EQ(engine.calls("Engine.beginRun").size(), 1u);
    EXPECT_EQ(engine.calls("Engine.endRun").size(), 1u);
    // The run starts before the first file is opened and ends after the last save, before the report.
    const auto position = [&](const std::string& prefix) {
        return std::find_if(engine.log.begin(),
                            engine.log.end(),
                            [&](const std::string& entry) { return entry.rfind(prefix, 0) == 0; })
               - engine.log.begin();
    };
    EXPECT_LT(position("Engine.beginRun"), position("Documents.open"));
    EXPECT_EQ(engine.log.back(), "Engine.endRun");
    EXPECT_EQ(prompts.messages(), QStringList{QStringLiteral("Done.")});
    // The engine's calls from inside its work reach the window.
    EXPECT_GT(progress.keptAlive, 0);
}

TEST_F(JoinRunTest, AFailedFinalWriteIsOneErrorAndLeavesThePreviousOutput)
{
    engine.files["out/joined.vsdx"].pages = {fake::page("old", "Page-1")};
    engine.failOn("Engine.endRun");
    bool reportShownBeforeTheWrite = false;
    engine.onCall = [&](const std::string& call) {
        reportShownBeforeTheWrite = reportShownBeforeTheWrite || (call == "Engine.endRun" && !prompts.shown.empty());
    };
    const auto result = run({"in/a.vsdx", "in/b.vsdx", "in/missing.vsdx"});
    EXPECT_FALSE(result.joinedEverything);
    EXPECT_TRUE(result.outputWriteFailed);
    EXPECT_FALSE(reportShownBeforeTheWrite);
    EXPECT_EQ(errorLocations(), std::vector<std::string>{"in Varnetta2021/08/31.Form1.PushButton2_Click at line 6"});
    ASSERT_EQ(prompts.errorBoxes().size(), 1u);
    EXPECT_TRUE(prompts.errorBoxes()[0].text.contains(QStringLiteral("Engine.endRun failed")));
    EXPECT_EQ(joinedShapes(), std::vector<std::string>{"old/Page-1/1"});
    // The unreadable file is still reported, without "Done.".
    ASSERT_EQ(prompts.messages().size(), 2);
    EXPECT_TRUE(prompts.messages()[1].startsWith(QStringLiteral("\r\n\r\nThe following files could not be read:")));
    EXPECT_EQ(progress.resets, 1);
}

TEST_F(JoinRunTest, TheOutputListedAgainIsNotJoinedIntoItself)
{
    engine.files["out/joined.vsdx"].pages = {fake::page("old", "Page-1")};
    const auto result = run({"in/a.vsdx", "out/joined.vsdx", "out/../out/joined.vsdx", "in/b.vsdx"});
    EXPECT_FALSE(result.joinedEverything);
    EXPECT_EQ(joinedShapes(), (std::vector<std::string>{"a/Page-1/1", "b/Page-1/1"}));
    EXPECT_EQ(prompts.messages()[0].count(QStringLiteral("it is not joined into itself")), 2);
}

TEST_F(JoinRunTest, HoldsTheJoinLockWhileItRuns)
{
    bool heldDuringRun = false;
    progress.onShow = [&] { heldDuringRun = lock.held; };
    run({"in/a.vsdx"});
    EXPECT_TRUE(heldDuringRun);
    EXPECT_FALSE(lock.held);
}

TEST_F(JoinRunTest, AnItemRemovedDuringTheRunIsNotReplacedByTheOneBefore)
{
    // The user clears the list while the run yields after the first file.
    progress.onShow = [&] {
        if (progress.shown.size() == 1)
            list.paths = {QStringLiteral("in/a.vsdx")};
    };
    list.paths = {"in/a.vsdx", "in/b.vsdx", "in/c.vsdx"};
    core::Trap trap(prompts, QStringLiteral("in Varnetta2021/08/31.Form1.PushButton2_Click "));
    const auto result = join::runJoin(visio1(), list, {join::OutputChoice::Place::Folder, "out"}, progress, trap);
    EXPECT_FALSE(result.joinedEverything);
    EXPECT_EQ(joinedShapes(), std::vector<std::string>{"a/Page-1/1"});
    EXPECT_EQ(errorLocations(),
              (std::vector<std::string>{"in Varnetta2021/08/31.Form1.PushButton2_Click at line 6",
                                        "in Varnetta2021/08/31.Form1.PushButton2_Click at line 6"}));
}

TEST(OutputPathTest, FollowsTheSaveOptions)
{
    using Place = join::OutputChoice::Place;
    EXPECT_EQ(join::outputPathFor({Place::Folder, "/out"}, "/in/a.vsdx"), QStringLiteral("/out/joined.vsdx"));
    EXPECT_EQ(files::NormalizePath(join::outputPathFor({Place::Folder, "/out/"}, "/in/a.vsdx")),
              QStringLiteral("/out/joined.vsdx"));
    EXPECT_EQ(join::outputPathFor({Place::BesideFirstFile, "/out"}, "/plans/a.vsdx"),
              QStringLiteral("/plans/joined.vsdx"));
    EXPECT_EQ(join::outputPathFor({Place::BesideFirstFile, {}}, "a.vsdx"), QStringLiteral("joined.vsdx"));
    EXPECT_EQ(join::outputPathFor({Place::Unset, "/out"}, "/in/a.vsdx"), QString());
}

TEST(JoinPathsTest, SplitsAtTheLastSeparator)
{
    EXPECT_EQ(files::FileNameOfPath(QStringLiteral("/a/b/c.vsdx")), QStringLiteral("c.vsdx"));
    EXPECT_EQ(files::FileNameOfPath(QStringLiteral("c.vsdx")), QStringLiteral("c.vsdx"));
    EXPECT_EQ(files::FolderOfPath(QStringLiteral("/a/b/c.vsdx")), QStringLiteral("/a/b/"));
    EXPECT_EQ(files::FolderOfPath(QStringLiteral("c.vsdx")), QString());
}

} // namespace
