// A copy holds the shapes as they were when copied, whatever happens to their page afterwards.
#include "visio/Visio.h"
#include "vsdx/model/Engine.h"

#include "AppendDrawing.h"
#include "reader/Fixture.h"
#include "reader/Reader.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>
#include <zip.h>

#include <functional>
#include <random>
#include <tuple>

namespace {

using ossiline::testreader::TemporaryFolder;

// A drawing whose page "Plan" has two locked shapes.
std::string lockedShapes(const TemporaryFolder& folder)
{
    // Replaces the minimal package's first page with two shapes side by side, both with LockGroup
    // set to 1.
    auto parts = ossiline::testreader::minimalDrawing("Plan");
    parts["visio/pages/page1.xml"] =
        "<?xml version='1.0' encoding='utf-8' ?><PageContents "
        "xmlns='http://schemas.microsoft.com/office/visio/2012/main' "
        "xmlns:r='http://schemas.openxmlformats.org/officeDocument/2006/relationships' xml:space='preserve'>"
        "<Shapes><Shape ID='1' Type='Shape'><Cell N='PinX' V='1'/><Cell N='PinY' V='1'/><Cell N='Width' V='1'/>"
        "<Cell N='Height' V='1'/><Cell N='LockGroup' V='1'/></Shape>"
        "<Shape ID='2' Type='Shape'><Cell N='PinX' V='3'/><Cell N='PinY' V='1'/><Cell N='Width' V='1'/>"
        "<Cell N='Height' V='1'/><Cell N='LockGroup' V='1'/></Shape></Shapes></PageContents>";
    const std::string path = folder.file("plan.vsdx");
    // A failed write is only recorded, so the path is returned either way.
    EXPECT_TRUE(ossiline::testreader::writeZip(path, parts));
    return path;
}

TEST(Clipboard, ACopyKeepsTheShapesAsTheyWereWhenCopied)
{
    // Each case changes the source after the copy and expects the target to get both shapes still
    // with LockGroup 1: the first clears LockGroup on shape 1 after copying, the second pastes the
    // clipboard back onto the source twice.
    const struct
    {
        const char* change;
        std::function<void(visio::Page&)> afterCopy;
        int pastedShapes; // on the page pasted onto
    } cases[] = {
        {"a cell of a copied shape set",
         [](visio::Page& page) {
             page.shapes()
                 .item(1)
                 .cellsSRC(visio::visSectionObject, visio::visRowLock, visio::visLockGroup)
                 .setFormulaU("0");
         },
         2},
        {"the copy pasted onto the page it came from, twice",
         [](visio::Page& page) {
             page.paste(visio::visCopyPasteNoTranslate);
             page.paste(visio::visCopyPasteNoTranslate);
         },
         2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.change);
        // Each case gets its own folder, source and target, so no case sees another's files.
        TemporaryFolder folder;
        const std::string source = lockedShapes(folder);
        const std::string target = folder.file("target.vsdx");
        ASSERT_TRUE(ossiline::testreader::writeZip(target, ossiline::testreader::minimalDrawing("Start")));

        // One engine serves both applications, so the target pastes what the source copied; the
        // change runs after the copy and before the target is opened.
        vsdx::Engine engine;
        auto from = engine.createNew();
        visio::Page& page = from->documents().open(source).pages().item(1);
        from->activeWindow().setPage(page);
        for (int index = 1; index <= page.shapes().count(); ++index) {
            from->activeWindow().select(page.shapes().item(index), visio::visSelect);
        }
        from->activeWindow().selection().copy(visio::visCopyPasteNoTranslate);
        c.afterCopy(page);

        auto to = engine.createNew();
        visio::Document& document = to->documents().open(target);
        document.pages().item(1).paste(visio::visCopyPasteNoTranslate);
        document.save();
        to->quit();
        from->quit();

        pugi::xml_document contents;
        ASSERT_TRUE(contents.load_string(ossiline::testreader::readZipEntry(target, "visio/pages/page1.xml").c_str()));
        // Both the count of top-level shapes and the count still carrying LockGroup 1 must equal
        // the expected pasted count.
        EXPECT_EQ(contents.select_nodes("/PageContents/Shapes/Shape").size(), static_cast<size_t>(c.pastedShapes));
        EXPECT_EQ(contents.select_nodes("//Shape/Cell[@N='LockGroup' and @V='1']").size(),
                  static_cast<size_t>(c.pastedShapes));
        const ossiline::testreader::Rendering rendering = ossiline::testreader::render(target);
        EXPECT_TRUE(rendering.isRead) << rendering.message;
    }
}

// The CRC, compressed size and method of every picture entry of a package.
std::vector<std::tuple<zip_uint32_t, zip_uint64_t, zip_uint16_t>> pictureEntries(const std::string& path)
{
    // Gives an empty list if the archive cannot be opened; rfind at position 0 tests that the
    // entry name starts with visio/media/, and zip_discard closes the archive without writing.
    std::vector<std::tuple<zip_uint32_t, zip_uint64_t, zip_uint16_t>> entries;
    int error = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_RDONLY, &error);
    if (!archive) {
        return entries;
    }
    for (zip_int64_t index = 0; index < zip_get_num_entries(archive, 0); ++index) {
        zip_stat_t stat;
        if (zip_stat_index(archive, static_cast<zip_uint64_t>(index), 0, &stat) == 0
            && std::string(stat.name).rfind("visio/media/", 0) == 0) {
            entries.emplace_back(stat.crc, stat.comp_size, stat.comp_method);
        }
    }
    zip_discard(archive);
    return entries;
}

// A picture travels as its source stores it: copied compressed, never inflated and deflated again.
TEST(Clipboard, PicturesArriveAsTheirSourceStoresThem)
{
    TemporaryFolder folder;
    auto parts = ossiline::testreader::minimalDrawing("Photos");
    // The fixed seed makes the picture identical on every run: the 8-byte PNG signature, then
    // 40000 bytes where one in seven is random and the rest are 'x', so the data compresses well
    // but not to nothing.
    std::mt19937 random(7);
    std::string picture = "\x89PNG\r\n\x1a\n";
    for (int index = 0; index < 40000; ++index) {
        picture += static_cast<char>(index % 7 == 0 ? random() % 256 : 'x');
    }
    parts["visio/media/image1.png"] = picture;
    // Declares png as a content type by inserting a Default before the first Override of the types
    // part.
    parts["[Content_Types].xml"].insert(parts["[Content_Types].xml"].find("<Override"),
                                        "<Default Extension='png' ContentType='image/png'/>");
    // The page's relationship rId1 points at the picture, and the foreign shape's Rel names rId1.
    parts["visio/pages/_rels/page1.xml.rels"] =
        "<?xml version='1.0' encoding='UTF-8' standalone='yes'?>"
        "<Relationships xmlns='http://schemas.openxmlformats.org/package/2006/relationships'>"
        "<Relationship Id='rId1' Type='http://schemas.openxmlformats.org/officeDocument/2006/relationships/image' "
        "Target='../media/image1.png'/></Relationships>";
    parts["visio/pages/page1.xml"] =
        "<?xml version='1.0' encoding='utf-8' ?><PageContents "
        "xmlns='http://schemas.microsoft.com/office/visio/2012/main' "
        "xmlns:r='http://schemas.openxmlformats.org/officeDocument/2006/relationships' xml:space='preserve'>"
        "<Shapes><Shape ID='1' Type='Foreign'><Cell N='PinX' V='2'/><Cell N='PinY' V='2'/><Cell N='Width' V='1'/>"
        "<Cell N='Height' V='1'/><ForeignData ForeignType='Bitmap' CompressionType='PNG'><Rel r:id='rId1'/>"
        "</ForeignData></Shape></Shapes></PageContents>";
    const std::string source = folder.file("photos.vsdx");
    ASSERT_TRUE(ossiline::testreader::writeZip(source, parts));
    const std::string target = folder.file("joined.vsdx");
    ASSERT_TRUE(ossiline::testreader::writeZip(target, ossiline::testreader::minimalDrawing("Start")));

    ossiline::test::appendDrawing(source, target);

    const auto original = pictureEntries(source);
    // The source picture must be stored deflated, so inflating and deflating it again could show
    // as a different compressed size; equal lists mean the target holds exactly one media entry
    // with the same CRC, size and method.
    ASSERT_EQ(original.size(), 1u);
    EXPECT_EQ(std::get<2>(original[0]), ZIP_CM_DEFLATE);
    EXPECT_EQ(pictureEntries(target), original);
    EXPECT_EQ(ossiline::testreader::readZipEntry(target, "visio/media/image1.png"), picture);
    const ossiline::testreader::Rendering rendering = ossiline::testreader::render(target);
    ASSERT_TRUE(rendering.isRead) << rendering.message;
    // Two pages: the target's Start page and the copied Photos page.
    EXPECT_EQ(rendering.pages.size(), 2u);
}

} // namespace
