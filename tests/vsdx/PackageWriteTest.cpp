#include "vsdx/package/Package.h"

#include "reader/Fixture.h"
#include "reader/Reader.h"
#include "reader/Xml.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <random>

namespace {

using ossiline::testreader::TemporaryFolder;
using Parts = std::map<std::string, std::string>;

// Bytes deflate cannot shrink, so that a zip of them is larger than its parts inflate to.
std::string noise(size_t size, unsigned seed)
{
    std::mt19937 random(seed);
    std::string bytes(size, '\0');
    for (char& byte : bytes) {
        byte = static_cast<char>(random() & 0xFF);
    }
    return bytes;
}

std::uint64_t inflatedSize(const Parts& parts)
{
    std::uint64_t total = 0;
    for (const auto& [name, bytes] : parts) {
        total += bytes.size();
    }
    return total;
}

// Saving writes what the package holds: parts changed in memory, parsed parts left alone and parts
// never parsed (written as read), also when the file read has been replaced by an earlier save (as a
// join saves over the drawing it opened, twice) and when the file was too large to hold in memory.
TEST(Write, SavesOverTheFileReadKeepEveryPartAndEveryChange)
{
    TemporaryFolder folder;
    Parts parts = ossiline::testreader::minimalDrawing();
    // Single quotes: a parse and a save would write double ones, so this part shows it was not parsed.
    parts["visio/custom.xml"] = "<?xml version='1.0'?><Custom a='1'/>";
    for (unsigned index = 0; index < 20; ++index) {
        parts["visio/media/noise" + std::to_string(index) + ".bin"] = noise(1000, index);
    }
    const std::string path = folder.file("drawing.vsdx");
    ASSERT_TRUE(ossiline::testreader::writeZip(path, parts));
    const std::uint64_t total = inflatedSize(parts);
    ASSERT_GT(std::filesystem::file_size(path), total);

    struct Case
    {
        std::string name;
        vsdx::ReadLimits limits;
    };
    const std::vector<Case> cases = {
        {"held in memory", vsdx::defaultReadLimits()},
        {"too large to hold", {vsdx::defaultReadLimits().maxPartSize, total, vsdx::defaultReadLimits().maxPartCount}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string copy = folder.file("copy.vsdx");
        std::filesystem::copy_file(path, copy, std::filesystem::copy_options::overwrite_existing);
        auto package = vsdx::Package::read(copy, c.limits);
        package->xml("/visio/pages/page1.xml"); // parsed, unchanged
        package->xml("/visio/document.xml").document_element().append_attribute("Changed") = "1";
        package->setBytes("/visio/media/noise0.bin", "first", "image/x-first");
        package->addRelationship("/visio/document.xml", "urn:x-test", "/visio/custom.xml");
        package->write(copy);
        package->setBytes("/visio/media/noise1.bin", "second", "application/octet-stream");
        package->xml("/visio/pages/page1.xml").document_element().append_attribute("Changed") = "2";
        package->write(copy);

        const Parts saved = ossiline::testreader::readZip(copy);
        for (const std::string& name : package->partNames()) {
            SCOPED_TRACE(name);
            ASSERT_TRUE(saved.count(name.substr(1)));
            EXPECT_EQ(saved.at(name.substr(1)), package->bytes(name));
        }
        EXPECT_EQ(saved.at("visio/custom.xml"), parts.at("visio/custom.xml"));
        EXPECT_EQ(saved.at("visio/media/noise0.bin"), "first");
        EXPECT_EQ(saved.at("visio/media/noise1.bin"), "second");
        EXPECT_EQ(saved.at("visio/media/noise2.bin"), parts.at("visio/media/noise2.bin"));
        using ossiline::testreader::XmlPart;
        EXPECT_EQ(XmlPart(saved.at("visio/document.xml")).value("/VisioDocument/@Changed"), "1");
        EXPECT_EQ(XmlPart(saved.at("visio/pages/page1.xml")).value("/PageContents/@Changed"), "2");
        const XmlPart types(saved.at("[Content_Types].xml"));
        EXPECT_EQ(types.value("/Types/Override[@PartName='/visio/media/noise0.bin']/@ContentType"), "image/x-first")
            << types.text();
        const XmlPart rels(saved.at("visio/_rels/document.xml.rels"));
        EXPECT_EQ(rels.value("/Relationships/Relationship[@Type='urn:x-test']/@Target"), "custom.xml") << rels.text();
        EXPECT_TRUE(ossiline::testreader::render(copy).isRead);
    }
}

} // namespace
