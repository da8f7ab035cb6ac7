#include "JoinFixture.h"

namespace {

const std::string Target = "joined.vsdx";
const std::string Source = "b.vsdx";
const QString TargetPath = QString::fromStdString(Target);
const QString SourcePath = QString::fromStdString(Source);

std::vector<std::string> pageNames(const fake::Drawing& drawing)
{
    std::vector<std::string> names;
    for (const auto& page : drawing.pages)
        names.push_back(page.name);
    return names;
}

const fake::PageData& pageNamed(const fake::Drawing& drawing, const std::string& name)
{
    for (const auto& page : drawing.pages) {
        if (page.name == name)
            return page;
    }
    throw std::runtime_error("no page " + name);
}

std::vector<std::string> shapeLabels(const fake::PageData& page)
{
    std::vector<std::string> labels;
    for (const auto& shape : page.shapes)
        labels.push_back(shape.label);
    return labels;
}

fake::CellKey printCell(int cell)
{
    return {visio::visSectionObject, visio::visRowPrintProperties, cell};
}

class AppendTargetTest : public JoinFixture
{
protected:
    AppendTargetTest()
    {
        engine.files[Target].pages = {fake::page("t", "Page-1"), fake::page("t", "Background-1", 1, -1)};
        // Two backgrounds in a chain, and foreground pages using each, none, and a clashing name.
        auto first = fake::page("b", "Page-1", 2, 0, "Back-2");
        first.layerLocks = {"1", "1"};
        auto second = fake::page("b", "Page-2", 1, 0, "Back-1");
        second.sheetCells[printCell(visio::visPrintPropertiesPageOrientation)] = "2";
        second.sheetCells[printCell(visio::visPrintPropertiesPaperKind)] = "9";
        engine.files[Source].pages = {first,
                                      second,
                                      fake::page("b", "Page-3", 1),
                                      fake::page("b", "Back-1", 1, -1),
                                      fake::page("b", "Back-2", 1, -1, "Back-1")};
    }
};

TEST_F(AppendTargetTest, CopiesBackgroundPagesFirstUnderUniqueNamesWithTheirShapes)
{
    const fake::Drawing source = engine.files[Source];
    EXPECT_TRUE(visio1().AppendTarget(SourcePath, TargetPath));
    EXPECT_TRUE(prompts.shown.empty());

    const fake::Drawing& joined = engine.files[Target];
    EXPECT_EQ(pageNames(joined),
              (std::vector<std::string>{"Page-1", "Background-1", "Back-1", "Back-2", "Page-11", "Page-2", "Page-3"}));
    EXPECT_EQ(pageNamed(joined, "Back-1").background, -1);
    EXPECT_EQ(pageNamed(joined, "Page-11").background, 0);
    EXPECT_EQ(shapeLabels(pageNamed(joined, "Page-11")), (std::vector<std::string>{"b/Page-1/1", "b/Page-1/2"}));
    EXPECT_EQ(shapeLabels(pageNamed(joined, "Back-2")), (std::vector<std::string>{"b/Back-2/1"}));

    // The source drawing is left as it was: the unlocking happened in memory only.
    EXPECT_EQ(pageNames(engine.files[Source]), pageNames(source));
    EXPECT_EQ(engine.files[Source].pages[0].layerLocks, (std::vector<std::string>{"1", "1"}));
    EXPECT_EQ(engine.instancesAlive, 0);
    EXPECT_FALSE(engine.clipboard);
}

TEST_F(AppendTargetTest, EachCopyKeepsItsOwnSourcesBackground)
{
    ASSERT_TRUE(visio1().AppendTarget(SourcePath, TargetPath));
    const fake::Drawing& joined = engine.files[Target];
    EXPECT_EQ(pageNamed(joined, "Page-11").backPage, "Back-2");
    EXPECT_EQ(pageNamed(joined, "Page-2").backPage, "Back-1");
    EXPECT_EQ(pageNamed(joined, "Page-3").backPage, "");
    EXPECT_EQ(pageNamed(joined, "Back-2").backPage, "Back-1");
    EXPECT_EQ(pageNamed(joined, "Back-1").backPage, "");
}

TEST_F(AppendTargetTest, BackgroundLinksFollowRenamedCopies)
{
    engine.files[Target].pages.push_back(fake::page("t", "Back-1", 1, -1));
    ASSERT_TRUE(visio1().AppendTarget(SourcePath, TargetPath));
    const fake::Drawing& joined = engine.files[Target];
    EXPECT_EQ(pageNamed(joined, "Page-2").backPage, "Back-11");
    EXPECT_EQ(pageNamed(joined, "Back-2").backPage, "Back-11");
    EXPECT_EQ(pageNamed(joined, "Back-1").backPage, "");
}

TEST_F(AppendTargetTest, CopiesThePrintCellsOfEachPage)
{
    ASSERT_TRUE(visio1().AppendTarget(SourcePath, TargetPath));
    const auto& copy = pageNamed(engine.files[Target], "Page-2");
    EXPECT_EQ(copy.sheetCells.at(printCell(visio::visPrintPropertiesPageOrientation)), "2");
    EXPECT_EQ(copy.sheetCells.at(printCell(visio::visPrintPropertiesPaperKind)), "9");
}

TEST_F(AppendTargetTest, UnlocksLayersAndGroupsOfTheSourceAndAnswersAlertsAsTold)
{
    ASSERT_TRUE(visio1().AppendTarget(SourcePath, TargetPath));
    std::vector<std::string> sourceEdits;
    for (const auto& entry : engine.calls("Cell.setFormulaU")) {
        if (entry.ends_with("@b.vsdx"))
            sourceEdits.push_back(entry);
    }
    // Page-1: two layer locks, then per shape the group selection mode and the group lock.
    const std::vector<std::string> firstPage(sourceEdits.begin(), sourceEdits.begin() + 6);
    EXPECT_EQ(firstPage,
              (std::vector<std::string>{"Cell.setFormulaU(0) @b.vsdx",
                                        "Cell.setFormulaU(0) @b.vsdx",
                                        "Cell.setFormulaU(2) @b.vsdx",
                                        "Cell.setFormulaU(0) @b.vsdx",
                                        "Cell.setFormulaU(2) @b.vsdx",
                                        "Cell.setFormulaU(0) @b.vsdx"}));
    // Source answers No, target Yes; each foreground page is unlocked while the source answers OK.
    EXPECT_EQ(engine.calls("Application.setAlertResponse"),
              (std::vector<std::string>{"Application.setAlertResponse(7) @b.vsdx",
                                        "Application.setAlertResponse(6) @joined.vsdx",
                                        "Application.setAlertResponse(1) @b.vsdx",
                                        "Application.setAlertResponse(7) @b.vsdx",
                                        "Application.setAlertResponse(1) @b.vsdx",
                                        "Application.setAlertResponse(7) @b.vsdx",
                                        "Application.setAlertResponse(1) @b.vsdx",
                                        "Application.setAlertResponse(7) @b.vsdx"}));
    EXPECT_TRUE(engine.calls("Selection.ungroup").empty());
}

TEST_F(AppendTargetTest, UngroupsWhenTheSelectionReportsAGroup)
{
    engine.itemStatus = 2;
    ASSERT_TRUE(visio1().AppendTarget(SourcePath, TargetPath));
    EXPECT_EQ(engine.calls("Selection.ungroup").size(), 4u); // one per shape of the foreground pages
}

TEST_F(AppendTargetTest, PastesKeepingCoordinatesFromVersion12On)
{
    for (const auto& [version, paste] :
         std::vector<std::pair<std::string, std::string>>{{"16.0", "Page.paste(1) @joined.vsdx"},
                                                          {"12", "Page.paste(1) @joined.vsdx"},
                                                          {"11.0", "Page.paste(0) @joined.vsdx"}}) {
        SCOPED_TRACE(version);
        engine.log.clear();
        engine.version = version;
        ASSERT_TRUE(visio1().AppendTarget(SourcePath, TargetPath));
        EXPECT_EQ(engine.calls("Page.paste"), std::vector<std::string>(5, paste));
    }
}

TEST_F(AppendTargetTest, SavesTheTargetAfterEachPassAndClosesBothInstances)
{
    ASSERT_TRUE(visio1().AppendTarget(SourcePath, TargetPath));
    std::vector<std::string> ends;
    for (const auto& entry : engine.log) {
        if (entry.rfind("Document.", 0) == 0 || entry.rfind("Application.quit", 0) == 0
            || entry.rfind("Engine.emptyClipboard", 0) == 0 || entry.rfind("Page.setBackground", 0) == 0)
            ends.push_back(entry);
    }
    EXPECT_EQ(ends,
              (std::vector<std::string>{"Page.setBackground(-1) @joined.vsdx",
                                        "Page.setBackground(-1) @joined.vsdx",
                                        "Document.save @joined.vsdx",
                                        "Document.save @joined.vsdx",
                                        "Engine.emptyClipboard",
                                        "Application.quit @joined.vsdx",
                                        "Engine.emptyClipboard",
                                        "Document.close @b.vsdx",
                                        "Application.quit @b.vsdx"}));
}

TEST_F(AppendTargetTest, AnEmptyPageIsCopiedAndPastedForItsSettings)
{
    engine.files[Source].pages = {fake::page("b", "Empty", 0)};
    ASSERT_TRUE(visio1().AppendTarget(SourcePath, TargetPath));
    EXPECT_TRUE(prompts.shown.empty());
    EXPECT_EQ(pageNames(engine.files[Target]), (std::vector<std::string>{"Page-1", "Background-1", "Empty"}));
    EXPECT_EQ(engine.calls("Selection.copy").size(), 1u);
    EXPECT_EQ(engine.calls("Page.paste").size(), 1u);
}

TEST_F(AppendTargetTest, AnUnreadableSourceIsRecordedAndTheTargetLeftAlone)
{
    const auto before = pageNames(engine.files[Target]);
    EXPECT_FALSE(visio1().AppendTarget(QStringLiteral("missing.vsdx"), TargetPath));
    EXPECT_EQ(visio1().UnreadableFiles(), QStringLiteral("\r\n\r\nmissing.vsdx\r\nthe file does not exist"));
    EXPECT_EQ(pageNames(engine.files[Target]), before);
    EXPECT_TRUE(engine.calls("Document.save").empty());
    EXPECT_EQ(engine.instancesAlive, 0);
    EXPECT_TRUE(prompts.shown.empty());
}

TEST_F(AppendTargetTest, AnUnreadableTargetIsNotRecorded)
{
    EXPECT_FALSE(visio1().AppendTarget(SourcePath, QStringLiteral("nowhere/joined.vsdx")));
    EXPECT_TRUE(visio1().UnreadableFiles().isEmpty());
    // Both opens were tried.
    EXPECT_EQ(engine.calls("Documents.open").size(), 2u);
    EXPECT_EQ(engine.instancesAlive, 0);
    EXPECT_TRUE(prompts.shown.empty());
}

struct MemberFailure
{
    const char* member;
    std::string documentPath;
    int times;
    std::vector<int> lines;
    // A failed step of copying the pages (lines 6 and 8) leaves the file not joined in full.
    bool joinedInFull = true;
};

class AppendTargetFailureTest : public JoinFixture, public testing::WithParamInterface<MemberFailure>
{
protected:
    AppendTargetFailureTest()
    {
        engine.files[Target].pages = {fake::page("t", "Page-1")};
        engine.files[Source].pages = {fake::page("b", "Page-1", 1, 0, "Back-1"), fake::page("b", "Back-1", 1, -1)};
    }
};

TEST_P(AppendTargetFailureTest, ReportsTheStepAndGoesOn)
{
    engine.failOn(GetParam().member, GetParam().documentPath, GetParam().times);
    EXPECT_EQ(visio1().AppendTarget(SourcePath, TargetPath), GetParam().joinedInFull);
    // A file not joined in full is reported with the reason, so the run does not say "Done.".
    EXPECT_EQ(visio1().UnreadableFiles().contains(SourcePath),
              !GetParam().joinedInFull);
    std::vector<std::string> expected;
    for (const int line : GetParam().lines)
        expected.push_back("in Varnetta2021/08/31.Visio1.AppendTarget at line " + std::to_string(line));
    EXPECT_EQ(errorLocations(), expected);
    // The rest of the routine ran: both pages are in the output, both instances ended.
    EXPECT_EQ(engine.files[Target].pages.size(), 3u);
    EXPECT_EQ(engine.instancesAlive, 0);
}

INSTANTIATE_TEST_SUITE_P(Members,
                         AppendTargetFailureTest,
                         testing::Values(MemberFailure{"Application.setAlertResponse", Source, 1, {4}},
                                         MemberFailure{"Window.setPage", Source, 1, {6}, false},
                                         MemberFailure{"Page.setName", Target, 1, {6}, false},
                                         // Nothing copied leaves nothing to paste.
                                         MemberFailure{"Selection.copy", Source, 1, {6, 6}, false},
                                         // The version test failing takes the keep-coordinates branch.
                                         MemberFailure{"Application.version", Target, 1, {6}, false},
                                         // The save between the passes is not the last word on the output.
                                         MemberFailure{"Document.save", Target, 1, {7}},
                                         MemberFailure{"Cell.setFormulaU", Source, 1, {8}, false},
                                         MemberFailure{"Page.setBackPage", Target, 1, {8}, false},
                                         MemberFailure{"Engine.emptyClipboard", "", 1, {9}},
                                         MemberFailure{"Application.quit", Target, 1, {9}},
                                         MemberFailure{"Document.close", Source, 1, {10}},
                                         MemberFailure{"Application.quit", Source, 1, {10}}));

TEST_F(JoinFixture, AppendTargetMarksAFailedFinalSaveOfTheOutput)
{
    engine.files[Target].pages = {fake::page("t", "Page-1")};
    engine.files[Source].pages = {fake::page("b", "Page-1")};
    engine.unwritable = {Target};
    EXPECT_TRUE(visio1().AppendTarget(SourcePath, TargetPath));
    EXPECT_TRUE(visio1().outputWriteFailed());
}

} // namespace
