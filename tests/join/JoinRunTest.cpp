/*
 * Drives join::runJoin against the fixture's fake engine and checks what each run leaves behind:
 * the joined drawing's shape labels, the report and error boxes shown through prompts, the
 * per-file outcomes, the progress calls and the order of engine calls. Each test fills or breaks
 * the engine first, then calls run(), which loads the paths into a ListOfPaths and passes it, a
 * RecordingProgress and a Trap to runJoin. The fixture seeds four readable one-page files, a to d;
 * paths it was not given report "the file does not exist". A parameterised suite pins the report's
 * last line for each output state, and two plain tests cover output paths and path splitting.
 */
#include "join/JoinRun.h"

#include "JoinFixture.h"
#include "files/Paths.h"
#include "core/Trap.h"
#include "files/Paths.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

namespace {

// The report's last line for a joined drawing written to path.
QString writtenTo(const QString& path)
{
    // Uses the absolute path with native separators, so the expected text matches on any platform
    // and working directory; out/joined.vsdx becomes the full path under the current directory.
    return QStringLiteral("The joined drawing was written to ")
           + QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
}

// The expected last line when the default Folder choice writes out/joined.vsdx.
const QString Written = writtenTo(QStringLiteral("out/joined.vsdx"));
// The expected last line when the run writes no output at all.
const QString NoneWritten = QStringLiteral("No joined drawing was written.");

// A JoinList backed by a QStringList, with positions counted from 1; tests may replace paths
// during a run to act as a user editing the list.
class ListOfPaths : public join::JoinList
{
public:
    int count() const override { return static_cast<int>(paths.size()); }
    QString text(int position) const override
    {
        // Position 1 maps to paths[0]. Position 0, or anything past the count, throws rather than
        // returning a neighbouring item, so a list shortened during a run makes reading the lost
        // positions fail.
        if (position < 1 || position > paths.size())
            throw std::out_of_range("no item at that position");
        return paths.at(position - 1);
    }
    QStringList paths;
};

// Records every progress call so tests can count them, and through onShow lets a test act at the
// moment a file's progress is shown, while the run is still going.
class RecordingProgress : public join::JoinProgress
{
public:
    void showProgress(double percent, const QString& text) override
    {
        // Recorded before onShow runs, so inside the hook shown.size() is the number of the file
        // now being processed.
        shown.emplace_back(percent, text);
        if (onShow)
            onShow();
    }
    void resetProgress() override { ++resets; }
    void processEvents() override { ++yields; }
    // Counted apart from processEvents: TheOutputIsWrittenOnceWhenEveryFileIsIn expects calls here
    // that come from inside the engine's work.
    void keepAlive() override { ++keptAlive; }
    std::vector<std::pair<double, QString>> shown;
    int resets = 0;
    int yields = 0;
    int keptAlive = 0;
    // Empty by default, in which case showProgress only records.
    std::function<void()> onShow;
};

class JoinRunTest : public JoinFixture
{
protected:
    // Seeds in/a.vsdx to in/d.vsdx, each with one page Page-1 whose single shape carries a label
    // such as a/Page-1/1, as the joinedShapes expectations show.
    JoinRunTest()
    {
        for (const char* name : {"a", "b", "c", "d"})
            engine.files[std::string("in/") + name + ".vsdx"].pages = {fake::page(name, "Page-1")};
    }

    // Defaults to the folder out, so the output is out/joined.vsdx. The same list, progress and
    // prompts are reused, so a second run in one test adds its messages after the first run's.
    join::JoinResult run(const QStringList& paths,
                         join::OutputChoice output = {join::OutputChoice::Place::Folder, "out"})
    {
        list.paths = paths;
        // The trap reports errors under the button handler's location prefix; errorLocations()
        // shows that prefix with a line number appended.
        core::Trap trap(prompts, QStringLiteral("in Varnetta2021/08/31.Form1.PushButton2_Click "));
        return join::runJoin(visio1(), list, output, progress, trap);
    }

    // Flattens the shape labels of every page of the engine's copy of path, in page order. at()
    // throws when no such file exists, which fails the test.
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
    // With four files each file is 25 percent: the bar shows 25, 50, 75 and 100, with one
    // processEvents yield per file and a single reset at the end.
    const auto result = run({"in/a.vsdx", "in/b.vsdx", "in/c.vsdx", "in/d.vsdx"});
    EXPECT_TRUE(result.joinedEverything);
    EXPECT_EQ(joinedShapes(), (std::vector<std::string>{"a/Page-1/1", "b/Page-1/1", "c/Page-1/1", "d/Page-1/1"}));
    EXPECT_EQ(prompts.messages(), QStringList{QStringLiteral("Done.\r\n\r\n") + Written});
    EXPECT_EQ(prompts.shown[0].icon, core::MessageIcon::None);
    // The bar is full while the last file is still being joined, then back to idle.
    ASSERT_EQ(progress.shown.size(), 4u);
    // File 1 of 4 gives 25.0, and the text names the file without its folder.
    EXPECT_EQ(progress.shown[0], std::make_pair(25.0, QStringLiteral("Processing: a.vsdx")));
    EXPECT_EQ(progress.shown[3], std::make_pair(100.0, QStringLiteral("Processing: d.vsdx")));
    EXPECT_EQ(progress.yields, 4);
    EXPECT_EQ(progress.resets, 1);
    // Whatever pointer the run used, it ends in its default state.
    EXPECT_EQ(pointer.mousePointer(), core::MousePointer::Default);
}

TEST_F(JoinRunTest, OneFileGivesACopyOfIt)
{
    // With one file the output holds just that file's pages, and the report is the same plain
    // "Done.".
    EXPECT_TRUE(run({"in/a.vsdx"}).joinedEverything);
    EXPECT_EQ(joinedShapes(), std::vector<std::string>{"a/Page-1/1"});
    EXPECT_EQ(prompts.messages(), QStringList{QStringLiteral("Done.\r\n\r\n") + Written});
}

TEST_F(JoinRunTest, AnUnreadableFileIsListedAndTheRestStillJoined)
{
    // The missing file sits between two readable ones; joinedEverything is false, yet the output
    // still holds a and c.
    const auto result = run({"in/a.vsdx", "in/missing.vsdx", "in/c.vsdx"});
    EXPECT_FALSE(result.joinedEverything);
    // AppendTarget runs for the file after the failure too.
    EXPECT_EQ(joinedShapes(), (std::vector<std::string>{"a/Page-1/1", "c/Page-1/1"}));
    // With a failure and no repairs, the report opens straight with the unreadable section and has
    // no "Done.". Each entry is the path, a CRLF, then the reason.
    EXPECT_EQ(prompts.messages(),
              QStringList{QStringLiteral("\r\n\r\nThe following files could not be read:\r\n\r\n"
                                         "\r\n\r\nin/missing.vsdx\r\nthe file does not exist\r\n\r\n")
                          + Written});
}

// What the engine repaired on opening a file is said once per file after the files that could not be
// read; the file counts as joined, so a run with repairs alone still says "Done.". The output, opened
// again for every append, is not listed.
TEST_F(JoinRunTest, RepairedFilesAreListedOnceAndStillCountAsJoined)
{
    // out/joined.vsdx is also given repairs; the expected report leaves them out, which shows that
    // reopening the output is not listed.
    engine.files["in/a.vsdx"].repairs = {"page \"P\" names no contents; it is kept as an empty page"};
    engine.files["in/c.vsdx"].repairs = {"first repair", "second repair"};
    engine.files["out/joined.vsdx"].repairs = {"never listed"};
    const auto result = run({"in/a.vsdx", "in/b.vsdx", "in/c.vsdx"});
    EXPECT_TRUE(result.joinedEverything);
    EXPECT_EQ(joinedShapes(), (std::vector<std::string>{"a/Page-1/1", "b/Page-1/1", "c/Page-1/1"}));
    // Each repaired file gets one block, its path followed by one repair per line, in list order;
    // b had no repairs and is absent.
    EXPECT_EQ(prompts.messages(),
              QStringList{QStringLiteral("Done.\r\n\r\nThe following files were repaired as they were joined:\r\n\r\n"
                                         "\r\n\r\nin/a.vsdx\r\npage \"P\" names no contents; it is kept as an empty page"
                                         "\r\n\r\nin/c.vsdx\r\nfirst repair\r\nsecond repair\r\n\r\n")
                          + Written});

    // A second run in the same test. Its report is the last message, and the unreadable section
    // comes before the repairs section.
    const auto withUnreadable = run({"in/a.vsdx", "in/missing.vsdx"});
    EXPECT_FALSE(withUnreadable.joinedEverything);
    EXPECT_EQ(prompts.messages().back(),
              QStringLiteral("\r\n\r\nThe following files could not be read:\r\n\r\n"
                             "\r\n\r\nin/missing.vsdx\r\nthe file does not exist"
                             "\r\n\r\nThe following files were repaired as they were joined:\r\n\r\n"
                             "\r\n\r\nin/a.vsdx\r\npage \"P\" names no contents; it is kept as an empty page\r\n\r\n")
                  + Written);
}

TEST_F(JoinRunTest, AnUnreadableFirstFileLetsTheNextReadableOneBecomeTheOutput)
{
    // BesideFirstFile with no folder puts the output beside the first listed path, in first/, even
    // though that file cannot be read.
    const auto result = run({"first/missing.vsdx", "in/bad.vsdx", "in/b.vsdx", "in/c.vsdx"},
                            {join::OutputChoice::Place::BesideFirstFile, {}});
    EXPECT_FALSE(result.joinedEverything);
    // The output still goes where the first listed file says.
    EXPECT_EQ(joinedShapes("first/joined.vsdx"), (std::vector<std::string>{"b/Page-1/1", "c/Page-1/1"}));
    // saveAs is called once, on b, the first readable file, which becomes the output; in/bad.vsdx
    // is also absent from the engine, so it is skipped like the first.
    EXPECT_EQ(engine.calls("Document.saveAs"),
              std::vector<std::string>{"Document.saveAs(first/joined.vsdx) @in/b.vsdx"});
    ASSERT_EQ(prompts.messages().size(), 1);
    EXPECT_FALSE(prompts.messages()[0].startsWith(QStringLiteral("Done.")));
    EXPECT_TRUE(
        prompts.messages()[0].contains(QStringLiteral("\r\n\r\nfirst/missing.vsdx\r\nthe file does not exist")));
    EXPECT_TRUE(prompts.messages()[0].contains(QStringLiteral("\r\n\r\nin/bad.vsdx\r\nthe file does not exist")));
    // Although the first file could not be read, a joined drawing was written.
    EXPECT_TRUE(
        prompts.messages()[0].endsWith(QStringLiteral("\r\n\r\n") + writtenTo(QStringLiteral("first/joined.vsdx"))));
}

TEST_F(JoinRunTest, AnOutputThatCannotBeWrittenEndsTheRunWithOneErrorAndSaysWhatIsMissing)
{
    // Marking the output path unwritable makes the first save of the output fail.
    engine.unwritable = {"out/joined.vsdx"};
    const auto result = run({"in/a.vsdx", "in/b.vsdx", "in/c.vsdx"});
    EXPECT_FALSE(result.joinedEverything);
    EXPECT_TRUE(result.outputWriteFailed);
    // The error box, then the report: every file the output lacks, no "Done.", and that nothing was
    // written.
    ASSERT_EQ(prompts.shown.size(), 2u);
    // The single error carries the CreateTarget location, not the button handler's prefix given to
    // the trap.
    EXPECT_EQ(errorLocations(), std::vector<std::string>{"in Varnetta2021/08/31.Visio1.CreateTarget at line 6"});
    // Even a, which was opened, is listed as not joined, because no output exists to hold it.
    for (const char* missing : {"in/a.vsdx", "in/b.vsdx", "in/c.vsdx"})
        EXPECT_TRUE(result.report.contains(QString::fromLatin1(missing) + QStringLiteral("\r\nNot joined: the joined drawing could not be written")))
            << result.report.toStdString();
    EXPECT_FALSE(result.report.startsWith(QStringLiteral("Done.")));
    EXPECT_TRUE(prompts.shown[1].text.endsWith(NoneWritten)) << prompts.shown[1].text.toStdString();
    // No later file was opened, nothing was written.
    EXPECT_EQ(engine.calls("Documents.open").size(), 1u);
    EXPECT_EQ(engine.files.count("out/joined.vsdx"), 0u);
    EXPECT_EQ(progress.resets, 1);
    EXPECT_EQ(pointer.mousePointer(), core::MousePointer::Default);
}

TEST_F(JoinRunTest, AFailedAppendSaveEndsTheRun)
{
    // a becomes the output through saveAs, so the failing save is the one that appends b.
    engine.failOn("Document.save", "out/joined.vsdx");
    const auto result = run({"in/a.vsdx", "in/b.vsdx", "in/c.vsdx"});
    EXPECT_TRUE(result.outputWriteFailed);
    EXPECT_TRUE(engine.calls("Documents.open(in/c.vsdx)").empty());
    using Status = join::FileOutcome::Status;
    ASSERT_EQ(result.files.size(), 3u);
    // a counts as joined because it went in before the failure. b gets the save reason, and c,
    // never opened, gets a reason saying the run stopped.
    EXPECT_EQ(result.files[0].status, Status::Joined);
    EXPECT_EQ(result.files[1].status, Status::NotJoined);
    EXPECT_EQ(result.files[1].reason, QStringLiteral("the joined drawing could not be saved"));
    EXPECT_EQ(result.files[2].path, QStringLiteral("in/c.vsdx"));
    EXPECT_EQ(result.files[2].status, Status::NotJoined);
    EXPECT_TRUE(result.files[2].reason.startsWith(QStringLiteral("the run stopped before it")));
}

// One case of the report-ending suite: the list, a setup applied to the engine before the run, the
// expected OutputState and the expected last line.
struct ReportEnding
{
    // Becomes the suffix of the instantiated test's name.
    const char* name;
    QStringList files;
    std::function<void(fake::Engine&)> arrange;
    join::OutputState state;
    QString lastLine;
};

class JoinRunReportEndingTest : public JoinRunTest, public testing::WithParamInterface<ReportEnding>
{
};

// Whatever happened, the report ends by saying where the joined drawing is, on a line of its own.
TEST_P(JoinRunReportEndingTest, SaysWhereTheJoinedDrawingWent)
{
    // arrange runs before run(), so the engine fault is in place for the whole run.
    GetParam().arrange(engine);
    const auto result = run(GetParam().files);
    EXPECT_EQ(result.output, GetParam().state);
    // The output path is the same in every case, even when nothing was written.
    EXPECT_EQ(result.outputPath, QStringLiteral("out/joined.vsdx"));
    ASSERT_FALSE(prompts.messages().isEmpty());
    const QString report = prompts.messages().back();
    // The report shown to the user is the same text the run returns.
    EXPECT_EQ(report, result.report);
    // The last line is either the whole report, when nothing comes before it, or it follows a
    // blank line.
    EXPECT_TRUE(report == GetParam().lastLine || report.endsWith(QStringLiteral("\r\n\r\n") + GetParam().lastLine))
        << report.toStdString();
    // The line appears exactly once, so no earlier block repeats it.
    EXPECT_EQ(report.count(GetParam().lastLine), 1);
}

// Five states: everything written; first file unreadable but b written; nothing readable; the
// first save failing; and a later save failing, which leaves an incomplete file whose line names
// the path.
INSTANTIATE_TEST_SUITE_P(
    States,
    JoinRunReportEndingTest,
    testing::Values(
        ReportEnding{"Written", {"in/a.vsdx", "in/b.vsdx"}, [](fake::Engine&) {}, join::OutputState::Written, Written},
        ReportEnding{"FirstUnreadable",
                     {"in/missing.vsdx", "in/b.vsdx"},
                     [](fake::Engine&) {},
                     join::OutputState::Written,
                     Written},
        ReportEnding{"NothingReadable",
                     {"in/missing.vsdx", "in/gone.vsdx"},
                     [](fake::Engine&) {},
                     join::OutputState::None,
                     NoneWritten},
        ReportEnding{"FirstSaveFailed",
                     {"in/a.vsdx", "in/b.vsdx"},
                     [](fake::Engine& engine) { engine.unwritable = {"out/joined.vsdx"}; },
                     join::OutputState::None,
                     NoneWritten},
        ReportEnding{"LaterSaveFailed",
                     {"in/a.vsdx", "in/b.vsdx"},
                     [](fake::Engine& engine) { engine.failOn("Document.save", "out/joined.vsdx"); },
                     join::OutputState::Incomplete,
                     QStringLiteral("The joined drawing at ")
                         + QDir::toNativeSeparators(QFileInfo(QStringLiteral("out/joined.vsdx")).absoluteFilePath())
                         + QStringLiteral(" is incomplete: saving it failed.")}),
    [](const testing::TestParamInfo<ReportEnding>& info) { return std::string(info.param.name); });

TEST_F(JoinRunTest, TellsWhatEachFileAddedAndWhatArrivedRenamed)
{
    // a's Page-1 sits on the background page Back. b shares the names Box and Normal with a, and
    // renamedOnPaste turns them into Box.1 and Normal.1.
    engine.files["in/a.vsdx"] = {{fake::page("a", "Page-1", 1, 0, "Back"), fake::page("a", "Back", 1, -1)},
                                 {"Box", "Line"},
                                 {"Normal"}};
    engine.files["in/b.vsdx"] = {{fake::page("b", "Page-1", 1, 0, "Back"), fake::page("b", "Back", 1, -1)},
                                 {"Box", "Circle"},
                                 {"Normal", "Thick"}};
    // b's Box and Normal differ from a's: they arrive numbered. Circle and Thick keep their names.
    engine.renamedOnPaste = {{"Box", "Box.1"}, {"Normal", "Normal.1"}};
    const auto result = run({"in/a.vsdx", "in/missing.vsdx", "in/b.vsdx"});

    using Status = join::FileOutcome::Status;
    ASSERT_EQ(result.files.size(), 3u);
    const join::FileOutcome& first = result.files[0];
    EXPECT_EQ(first.path, QStringLiteral("in/a.vsdx"));
    EXPECT_EQ(first.status, Status::Joined);
    // a becomes the output, so no reason is recorded, and it lists no renamed masters or styles.
    EXPECT_TRUE(first.reason.isEmpty());
    ASSERT_EQ(first.added.pages.size(), 2u);
    EXPECT_EQ(first.added.pages[0].name, QStringLiteral("Page-1"));
    EXPECT_EQ(first.added.pages[0].backgroundPage, QStringLiteral("Back"));
    EXPECT_FALSE(first.added.pages[0].isBackground);
    EXPECT_EQ(first.added.pages[1].name, QStringLiteral("Back"));
    EXPECT_TRUE(first.added.pages[1].isBackground);
    EXPECT_TRUE(first.added.masters.empty());
    EXPECT_TRUE(first.added.styles.empty());

    EXPECT_EQ(result.files[1].status, Status::Unreadable);
    EXPECT_EQ(result.files[1].reason, QStringLiteral("the file does not exist"));
    // An unreadable file adds nothing, but it keeps its place in files.
    EXPECT_TRUE(result.files[1].added.pages.empty());

    // Background pages first, each copy on the copy of its own background.
    const join::FileOutcome& third = result.files[2];
    EXPECT_EQ(third.status, Status::Joined);
    ASSERT_EQ(third.added.pages.size(), 2u);
    // b's Back clashes with a's, so a counter starting at 1 gives Back1. Page-1 likewise becomes
    // Page-11, and it points at Back1, the copy, not at a's Back.
    EXPECT_EQ(third.added.pages[0].name, QStringLiteral("Back1"));
    EXPECT_EQ(third.added.pages[0].sourceName, QStringLiteral("Back"));
    EXPECT_TRUE(third.added.pages[0].isBackground);
    EXPECT_EQ(third.added.pages[1].name, QStringLiteral("Page-11"));
    EXPECT_EQ(third.added.pages[1].sourceName, QStringLiteral("Page-1"));
    EXPECT_EQ(third.added.pages[1].backgroundPage, QStringLiteral("Back1"));
    // Only renamed masters and styles are listed; Circle and Thick kept their names and do not
    // appear.
    EXPECT_EQ(third.added.masters, (std::vector<join::Renamed>{{QStringLiteral("Box"), QStringLiteral("Box.1")}}));
    EXPECT_EQ(third.added.styles,
              (std::vector<join::Renamed>{{QStringLiteral("Normal"), QStringLiteral("Normal.1")}}));
}

TEST_F(JoinRunTest, TheOutputIsWrittenOnceWhenEveryFileIsIn)
{
    // Checked on every engine call: while any save runs, the engine holds no out/joined.vsdx, so
    // the file appears only once the run ends.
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
    // beginRun comes before the first open, and endRun is the very last engine call.
    EXPECT_LT(position("Engine.beginRun"), position("Documents.open"));
    EXPECT_EQ(engine.log.back(), "Engine.endRun");
    EXPECT_EQ(prompts.messages(), QStringList{QStringLiteral("Done.\r\n\r\n") + Written});
    // The engine's calls from inside its work reach the window.
    EXPECT_GT(progress.keptAlive, 0);
}

TEST_F(JoinRunTest, AFailedFinalWriteIsOneErrorAndLeavesThePreviousOutput)
{
    // An earlier output with the shape old/Page-1/1 must survive the failed final write.
    engine.files["out/joined.vsdx"].pages = {fake::page("old", "Page-1")};
    // Fails the endRun call that ends the run, after every file has been appended.
    engine.failOn("Engine.endRun");
    bool reportShownBeforeTheWrite = false;
    // Becomes true if a prompt had already been shown when endRun was called; the report must come
    // only after the write.
    engine.onCall = [&](const std::string& call) {
        reportShownBeforeTheWrite = reportShownBeforeTheWrite || (call == "Engine.endRun" && !prompts.shown.empty());
    };
    const auto result = run({"in/a.vsdx", "in/b.vsdx", "in/missing.vsdx"});
    EXPECT_FALSE(result.joinedEverything);
    EXPECT_TRUE(result.outputWriteFailed);
    EXPECT_FALSE(reportShownBeforeTheWrite);
    // The failure is trapped once, under the button handler's prefix.
    EXPECT_EQ(errorLocations(), std::vector<std::string>{"in Varnetta2021/08/31.Form1.PushButton2_Click at line 6"});
    ASSERT_EQ(prompts.errorBoxes().size(), 1u);
    EXPECT_TRUE(prompts.errorBoxes()[0].text.contains(QStringLiteral("Engine.endRun failed")));
    // The old drawing is left exactly as it was.
    EXPECT_EQ(joinedShapes(), std::vector<std::string>{"old/Page-1/1"});
    // The unreadable file is still reported, without "Done.".
    ASSERT_EQ(prompts.messages().size(), 2);
    EXPECT_TRUE(prompts.messages()[1].startsWith(QStringLiteral("\r\n\r\nThe following files could not be read:")));
    EXPECT_EQ(progress.resets, 1);
}

TEST_F(JoinRunTest, TheOutputListedAgainIsNotJoinedIntoItself)
{
    // The output is listed twice under different spellings; neither entry may be pasted into the
    // output.
    engine.files["out/joined.vsdx"].pages = {fake::page("old", "Page-1")};
    const auto result = run({"in/a.vsdx", "out/joined.vsdx", "out/../out/joined.vsdx", "in/b.vsdx"});
    EXPECT_FALSE(result.joinedEverything);
    EXPECT_EQ(joinedShapes(), (std::vector<std::string>{"a/Page-1/1", "b/Page-1/1"}));
    // out/../out/joined.vsdx is also recognised as the output, so both entries carry the reason.
    EXPECT_EQ(prompts.messages()[0].count(QStringLiteral("it is not joined into itself")), 2);
}

TEST_F(JoinRunTest, HoldsTheJoinLockWhileItRuns)
{
    // The lock is sampled while progress is shown during the run, then checked again after the run
    // to see it released.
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
        // On the first file's progress the list shrinks to one item, so positions 2 and 3 no
        // longer exist.
        if (progress.shown.size() == 1)
            list.paths = {QStringLiteral("in/a.vsdx")};
    };
    list.paths = {"in/a.vsdx", "in/b.vsdx", "in/c.vsdx"};
    core::Trap trap(prompts, QStringLiteral("in Varnetta2021/08/31.Form1.PushButton2_Click "));
    const auto result = join::runJoin(visio1(), list, {join::OutputChoice::Place::Folder, "out"}, progress, trap);
    EXPECT_FALSE(result.joinedEverything);
    EXPECT_EQ(joinedShapes(), std::vector<std::string>{"a/Page-1/1"});
    ASSERT_EQ(result.files.size(), 3u);
    // b and c are not joined, rather than being replaced by a neighbouring item, and the trap
    // reports one error for each lost item.
    EXPECT_EQ(result.files[1].status, join::FileOutcome::Status::NotJoined);
    EXPECT_EQ(result.files[2].status, join::FileOutcome::Status::NotJoined);
    EXPECT_EQ(errorLocations(),
              (std::vector<std::string>{"in Varnetta2021/08/31.Form1.PushButton2_Click at line 6",
                                        "in Varnetta2021/08/31.Form1.PushButton2_Click at line 6"}));
}

TEST(OutputPathTest, FollowsTheSaveOptions)
{
    using Place = join::OutputChoice::Place;
    // Folder appends joined.vsdx to the chosen folder. BesideFirstFile uses the first file's
    // folder and ignores the folder given. Unset yields an empty path.
    EXPECT_EQ(join::outputPathFor({Place::Folder, "/out"}, "/in/a.vsdx"), QStringLiteral("/out/joined.vsdx"));
    // A trailing slash is compared after NormalizePath, so only the normalised form is pinned.
    EXPECT_EQ(files::NormalizePath(join::outputPathFor({Place::Folder, "/out/"}, "/in/a.vsdx")),
              QStringLiteral("/out/joined.vsdx"));
    EXPECT_EQ(join::outputPathFor({Place::BesideFirstFile, "/out"}, "/plans/a.vsdx"),
              QStringLiteral("/plans/joined.vsdx"));
    // A bare file name has no folder, so the output is a bare joined.vsdx.
    EXPECT_EQ(join::outputPathFor({Place::BesideFirstFile, {}}, "a.vsdx"), QStringLiteral("joined.vsdx"));
    EXPECT_EQ(join::outputPathFor({Place::Unset, "/out"}, "/in/a.vsdx"), QString());
}

TEST(JoinPathsTest, SplitsAtTheLastSeparator)
{
    EXPECT_EQ(files::FileNameOfPath(QStringLiteral("/a/b/c.vsdx")), QStringLiteral("c.vsdx"));
    EXPECT_EQ(files::FileNameOfPath(QStringLiteral("c.vsdx")), QStringLiteral("c.vsdx"));
    // FolderOfPath keeps the trailing separator, and gives an empty string when the path has no
    // separator.
    EXPECT_EQ(files::FolderOfPath(QStringLiteral("/a/b/c.vsdx")), QStringLiteral("/a/b/"));
    EXPECT_EQ(files::FolderOfPath(QStringLiteral("c.vsdx")), QString());
}

} // namespace
