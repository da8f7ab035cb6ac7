// The format's IDs are unsigned 32-bit numbers: a drawing holding one beyond them is refused when
// it is opened, with the file and part named, and a paste that runs out of IDs changes nothing.
#include "DrawingParts.h"

#include "visio/Visio.h"
#include "vsdx/model/Engine.h"
#include "vsdx/drawing/Ids.h"

#include "reader/Fixture.h"

#include <pugixml.hpp>

#include <gtest/gtest.h>

namespace {

using ossiline::test::Parts;
using ossiline::testreader::TemporaryFolder;

// A drawing of one page with two boxes, the second in a style of its own (ID 1).
Parts drawingWithStyledBoxes(const std::string& styleId = "1")
{
    Parts parts = ossiline::testreader::minimalDrawing();
    std::string& document = parts["visio/document.xml"];
    document.insert(document.find("</StyleSheets>"),
                    "<StyleSheet ID='" + styleId
                        + "' NameU='Boxed' Name='Boxed' LineStyle='0' FillStyle='0' TextStyle='0'>"
                          "<Cell N='LineWeight' V='0.05'/></StyleSheet>");
    parts["visio/pages/page1.xml"] = ossiline::test::pageContents(
        ossiline::test::box(1, 1) + "<Shape ID='2' Type='Shape' LineStyle='" + styleId + "' FillStyle='" + styleId
        + "' TextStyle='0'><Cell N='PinX' V='3'/><Cell N='PinY' V='2'/><Cell N='Width' V='1'/>"
          "<Cell N='Height' V='1'/></Shape>");
    return parts;
}

std::string openError(const std::string& path)
{
    vsdx::Engine engine;
    auto application = engine.createNew();
    try {
        application->documents().open(path);
    } catch (const visio::Error& error) {
        return error.what();
    }
    return "(opened)";
}

TEST(IdSpace, IdsBeyondTheFormatMakeTheFileUnreadableWithFileAndPartNamed)
{
    TemporaryFolder folder;
    struct Case
    {
        const char* what;
        std::function<void(Parts&)> change;
        std::string part;
    };
    const std::vector<Case> cases = {
        {"style", [](Parts& parts) { parts = drawingWithStyledBoxes("9223372036854775807"); }, "/visio/document.xml"},
        {"page",
         [](Parts& parts) {
             std::string& pages = parts["visio/pages/pages.xml"];
             pages.replace(pages.find("ID='0'"), 6, "ID='4294967296'");
         },
         "/visio/pages/pages.xml"},
        {"shape",
         [](Parts& parts) {
             parts["visio/pages/page1.xml"] = ossiline::test::pageContents(ossiline::test::box(1, 1)
                                                                           + "<Shape ID='-3' Type='Shape'/>");
         },
         "/visio/pages/page1.xml"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Parts parts = ossiline::testreader::minimalDrawing();
        c.change(parts);
        const std::string path = ossiline::test::write(folder, std::string(c.what) + ".vsdx", parts);
        const std::string error = openError(path);
        EXPECT_NE(error.find(path), std::string::npos) << error;
        EXPECT_NE(error.find(c.part + ": " + c.what + " ID"), std::string::npos) << error;
    }
}

// A paste that needs an ID the target has no more of fails whole: the page keeps exactly the
// shapes it had, and the next save writes a drawing every reader opens.
TEST(IdSpace, APasteThatRunsOutOfIdsLeavesThePageAsItWas)
{
    TemporaryFolder folder;
    const std::string source = ossiline::test::write(folder, "source.vsdx", drawingWithStyledBoxes());
    // The target's styles end at the last ID the format has, under another name: the pasted style
    // needs a new one.
    Parts targetParts = drawingWithStyledBoxes(std::to_string(vsdx::ids::MaxId));
    std::string& document = targetParts["visio/document.xml"];
    document.replace(document.find("NameU='Boxed' Name='Boxed'"), 26, "NameU='Other' Name='Other'");
    const std::string target = ossiline::test::write(folder, "target.vsdx", targetParts);
    const std::string before = ossiline::testreader::readZipEntry(target, "visio/pages/page1.xml");

    vsdx::Engine engine;
    auto from = engine.createNew();
    auto to = engine.createNew();
    visio::Page& page = from->documents().open(source).pages().item(1);
    visio::Document& targetDocument = to->documents().open(target);
    from->activeWindow().setPage(page);
    for (int k = 1; k <= 2; ++k)
        from->activeWindow().select(page.shapes().item(k), visio::visSelect);
    from->activeWindow().selection().copy(visio::visCopyPasteNoTranslate);
    visio::Page& onto = targetDocument.pages().item(1);
    try {
        onto.paste(visio::visCopyPasteNoTranslate);
        ADD_FAILURE() << "pasted";
    } catch (const visio::Error& error) {
        EXPECT_NE(std::string(error.what()).find(target), std::string::npos) << error.what();
        EXPECT_NE(std::string(error.what()).find("no ID is left"), std::string::npos) << error.what();
    }
    EXPECT_EQ(onto.shapes().count(), 2);
    targetDocument.save();
    to->quit();
    from->quit();

    pugi::xml_document was;
    pugi::xml_document now;
    ASSERT_TRUE(was.load_string(before.c_str()));
    ASSERT_TRUE(now.load_string(ossiline::testreader::readZipEntry(target, "visio/pages/page1.xml").c_str()));
    EXPECT_EQ(now.select_nodes("//*[local-name()='Shape']").size(), was.select_nodes("//*[local-name()='Shape']").size());
    EXPECT_EQ(now.select_nodes("//*[local-name()='Shape'][@ID='3' or @ID='4']").size(), 0u);
    ossiline::test::expectRendersAs(target, 1);
}

TEST(IdSpace, NextIdsNeverWrap)
{
    struct Case
    {
        std::vector<std::string> seen;
        std::uint64_t first;
        std::string expected; // "" when no ID is left
    };
    const std::vector<Case> cases = {
        {{}, 1, "1"},
        {{"3", "7", "x", "-9"}, 0, "8"},
        {{"0004294967294"}, 0, "4294967295"},
        {{"4294967295"}, 0, ""},
        {{"9223372036854775807"}, 0, ""},
        {{"18446744073709551616"}, 1, ""},
    };
    for (const Case& c : cases) {
        vsdx::ids::NextId next(c.first);
        for (const std::string& id : c.seen)
            next.see(id);
        SCOPED_TRACE(c.expected);
        if (c.expected.empty()) {
            EXPECT_THROW(next.take("test"), visio::Error);
        } else {
            EXPECT_EQ(next.take("test"), c.expected);
        }
    }
}

} // namespace
