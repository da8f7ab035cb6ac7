#include "JoinFixture.h"
#include "JoinedDrawing.h"
#include "TestDrawings.h"
#include "reader/Fixture.h"
#include "reader/Xml.h"
#include "vsdx/model/Engine.h"

#include <filesystem>
#include <fstream>
#include <iterator>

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

std::vector<std::string> shapeCells(const fake::PageData& page, const fake::CellKey& cell)
{
    std::vector<std::string> formulas;
    for (const auto& shape : page.shapes) {
        const auto found = shape.cells.find(cell);
        formulas.push_back(found == shape.cells.end() ? std::string() : found->second);
    }
    return formulas;
}

fake::CellKey printCell(int cell)
{
    return {visio::visSectionObject, visio::visRowPrintProperties, cell};
}

const fake::CellKey GroupSelectMode{visio::visSectionObject, visio::visRowGroup, visio::visGroupSelectMode};
const fake::CellKey GroupLock{visio::visSectionObject, visio::visRowLock, visio::visLockGroup};

// ---- The result on the scripted engine, whose members can be made to refuse

class AppendTargetTest : public JoinFixture
{
protected:
    AppendTargetTest()
    {
        engine.files[Target].pages = {fake::page("t", "Page-1"), fake::page("t", "Background-1", 1, -1)};
        // Two backgrounds in a chain, and foreground pages using each, none, and a clashing name; the
        // first one's shapes sit on locked layers and in locked groups.
        auto first = fake::page("b", "Page-1", 2, 0, "Back-2");
        first.layerLocks = {"1", "1"};
        for (auto& shape : first.shapes) {
            shape.cells[GroupSelectMode] = "0";
            shape.cells[GroupLock] = "1";
        }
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
    for (const std::string name : {"Background-1", "Back-1", "Back-2"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(pageNamed(joined, name).background, -1);
    }
    for (const std::string name : {"Page-1", "Page-11", "Page-2", "Page-3"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(pageNamed(joined, name).background, 0);
    }
    EXPECT_EQ(shapeLabels(pageNamed(joined, "Page-11")), (std::vector<std::string>{"b/Page-1/1", "b/Page-1/2"}));
    EXPECT_EQ(shapeLabels(pageNamed(joined, "Back-2")), (std::vector<std::string>{"b/Back-2/1"}));
    EXPECT_EQ(shapeLabels(pageNamed(joined, "Page-1")), (std::vector<std::string>{"t/Page-1/1"}));
    EXPECT_EQ(pageNames(engine.files[Source]), pageNames(source));
    EXPECT_EQ(engine.instancesAlive, 0);
    EXPECT_FALSE(engine.clipboard) << "the clipboard is emptied";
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
    const auto& other = pageNamed(engine.files[Target], "Page-3");
    EXPECT_EQ(other.sheetCells.at(printCell(visio::visPrintPropertiesPageOrientation)), "1");
}

// Shapes on locked layers refuse selection; the source is unlocked in memory only, so every shape
// arrives and the source file keeps its locks.
TEST_F(AppendTargetTest, ShapesOnLockedLayersArriveAndTheSourceKeepsItsLocks)
{
    const fake::PageData original = engine.files[Source].pages[0];
    ASSERT_TRUE(visio1().AppendTarget(SourcePath, TargetPath));
    EXPECT_TRUE(prompts.shown.empty());
    EXPECT_EQ(shapeLabels(pageNamed(engine.files[Target], "Page-11")), shapeLabels(original));
    const fake::PageData& kept = engine.files[Source].pages[0];
    EXPECT_EQ(kept.layerLocks, (std::vector<std::string>{"1", "1"}));
    EXPECT_EQ(shapeCells(kept, GroupLock), shapeCells(original, GroupLock));
    EXPECT_EQ(shapeCells(kept, GroupSelectMode), shapeCells(original, GroupSelectMode));
}

// A shape the selection reports with status 2 is ungrouped before the copy: its members arrive in
// its place. Other groups arrive whole. The source file keeps its group either way.
TEST_F(AppendTargetTest, GroupsReportedForUngroupingArriveAsTheirMembers)
{
    struct Case
    {
        int status;
        std::vector<std::string> arrived;
    };
    const std::vector<Case> cases = {{0, {"group"}}, {2, {"member 1", "member 2"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        fake::ShapeData group{"group", {}, {{"member 1", {}, {}, 0}, {"member 2", {}, {}, 0}}, c.status};
        fake::PageData page = fake::page("b", "Grouped", 0);
        page.shapes = {group};
        engine.files[Source].pages = {page};
        engine.files[Target].pages = {fake::page("t", "Page-1")};
        ASSERT_TRUE(visio1().AppendTarget(SourcePath, TargetPath));
        EXPECT_TRUE(prompts.shown.empty());
        EXPECT_EQ(shapeLabels(pageNamed(engine.files[Target], "Grouped")), c.arrived);
        EXPECT_EQ(shapeLabels(engine.files[Source].pages[0]), std::vector<std::string>{"group"});
    }
}

// From version 12 on the shapes are pasted where they were on their source page; an earlier version,
// whose paste takes no flag, still receives every shape.
TEST_F(AppendTargetTest, CopiesKeepTheirCoordinatesFromVersion12On)
{
    struct Case
    {
        std::string version;
        std::vector<std::string> positions; // PinX of the copy of Page-1's two shapes
    };
    const std::vector<Case> cases = {
        {"16.0", {"1", "2"}},
        {"12", {"1", "2"}},
        {"11.0", {fake::PastedInTheMiddle, fake::PastedInTheMiddle}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        engine.files[Target].pages = {fake::page("t", "Start")};
        engine.version = c.version;
        ASSERT_TRUE(visio1().AppendTarget(SourcePath, TargetPath));
        EXPECT_TRUE(prompts.shown.empty());
        const fake::Drawing& joined = engine.files[Target];
        EXPECT_EQ(shapeCells(pageNamed(joined, "Page-1"), fake::PinX), c.positions);
        EXPECT_EQ(shapeLabels(pageNamed(joined, "Back-2")), std::vector<std::string>{"b/Back-2/1"});
    }
}

// The target is saved once its background pages are in: when the final save fails, the drawing on
// disk still holds them, the failure is reported at step 9 (the save and the instance's own save as
// it quits) and marked, and both instances have ended all the same.
TEST_F(AppendTargetTest, TheTargetIsSavedBetweenTheBackgroundAndTheForegroundPass)
{
    int saves = 0;
    engine.onCall = [&](const std::string& entry) {
        if (entry == "Document.save @" + Target && ++saves == 2)
            engine.unwritable = {Target};
    };
    EXPECT_TRUE(visio1().AppendTarget(SourcePath, TargetPath));
    EXPECT_EQ(pageNames(engine.files[Target]),
              (std::vector<std::string>{"Page-1", "Background-1", "Back-1", "Back-2"}));
    EXPECT_EQ(errorLocations(),
              (std::vector<std::string>{"in Varnetta2021/08/31.Visio1.AppendTarget at line 9",
                                        "in Varnetta2021/08/31.Visio1.AppendTarget at line 9"}));
    EXPECT_TRUE(visio1().outputWriteFailed());
    EXPECT_EQ(engine.instancesAlive, 0);
    EXPECT_FALSE(engine.clipboard);
}

TEST_F(AppendTargetTest, AnUnreadableSourceIsRecordedAndTheTargetLeftAlone)
{
    const auto before = engine.files[Target];
    EXPECT_FALSE(visio1().AppendTarget(QStringLiteral("missing.vsdx"), TargetPath));
    EXPECT_EQ(visio1().UnreadableFiles(), QStringLiteral("\r\n\r\nmissing.vsdx\r\nthe file does not exist"));
    EXPECT_EQ(pageNames(engine.files[Target]), pageNames(before));
    EXPECT_EQ(shapeLabels(engine.files[Target].pages[0]), shapeLabels(before.pages[0]));
    EXPECT_EQ(engine.instancesAlive, 0);
    EXPECT_TRUE(prompts.shown.empty());
}

TEST_F(AppendTargetTest, AnUnreadableTargetIsNotRecorded)
{
    EXPECT_FALSE(visio1().AppendTarget(SourcePath, QStringLiteral("nowhere/joined.vsdx")));
    EXPECT_TRUE(visio1().UnreadableFiles().isEmpty());
    EXPECT_EQ(engine.instancesStarted, 2) << "both drawings are opened, each in an instance of its own";
    EXPECT_EQ(engine.instancesAlive, 0);
    EXPECT_FALSE(engine.files.count("nowhere/joined.vsdx"));
    EXPECT_TRUE(prompts.shown.empty());
}

// ---- Statement numbers: a member that fails is reported at its step and the routine goes on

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

// ---- The result on the built-in engine, read back through the package and libvisio

std::string fileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The join's own routines on drawings on disk: CreateTarget makes the output from the first drawing,
// AppendTarget appends each later one.
class AppendTargetOnDisk : public testing::Test
{
protected:
    struct Joined
    {
        std::string output;
        std::vector<std::string> inputs; // the copies of the drawings that were joined
    };

    // Joins copies of drawings (so that a fault cannot write to the originals) into output.vsdx in
    // work. Every call must succeed without an error box and leave its drawing byte for byte as it was.
    Joined join(const std::vector<std::string>& drawings, const ossiline::testreader::TemporaryFolder& work)
    {
        Joined joined{work.file("output.vsdx"), {}};
        std::vector<std::string> before;
        for (const std::string& drawing : drawings) {
            joined.inputs.push_back(work.file(std::to_string(joined.inputs.size()) + "-"
                                              + std::filesystem::path(drawing).filename().string()));
            std::filesystem::copy_file(drawing, joined.inputs.back());
            before.push_back(fileBytes(drawing));
        }
        const auto path = [](const std::string& file) { return QString::fromStdString(file); };
        EXPECT_TRUE(m_visio1.CreateTarget(path(joined.inputs.front()), path(joined.output)));
        for (size_t index = 1; index < joined.inputs.size(); ++index)
            EXPECT_TRUE(m_visio1.AppendTarget(path(joined.inputs[index]), path(joined.output)));
        EXPECT_TRUE(prompts.shown.empty()) << prompts.shown.front().text.toStdString();
        for (size_t index = 0; index < drawings.size(); ++index)
            EXPECT_EQ(fileBytes(joined.inputs[index]), before[index])
                << "the join wrote to its copy of " << drawings[index];
        return joined;
    }

    ossiline::testreader::TemporaryFolder folder;
    testsupport::ScriptedPrompts prompts;

private:
    vsdx::Engine m_engine;
    RecordingPointer m_pointer;
    ScriptedLock m_lock;
    join::Visio1 m_visio1{{m_engine, prompts, m_pointer, m_lock}};
};

// Pages, their order, names and backgrounds as the join's rules make them, and every page rendering
// in libvisio as its source page does.
TEST_F(AppendTargetOnDisk, JoinedDrawingHoldsEveryPageUnderTheJoinsNames)
{
    using joincheck::corpus;
    using joincheck::sample;
    struct Case
    {
        std::string name;
        QStringList drawings;
    };
    const std::vector<Case> cases = {
        {"foreground pages only", {sample("Network.vsdx"), sample("Flowchart.vsdx")}},
        {"a chain of background pages", {sample("Flowchart.vsdx"), sample("Floor Plan.vsdx")}},
        {"every name taken", {sample("Floor Plan.vsdx"), sample("Floor Plan.vsdx")}},
        {"a background listed before its pages",
         {sample("Organisation Chart.vsdx"), corpus("aspose-net__Working-with-Pages_Drawing1.vsdx")}},
        {"three drawings", {sample("Network.vsdx"), sample("Floor Plan.vsdx"), sample("Network.vsdx")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ossiline::testreader::TemporaryFolder caseFolder;
        const Joined joined = join(joincheck::standardPaths(c.drawings), caseFolder);
        EXPECT_TRUE(joincheck::isJoinOf(joined.output, joined.inputs));
    }
}

// A style or a list written as an empty element (drawings made by other tools have them) keeps to
// itself: the styles that later files bring after it are not read as part of it.
TEST_F(AppendTargetOnDisk, AnEmptyStyleDoesNotSwallowTheStylesAfterIt)
{
    auto parts = ossiline::testreader::minimalDrawing();
    std::string& document = parts["visio/document.xml"];
    document.insert(document.find("</StyleSheets>"), "<StyleSheet ID='9' NameU='Empty' Name='Empty'/>");
    // An empty list of colours before the styles reads on into them the same way.
    document.insert(document.find("<StyleSheets>"), "<Colors/>");
    const std::string first = folder.file("empty-style.vsdx");
    ASSERT_TRUE(ossiline::testreader::writeZip(first, parts));

    const Joined joined = join({first, joincheck::corpus("libvisio__testfile1.vsdx").toStdString()}, folder);
    EXPECT_TRUE(joincheck::isJoinOf(joined.output, joined.inputs));
}

// A page without shapes is copied for its settings alone: size and print settings come along, also
// when its layers are locked; the source keeps its locks.
TEST_F(AppendTargetOnDisk, AnEmptyPageArrivesWithItsSizeAndPrintSettings)
{
    auto parts = ossiline::testreader::minimalDrawing("Empty");
    std::string& list = parts["visio/pages/pages.xml"];
    const std::string letter = "<Cell N='PageWidth' V='8.5'/><Cell N='PageHeight' V='11'/>";
    list.replace(list.find(letter),
                 letter.size(),
                 "<Cell N='PageWidth' V='11'/><Cell N='PageHeight' V='8.5'/><Cell N='PrintPageOrientation' V='2'/>"
                 "<Cell N='PaperKind' V='9'/><Section N='Layer'><Row IX='0'><Cell N='Name' V='Walls'/>"
                 "<Cell N='Visible' V='1'/><Cell N='Lock' V='1'/></Row></Section>");
    const std::string source = folder.file("empty.vsdx");
    ASSERT_TRUE(ossiline::testreader::writeZip(source, parts));
    const std::string first = folder.file("first.vsdx");
    ASSERT_TRUE(ossiline::testreader::writeZip(first, ossiline::testreader::minimalDrawing()));

    const Joined joined = join({first, source}, folder);
    EXPECT_TRUE(joincheck::isJoinOf(joined.output, joined.inputs));
    const ossiline::testreader::XmlPart pages =
        ossiline::testreader::XmlPart::fromZip(joined.output, "visio/pages/pages.xml");
    struct Expected
    {
        std::string page, cell, value;
    };
    const std::vector<Expected> expected = {
        {"Empty", "PageWidth", "11"},
        {"Empty", "PageHeight", "8.5"},
        {"Empty", "PrintPageOrientation", "2"},
        {"Empty", "PaperKind", "9"},
        {"Page-1", "PageWidth", "8.5"},
        {"Page-1", "PageHeight", "11"},
    };
    for (const Expected& e : expected) {
        SCOPED_TRACE(e.page + " " + e.cell);
        const std::string value =
            pages.value("/Pages/Page[@Name='" + e.page + "']/PageSheet/Cell[@N='" + e.cell + "']/@V");
        ASSERT_FALSE(value.empty()) << pages.text();
        EXPECT_DOUBLE_EQ(std::stod(value), std::stod(e.value)) << pages.text();
    }
}

} // namespace
