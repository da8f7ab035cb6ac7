#include "visio/Visio.h"
#include "vsdx/model/Engine.h"

#include "reader/Fixture.h"
#include "reader/Reader.h"
#include "reader/Xml.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;
using ossiline::testreader::TemporaryFolder;
using ossiline::testreader::XmlPart;

const std::string drawingContentType = "application/vnd.ms-visio.drawing.main+xml";

std::string fileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class CorpusPackage : public testing::TestWithParam<std::string>
{
protected:
    std::string sourcePath() const { return ossiline::testreader::corpusDir() + "/" + GetParam(); }
};

// Every package of the corpus opens, lists as many pages as libvisio renders, and saved again as a
// .vsdx renders page by page exactly as the original; the original is left byte for byte unchanged.
TEST_P(CorpusPackage, SaveAsRendersLikeTheSource)
{
    const ossiline::testreader::Rendering before = ossiline::testreader::render(sourcePath());
    // Every package of the list is one libvisio reads; one it cannot read is a damaged corpus.
    ASSERT_TRUE(before.isRead) << "libvisio cannot read " << GetParam() << ": " << before.message;
    const std::string originalBytes = fileBytes(sourcePath());

    TemporaryFolder folder;
    const std::string copy = folder.file("copy.vsdx");
    vsdx::Engine engine;
    auto app = engine.createNew();
    app->setVisible(false);
    visio::Document& document = app->documents().open(sourcePath());
    if (document.pages().count() > 0) {
        EXPECT_EQ(document.pages().count(), static_cast<int>(before.pages.size()));
    }
    document.saveAs(copy);
    app->quit();
    EXPECT_EQ(fileBytes(sourcePath()), originalBytes);

    const ossiline::testreader::Rendering after = ossiline::testreader::render(copy);
    ASSERT_TRUE(after.isRead) << after.message;
    ASSERT_EQ(after.pages.size(), before.pages.size());
    for (size_t page = 0; page < before.pages.size(); ++page) {
        SCOPED_TRACE("page " + std::to_string(page + 1));
        EXPECT_EQ(ossiline::testreader::pageDifference(before.pages[page], after.pages[page]), "");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Corpus,
    CorpusPackage,
    testing::ValuesIn(ossiline::testreader::corpusFiles({".vsdx", ".vsdm", ".vstx", ".vstm", ".vssx", ".vssm"})),
    [](const auto& info) { return ossiline::testreader::testNameOf(info.param); });

// The page collection lists the foreground pages first and the background pages after them, each in
// the order of the page list, wherever the page list puts the background pages; every foreground
// page names its background page.
TEST(Pages, EnumeratesForegroundThenBackgroundWithNames)
{
    struct ExpectedPage
    {
        std::string name;
        int background;
        std::string backPage;
    };
    struct Case
    {
        std::string file;
        std::vector<ExpectedPage> pages;
    };
    const std::vector<ExpectedPage> flows = {
        {"Flow 1", 0, "VBackground"}, {"Flow 2", 0, "VBackground"}, {"VBackground", -1, ""}};
    const std::vector<Case> cases = {
        {"aspose-net__Working-with-Pages_Drawing1.vsdx", flows}, // background listed first
        {"aspose-net__SetPageOrientation_Out.vsdx", flows}, // background listed last
    };
    const std::string dir = ossiline::testreader::corpusDir();
    vsdx::Engine engine;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        auto app = engine.createNew();
        visio::Pages& pages = app->documents().open(dir + "/" + c.file).pages();
        ASSERT_EQ(pages.count(), static_cast<int>(c.pages.size()));
        for (int index = 1; index <= pages.count(); ++index) {
            SCOPED_TRACE("page " + std::to_string(index));
            const ExpectedPage& expected = c.pages[static_cast<size_t>(index - 1)];
            visio::Page& page = pages.item(index);
            EXPECT_EQ(page.name(), expected.name);
            EXPECT_EQ(page.background(), expected.background);
            EXPECT_EQ(page.backPage(), expected.backPage);
        }
        EXPECT_THROW(pages.item(0), visio::Error);
        EXPECT_THROW(pages.item(pages.count() + 1), visio::Error);
        app->quit();
    }
}

// A source that is opened, edited in memory and closed (answer No) or dropped with its instance is
// never written.
TEST(Sources, EditedInMemoryAndClosedStayByteIdentical)
{
    TemporaryFolder folder;
    const std::string source = folder.file("source.vsdx");
    ASSERT_TRUE(ossiline::testreader::writeZip(source, ossiline::testreader::minimalDrawing()));
    const std::string before = fileBytes(source);
    const auto mtime = fs::last_write_time(source);
    vsdx::Engine engine;
    for (int answer : {visio::AlertResponseNo, visio::AlertResponseNone}) {
        auto app = engine.createNew();
        app->setAlertResponse(answer);
        visio::Document& document = app->documents().open(source);
        visio::Page& page = document.pages().item(1);
        page.setName("Renamed");
        page.pageSheet().cellsSRC(1, 25, 16).setFormulaU("2");
        document.pages().add();
        document.close();
        EXPECT_THROW(app->activeDocument(), visio::Error);
        app->documents().open(source).pages().add();
        app->quit();
    }
    EXPECT_EQ(fileBytes(source), before);
    EXPECT_EQ(fs::last_write_time(source), mtime);
    std::vector<std::string> leftovers;
    for (const auto& entry : fs::directory_iterator(folder.path())) {
        leftovers.push_back(entry.path().filename().string());
    }
    EXPECT_EQ(leftovers, std::vector<std::string>{"source.vsdx"});
}

// Saving decides the package type from the extension: a .vsdx never carries a macro project.
TEST(SaveAs, MacroDrawingSavedAsVsdxLosesItsProject)
{
    const std::string dir = ossiline::testreader::corpusDir();
    TemporaryFolder folder;
    vsdx::Engine engine;
    auto app = engine.createNew();
    visio::Document& document = app->documents().open(dir + "/pyvsdx__diagram_with_macro.vsdm");
    document.saveAs(folder.file("kept.vsdm"));
    document.saveAs(folder.file("plain.vsdx"));
    app->quit();

    const XmlPart keptTypes = XmlPart::fromZip(folder.file("kept.vsdm"), "[Content_Types].xml");
    EXPECT_EQ(keptTypes.value("/Types/Override[@PartName='/visio/document.xml']/@ContentType"),
              "application/vnd.ms-visio.drawing.macroEnabled.main+xml")
        << keptTypes.text();
    EXPECT_NE(ossiline::testreader::readZipEntry(folder.file("kept.vsdm"), "visio/vbaProject.bin"), "");

    const std::string plain = folder.file("plain.vsdx");
    const XmlPart types = XmlPart::fromZip(plain, "[Content_Types].xml");
    EXPECT_EQ(types.count("/Types/*[contains(@ContentType, 'macroEnabled') or contains(@ContentType, 'vbaProject')]"),
              0u)
        << types.text();
    EXPECT_EQ(types.value("/Types/Override[@PartName='/visio/document.xml']/@ContentType"), drawingContentType)
        << types.text();
    EXPECT_EQ(ossiline::testreader::readZipEntry(plain, "visio/vbaProject.bin"), "");
    const XmlPart rels = XmlPart::fromZip(plain, "visio/_rels/document.xml.rels");
    EXPECT_EQ(
        rels.count("/Relationships/Relationship[contains(@Type, 'vbaProject') or contains(@Target, 'vbaProject')]"), 0u)
        << rels.text();
    EXPECT_TRUE(ossiline::testreader::render(plain).isRead);
    EXPECT_TRUE(ossiline::testreader::render(folder.file("kept.vsdm")).isRead);
}

// Renaming a page keeps what names it working: Pages[...] formulas and hyperlinks to it, and the
// document properties list the final names; in a drawing written by another tool and in one the
// engine saved.
TEST(Rename, FollowsFormulasHyperlinksAndDocumentProperties)
{
    TemporaryFolder folder;
    auto parts = ossiline::testreader::minimalDrawing("Target");
    parts["visio/pages/page1.xml"] =
        "<?xml version='1.0' encoding='utf-8' ?><PageContents "
        "xmlns='http://schemas.microsoft.com/office/visio/2012/main' "
        "xmlns:r='http://schemas.openxmlformats.org/officeDocument/2006/relationships' xml:space='preserve'><Shapes>"
        "<Shape ID='1' Type='Shape'><Cell N='PinX' V='1'/><Cell N='PinY' V='1'/><Cell N='Width' V='1' "
        "F='Pages[Target]!ThePage!PageWidth*0.1'/><Cell N='Height' V='1'/><Section N='Hyperlink'><Row N='Row_1'>"
        "<Cell N='SubAddress' V='Target/Sheet.1'/></Row></Section></Shape></Shapes></PageContents>";
    parts["docProps/app.xml"] =
        "<?xml version='1.0' encoding='UTF-8' standalone='yes'?><Properties "
        "xmlns='http://schemas.openxmlformats.org/officeDocument/2006/extended-properties' "
        "xmlns:vt='http://schemas.openxmlformats.org/officeDocument/2006/docPropsVTypes'><Application>Microsoft Visio"
        "</Application><HeadingPairs><vt:vector size='2' baseType='variant'><vt:variant><vt:lpstr>Seiten</vt:lpstr>"
        "</vt:variant><vt:variant><vt:i4>1</vt:i4></vt:variant></vt:vector></HeadingPairs><TitlesOfParts>"
        "<vt:vector size='1' baseType='lpstr'><vt:lpstr>Target</vt:lpstr></vt:vector></TitlesOfParts></Properties>";
    parts["_rels/.rels"].insert(parts["_rels/.rels"].find("</Relationships>"),
                                "<Relationship Id='rId2' Type='http://schemas.openxmlformats.org/officeDocument/2006/"
                                "relationships/extended-properties' Target='docProps/app.xml'/>");
    const std::string written = folder.file("written.vsdx");
    ASSERT_TRUE(ossiline::testreader::writeZip(written, parts));
    // Saved once by the engine, the page is held as read after it is checked on open (as the pages of
    // a join's output are), and the rename must still find the references in it.
    vsdx::Engine engine;
    const std::string resaved = folder.file("resaved.vsdx");
    {
        auto app = engine.createNew();
        app->documents().open(written).saveAs(resaved);
        app->quit();
    }
    for (const std::string& source : {written, resaved}) {
        SCOPED_TRACE(source);
        auto app = engine.createNew();
        visio::Document& document = app->documents().open(source);
        document.pages().add().setName("Second");
        EXPECT_THROW(document.pages().item(2).setName("Target"), visio::Error);
        document.pages().item(1).setName("Renamed [1]");
        const std::string saved = folder.file("saved.vsdx");
        document.saveAs(saved);
        app->quit();

        const XmlPart page = XmlPart::fromZip(saved, "visio/pages/page1.xml");
        const std::string shape = "/PageContents/Shapes/Shape[@ID='1']";
        // A name holding a bracket is quoted, so that the reference reads back whole.
        EXPECT_EQ(page.value(shape + "/Cell[@N='Width']/@F"), "Pages['Renamed [1]']!ThePage!PageWidth*0.1")
            << page.text();
        EXPECT_EQ(page.value(shape + "/Section[@N='Hyperlink']/Row/Cell[@N='SubAddress']/@V"), "Renamed [1]/Sheet.1")
            << page.text();
        // The page count follows the heading of the pages, whatever the language names them.
        const XmlPart properties = XmlPart::fromZip(saved, "docProps/app.xml");
        EXPECT_EQ(properties.value("/Properties/HeadingPairs/vt:vector/vt:variant[vt:lpstr = 'Seiten']"
                                   "/following-sibling::vt:variant[1]/vt:i4"),
                  "2")
            << properties.text();
        const std::string titles = "/Properties/TitlesOfParts/vt:vector";
        EXPECT_EQ(properties.value(titles + "/@size"), "2") << properties.text();
        EXPECT_EQ(properties.values(titles + "/vt:lpstr"), (std::vector<std::string>{"Renamed [1]", "Second"}))
            << properties.text();
        const ossiline::testreader::Rendering rendering = ossiline::testreader::render(saved);
        EXPECT_TRUE(rendering.isRead) << rendering.message;
        EXPECT_EQ(rendering.pages.size(), 2u);
    }
}

// A failed save leaves the target as it was and no temporary file behind.
TEST(SaveAs, FailureLeavesTargetUnchanged)
{
    TemporaryFolder folder;
    const std::string source = folder.file("source.vsdx");
    ASSERT_TRUE(ossiline::testreader::writeZip(source, ossiline::testreader::minimalDrawing()));
    vsdx::Engine engine;
    auto app = engine.createNew();
    visio::Document& document = app->documents().open(source);
    EXPECT_THROW(document.saveAs(folder.file("missing-folder/out.vsdx")), visio::Error);
    EXPECT_THROW(document.saveAs(folder.file("out.vsd")), visio::Error);
    EXPECT_THROW(document.saveAs(folder.file("out.txt")), visio::Error);
    // A folder where the target should go: the rename fails after the temporary file was written.
    fs::create_directory(folder.file("taken.vsdx"));
    EXPECT_THROW(document.saveAs(folder.file("taken.vsdx")), visio::Error);
    EXPECT_EQ(document.fullName(), source);
    app->quit();
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder.path())) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"source.vsdx", "taken.vsdx"}));
}

} // namespace

namespace {

// A package without a pages part (a stencil, say) gets one when a page is added, and its type follows
// the extension it is saved under.
TEST(Pages, AddingToAPackageWithoutPagesCreatesTheList)
{
    TemporaryFolder folder;
    auto parts = ossiline::testreader::minimalDrawing();
    for (const std::string name : {"visio/pages/pages.xml",
                                   "visio/pages/page1.xml",
                                   "visio/pages/_rels/pages.xml.rels",
                                   "visio/_rels/document.xml.rels"}) {
        parts.erase(name);
    }
    std::string& types = parts["[Content_Types].xml"];
    types.replace(types.find("drawing.main"), 12, "stencil.main");
    const std::string stencil = folder.file("shapes.vssx");
    ASSERT_TRUE(ossiline::testreader::writeZip(stencil, parts));

    vsdx::Engine engine;
    auto app = engine.createNew();
    visio::Document& document = app->documents().open(stencil);
    EXPECT_EQ(document.pages().count(), 0);
    EXPECT_THROW(app->activeWindow().page(), visio::Error);
    EXPECT_EQ(document.pages().add().name(), "Page-1");
    const std::string drawing = folder.file("drawing.vsdx");
    document.saveAs(drawing);
    app->quit();

    const XmlPart savedTypes = XmlPart::fromZip(drawing, "[Content_Types].xml");
    EXPECT_EQ(savedTypes.value("/Types/Override[@PartName='/visio/document.xml']/@ContentType"), drawingContentType)
        << savedTypes.text();
    EXPECT_EQ(XmlPart::fromZip(drawing, "visio/pages/pages.xml").values("/Pages/Page/@Name"),
              std::vector<std::string>{"Page-1"});
    const ossiline::testreader::Rendering rendering = ossiline::testreader::render(drawing);
    ASSERT_TRUE(rendering.isRead) << rendering.message;
    EXPECT_EQ(rendering.pages.size(), 1u);
}

} // namespace
