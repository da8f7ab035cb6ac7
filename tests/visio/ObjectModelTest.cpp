/*
 * Tests the engine's object model through copy and paste between drawings and through the
 * appendDrawing join. Each test builds small drawings as part maps or takes corpus files and
 * writes them to a temporary folder. It then drives engine calls or appendDrawing on them and
 * reads the saved zip back with XPath queries. Renderings from the independent reader are compared
 * page by page. The last two tests check what the join relies on: which calls are refused with
 * visio::Error, how pasted groups arrive, and how page renames keep both kinds of name unique.
 */
#include "visio/Visio.h"
#include "vsdx/model/Engine.h"

#include "AppendDrawing.h"
#include "DrawingParts.h"
#include "reader/Fixture.h"
#include "reader/Reader.h"
#include "reader/Xml.h"

#include <gtest/gtest.h>
#include <set>

namespace {

using ossiline::testreader::TemporaryFolder;
using ossiline::testreader::XmlPart;
using namespace ossiline::test;

// A drawing with one foreground page and one background page (ID 1) behind it.
Parts drawingWithBackground()
{
    Parts parts = ossiline::testreader::minimalDrawing("Front");
    std::string& pages = parts["visio/pages/pages.xml"];
    // The 12 replaced characters are exactly "<Page ID='0'", so BackPage is added right after the
    // first page's ID. Its value 1 is the ID addPage gives page 2.
    pages.replace(pages.find("<Page ID='0'"), 12, "<Page ID='0' BackPage='1'");
    parts["visio/pages/page1.xml"] = pageContents(box(1, 1));
    // The background's box sits at x 5, apart from the foreground's at x 1, so the two pages
    // render differently.
    addPage(parts, 2, "NameU='Back' Name='Back' Background='1'", box(1, 5));
    return parts;
}

// Saves the drawing at source as target through the engine, as the join makes its output.
void saveCopy(const std::string& source, const std::string& target)
{
    vsdx::Engine engine;
    auto app = engine.createNew();
    app->documents().open(source).saveAs(target);
    app->quit();
}

// A foreground page whose background comes along keeps pointing at the copy, by ID in the file.
TEST(CopyPaste, ForegroundKeepsItsBackgroundLink)
{
    TemporaryFolder folder;
    const std::string source = write(folder, "source.vsdx", drawingWithBackground());
    const std::string target = write(folder, "target.vsdx", drawingWithBackground());
    // The target already holds Front and Back, so the appended copies are expected to arrive as
    // Front+ and Back+.
    ossiline::test::appendDrawing(source, target);

    vsdx::Engine engine;
    auto app = engine.createNew();
    visio::Pages& pages = app->documents().open(target).pages();
    ASSERT_EQ(pages.count(), 4);
    EXPECT_EQ(pages.item(2).name(), "Front+");
    EXPECT_EQ(pages.item(2).backPage(), "Back+");
    EXPECT_EQ(pages.item(1).backPage(), "Back");
    EXPECT_EQ(pages.item(4).background(), -1);
    app->quit();
    const XmlPart list = XmlPart::fromZip(target, "visio/pages/pages.xml");
    // The copied background's ID is read from the file rather than assumed, since the join chooses
    // it. An empty value means no page is named Back+.
    const std::string copiedBack = list.value("/Pages/Page[@NameU='Back+']/@ID");
    ASSERT_FALSE(copiedBack.empty()) << list.text();
    EXPECT_EQ(list.value("/Pages/Page[@NameU='Front+']/@BackPage"), copiedBack) << list.text();
    EXPECT_EQ(list.value("/Pages/Page[@NameU='Front']/@BackPage"), list.value("/Pages/Page[@NameU='Back']/@ID"));
    // The query counts Back pages before Back+, so 1 holds only when the original background stays
    // ahead of its copy.
    EXPECT_EQ(list.count("/Pages/Page[@NameU='Back+']/preceding-sibling::Page[@NameU='Back']"), 1u)
        << "backgrounds keep their order: " << list.text();

    const ossiline::testreader::Rendering before = ossiline::testreader::render(source);
    const ossiline::testreader::Rendering after = ossiline::testreader::render(target);
    ASSERT_EQ(after.pages.size(), 4u);
    // Rendered page 2 must match the source's foreground and rendered page 4 its background, with
    // no difference text.
    EXPECT_EQ(ossiline::testreader::pageDifference(before.pages[0], after.pages[1]), "");
    EXPECT_EQ(ossiline::testreader::pageDifference(before.pages[1], after.pages[3]), "");
}

// An empty page receiving a paste takes its source page's print settings, also those the source
// keeps only in its default style.
TEST(CopyPaste, EmptyPageTakesPrintSettingsFromTheSourcesDefaultStyle)
{
    TemporaryFolder folder;
    Parts sourceParts = ossiline::testreader::minimalDrawing("Landscape");
    std::string& document = sourceParts["visio/document.xml"];
    // The 65 replaced characters are exactly the two cells with V='1' in the minimal drawing's
    // document.xml. The source therefore holds orientation 2 and paper kind 9 only there, not on
    // its page sheet.
    document.replace(document.find("<Cell N='PrintPageOrientation' V='1'/><Cell N='PaperKind' V='1'/>"),
                     65,
                     "<Cell N='PrintPageOrientation' V='2'/><Cell N='PaperKind' V='9'/>");
    sourceParts["visio/pages/page1.xml"] = pageContents(box(1, 1));
    const std::string source = write(folder, "source.vsdx", sourceParts);
    const std::string target = write(folder, "target.vsdx", ossiline::testreader::minimalDrawing());

    vsdx::Engine engine;
    auto from = engine.createNew();
    auto to = engine.createNew();
    visio::Page& page = from->documents().open(source).pages().item(1);
    visio::Document& targetDocument = to->documents().open(target);
    // The added page starts empty and reads 1 from the target's defaults, so a later 2 can only
    // come from the paste.
    visio::Page& copy = targetDocument.pages().add();
    EXPECT_EQ(copy.pageSheet().cellsSRC(1, 25, 16).formulaU(), "1");
    // The source page is expected to report the 2 written into document.xml, although its page
    // sheet has no such cell.
    EXPECT_EQ(page.pageSheet().cellsSRC(1, 25, 16).formulaU(), "2");
    from->activeWindow().setPage(page);
    from->activeWindow().select(page.shapes().item(1), visio::visSelect);
    from->activeWindow().selection().copy(visio::visCopyPasteNoTranslate);
    // The source application quits before the paste, which is still expected to succeed with what
    // was copied.
    from->quit();
    copy.paste(visio::visCopyPasteNoTranslate);
    EXPECT_EQ(copy.pageSheet().cellsSRC(1, 25, 16).formulaU(), "2");
    EXPECT_EQ(copy.pageSheet().cellsSRC(1, 25, 17).formulaU(), "9");
    // The target's first page keeps 1: only the page that receives the paste takes over the
    // source's settings.
    EXPECT_EQ(targetDocument.pages().item(1).pageSheet().cellsSRC(1, 25, 16).formulaU(), "1");
    targetDocument.save();
    to->quit();
    const XmlPart list = XmlPart::fromZip(target, "visio/pages/pages.xml");
    // Page[2] in the saved list is the page added and pasted onto; cells 16 and 17 of that row
    // were 2 and 9 above.
    EXPECT_EQ(list.value("/Pages/Page[2]/PageSheet/Cell[@N='PrintPageOrientation']/@V"), "2") << list.text();
    EXPECT_EQ(list.value("/Pages/Page[2]/PageSheet/Cell[@N='PaperKind']/@V"), "9") << list.text();
    // Visio recalculates a drawing that received pasted shapes when it opens it.
    const XmlPart custom = XmlPart::fromZip(target, "docProps/custom.xml");
    EXPECT_EQ(custom.value("/Properties/property[@name='RecalcDocument']/vt:bool"), "true") << custom.text();
    // The custom properties part must also be reachable from the package relationships, exactly
    // once.
    const XmlPart rels = XmlPart::fromZip(target, "_rels/.rels");
    EXPECT_EQ(rels.count("/Relationships/Relationship[@Type='http://schemas.openxmlformats.org/officeDocument/2006/"
                         "relationships/custom-properties' and @Target='docProps/custom.xml']"),
              1u)
        << rels.text();
    // Two pages: the target's original page and the added one.
    expectRendersAs(target, 2);
}

// Shapes pasted onto a page that has shapes keep their IDs where free; colliding IDs are renumbered
// with the connections and formulas naming them; layers are matched by name.
TEST(CopyPaste, PasteOntoPageWithShapesRenumbersAndMergesLayers)
{
    TemporaryFolder folder;
    Parts sourceParts = ossiline::testreader::minimalDrawing("Source");
    std::string& sourcePages = sourceParts["visio/pages/pages.xml"];
    sourcePages.insert(sourcePages.find("</PageSheet>"), layers({"Doors", "Walls"}));
    // Source shape 1 is in Walls only (layer 1). Shape 2 is in Doors and Walls, and its User.W
    // formula and its connect both name shape 1. Renumbering shape 1 must therefore reach both.
    sourceParts["visio/pages/page1.xml"] =
        pageContents(box(1, 1, "<Cell N='LayerMember' V='1'/>")
                         + box(2, 3, "<Cell N='LayerMember' V='0;1'/><Cell N='User.W' V='1' F='Sheet.1!Width*2'/>"),
                     "<Connects><Connect FromSheet='2' FromCell='BeginX' ToSheet='1' ToCell='PinX'/></Connects>");
    Parts targetParts = ossiline::testreader::minimalDrawing("Target");
    std::string& targetPages = targetParts["visio/pages/pages.xml"];
    targetPages.insert(targetPages.find("</PageSheet>"), layers({"Walls"}));
    // The target's shape 1 takes ID 1 and its only layer is Walls at index 0, so source shape 1
    // collides while source ID 2 is free.
    targetParts["visio/pages/page1.xml"] = pageContents(box(1, 5, "<Cell N='LayerMember' V='0'/>"));
    const std::string source = write(folder, "source.vsdx", sourceParts);
    const std::string target = write(folder, "target.vsdx", targetParts);

    // Source shapes 1 and 2 are pasted onto the target's first page; the callback inspects the
    // receiving page in the engine.
    ossiline::test::pasteOntoFirstPage(source, {1, 2}, target, [](visio::Page& onto) {
        ASSERT_EQ(onto.shapes().count(), 3);
        EXPECT_EQ(onto.shapes().item(1).id(), 1);
        // Pasted shapes follow the existing one in source order: item 2 is source shape 1
        // renumbered to 3, and item 3 is source shape 2 with its ID kept.
        EXPECT_EQ(onto.shapes().item(2).id(), 3);
        EXPECT_EQ(onto.shapes().item(3).id(), 2);
        ASSERT_EQ(onto.layers().count(), 2);
        EXPECT_EQ(onto.layers().item(1).name(), "Walls");
        EXPECT_EQ(onto.layers().item(2).name(), "Doors");
    });
    // Source shape 1 arrived as 3, source shape 2 kept its ID; the target's Walls is layer 0, the
    // source's Doors became layer 1.
    const XmlPart contents = XmlPart::fromZip(target, "visio/pages/page1.xml");
    EXPECT_EQ(contents.count("//Connect[@FromSheet='2' and @FromCell='BeginX' and @ToSheet='3' and @ToCell='PinX']"),
              1u)
        << contents.text();
    EXPECT_EQ(contents.value("//Shape[@ID='2']/Cell[@N='User.W']/@F"), "Sheet.3!Width*2") << contents.text();
    // Layer indices are mapped by name: source Doors (0) becomes target layer 1 and source Walls
    // (1) becomes target 0. So "0;1" turns into "1;0", and source shape 1's "1" becomes "0" on
    // shape 3.
    EXPECT_EQ(contents.value("//Shape[@ID='2']/Cell[@N='LayerMember']/@V"), "1;0") << contents.text();
    EXPECT_EQ(contents.value("//Shape[@ID='3']/Cell[@N='LayerMember']/@V"), "0") << contents.text();
    // The target's own shape keeps its membership as it was.
    EXPECT_EQ(contents.value("//Shape[@ID='1']/Cell[@N='LayerMember']/@V"), "0") << contents.text();
    expectRendersAs(target, 1);
}

// Pasting the same drawing again reuses its masters and styles; a different master under a taken
// name arrives as "Name.N" with a UniqueID of its own, and its instances use it.
TEST(CopyPaste, MastersAreReusedWhenIdenticalAndRenamedWhenNot)
{
    const std::string corpus = ossiline::testreader::corpusDir();
    TemporaryFolder folder;
    const std::string original = corpus + "/pyvsdx__test4_connectors.vsdx";
    Parts variant = ossiline::testreader::readZip(original);
    std::string& masterPart = variant["visio/masters/master2.xml"];
    ASSERT_FALSE(masterPart.empty());
    // Adding line weight and colour to master2 makes it differ from the master of the same name in
    // the unchanged original.
    masterPart.insert(masterPart.find("<Cell N='PinX'"),
                      "<Cell N='LineWeight' V='0.05'/><Cell N='LineColor' V='#ff0000'/>");
    std::string& firstPage = variant["visio/pages/page1.xml"];
    // The formula cell goes right after the opening tag of shape 1 on page 1. It names
    // Masters[Switch], giving the rename to Switch.1 a reference to follow.
    firstPage.insert(firstPage.find('>', firstPage.find("<Shape ID='1'")) + 1,
                     "<Cell N='Comment' V='' F='Masters[Switch]!Width'/>");
    const std::string changed = write(folder, "changed.vsdx", variant);
    const std::string target = folder.file("joined.vsdx");
    // The target starts as the engine's save of the original, so its masters and styles equal
    // those the original brings.
    saveCopy(original, target);
    const auto mastersIn = [&] {
        return XmlPart::fromZip(target, "visio/masters/masters.xml").count("/Masters/Master");
    };
    const auto stylesIn = [&] {
        return XmlPart::fromZip(target, "visio/document.xml").count("/VisioDocument/StyleSheets/StyleSheet");
    };
    const size_t mastersBefore = mastersIn();
    const size_t stylesBefore = stylesIn();
    ossiline::test::appendDrawing(original, target);
    ossiline::test::appendDrawing(original, target);
    // Two appends of the unchanged original must add no master and no style.
    EXPECT_EQ(mastersIn(), mastersBefore);
    EXPECT_EQ(stylesIn(), stylesBefore);

    ossiline::test::appendDrawing(changed, target);
    const XmlPart masters = XmlPart::fromZip(target, "visio/masters/masters.xml");
    EXPECT_EQ(masters.count("/Masters/Master"), mastersBefore + 1);
    const std::vector<std::string> uniqueIds = masters.values("/Masters/Master/@UniqueID");
    // Every master, the renamed one included, must carry a UniqueID no other master has.
    EXPECT_EQ(std::set<std::string>(uniqueIds.begin(), uniqueIds.end()).size(), uniqueIds.size())
        << "two masters share a UniqueID";
    EXPECT_EQ(masters.count("/Masters/Master[@NameU='Switch.1']"), 1u) << masters.text();
    size_t naming = 0;
    for (const auto& [name, bytes] : ossiline::testreader::readZip(target)) {
        // Page parts are named pageN.xml, and pages.xml is the page list; relationship parts sit
        // under visio/pages/_rels and do not match the prefix.
        if (name.starts_with("visio/pages/page") && name != "visio/pages/pages.xml") {
            SCOPED_TRACE(name);
            const XmlPart page(bytes);
            naming += page.count("//Cell[@F='Masters[Switch.1]!Width']");
            EXPECT_EQ(page.count("//Cell[contains(@F, 'Masters[Switch]')]"), 0u);
        }
    }
    // Only the changed drawing's copy carries the inserted formula, so exactly one cell across all
    // pages names Switch.1.
    EXPECT_EQ(naming, 1u) << "the changed drawing's formula names the master it now uses";

    const ossiline::testreader::Rendering expected = ossiline::testreader::render(changed);
    const ossiline::testreader::Rendering joined = ossiline::testreader::render(target);
    ASSERT_TRUE(joined.isRead) << joined.message;
    // The target held one copy and received three, so it has four times the pages. The changed
    // drawing's pages are the last quarter: with 2 pages per copy they are indices 6 and 7.
    ASSERT_EQ(joined.pages.size(), 4 * expected.pages.size());
    for (size_t page = 0; page < expected.pages.size(); ++page) {
        SCOPED_TRACE("page " + std::to_string(page + 1));
        EXPECT_EQ(
            ossiline::testreader::pageDifference(expected.pages[page], joined.pages[3 * expected.pages.size() + page]),
            "");
    }
}

// Styles and masters that had to arrive renamed (the target has different ones of the same names)
// are reused by every later copy of the same drawing instead of piling up as "Name.2", "Name.3"...
TEST(CopyPaste, RenamedStylesAndMastersAreReusedByLaterCopies)
{
    const std::string corpus = ossiline::testreader::corpusDir();
    TemporaryFolder folder;
    const std::string target = folder.file("joined.vsdx");
    // The target starts from a different corpus drawing, so the source's styles meet differing
    // ones under names already taken.
    saveCopy(corpus + "/libvisio__testfile1.vsdx", target);
    const std::string source = corpus + "/pyvsdx__test4_connectors.vsdx";
    const auto countIn = [&](const std::string& part, const std::string& path) {
        return XmlPart::fromZip(target, part).count(path);
    };
    const std::string styleSheets = "/VisioDocument/StyleSheets/StyleSheet";
    ossiline::test::appendDrawing(source, target);
    const size_t styles = countIn("visio/document.xml", styleSheets);
    const size_t masters = countIn("visio/masters/masters.xml", "/Masters/Master");
    // substring from string-length − 1 keeps the last two characters of NameU, so a style named
    // "Name.1" matches and "Name" does not.
    ASSERT_GE(countIn("visio/document.xml", styleSheets + "[substring(@NameU, string-length(@NameU) - 1) = '.1']"), 1u)
        << "the fixture no longer renames a style on arrival";
    ossiline::test::appendDrawing(source, target);
    ossiline::test::appendDrawing(source, target);
    // The counts after the first append are the baseline that two further appends must keep.
    EXPECT_EQ(countIn("visio/document.xml", styleSheets), styles);
    EXPECT_EQ(countIn("visio/masters/masters.xml", "/Masters/Master"), masters);

    // The last copy, drawn with the reused styles and masters, looks as the first copy does.
    const size_t perCopy = ossiline::testreader::render(source).pages.size();
    const ossiline::testreader::Rendering joined = ossiline::testreader::render(target);
    ASSERT_TRUE(joined.isRead) << joined.message;
    ASSERT_GE(joined.pages.size(), 3 * perCopy);
    const size_t lastCopy = joined.pages.size() - perCopy;
    // Counting back from the end leaves the target's own pages out: with 2 pages per copy and 9 in
    // all, the first appended copy starts at 3 and the last at 7.
    const size_t firstCopy = joined.pages.size() - 3 * perCopy;
    for (size_t page = 0; page < perCopy; ++page) {
        SCOPED_TRACE("page " + std::to_string(page + 1));
        EXPECT_EQ(ossiline::testreader::pageDifference(joined.pages[firstCopy + page], joined.pages[lastCopy + page]),
                  "");
    }
}

// Pictures and embedded objects travel with their shapes, with relationships of the target page's own
// numbering; a picture the target already holds is shared, not added twice.
TEST(CopyPaste, PicturesAndObjectsComeAlong)
{
    // The length is given explicitly because the bytes include zero bytes, which would otherwise
    // end the string early.
    const std::string png(
        "\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00\x00\x02\x00\x00\x00\x02\x08\x02\x00"
        "\x00\x00\xfd\xd4\x9a\x73\x00\x00\x00\x10\x49\x44\x41\x54\x78\x9c\x63\xf8\xcf\xc0\x00\x44\x0c\x10\x0a\x00\x1f"
        "\xee\x03\xfd\x8b\x5f\x14\xd4\x00\x00\x00\x00\x49\x45\x4e\x44\xae\x42\x60\x82",
        73);
    // The picture's ForeignData points through rId1 and the object's through rId2. Both resolve
    // through the page relationships part written below.
    const std::string picture =
        "<Shape ID='1' Type='Foreign'><Cell N='PinX' V='2'/><Cell N='PinY' V='2'/><Cell N='Width' V='1'/>"
        "<Cell N='Height' V='1'/><Cell N='LocPinX' V='0.5'/><Cell N='LocPinY' V='0.5'/><Cell N='ImgWidth' V='1'/>"
        "<Cell N='ImgHeight' V='1'/><ForeignData ForeignType='Bitmap' CompressionType='PNG'><Rel r:id='rId1'/>"
        "</ForeignData></Shape>";
    const std::string object =
        "<Shape ID='2' Type='Foreign'><Cell N='PinX' V='4'/><Cell N='PinY' V='2'/><Cell N='Width' V='1'/>"
        "<Cell N='Height' V='1'/><ForeignData ForeignType='Object'><Rel r:id='rId2'/></ForeignData></Shape>";
    TemporaryFolder folder;
    Parts parts = ossiline::testreader::minimalDrawing("Pictures");
    parts["visio/pages/page1.xml"] = pageContents(picture + object);
    parts["visio/media/image1.png"] = png;
    parts["visio/embeddings/oleObject1.bin"] = "not really an OLE object";
    parts["visio/pages/_rels/page1.xml.rels"] =
        "<Relationships xmlns='http://schemas.openxmlformats.org/package/2006/relationships'>"
        "<Relationship Id='rId1' Type='http://schemas.openxmlformats.org/officeDocument/2006/relationships/image' "
        "Target='../media/image1.png'/><Relationship Id='rId2' Type='http://schemas.openxmlformats.org/"
        "officeDocument/2006/relationships/oleObject' Target='../embeddings/oleObject1.bin'/></Relationships>";
    std::string& types = parts["[Content_Types].xml"];
    // The png and bin defaults go before the first Override. The bin default's content type must
    // not appear in the joined drawing.
    types.insert(types.find("<Override"),
                 "<Default Extension='png' ContentType='image/png'/><Default Extension='bin' "
                 "ContentType='application/vnd.ms-office.vbaProject'/>");
    // The oleObject part's own Override takes precedence over the bin extension default under the
    // package content-type rules.
    types.insert(types.find("</Types>"),
                 "<Override PartName='/visio/embeddings/oleObject1.bin' ContentType="
                 "'application/vnd.openxmlformats-officedocument.oleObject'/>");
    const std::string source = write(folder, "source.vsdx", parts);
    const std::string target = folder.file("target.vsdx");
    // The target is an engine save of the source, so it already holds the picture and object the
    // append brings again.
    saveCopy(source, target);
    ossiline::test::appendDrawing(source, target);

    // The target already holds the same picture and object: the copy shares their parts.
    const Parts joined = ossiline::testreader::readZip(target);
    EXPECT_EQ(joined.at("visio/media/image1.png"), png);
    // No image2.png or oleObject2.bin: identical content is shared rather than stored twice.
    EXPECT_EQ(joined.count("visio/media/image2.png"), 0u);
    EXPECT_EQ(joined.at("visio/embeddings/oleObject1.bin"), "not really an OLE object");
    EXPECT_EQ(joined.count("visio/embeddings/oleObject2.bin"), 0u);
    const XmlPart joinedTypes(joined.at("[Content_Types].xml"));
    EXPECT_EQ(joinedTypes.count("/Types/*[@ContentType='application/vnd.openxmlformats-officedocument.oleObject']"), 1u)
        << joinedTypes.text();
    EXPECT_EQ(joinedTypes.count("/Types/*[contains(@ContentType, 'vbaProject')]"), 0u) << joinedTypes.text();
    // page2 is the appended copy; its own relationships must point at the parts already in the
    // target.
    const XmlPart rels(joined.at("visio/pages/_rels/page2.xml.rels"));
    EXPECT_EQ(rels.count("/Relationships/Relationship[@Target='../media/image1.png']"), 1u) << rels.text();
    EXPECT_EQ(rels.count("/Relationships/Relationship[@Target='../embeddings/oleObject1.bin']"), 1u) << rels.text();

    const ossiline::testreader::Rendering before = ossiline::testreader::render(source);
    const ossiline::testreader::Rendering after = ossiline::testreader::render(target);
    ASSERT_EQ(after.pages.size(), 2u);
    // The rendered copy must contain exactly one image element and otherwise match the source
    // page.
    EXPECT_EQ(XmlPart(after.pages[1]).count("//svg:image"), 1u);
    EXPECT_EQ(ossiline::testreader::pageDifference(before.pages[0], after.pages[1]), "");
}

// Copied pages that name each other (Pages[...] formulas, hyperlinks) name the copies after the join
// renamed them; the pages that were there keep naming their own pages.
TEST(CopyPaste, ReferencesBetweenCopiedPagesFollowTheirNewNames)
{
    TemporaryFolder folder;
    Parts parts = ossiline::testreader::minimalDrawing("A");
    const auto linkTo = [](const std::string& address) {
        return "<Section N='Hyperlink'><Row N='Row_1'><Cell N='SubAddress' V='" + address + "'/></Row></Section>";
    };
    parts["visio/pages/page1.xml"] =
        pageContents(box(1, 1, "<Cell N='User.W' V='0.85' F='Pages[B]!ThePage!PageWidth*0.1'/>" + linkTo("B/Sheet.1")));
    addPage(parts, 2, "NameU='B' Name='B'", box(1, 1, linkTo("C")));
    addPage(parts, 3, "NameU='C' Name='C' Background='1'", box(1, 4));
    const std::string source = write(folder, "source.vsdx", parts);
    const std::string target = write(folder, "target.vsdx", parts);
    // The target already holds A, B and C, so the copies are expected to take names with a
    // trailing plus.
    ossiline::test::appendDrawing(source, target);

    // Parts by creation: page4 the background copied first, then page5 and page6.
    struct Expected
    {
        std::string part, formula, address;
    };
    // page1 is the original A and keeps naming B. page5 is A's copy and page6 is B's copy, whose
    // box has no User.W cell, so its formula value is expected to be empty.
    const std::vector<Expected> expected = {
        {"visio/pages/page1.xml", "Pages[B]!ThePage!PageWidth*0.1", "B/Sheet.1"},
        {"visio/pages/page5.xml", "Pages[B+]!ThePage!PageWidth*0.1", "B+/Sheet.1"},
        {"visio/pages/page6.xml", "", "C+"},
    };
    for (const Expected& e : expected) {
        SCOPED_TRACE(e.part);
        const XmlPart page = XmlPart::fromZip(target, e.part);
        EXPECT_EQ(page.value("//Shape[@ID='1']/Cell[@N='User.W']/@F"), e.formula) << page.text();
        EXPECT_EQ(page.value("//Shape[@ID='1']/Section[@N='Hyperlink']/Row/Cell[@N='SubAddress']/@V"), e.address)
            << page.text();
    }
    // Six pages: the three originals and the three copies.
    expectRendersAs(target, 6);
}

// Members whose behaviour the join relies on, and their refusals.
TEST(ObjectModel, ContractsTheJoinReliesOn)
{
    TemporaryFolder folder;
    Parts parts = drawingWithBackground();
    parts["visio/pages/page1.xml"] =
        pageContents("<Shape ID='7' Type='Group'><Shapes>" + box(8, 1) + box(9, 2) + "</Shapes></Shape>");
    const std::string path = write(folder, "group.vsdx", parts);
    vsdx::Engine engine;
    // With no application created yet, getActive throws.
    EXPECT_THROW(engine.getActive(), visio::Error);
    auto app = engine.createNew();
    EXPECT_EQ(app->name(), "Microsoft Visio");
    EXPECT_GT(std::stoi(app->version()), 11);
    EXPECT_THROW(app->activeDocument(), visio::Error);
    // setAlertResponse refuses 3 but accepts AlertResponseOk, after which alertResponse reads 1.
    EXPECT_THROW(app->setAlertResponse(3), visio::Error);
    app->setAlertResponse(visio::AlertResponseOk);
    EXPECT_EQ(app->alertResponse(), 1);
    // The clipboard is emptied so that the first paste below fails for lack of content.
    engine.emptyClipboard();

    visio::Document& document = app->documents().open(path);
    visio::Page& front = document.pages().item(1);
    visio::Page& back = document.pages().item(2);
    EXPECT_THROW(front.paste(1), visio::Error) << "empty clipboard";
    EXPECT_THROW(front.paste(4), visio::Error);
    try {
        front.pageSheet().cellsSRC(1, 99, 3);
        ADD_FAILURE() << "unknown cell accepted";
    } catch (const visio::Error& error) {
        // The error message names the section, row and cell of the refused address.
        EXPECT_NE(std::string(error.what()).find("section 1, row 99, cell 3"), std::string::npos) << error.what();
    }
    EXPECT_THROW(front.layers().item(1), visio::Error);
    EXPECT_THROW(front.setBackPage("Front"), visio::Error) << "not a background page";
    // Back cannot stop being a background while Front still names it as its back page.
    EXPECT_THROW(back.setBackground(0), visio::Error) << "still the background of Front";
    front.setBackPage("");
    EXPECT_EQ(front.backPage(), "");

    visio::Window& window = app->activeWindow();
    window.setPage(back);
    // Selection is limited to shapes on the page the window shows, so the front page is shown
    // again before selecting.
    EXPECT_THROW(window.select(front.shapes().item(1), visio::visSelect), visio::Error) << "not on the shown page";
    window.setPage(front);
    visio::Shape& group = front.shapes().item(1);
    // The page counts only its top-level group, not the group's members.
    EXPECT_EQ(front.shapes().count(), 1);
    window.select(group, visio::visSelect);
    group.cellsSRC(1, 22, 0).setFormulaU("2");
    group.cellsSRC(1, 15, 13).setFormulaU("0");
    EXPECT_EQ(group.cellsSRC(1, 22, 0).formulaU(), "2");
    // itemStatus(2) throws, as the selection holds only the group.
    EXPECT_THROW(window.selection().itemStatus(2), visio::Error);
    window.selection().copy(1);
    visio::Page& added = document.pages().add();
    added.paste();
    EXPECT_EQ(added.shapes().count(), 1);
    // The pasted group keeps ID 7, which is free on the new page.
    EXPECT_EQ(added.shapes().item(1).id(), 7);
    // The generated name is kept to find the page's part after saving.
    const std::string addedName = added.name();
    const std::string saved = folder.file("saved.vsdx");
    document.saveAs(saved);
    document.close();
    // Closing the only document leaves no active window.
    EXPECT_THROW(app->activeWindow(), visio::Error);
    app->quit();
    expectRendersAs(saved, 3);

    // The copied group arrives as one group holding both its members.
    const XmlPart list = XmlPart::fromZip(saved, "visio/pages/pages.xml");
    // The page's part file is found by following its Rel r:id through pages.xml.rels, not from the
    // page name.
    const std::string relationship = list.value("/Pages/Page[@Name='" + addedName + "']/Rel/@r:id");
    const XmlPart rels = XmlPart::fromZip(saved, "visio/pages/_rels/pages.xml.rels");
    const std::string part = rels.value("/Relationships/Relationship[@Id='" + relationship + "']/@Target");
    ASSERT_FALSE(part.empty()) << list.text() << rels.text();
    const XmlPart copy = XmlPart::fromZip(saved, "visio/pages/" + part);
    // The top level holds only the group; both members nest inside it under their own IDs.
    EXPECT_EQ(copy.values("/PageContents/Shapes/Shape/@ID"), std::vector<std::string>{"7"}) << copy.text();
    EXPECT_EQ(copy.values("/PageContents/Shapes/Shape[@ID='7' and @Type='Group']/Shapes/Shape/@ID"),
              (std::vector<std::string>{"8", "9"}))
        << copy.text();
}

// A page may carry a universal name that differs from the name users see ("Flow 1" / "Page-1");
// giving another page the name "Page-1" must work, with both kinds of name still unique.
TEST(ObjectModel, RenamingKeepsUniversalNamesUnique)
{
    TemporaryFolder folder;
    Parts parts = ossiline::testreader::minimalDrawing("Page-1");
    std::string& pages = parts["visio/pages/pages.xml"];
    // find skips NameU='Page-1' because there a U follows Name, so only the display name becomes
    // Flow 1; 13 is the length of Name='Page-1'.
    pages.replace(pages.find("Name='Page-1'"), 13, "Name='Flow 1'");
    addPage(parts, 2, "NameU='Page-2' Name='Page-2'", box(1, 5));
    const std::string path = write(folder, "names.vsdx", parts);

    vsdx::Engine engine;
    auto app = engine.createNew();
    visio::Document& document = app->documents().open(path);
    ASSERT_EQ(document.pages().item(1).name(), "Flow 1");
    visio::Page& second = document.pages().item(2);
    // Flow 1 is taken as a display name, so it is refused.
    EXPECT_THROW(second.setName("Flow 1"), visio::Error);
    // Page-1 is free as a display name but taken as page 1's universal name, so the second page's
    // universal name becomes Page-1.1.
    second.setName("Page-1");
    EXPECT_EQ(second.name(), "Page-1");
    const std::string saved = folder.file("renamed.vsdx");
    document.saveAs(saved);
    app->quit();

    const XmlPart list = XmlPart::fromZip(saved, "visio/pages/pages.xml");
    EXPECT_EQ(list.values("/Pages/Page/@Name"), (std::vector<std::string>{"Flow 1", "Page-1"})) << list.text();
    EXPECT_EQ(list.values("/Pages/Page/@NameU"), (std::vector<std::string>{"Page-1", "Page-1.1"})) << list.text();
    expectRendersAs(saved, 2);
}

} // namespace
