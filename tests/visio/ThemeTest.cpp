/*
 * Checks that appending one package drawing to another keeps at most one theme part: the target's
 * theme when it has one, otherwise the source's. theme builds a theme part whose colour scheme
 * differs between themes only in its name and accent1. themedDrawing puts such a part, if any,
 * into a minimal drawing whose one box carries QuickStyle colour cells. For each case the test
 * writes both drawings to a temporary folder, appends source to target, and rereads the target to
 * check its theme parts, their relationships and content types, and expectRendersAs.
 */
#include "AppendDrawing.h"
#include "DrawingParts.h"
#include "reader/Fixture.h"
#include "reader/Xml.h"

#include <gtest/gtest.h>

namespace {

using ossiline::testreader::TemporaryFolder;
using ossiline::testreader::XmlPart;
using namespace ossiline::test;

// The same relationship type is used to add the part and to query the joined rels, so both must
// match exactly.
const std::string themeType = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/theme";

// A theme part named name whose accent colour is accent.
std::string theme(const std::string& name, const std::string& accent)
{
    // Each of the twelve slots gets an srgbClr; only accent1 takes accent, so theme("Blue",
    // "4472C4") has 4472C4 there and 000000 in the other eleven.
    std::string colors;
    for (const char* slot : {"dk1",
                             "lt1",
                             "dk2",
                             "lt2",
                             "accent1",
                             "accent2",
                             "accent3",
                             "accent4",
                             "accent5",
                             "accent6",
                             "hlink",
                             "folHlink"}) {
        colors += std::string("<a:") + slot + "><a:srgbClr val='" + (std::string(slot) == "accent1" ? accent : "000000")
                  + "'/></a:" + slot + ">";
    }
    return "<?xml version='1.0' encoding='UTF-8' standalone='yes'?><a:theme "
           "xmlns:a='http://schemas.openxmlformats.org/drawingml/2006/main' name='"
           + name + "'><a:themeElements><a:clrScheme name='" + name + "'>" + colors
           + "</a:clrScheme></a:themeElements></a:theme>";
}

Parts themedDrawing(const std::string& themePart)
{
    Parts parts = ossiline::testreader::minimalDrawing("Themed");
    parts["visio/pages/page1.xml"] =
        pageContents(box(1, 1, "<Cell N='QuickStyleFillColor' V='102'/><Cell N='QuickStyleLineColor' V='102'/>"));
    // An empty themePart leaves the drawing with no theme part, which is how the cases without a
    // theme are built.
    if (!themePart.empty()) {
        // The theme relationship type and content type given here are the ones the test later
        // looks up in the joined rels and [Content_Types] parts.
        addDocumentPart(
            parts, "theme/theme1.xml", themeType, "application/vnd.openxmlformats-officedocument.theme+xml", themePart);
    }
    return parts;
}

// A drawing keeps the one theme it has: a pasted page's theme is taken only by a drawing without one.
// A second theme part would not help: readers use the document's first theme, and how Visio binds a
// page to another is not known.
TEST(Theme, TheTargetsThemeIsKept)
{
    const std::string blue = theme("Blue", "4472C4");
    const std::string red = theme("Red", "C00000");
    struct Case
    {
        std::string name, source, target, expected;
    };
    // expected is the full text of the theme that must survive: red into blue keeps blue, red into
    // a target without a theme gives red, and "" in "neither" means no theme part at all.
    const std::vector<Case> cases = {
        {"different themes", red, blue, blue},
        {"equal themes", blue, blue, blue},
        {"target without theme", red, "", red},
        {"source without theme", "", blue, blue},
        {"neither", "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh folder per case keeps files of one case from reaching the next.
        TemporaryFolder folder;
        const std::string source = write(folder, "source.vsdx", themedDrawing(c.source));
        const std::string target = write(folder, "target.vsdx", themedDrawing(c.target));
        // The target file is changed in place, so it is reread below rather than the parts built
        // above.
        ossiline::test::appendDrawing(source, target);

        const Parts joined = ossiline::testreader::readZip(target);
        std::vector<std::string> themes;
        // Every part under visio/theme/ must equal the expected text; how many there are is
        // checked after the loop.
        for (const auto& [name, bytes] : joined) {
            if (name.starts_with("visio/theme/")) {
                themes.push_back(name);
                EXPECT_EQ(bytes, c.expected) << name;
            }
        }
        // Exactly one theme part when a theme is expected, none otherwise.
        EXPECT_EQ(themes.size(), c.expected.empty() ? 0u : 1u);
        const XmlPart rels(joined.at("visio/_rels/document.xml.rels"));
        const XmlPart types(joined.at("[Content_Types].xml"));
        for (const std::string& name : themes) {
            // Relationship targets are relative to visio/, so visio/theme/theme1.xml must appear
            // as theme/theme1.xml.
            EXPECT_EQ(rels.count("/Relationships/Relationship[@Type='" + themeType + "' and @Target='"
                                 + name.substr(std::string("visio/").size()) + "']"),
                      1u)
                << rels.text();
            EXPECT_EQ(types.value("/Types/Override[@PartName='/" + name + "']/@ContentType"),
                      "application/vnd.openxmlformats-officedocument.theme+xml")
                << types.text();
        }
        // The total count of theme relationships must equal the parts found, so no relationship
        // may point at a dropped theme.
        EXPECT_EQ(rels.count("/Relationships/Relationship[@Type='" + themeType + "']"), themes.size()) << rels.text();
        expectRendersAs(target, 2);
    }
}

} // namespace
