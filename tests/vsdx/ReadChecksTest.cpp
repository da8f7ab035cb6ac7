// What the reader checks before it trusts a package, and what the engine never writes: damaged
// entries, sizes over the limits, files that are no regular files, text XML forbids and parts in
// another encoding than their declaration says.
#include "visio/Visio.h"
#include "vsdx/model/Engine.h"
#include "vsdx/package/Package.h"

#include "reader/Fixture.h"
#include "reader/Reader.h"

#include <QXmlStreamReader>

#include <pugixml.hpp>
#include <zip.h>

#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <future>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

using ossiline::testreader::TemporaryFolder;
using Parts = std::map<std::string, std::string>;

// Returns the message of the visio::Error thrown while opening path, or "(opened)" when the open
// succeeds; a fresh Engine is built on every call.
std::string openError(const std::string& path)
{
    vsdx::Engine engine;
    auto app = engine.createNew();
    try {
        app->documents().open(path);
    } catch (const visio::Error& error) {
        return error.what();
    }
    return "(opened)";
}

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Overwrites the CRC the zip records for entry, in its local header and in the central directory.
void breakCrc(const std::string& path, const std::string& entry)
{
    std::string bytes = readFile(path);
    // Visits every occurrence of a four-byte zip header signature; crcOffset and nameOffset are
    // byte offsets within that header.
    const auto patch = [&](const std::string& signature, size_t crcOffset, size_t nameOffset) {
        // Searching again from at + 4 skips past the signature just found, so the loop always
        // moves forward.
        for (size_t at = bytes.find(signature); at != std::string::npos; at = bytes.find(signature, at + 4)) {
            // Reads a little-endian 16-bit field of the current header, as zip stores them.
            const auto u16 = [&](size_t offset) {
                return static_cast<size_t>(static_cast<unsigned char>(bytes[at + offset]))
                       | (static_cast<size_t>(static_cast<unsigned char>(bytes[at + offset + 1])) << 8);
            };
            // The third signature byte tells the headers apart: a local header ("PK\3\4") stores
            // the name length at offset 26, a central directory header at offset 28.
            const size_t nameLength = signature[2] == 3 ? u16(26) : u16(28);
            // XOR with 0x5A changes the first CRC byte, so the stored CRC no longer matches the
            // data; other entries are left as they are.
            if (bytes.compare(at + nameOffset, nameLength, entry) == 0 && nameLength == entry.size())
                bytes[at + crcOffset] = static_cast<char>(bytes[at + crcOffset] ^ 0x5A);
        }
    };
    // Local file header: CRC at offset 14, name at offset 30.
    patch(std::string("PK\3\4", 4), 14, 30);
    // Central directory header: CRC at offset 16, name at offset 46; patching both copies means
    // the mismatch shows whichever copy a reader consults.
    patch(std::string("PK\1\2", 4), 16, 46);
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Whether a strict XML reader (Qt's, which refuses characters XML forbids) reads bytes.
testing::AssertionResult isStrictXml(const std::string& bytes)
{
    // Reads the whole buffer token by token; the first error stops the reader, and that error is
    // reported together with the bytes.
    QXmlStreamReader reader(QByteArray::fromStdString(bytes));
    while (!reader.atEnd())
        reader.readNext();
    if (reader.hasError())
        return testing::AssertionFailure() << reader.errorString().toStdString() << " in " << bytes;
    return testing::AssertionSuccess();
}

// Encodes ASCII text as UTF-16 little-endian with a byte-order mark; "A" becomes FF FE 41 00. It
// holds only for ASCII input.
std::string utf16(const std::string& ascii)
{
    std::string bytes = "\xFF\xFE";
    for (const char c : ascii) {
        bytes += c;
        bytes += '\0';
    }
    return bytes;
}

TEST(ReadChecks, AnEntryThatDoesNotMatchItsCrcMakesTheFileUnreadableWithThePartNamed)
{
    TemporaryFolder folder;
    const std::string path = folder.file("crc.vsdx");
    Parts parts = ossiline::testreader::minimalDrawing();
    // A 5000-byte picture part, so a non-XML entry is checked as well as a page.
    parts["visio/media/image1.png"] = std::string(5000, 'p');
    ASSERT_TRUE(ossiline::testreader::writeZip(path, parts));
    for (const std::string entry : {"visio/pages/page1.xml", "visio/media/image1.png"}) {
        SCOPED_TRACE(entry);
        const std::string damaged = folder.file("damaged.vsdx");
        // A fresh copy for each entry means only that one entry is damaged.
        std::filesystem::copy_file(path, damaged, std::filesystem::copy_options::overwrite_existing);
        breakCrc(damaged, entry);
        const std::string error = openError(damaged);
        EXPECT_NE(error.find(damaged), std::string::npos) << error;
        // The part is named with a leading slash, the form of a package part name.
        EXPECT_NE(error.find("/" + entry + ": its data does not match its CRC"), std::string::npos) << error;

        // Every entry is checked as it is read, the pictures that later travel compressed without
        // being inflated included: a damaged one never reaches a joined drawing.
    }
}

TEST(ReadChecks, WhatAllOpenDrawingsHoldIsLimitedAndTheLimitNamed)
{
    TemporaryFolder folder;
    const std::string path = folder.file("drawing.vsdx");
    Parts parts = ossiline::testreader::minimalDrawing();
    parts["visio/media/big.bin"] = std::string(200000, 'x');
    ASSERT_TRUE(ossiline::testreader::writeZip(path, parts));
    // first stays alive, so its bytes still count when the second read takes place.
    const auto first = vsdx::Package::read(path);
    vsdx::ReadLimits limits = vsdx::defaultReadLimits();
    // 300 << 10 is 307200 bytes, the number the message must quote; the first package already
    // holds over 200000 of them, so a second read of the same file crosses the limit.
    limits.maxHeldSize = 300u << 10; // the first drawing holds 200 KB of it
    try {
        vsdx::Package::read(path, limits);
        ADD_FAILURE() << "read";
    } catch (const visio::Error& error) {
        EXPECT_NE(std::string(error.what()).find(path + " is too large to open"), std::string::npos) << error.what();
        EXPECT_NE(std::string(error.what()).find("307200 bytes, the engine's memory limit"), std::string::npos)
            << error.what();
    }
    // 1 << 30 bytes leaves room for both packages while first is still held.
    limits.maxHeldSize = 1u << 30;
    EXPECT_NO_THROW(vsdx::Package::read(path, limits));
}

// A fifo among the sources is refused at once, never waited on.
TEST(ReadChecks, OnlyRegularFilesAreOpenedAndNothingBlocks)
{
    TemporaryFolder folder;
    const std::string fifo = folder.file("pipe.vsdx");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // Should the open wait for a writer, one comes after a while, so the test ends either way.
    std::atomic<bool> done{false};
    // Waits up to 100 × 50 ms, about 5 s, unless done is set, then opens the write end without
    // blocking to release a reader stuck in open; with no reader, that open fails and nothing
    // needs closing.
    std::thread writer([&] {
        for (int tries = 0; tries < 100 && !done; ++tries) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        const int descriptor = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
        if (descriptor >= 0)
            ::close(descriptor);
    });
    const auto start = std::chrono::steady_clock::now();
    const std::string error = openError(fifo);
    const auto waited = std::chrono::steady_clock::now() - start;
    // Set before join, so the writer stops within one 50 ms sleep instead of running its full 5 s.
    done = true;
    writer.join();
    // The 2 s bound is below the writer's 5 s delay, so an open that waited for a writer would
    // fail this check.
    EXPECT_LT(waited, std::chrono::seconds(2));
    EXPECT_NE(error.find(fifo + " is a fifo, not a regular file"), std::string::npos) << error;
}

// Names and text holding characters XML 1.0 forbids, as character references or raw, and a part
// in UTF-16: the saved drawing holds only what strict readers read, as UTF-8.
TEST(WritableText, ForbiddenCharactersAreReplacedAndPartsWrittenInUtf8)
{
    TemporaryFolder folder;
    struct Case
    {
        const char* what;
        std::string pageName; // as written in pages.xml
        std::string expected; // the name in the saved drawing
    };
    // U+FFFD, the replacement character, in UTF-8.
    const std::string replacement = "\xEF\xBF\xBD";
    // Names go into pages.xml as written, references unexpanded; the "allowed" case keeps a tab
    // and U+00E9, which is C3 A9 in UTF-8.
    const std::vector<Case> cases = {
        {"control reference", "A&#1;B", "A" + replacement + "B"},
        {"non-character", "A&#xFFFE;B", "A" + replacement + "B"},
        {"raw control byte", std::string("A\x01") + "B", "A" + replacement + "B"},
        {"surrogate reference", "A&#xD800;B", "A" + replacement + "B"},
        {"allowed", "A&#x9;&#xE9;B", "A\t\xC3\xA9" "B"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Parts parts = ossiline::testreader::minimalDrawing(c.pageName);
        // The page part is stored in UTF-16 and declares it, so the save must convert it.
        parts["visio/pages/page1.xml"] =
            utf16("<?xml version='1.0' encoding='UTF-16'?><PageContents "
                  "xmlns='http://schemas.microsoft.com/office/visio/2012/main' xml:space='preserve'><Shapes/>"
                  "</PageContents>");
        // app.xml starts with no page titles; the check further down expects the saved one to list
        // the page name.
        parts["docProps/app.xml"] =
            "<?xml version='1.0' encoding='UTF-8'?><Properties "
            "xmlns='http://schemas.openxmlformats.org/officeDocument/2006/extended-properties'/>";
        // Without this relationship the package would not link to app.xml as its extended
        // properties.
        std::string& rels = parts["_rels/.rels"];
        rels.insert(rels.find("</Relationships>"),
                    "<Relationship Id='rId9' Type='http://schemas.openxmlformats.org/officeDocument/2006/"
                    "relationships/extended-properties' Target='docProps/app.xml'/>");
        const std::string source = folder.file("source.vsdx");
        ASSERT_TRUE(ossiline::testreader::writeZip(source, parts));
        const std::string saved = folder.file("saved.vsdx");
        {
            vsdx::Engine engine;
            auto app = engine.createNew();
            app->documents().open(source).saveAs(saved);
            app->quit();
        }
        for (const auto& [entry, bytes] : ossiline::testreader::readZip(saved)) {
            SCOPED_TRACE(entry);
            // Every XML and relationship part of the saved package must pass the strict reader.
            if (entry.ends_with(".xml") || entry.ends_with(".rels")) {
                EXPECT_TRUE(isStrictXml(bytes));
                pugi::xml_document doc;
                // parse_declaration keeps the declaration as a node, so its encoding can be
                // checked.
                ASSERT_TRUE(doc.load_buffer(bytes.data(), bytes.size(), pugi::parse_default | pugi::parse_declaration));
                const pugi::xml_node declaration = doc.first_child();
                // Only parts that have a declaration with an encoding are held to UTF-8.
                if (declaration.type() == pugi::node_declaration && declaration.attribute("encoding")) {
                    EXPECT_STRCASEEQ(declaration.attribute("encoding").value(), "UTF-8");
                }
            }
        }
        pugi::xml_document pages;
        // local-name() matches the element whatever namespace the saved part uses.
        pages.load_string(ossiline::testreader::readZipEntry(saved, "visio/pages/pages.xml").c_str());
        EXPECT_EQ(std::string(pages.select_node("//*[local-name()='Page']").node().attribute("Name").value()),
                  c.expected);
        pugi::xml_document app;
        app.load_string(ossiline::testreader::readZipEntry(saved, "docProps/app.xml").c_str());
        EXPECT_EQ(std::string(app.select_node("//*[local-name()='TitlesOfParts']//*[local-name()='lpstr']")
                                  .node()
                                  .text()
                                  .get()),
                  c.expected);
        EXPECT_TRUE(ossiline::testreader::render(saved).isRead) << ossiline::testreader::render(saved).message;
    }
}

} // namespace
