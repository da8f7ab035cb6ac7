/*
 * Tests the Visio1 join steps against the fake engine: opening a source, recording unreadable
 * files with their reasons, creating the target from the first file, seeing a running Visio, and
 * the install check. Each test sets fields of engine, lock and prompts, calls visio1(), and then
 * checks the files, the boxes shown, the error locations and instancesAlive.
 */
#include "JoinFixture.h"
#include "join/IsInstalled.h"

namespace {

using testsupport::ShownPrompt;

class Visio1Test : public JoinFixture
{
protected:
    // a.vsdx has one page, Page-1, with two shapes, as the CreateTarget test counts.
    Visio1Test() { engine.files["a.vsdx"].pages = {fake::page("a", "Page-1", 2)}; }
};

TEST_F(Visio1Test, OpenVisioDocumentGivesAHiddenInstanceHoldingTheDocument)
{
    auto instance = visio1().OpenVisioDocument(QStringLiteral("a.vsdx"), join::OpenFailure::Record);
    ASSERT_TRUE(instance);
    EXPECT_FALSE(instance->isVisible());
    EXPECT_EQ(instance->activeDocument().fullName(), "a.vsdx");
    EXPECT_TRUE(visio1().UnreadableFiles().isEmpty());
    // Opening leaves the mouse pointer on the hourglass.
    EXPECT_EQ(pointer.mousePointer(), core::MousePointer::Hourglass);
}

TEST_F(Visio1Test, OpenVisioDocumentRecordsPathAndReasonUnlessQuiet)
{
    engine.unreadable["bad.vsdx"] = "not a Visio drawing";
    // Quiet fails without recording anything. With Record, each failure appends a blank line, the
    // path and the reason, all separated by CRLF.
    EXPECT_FALSE(visio1().OpenVisioDocument(QStringLiteral("bad.vsdx"), join::OpenFailure::Quiet));
    EXPECT_TRUE(visio1().UnreadableFiles().isEmpty());
    EXPECT_FALSE(visio1().OpenVisioDocument(QStringLiteral("bad.vsdx"), join::OpenFailure::Record));
    // gone.vsdx is neither among the files nor among the unreadable ones, so its reason is that
    // the file does not exist.
    EXPECT_FALSE(visio1().OpenVisioDocument(QStringLiteral("gone.vsdx"), join::OpenFailure::Record));
    EXPECT_EQ(visio1().UnreadableFiles(),
              QStringLiteral("\r\n\r\nbad.vsdx\r\nnot a Visio drawing\r\n\r\ngone.vsdx\r\nthe file does not exist"));
    // No box is shown at that moment, and no instance is left running.
    EXPECT_TRUE(prompts.shown.empty());
    EXPECT_EQ(engine.instancesAlive, 0);
}

TEST_F(Visio1Test, AReasonNamesTheFileByItsNameNotAgainByItsPath)
{
    // The engine's reason starts with the full path. The recorded reason replaces it with the bare
    // file name, because the path already stands on the line above.
    engine.unreadable["/plans/2024/damaged.vsdx"] =
        "/plans/2024/damaged.vsdx: the package is damaged: visio/pages/pages.xml: missing";
    visio1().OpenVisioDocument(QStringLiteral("/plans/2024/damaged.vsdx"), join::OpenFailure::Record);
    EXPECT_EQ(visio1().UnreadableFiles(),
              QStringLiteral("\r\n\r\n/plans/2024/damaged.vsdx\r\n"
                             "damaged.vsdx: the package is damaged: visio/pages/pages.xml: missing"));
    EXPECT_EQ(visio1().unreadableCount(), 1);
    EXPECT_EQ(visio1().lastUnreadableReason(),
              QStringLiteral("damaged.vsdx: the package is damaged: visio/pages/pages.xml: missing"));
}

TEST_F(Visio1Test, OpenVisioDocumentRecordsAnEngineThatCannotStart)
{
    // When the engine cannot start, that reason is recorded under the path of the file being
    // opened.
    engine.startable = false;
    EXPECT_FALSE(visio1().OpenVisioDocument(QStringLiteral("a.vsdx"), join::OpenFailure::Record));
    EXPECT_EQ(visio1().UnreadableFiles(), QStringLiteral("\r\n\r\na.vsdx\r\nthe engine cannot start"));
}

TEST_F(Visio1Test, CreateTargetSavesTheFirstFileUnderTheOutputNameAndQuits)
{
    // An output file that already exists, holding one page named Old, ends up holding only
    // a.vsdx's page.
    engine.files["out/joined.vsdx"].pages = {fake::page("old", "Old")};
    EXPECT_TRUE(visio1().CreateTarget(QStringLiteral("a.vsdx"), QStringLiteral("out/joined.vsdx")));
    ASSERT_EQ(engine.files["out/joined.vsdx"].pages.size(), 1u);
    EXPECT_EQ(engine.files["out/joined.vsdx"].pages[0].shapes.size(), 2u);
    EXPECT_EQ(engine.files["out/joined.vsdx"].pages[0].name, "Page-1");
    EXPECT_EQ(engine.instancesAlive, 0);
    EXPECT_FALSE(visio1().outputWriteFailed());
    EXPECT_TRUE(prompts.shown.empty());
}

TEST_F(Visio1Test, CreateTargetReturnsFalseForAnUnreadableFirstFile)
{
    EXPECT_FALSE(visio1().CreateTarget(QStringLiteral("missing.vsdx"), QStringLiteral("out/joined.vsdx")));
    EXPECT_EQ(visio1().UnreadableFiles(), QStringLiteral("\r\n\r\nmissing.vsdx\r\nthe file does not exist"));
    EXPECT_EQ(engine.files.count("out/joined.vsdx"), 0u);
    EXPECT_TRUE(prompts.shown.empty());
}

TEST_F(Visio1Test, CreateTargetReportsAFailedSaveAndStillQuits)
{
    engine.unwritable = {"ro/joined.vsdx"};
    // A failed save still returns true. The failure surfaces as an error box, an error location
    // and outputWriteFailed.
    EXPECT_TRUE(visio1().CreateTarget(QStringLiteral("a.vsdx"), QStringLiteral("ro/joined.vsdx")));
    // The location names the saveAs step of CreateTarget.
    EXPECT_EQ(errorLocations(), std::vector<std::string>{"in Varnetta2021/08/31.Visio1.CreateTarget at line 6"});
    EXPECT_TRUE(
        prompts.errorBoxes()[0].text.startsWith(QStringLiteral("cannot write ro/joined.vsdx: permission denied\r\n")));
    EXPECT_TRUE(visio1().outputWriteFailed());
    EXPECT_EQ(engine.instancesAlive, 0);
}

struct StepFailure
{
    const char* member;
    std::vector<std::string> locations;
};

class CreateTargetStepTest : public Visio1Test, public testing::WithParamInterface<StepFailure>
{
};

TEST_P(CreateTargetStepTest, AFailingMemberIsReportedAtItsStep)
{
    // failOn makes the named engine member fail, and each case names the location it should be
    // reported at. No instance stays alive even when Application.quit is the member that fails.
    engine.failOn(GetParam().member);
    EXPECT_TRUE(visio1().CreateTarget(QStringLiteral("a.vsdx"), QStringLiteral("joined.vsdx")));
    EXPECT_EQ(errorLocations(), GetParam().locations);
    EXPECT_EQ(engine.instancesAlive, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Members,
    CreateTargetStepTest,
    testing::Values(StepFailure{"Document.saveAs", {"in Varnetta2021/08/31.Visio1.CreateTarget at line 6"}},
                    StepFailure{"Application.quit", {"in Varnetta2021/08/31.Visio1.CreateTarget at line 8"}}));

TEST_F(Visio1Test, IsVisioRunningSeesAnotherJoinOrARunningVisio)
{
    // A lock held by another join counts as running, and so does the name Microsoft Visio.
    // Microsoft Visio Viewer does not.
    EXPECT_FALSE(visio1().IsVisioRunning());
    lock.heldElsewhere = true;
    EXPECT_TRUE(visio1().IsVisioRunning());
    lock.heldElsewhere = false;
    engine.runningName = "Microsoft Visio";
    EXPECT_TRUE(visio1().IsVisioRunning());
    engine.runningName = "Microsoft Visio Viewer";
    EXPECT_FALSE(visio1().IsVisioRunning());
    EXPECT_EQ(engine.instancesAlive, 0);
}

TEST_F(Visio1Test, CancelIfVisioOpenAsksOnlyWhenSomethingRuns)
{
    EXPECT_FALSE(visio1().CancelIfVisioOpen());
    EXPECT_TRUE(prompts.shown.empty());

    lock.heldElsewhere = true;
    // Answers are used in order: Yes means proceed, so the call returns false; No means cancel, so
    // it returns true.
    prompts.messageAnswers = {core::MessageAnswer::Yes, core::MessageAnswer::No};
    EXPECT_FALSE(visio1().CancelIfVisioOpen());
    EXPECT_TRUE(visio1().CancelIfVisioOpen());
    ASSERT_EQ(prompts.shown.size(), 2u);
    EXPECT_EQ(prompts.shown[0].text,
              QStringLiteral("Visio may be open. It is recommended that you close Visio first.\r\n\r\n"
                             "Would you like to proceed anyway?"));
    EXPECT_EQ(prompts.shown[0].buttons, core::MessageButtons::YesNo);
    EXPECT_EQ(prompts.shown[0].icon, core::MessageIcon::None);
    EXPECT_TRUE(prompts.shown[0].title.isEmpty());
}

TEST_F(Visio1Test, IsVisioInstalledSaysSoOnlyWhenTheEngineCannotStart)
{
    // When the engine can start, the check starts it, quits it once and shows nothing.
    join::IsVisioInstalled(engine, prompts);
    EXPECT_TRUE(prompts.shown.empty());
    EXPECT_EQ(engine.calls("Application.quit").size(), 1u);
    EXPECT_EQ(engine.instancesAlive, 0);

    engine.startable = false;
    join::IsVisioInstalled(engine, prompts);
    ASSERT_EQ(prompts.messages().size(), 1);
    EXPECT_EQ(prompts.messages()[0],
              QStringLiteral("Visio is not installed on this computer. You need to have it installed to use this "
                             "software without error."));
    EXPECT_EQ(prompts.shown[0].icon, core::MessageIcon::None);
}

} // namespace
