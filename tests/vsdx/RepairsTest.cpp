/*
 * Checks that opening a damaged drawing either repairs it and reports each repair, or refuses it
 * with a reason. Each case starts from the parts map of a minimal drawing, edits the part texts
 * with its damage function, zips the result, then opens and saves it through the engine. The test
 * then compares the reported repairs in order, checks the saved package for structural faults and
 * that it renders, runs the case's own check, and reopens the saved copy expecting no repairs. The
 * helpers build XML by inserting text before closing tags in the part strings, so the parts they
 * edit must already hold those tags.
 */
#include "visio/Visio.h"
#include "vsdx/model/Engine.h"

#include "reader/DrawingCheck.h"
#include "reader/Fixture.h"
#include "reader/Reader.h"

#include <pugixml.hpp>

#include <functional>
#include <gtest/gtest.h>

namespace {

using ossiline::testreader::TemporaryFolder;
using Parts = std::map<std::string, std::string>;

// Namespace declarations put on every page root the tests write, so page contents parse under the
// Visio main namespace and the r: prefix on Rel resolves.
const std::string visio = "xmlns='http://schemas.microsoft.com/office/visio/2012/main' "
                          "xmlns:r='http://schemas.openxmlformats.org/officeDocument/2006/relationships'";

void insertBefore(std::string& text, const std::string& marker, const std::string& what)
{
    const auto at = text.find(marker);
    // A fatal assertion in a void helper returns only from this helper: when the marker is missing
    // the insert is skipped and the test is marked failed, but the caller carries on.
    ASSERT_NE(at, std::string::npos) << marker << " in " << text;
    text.insert(at, what);
}

// Every shape gets PinX, PinY, Width and Height of 1; attributes land in the opening tag and
// inside before the closing one. For example, shape(2, "MasterShape='5'") gives "<Shape ID='2'
// Type='Shape' MasterShape='5'>" followed by the four cells.
std::string shape(int id, const std::string& attributes = "", const std::string& inside = "")
{
    return "<Shape ID='" + std::to_string(id) + "' Type='Shape' " + attributes + "><Cell N='PinX' V='1'/>"
           + "<Cell N='PinY' V='1'/><Cell N='Width' V='1'/><Cell N='Height' V='1'/>" + inside + "</Shape>";
}

// Adds page number n (ID n-1, part pageN.xml) with attributes and shapes.
void addPage(Parts& parts, int n, const std::string& attributes, const std::string& shapes = "")
{
    // One number ties the page's Rel, its relationship and its content-type override together. For
    // n = 2 that gives Page ID='1', r:id='rId2' and part page2.xml.
    const std::string number = std::to_string(n);
    // operator[] creates an empty part when the name is absent, and insertBefore then fails on the
    // missing closing tag, so these three parts must already exist in parts.
    insertBefore(parts["visio/pages/pages.xml"],
                 "</Pages>",
                 "<Page ID='" + std::to_string(n - 1) + "' " + attributes
                     + "><PageSheet><Cell N='PageWidth' V='8.5'/><Cell N='PageHeight' V='11'/></PageSheet>"
                       "<Rel r:id='rId"
                     + number + "'/></Page>");
    insertBefore(parts["visio/pages/_rels/pages.xml.rels"],
                 "</Relationships>",
                 "<Relationship Id='rId" + number
                     + "' Type='http://schemas.microsoft.com/visio/2010/relationships/page' Target='page" + number
                     + ".xml'/>");
    insertBefore(parts["[Content_Types].xml"],
                 "</Types>",
                 "<Override PartName='/visio/pages/page" + number
                     + ".xml' ContentType='application/vnd.ms-visio.page+xml'/>");
    // Plain assignment, so an existing part of that name is replaced.
    parts["visio/pages/page" + number + ".xml"] =
        "<PageContents " + visio + "><Shapes>" + shapes + "</Shapes></PageContents>";
}

// Adds only a root relationship and the part's bytes. The relationship Id is "rId" followed by the
// part name, so each name gives a distinct Id, and the bytes may be empty or malformed on purpose.
void addPackagePart(Parts& parts, const std::string& name, const std::string& type, const std::string& bytes)
{
    insertBefore(parts["_rels/.rels"],
                 "</Relationships>",
                 "<Relationship Id='rId" + name + "' Type='" + type + "' Target='" + name + "'/>");
    parts[name] = bytes;
}

// What opening the drawing at path repaired, or the error when it could not be opened; saves it as
// saved when it opened.
std::vector<std::string> openAndSave(const std::string& path, const std::string& saved, std::string& error)
{
    vsdx::Engine engine;
    auto app = engine.createNew();
    try {
        // Repairs are read before saving, and the drawing is saved only when it opened.
        visio::Document& document = app->documents().open(path);
        const std::vector<std::string> repairs = document.repairs();
        document.saveAs(saved);
        return repairs;
    } catch (const visio::Error& failure) {
        error = failure.what();
    }
    // A refusal returns no repairs, so callers tell a refusal from a clean open by error alone.
    return {};
}

pugi::xml_document parsed(const std::string& path, const std::string& part)
{
    pugi::xml_document doc;
    doc.load_string(ossiline::testreader::readZipEntry(path, part).c_str());
    return doc;
}

// Faults outside what the pages need are worked around as Visio does, and references that dangle are
// dropped, each said once; the drawing as saved then follows the structural rules and renders. Damage to
// the drawing's structure still makes it unreadable, with the reason.
TEST(Repairs, WhatOpeningRepairsAndWhatItRefuses)
{
    // Relationship types for the three package-level parts that the cases add.
    const std::string app = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/extended-properties";
    const std::string core = "http://schemas.openxmlformats.org/package/2006/relationships/metadata/core-properties";
    const std::string thumbnail = "http://schemas.openxmlformats.org/package/2006/relationships/metadata/thumbnail";
    struct Case
    {
        std::string name;
        std::function<void(Parts&)> damage;
        // Compared by position and by substring, so the counts must match exactly while each text
        // only has to contain its expected part.
        std::vector<std::string> repairs; // a part of each repair said, in order; empty: none
        // When set, only the error is checked; the repairs and check fields are then ignored.
        std::string refused; // a part of the error when the file must stay unreadable
        std::function<void(const std::string& saved)> check;
    };
    const std::vector<Case> cases = {
        {"empty app.xml",
         [&](Parts& parts) { addPackagePart(parts, "docProps/app.xml", app, ""); },
         {"docProps/app.xml is empty; it was left out and written anew"},
         {},
         [](const std::string& saved) {
             // The app.xml written anew must list the drawing's page name, which is "Page-1" in
             // the minimal drawing.
             const auto properties = parsed(saved, "docProps/app.xml");
             EXPECT_EQ(properties.select_node("//*[local-name()='TitlesOfParts']//*[local-name()='lpstr']")
                           .node()
                           .text()
                           .as_string(),
                       std::string("Page-1"));
         }},
        {"malformed core.xml and empty thumbnail",
         [&](Parts& parts) {
             // The core part is cut off in the middle of a tag, so it is not well-formed; the
             // thumbnail has zero bytes. Two repairs are expected, in that order.
             addPackagePart(parts, "docProps/core.xml", core, "<cp:coreProperties");
             addPackagePart(parts, "docProps/thumbnail.emf", thumbnail, "");
         },
         {"docProps/core.xml is not well-formed XML; it was left out", "docProps/thumbnail.emf is empty"},
         {},
         [](const std::string& saved) {
             // After saving, the core part must read back as empty text and the thumbnail entry
             // must be gone from the archive.
             EXPECT_EQ(ossiline::testreader::readZipEntry(saved, "docProps/core.xml"), "");
             EXPECT_EQ(ossiline::testreader::readZip(saved).count("docProps/thumbnail.emf"), 0u);
         }},
        {"page entry without contents",
         [](Parts& parts) {
             auto& pages = parts["visio/pages/pages.xml"];
             // Replaces exactly the 11 characters of "r:id='rId1'", so the page keeps its Rel
             // element but names no part.
             pages.replace(pages.find("r:id='rId1'"), 11, "r:id=''");
         },
         {"page \"Page-1\" names no contents; it is kept as an empty page"},
         {},
         [](const std::string& saved) {
             const auto pages = parsed(saved, "visio/pages/pages.xml");
             // The page survives as an empty page that still has its page sheet.
             EXPECT_TRUE(pages.select_node("//*[local-name()='Page']/*[local-name()='PageSheet']/*[@N='PageWidth']"));
         }},
        {"page entry without a Rel",
         [](Parts& parts) {
             auto& pages = parts["visio/pages/pages.xml"];
             // Removes exactly the 18 characters of "<Rel r:id='rId1'/>", so the page element has
             // no Rel at all.
             pages.erase(pages.find("<Rel r:id='rId1'/>"), 18);
         },
         {"page \"Page-1\" names no contents"},
         {},
         {}},
        {"dangling connections",
         [](Parts& parts) {
             // Three connections: 1 to 2 is valid, while 1 to 9 and 8 to 2 name absent shapes.
             // Both bad ones are dropped and reported as one repair with a count of 2, leaving the
             // single Connect checked below.
             parts["visio/pages/page1.xml"] = "<PageContents " + visio + "><Shapes>" + shape(1) + shape(2)
                                              + "</Shapes><Connects><Connect FromSheet='1' ToSheet='2'/>"
                                                "<Connect FromSheet='1' ToSheet='9'/><Connect FromSheet='8' "
                                                "ToSheet='2'/></Connects></PageContents>";
         },
         {"2 connections on page \"Page-1\" named shapes that are not on the page and were dropped"},
         {},
         [](const std::string& saved) {
             EXPECT_EQ(parsed(saved, "visio/pages/page1.xml").select_nodes("//*[local-name()='Connect']").size(), 1u);
         }},
        {"background page that does not exist",
         [](Parts& parts) { addPage(parts, 2, "Name='Two' NameU='Two' BackPage='7'"); },
         {"page \"Two\" named background page ID \"7\", which is no other background page; it now has none"},
         {},
         {}},
        {"background that is a foreground page",
         [](Parts& parts) { addPage(parts, 2, "Name='Two' NameU='Two' BackPage='0'"); },
         {"page \"Two\" named background page ID \"0\""},
         {},
         {}},
        {"background pages in a loop",
         [](Parts& parts) {
             // The 12 characters of "<Page ID='0'" gain BackPage='1'. The chain then runs Page-1
             // (ID 0) to Two (ID 1), then Three (ID 2), then back to Two, so the loop is cut at
             // Three.
             auto& pages = parts["visio/pages/pages.xml"];
             pages.replace(pages.find("<Page ID='0'"), 12, "<Page ID='0' BackPage='1'");
             addPage(parts, 2, "Name='Two' NameU='Two' Background='1' BackPage='2'");
             addPage(parts, 3, "Name='Three' NameU='Three' Background='1' BackPage='1'");
         },
         {"the background pages of page \"Page-1\" formed a loop; page \"Three\" no longer has a background"},
         {},
         {}},
        {"instance of a master that does not exist",
         [](Parts& parts) {
             // Shape 1 names master 7 and its child names master shape 5. After saving, neither
             // attribute may remain anywhere on the page.
             parts["visio/pages/page1.xml"] =
                 "<PageContents " + visio + "><Shapes>"
                 + shape(1, "Master='7'", "<Shapes>" + shape(2, "MasterShape='5'") + "</Shapes>")
                 + "</Shapes></PageContents>";
         },
         {"shape 1 on page \"Page-1\" named master 7, which does not exist; it keeps its own cells"},
         {},
         [](const std::string& saved) {
             const auto page = parsed(saved, "visio/pages/page1.xml");
             EXPECT_FALSE(page.select_node("//@Master"));
             EXPECT_FALSE(page.select_node("//@MasterShape"));
         }},
        {"malformed pages part",
         [](Parts& parts) { parts["visio/pages/pages.xml"] = "<Pages " + visio + "><Page ID='0'"; },
         {},
         "pages.xml is not well-formed XML",
         {}},
        {"page part that is referenced but missing",
         [](Parts& parts) { parts.erase("visio/pages/page1.xml"); },
         {},
         "points at /visio/pages/page1.xml, which is missing",
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own folder, so the damaged, saved and reopened files never collide
        // between cases.
        TemporaryFolder folder;
        Parts parts = ossiline::testreader::minimalDrawing();
        c.damage(parts);
        const std::string path = folder.file("damaged.vsdx");
        // A fatal assertion here ends the whole test, so the cases after it do not run.
        ASSERT_TRUE(ossiline::testreader::writeZip(path, parts));
        const std::string saved = folder.file("saved.vsdx");
        std::string error;
        const std::vector<std::string> repairs = openAndSave(path, saved, error);
        // Refused cases only need the reason in the error; nothing was saved to check.
        if (!c.refused.empty()) {
            EXPECT_NE(error.find(c.refused), std::string::npos) << error;
            continue;
        }
        ASSERT_EQ(error, "");
        // Counts are compared first, so the indexed comparison below stays within c.repairs.
        ASSERT_EQ(repairs.size(), c.repairs.size()) << ::testing::PrintToString(repairs);
        for (size_t index = 0; index < repairs.size(); ++index) {
            EXPECT_NE(repairs[index].find(c.repairs[index]), std::string::npos) << repairs[index];
        }
        EXPECT_EQ(ossiline::testreader::structuralFaults(saved), std::vector<std::string>{});
        const auto rendering = ossiline::testreader::render(saved);
        EXPECT_TRUE(rendering.isRead) << rendering.message;
        if (c.check) {
            c.check(saved);
        }
        // The saved drawing is sound: opening it again repairs nothing.
        std::string again;
        // The saved copy is itself reopened and saved, and any repair reported then means the
        // first save still held a fault.
        EXPECT_EQ(openAndSave(saved, folder.file("again.vsdx"), again), std::vector<std::string>{}) << again;
    }
}

} // namespace
