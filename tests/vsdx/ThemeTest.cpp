#include "AppendDrawing.h"
#include "DrawingParts.h"
#include "reader/DrawingCheck.h"
#include "reader/Fixture.h"
#include "reader/Xml.h"

#include <pugixml.hpp>

#include <gtest/gtest.h>

namespace {

using ossiline::testreader::TemporaryFolder;
using ossiline::testreader::XmlPart;
using namespace ossiline::test;

const std::string themeType = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/theme";

std::string schemeId(int number)
{
    return "<a:extLst><a:ext uri='{X}'><vt:schemeID schemeEnum='" + std::to_string(number)
           + "' schemeGUID='{00000000-0000-0000-0000-000000000000}'/></a:ext></a:extLst>";
}

// A theme part named name whose accent colour is accent and whose five components all carry number.
std::string theme(const std::string& name, const std::string& accent, int number = 33)
{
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
    const auto extension = [&](const char* holder) {
        return std::string("<a:ext uri='{Y}'><vt:") + holder + "><vt:schemeID schemeEnum='" + std::to_string(number)
               + "' schemeGUID='{00000000-0000-0000-0000-000000000000}'/></vt:" + holder + "></a:ext>";
    };
    return "<?xml version='1.0' encoding='UTF-8' standalone='yes'?><a:theme "
           "xmlns:a='http://schemas.openxmlformats.org/drawingml/2006/main' "
           "xmlns:vt='http://schemas.microsoft.com/office/visio/2012/theme' name='"
           + name + "'><a:themeElements><a:clrScheme name='" + name + "'>" + colors + schemeId(number)
           + "</a:clrScheme><a:fontScheme name='" + name
           + "'><a:majorFont><a:latin typeface='Calibri'/></a:majorFont><a:minorFont><a:latin typeface='Calibri'/>"
             "</a:minorFont>"
           + schemeId(number) + "</a:fontScheme><a:fmtScheme name='" + name + "'/><a:extLst>" + extension("themeScheme")
           + extension("fmtSchemeEx") + extension("fmtConnectorSchemeEx") + "</a:extLst></a:themeElements></a:theme>";
}

std::string themeCells(int number)
{
    std::string cells;
    for (const char* name :
         {"ThemeIndex", "ColorSchemeIndex", "FontSchemeIndex", "EffectSchemeIndex", "ConnectorSchemeIndex"}) {
        cells += std::string("<Cell N='") + name + "' V='" + std::to_string(number) + "'/>";
    }
    return cells;
}

// A drawing with one page named page; with a theme part (themePart non-empty) its page sheet names
// the theme by number (0: the page has no theme cells) and its box takes its colours from the theme.
Parts themedDrawing(const std::string& page, const std::string& themePart, int pageTheme)
{
    Parts parts = ossiline::testreader::minimalDrawing(page);
    parts["visio/pages/page1.xml"] =
        pageContents(box(1, 1, "<Cell N='QuickStyleFillColor' V='102'/><Cell N='QuickStyleLineColor' V='102'/>"));
    if (pageTheme) {
        std::string& pages = parts["visio/pages/pages.xml"];
        pages.insert(pages.find("</PageSheet>"), themeCells(pageTheme));
    }
    if (!themePart.empty()) {
        addDocumentPart(
            parts, "theme/theme1.xml", themeType, "application/vnd.openxmlformats-officedocument.theme+xml", themePart);
    }
    return parts;
}

struct JoinedThemes
{
    std::vector<std::string> parts; // theme parts in relationship order
    std::string painted; // the one related last
};

JoinedThemes themesOf(const std::string& path)
{
    const Parts joined = ossiline::testreader::readZip(path);
    pugi::xml_document rels;
    rels.load_string(joined.at("visio/_rels/document.xml.rels").c_str());
    JoinedThemes themes;
    for (const pugi::xpath_node node :
         rels.select_nodes(("/*[local-name()='Relationships']/*[@Type='" + themeType + "']").c_str())) {
        themes.parts.push_back(joined.at("visio/" + std::string(node.node().attribute("Target").value())));
    }
    themes.painted = themes.parts.empty() ? "" : themes.parts.back();
    return themes;
}

// The theme cell values of the page sheet of the page named page.
std::vector<std::string> pageThemeCells(const std::string& path, const std::string& page)
{
    pugi::xml_document pages;
    pages.load_string(ossiline::testreader::readZipEntry(path, "visio/pages/pages.xml").c_str());
    std::vector<std::string> values;
    for (const pugi::xpath_node cell : pages.select_nodes(("//*[local-name()='Page'][@Name='" + page
                                                           + "']/*[local-name()='PageSheet']/*[local-name()='Cell']"
                                                             "[contains(@N,'SchemeIndex') or @N='ThemeIndex']/@V")
                                                              .c_str())) {
        values.push_back(cell.attribute().value());
    }
    return values;
}

// Every page and shape of a joined drawing keeps the theme of its source, component by component:
// equal themes are shared, a different theme under a number the target already uses comes along
// renumbered, a drawing without a theme brings none and takes none, and the theme the target's own
// pages are painted with stays the one related last.
TEST(Theme, EveryPageKeepsItsSourcesTheme)
{
    const std::string blue = theme("Blue", "4472C4");
    const std::string red = theme("Red", "C00000");
    const std::vector<std::string> all{"33", "33", "33", "33", "33"};
    struct Case
    {
        std::string name;
        std::string target, source;
        int targetPageTheme, sourcePageTheme;
        size_t themeParts;
        std::vector<std::string> pastedCells;
    };
    const std::vector<Case> cases = {
        {"different themes under one number", blue, red, 33, 33, 2, {"254", "254", "254", "254", "254"}},
        {"equal themes", blue, blue, 33, 33, 1, all},
        {"target without a theme", "", red, 0, 33, 1, all},
        {"source without a theme", blue, "", 33, 0, 1, {}},
        {"a source theme no page uses", "", red, 0, 0, 0, {}},
        {"neither", "", "", 0, 0, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TemporaryFolder folder;
        const std::string source = write(folder, "source.vsdx", themedDrawing("Source", c.source, c.sourcePageTheme));
        const std::string target = write(folder, "target.vsdx", themedDrawing("Target", c.target, c.targetPageTheme));
        const std::string original =
            write(folder, "original.vsdx", themedDrawing("Target", c.target, c.targetPageTheme));
        ossiline::test::appendDrawing(source, target);
        ossiline::test::appendDrawing(source, target); // a second copy shares what the first brought

        const JoinedThemes themes = themesOf(target);
        EXPECT_EQ(themes.parts.size(), c.themeParts);
        if (!c.target.empty()) {
            EXPECT_EQ(themes.painted, c.target) << "the target's pages are painted with another theme";
        }
        EXPECT_EQ(pageThemeCells(target, "Target"), pageThemeCells(original, "Target"));
        EXPECT_EQ(pageThemeCells(target, "Source"), c.pastedCells);
        EXPECT_EQ(pageThemeCells(target, "Source+"), c.pastedCells);
        for (const std::string page : {"Source", "Source+"}) {
            EXPECT_EQ(ossiline::testreader::themeBindingDifference(source, "Source", target, page), "");
        }
        EXPECT_EQ(ossiline::testreader::themeBindingDifference(original, "Target", target, "Target"), "");
        EXPECT_EQ(ossiline::testreader::structuralFaults(target), std::vector<std::string>{});
        expectRendersAs(target, 3);
    }
}

// Components follow their numbers, not their parts: a source whose page names the colour scheme of
// one part and the other components of another brings both parts, each under numbers that mean
// its content alone in the target.
TEST(Theme, ComponentsOfSeveralPartsComeAlong)
{
    TemporaryFolder folder;
    Parts sourceParts = themedDrawing("Source", theme("Red", "C00000", 40), 0);
    addDocumentPart(sourceParts,
                    "theme/theme2.xml",
                    themeType,
                    "application/vnd.openxmlformats-officedocument.theme+xml",
                    theme("Green", "00B050", 33));
    std::string& pages = sourceParts["visio/pages/pages.xml"];
    pages.insert(pages.find("</PageSheet>"),
                 "<Cell N='ThemeIndex' V='33'/><Cell N='ColorSchemeIndex' V='40'/><Cell N='FontSchemeIndex' "
                 "V='33'/><Cell N='EffectSchemeIndex' V='33'/><Cell N='ConnectorSchemeIndex' V='40'/>");
    const std::string source = write(folder, "source.vsdx", sourceParts);
    const std::string target = write(folder, "target.vsdx", themedDrawing("Target", theme("Blue", "4472C4", 33), 33));
    ossiline::test::appendDrawing(source, target);

    EXPECT_EQ(themesOf(target).parts.size(), 3u);
    EXPECT_EQ(themesOf(target).painted, theme("Blue", "4472C4", 33));
    EXPECT_EQ(pageThemeCells(target, "Source"), (std::vector<std::string>{"254", "40", "254", "254", "40"}));
    EXPECT_EQ(ossiline::testreader::themeBindingDifference(source, "Source", target, "Source"), "");
    EXPECT_EQ(ossiline::testreader::structuralFaults(target), std::vector<std::string>{});
    expectRendersAs(target, 2);
}

} // namespace
