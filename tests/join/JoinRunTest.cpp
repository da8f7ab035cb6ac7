#include "join/JoinRun.h"

#include "JoinFixture.h"
#include "files/Paths.h"
#include "files/Paths.h"
#include "core/Trap.h"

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
    std::vector<std::pair<double, QString>> shown;
    int resets = 0;
    int yields = 0;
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

// What the engine repaired on opening a file is said once per file after the files that could not be
// read; the file counts as joined, so a run with repairs alone still says "Done.". The output, opened
// again for every append, is not listed.
TEST_F(JoinRunTest, RepairedFilesAreListedOnceAndStillCountAsJoined)
{
    engine.files["in/a.vsdx"].repairs = {"page \"P\" names no contents; it is kept as an empty page"};
    engine.files["in/c.vsdx"].repairs = {"first repair", "second repair"};
    engine.files["out/joined.vsdx"].repairs = {"never listed"};
    const auto result = run({"in/a.vsdx", "in/b.vsdx", "in/c.vsdx"});
    EXPECT_TRUE(result.joinedEverything);
    EXPECT_EQ(joinedShapes(), (std::vector<std::string>{"a/Page-1/1", "b/Page-1/1", "c/Page-1/1"}));
    EXPECT_EQ(prompts.messages(),
              QStringList{QStringLiteral("Done.\r\n\r\nThe following files were repaired as they were joined:\r\n\r\n"
                                         "\r\n\r\nin/a.vsdx\r\npage \"P\" names no contents; it is kept as an empty page"
                                         "\r\n\r\nin/c.vsdx\r\nfirst repair\r\nsecond repair")});

    const auto withUnreadable = run({"in/a.vsdx", "in/missing.vsdx"});
    EXPECT_FALSE(withUnreadable.joinedEverything);
    EXPECT_EQ(prompts.messages().back(),
              QStringLiteral("\r\n\r\nThe following files could not be read:\r\n\r\n"
                             "\r\n\r\nin/missing.vsdx\r\nthe file does not exist"
                             "\r\n\r\nThe following files were repaired as they were joined:\r\n\r\n"
                             "\r\n\r\nin/a.vsdx\r\npage \"P\" names no contents; it is kept as an empty page"));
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

TEST_F(JoinRunTest, AnOutputThatCannotBeWrittenEndsTheRunWithOneErrorAndSaysWhatIsMissing)
{
    engine.unwritable = {"out/joined.vsdx"};
    const auto result = run({"in/a.vsdx", "in/b.vsdx", "in/c.vsdx"});
    EXPECT_FALSE(result.joinedEverything);
    EXPECT_TRUE(result.outputWriteFailed);
    ASSERT_EQ(prompts.shown.size(), 2u);
    EXPECT_EQ(errorLocations(), std::vector<std::string>{"in Varnetta2021/08/31.Visio1.CreateTarget at line 6"});
    // The report lists every file the output lacks, and no "Done.".
    for (const char* missing : {"in/a.vsdx", "in/b.vsdx", "in/c.vsdx"})
        EXPECT_TRUE(result.report.contains(QString::fromLatin1(missing) + QStringLiteral("\r\nNot joined: the joined drawing could not be written")))
            << result.report.toStdString();
    EXPECT_FALSE(result.report.startsWith(QStringLiteral("Done.")));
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
