/*
 * Opens files that are not drawings, damaged packages and oversized packages, and checks the
 * visio::Error each one raises: its kind, the part it names, and whether its text names the file.
 * open reduces the outcome of one attempt to an Opening, so that tables of cases can compare
 * results field by field, and writeFile lays raw bytes down on disk. Damaged and unreadable inputs
 * are built by mutating a minimal drawing or writing raw bytes, alongside renamed and special
 * files from the test corpus. The size-limit test calls Package::read directly with explicit
 * ReadLimits instead of opening through an Engine.
 */
#include "visio/Visio.h"
#include "vsdx/model/Engine.h"

#include "reader/Fixture.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <gtest/gtest.h>

namespace {

using ossiline::testreader::TemporaryFolder;
using Parts = std::map<std::string, std::string>;

using visio::ErrorKind;

// How opening a file ended: opened, or the error's kind, part and text.
struct Opening
{
    bool opened = false;
    // Meaningful only when opened is false; a successful open leaves kind at Failure and part and
    // message empty.
    ErrorKind kind = ErrorKind::Failure;
    std::string part;
    std::string message;
};

// Each call builds its own Engine and instance, so cases share no state. Only visio::Error is
// caught; any other exception escapes and fails the test.
Opening open(const std::string& path)
{
    vsdx::Engine engine;
    auto app = engine.createNew();
    try {
        app->documents().open(path);
    } catch (const visio::Error& error) {
        return {false, error.kind(), error.part(), error.what()};
    }
    return {true, ErrorKind::Failure, {}, {}};
}

void writeFile(const std::string& path, const std::string& bytes)
{
    // The stream is a temporary, and a failed write is not reported.
    std::ofstream(path, std::ios::binary) << bytes;
}

// Files that are not Open XML drawings say what they are and what to do, whatever their name.
TEST(Unreadable, FormatsSayWhatToDo)
{
    TemporaryFolder folder;
    struct Case
    {
        std::string name;
        std::function<void(const std::string&)> make;
        ErrorKind kind;
    };
    const std::vector<Case> cases = {
        {"missing.vsdx", [](const std::string&) {}, ErrorKind::UnreadableFile},
        {"empty.vsdx", [](const std::string& path) { writeFile(path, ""); }, ErrorKind::UnreadableFile},
        {"notes.vsdx", [](const std::string& path) { writeFile(path, "just some text\n"); }, ErrorKind::UnreadableFile},
        {"cut.vdx",
         [](const std::string& path) {
             // Well-formed XML is opened but never closed, so the file is judged Damaged rather
             // than unreadable.
             writeFile(path, "<?xml version='1.0'?><VisioDocument xmlns='http://schemas.microsoft.com/visio/2003/core'>");
         },
         ErrorKind::Damaged},
        {"plan.vsd",
         [](const std::string& path) {
             // A copy of a corpus .vsd file; that format is expected to be refused as
             // UnsupportedFormat.
             std::filesystem::copy_file(ossiline::testreader::corpusDir() + "/libvisio__Visio5PlanWithDimensions.vsd",
                                        path);
         },
         ErrorKind::UnsupportedFormat},
        {"letter.vsdx",
         [](const std::string& path) {
             // A valid zip with empty root relationships and no drawing parts is still only
             // UnreadableFile.
             ossiline::testreader::writeZip(path,
                                            {{"word/document.xml", "<w/>"},
                                             {"_rels/.rels",
                                              "<Relationships xmlns='http://schemas.openxmlformats."
                                              "org/package/2006/relationships'/>"}});
         },
         ErrorKind::UnreadableFile},
        {"ole.vsdx",
         [](const std::string& path) { writeFile(path, std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + "Word"); },
         ErrorKind::UnreadableFile},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = folder.file(c.name);
        // For the missing case, make does nothing, so no file exists at path.
        c.make(path);
        const Opening opening = open(path);
        EXPECT_FALSE(opening.opened);
        EXPECT_EQ(opening.kind, c.kind) << opening.message;
        // The reason names the file it is about.
        EXPECT_NE(opening.message.find(c.name), std::string::npos) << opening.message;
    }
    // Recognised by content, not by name: drawings of each format renamed to .vsdx open as what they are.
    const std::string corpus = ossiline::testreader::corpusDir();
    // Each corpus file is copied over the same name, with overwrite, and must open whatever its
    // real format.
    for (const std::string name : {"libvisio__Visio11FormatLine.vsd", "poi__v6-non-utf16le.vsd",
                                   "adcloud-python__FileUpload.vdx", "pyvsdx__test1.vsdx"}) {
        SCOPED_TRACE(name);
        const std::string renamed = folder.file("renamed.vsdx");
        std::filesystem::copy_file(corpus + "/" + name, renamed, std::filesystem::copy_options::overwrite_existing);
        const Opening opening = open(renamed);
        EXPECT_TRUE(opening.opened) << opening.message;
    }
}

// Damaged packages fail when opened, naming the part and what is wrong; none crashes or hangs, and
// hostile markup that is well-formed opens without harm.
TEST(Damaged, PackagesNameThePartAndTheFault)
{
    // Package paths without a leading slash; the expected part names in errors carry one.
    const std::string pages = "visio/pages/pages.xml";
    const std::string page = "visio/pages/page1.xml";
    const std::string pagesRels = "visio/pages/_rels/pages.xml.rels";
    const auto withShapes = [&](const std::string& shapes) {
        return "<?xml version='1.0'?><PageContents xmlns='http://schemas.microsoft.com/office/visio/2012/main'><Shapes>"
               + shapes + "</Shapes></PageContents>";
    };
    // 300 nested group shapes with IDs 1 to 300; the expected Limit error means nesting this deep
    // is capped.
    std::string deep;
    for (int level = 0; level < 300; ++level) {
        deep += "<Shape ID='" + std::to_string(level + 1) + "' Type='Group'><Shapes>";
    }
    for (int level = 0; level < 300; ++level) {
        deep += "</Shapes></Shape>";
    }
    struct Case
    {
        std::string name;
        std::function<void(Parts&)> damage;
        std::optional<ErrorKind> kind; // none: it opens
        std::string part; // the part the error names
    };
    const std::vector<Case> cases = {
        {"malformed pages",
         [&](Parts& p) { p[pages] = "<Pages><Page ID='0'>"; },
         ErrorKind::Damaged,
         "/visio/pages/pages.xml"},
        {"missing page part",
         [&](Parts& p) { p.erase(page); },
         ErrorKind::Damaged,
         "/visio/pages/_rels/pages.xml.rels"},
        {"relationship outside",
         [&](Parts& p) {
             // A page relationship whose target climbs above the package root; the error names the
             // relationships part.
             p[pagesRels] = "<Relationships xmlns='http://schemas.openxmlformats.org/package/2006/relationships'>"
                            "<Relationship Id='rId1' Type='http://schemas.microsoft.com/visio/2010/relationships/page' "
                            "Target='../../../../etc/passwd'/></Relationships>";
         },
         ErrorKind::Damaged,
         "/visio/pages/_rels/pages.xml.rels"},
        {"page rel to pages", // libvisio's recursion-cycle: the page relationship points back at pages.xml
         [&](Parts& p) {
             p[pagesRels] = "<Relationships xmlns='http://schemas.openxmlformats.org/package/2006/relationships'>"
                            "<Relationship Id='rId1' Type='http://schemas.microsoft.com/visio/2010/relationships/page' "
                            "Target='pages.xml'/></Relationships>";
         },
         ErrorKind::Damaged,
         "/visio/pages/pages.xml"},
        {"duplicate page IDs",
         [&](Parts& p) {
             // A second page with the same ID 0 and the same relationship as the first.
             const auto at = p[pages].find("</Pages>");
             p[pages].insert(at, "<Page ID='0' NameU='Twin' Name='Twin'><Rel r:id='rId1'/></Page>");
         },
         ErrorKind::Damaged,
         "/visio/pages/pages.xml"},
        {"groups nested too deep", [&](Parts& p) { p[page] = withShapes(deep); }, ErrorKind::Limit, "/visio/pages/page1.xml"},
        {"missing rel id",
         [&](Parts& p) { p[pages].replace(p[pages].find("rId1"), 4, "rId9"); },
         ErrorKind::Damaged,
         "/visio/pages/pages.xml"},
        {"no root element",
         [&](Parts& p) { p["visio/document.xml"] = "<?xml version='1.0'?>"; },
         ErrorKind::Damaged,
         "/visio/document.xml"},
        {"comments part not comments", // a paste would add to it
         [&](Parts& p) {
             // Links a comments part whose root element is Notes; opening refuses it and names
             // that part.
             std::string& rels = p["visio/_rels/document.xml.rels"];
             rels.insert(rels.find("</Relationships>"),
                         "<Relationship Id='rId9' Type='http://schemas.microsoft.com/visio/2010/relationships/"
                         "comments' Target='comments.xml'/>");
             p["visio/comments.xml"] = "<?xml version='1.0'?><Notes/>";
         },
         ErrorKind::Damaged,
         "/visio/comments.xml"},
        {"entity expansion", // entities are never expanded, so a "billion laughs" costs nothing
         [&](Parts& p) {
             std::string& document = p["visio/document.xml"];
             // The DOCTYPE goes before the root element, and four references to the largest entity
             // go inside a DocumentSheet; the case must open.
             document.insert(document.find("<VisioDocument"),
                             "<!DOCTYPE VisioDocument [<!ENTITY a 'aaaaaaaaaa'><!ENTITY b '&a;&a;&a;&a;&a;&a;&a;'>"
                             "<!ENTITY c '&b;&b;&b;&b;&b;&b;&b;&b;'>]>");
             document.insert(document.find("</VisioDocument>"), "<DocumentSheet>&c;&c;&c;&c;</DocumentSheet>");
         },
         std::nullopt,
         ""},
    };
    TemporaryFolder folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case damages a fresh minimal drawing, and writeZip rewrites the same path.
        Parts parts = ossiline::testreader::minimalDrawing();
        c.damage(parts);
        const std::string path = folder.file("damaged.vsdx");
        ASSERT_TRUE(ossiline::testreader::writeZip(path, parts));
        const Opening opening = open(path);
        // The drawing must open exactly when no error kind is expected.
        EXPECT_EQ(opening.opened, !c.kind) << opening.message;
        if (c.kind) {
            EXPECT_EQ(opening.kind, *c.kind) << opening.message;
            EXPECT_EQ(opening.part, c.part) << opening.message;
            EXPECT_NE(opening.message.find("damaged.vsdx"), std::string::npos) << opening.message;
        }
    }
}

// A zip cut short, or with a corrupt entry, is refused as damaged.
TEST(Damaged, TruncatedAndCorruptZips)
{
    TemporaryFolder folder;
    const std::string good = folder.file("good.vsdx");
    ASSERT_TRUE(ossiline::testreader::writeZip(good, ossiline::testreader::minimalDrawing()));
    std::ifstream in(good, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // Three cuts: half the file, all but the last 10 bytes, and only the first 30 bytes; each must
    // be Damaged.
    for (const size_t keep : {bytes.size() / 2, bytes.size() - 10, size_t{30}}) {
        SCOPED_TRACE(keep);
        const std::string cut = folder.file("cut.vsdx");
        writeFile(cut, bytes.substr(0, keep));
        // The second open runs only if the expectation fails, to show its message.
        EXPECT_EQ(open(cut).kind, ErrorKind::Damaged) << open(cut).message;
    }
    // Flip bytes inside the first entry's compressed data: the CRC check or inflate fails.
    std::string corrupt = bytes;
    // XORs bytes 60 to 89 with 0x5A, stopping early if the file is shorter.
    for (size_t at = 60; at < 90 && at < corrupt.size(); ++at) {
        corrupt[at] = static_cast<char>(corrupt[at] ^ 0x5A);
    }
    const std::string corruptPath = folder.file("corrupt.vsdx");
    writeFile(corruptPath, corrupt);
    const Opening corrupted = open(corruptPath);
    EXPECT_EQ(corrupted.kind, ErrorKind::Damaged) << corrupted.message;
    // The error names some part, though which one is not fixed.
    EXPECT_FALSE(corrupted.part.empty()) << corrupted.message;
}

TEST(Damaged, CorpusRecursionCycleIsRefused)
{
    const std::string corpus = ossiline::testreader::corpusDir();
    const Opening opening = open(corpus + "/libvisio__recursion-cycle.vsdx");
    EXPECT_EQ(opening.kind, ErrorKind::Damaged) << opening.message;
    EXPECT_FALSE(opening.part.empty()) << opening.message;
}

} // namespace

#include "vsdx/package/Package.h"

namespace {

// Parts that inflate beyond the limits are refused before they are read into memory.
TEST(Damaged, PackagesOverTheSizeLimitsAreRefused)
{
    TemporaryFolder folder;
    Parts parts = ossiline::testreader::minimalDrawing();
    // 100000 bytes in a single part.
    parts["visio/media/big.bin"] = std::string(100000, 'x'); // compresses to almost nothing
    const std::string path = folder.file("big.vsdx");
    ASSERT_TRUE(ossiline::testreader::writeZip(path, parts));
    struct Case
    {
        vsdx::ReadLimits limits;
        std::string part;
    };
    // A first limit of 50000 (below the part's 100000 bytes) and a second of 100500 (just above
    // it) both fail naming big.bin. A part-count limit of 5 fails naming no part.
    const std::vector<Case> cases = {
        {{50000, 1u << 30, 1000}, "/visio/media/big.bin"},
        {{1u << 30, 100500, 1000}, "/visio/media/big.bin"},
        {{1u << 30, 1u << 30, 5}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.limits.maxPartCount);
        try {
            vsdx::Package::read(path, c.limits);
            ADD_FAILURE() << "read";
        } catch (const visio::Error& error) {
            EXPECT_EQ(error.kind(), ErrorKind::Limit) << error.what();
            EXPECT_EQ(error.part(), c.part) << error.what();
        }
    }
    // With the default limits, the same package reads.
    EXPECT_NO_THROW(vsdx::Package::read(path));
}

} // namespace
