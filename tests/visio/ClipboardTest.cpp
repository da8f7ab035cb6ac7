// A copy holds the shapes as they were when copied, whatever happens to their page afterwards.
#include "visio/Visio.h"
#include "vsdx/Engine.h"

#include "reader/Fixture.h"
#include "reader/Reader.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <functional>

namespace {

using ossiline::testreader::TemporaryFolder;

// A drawing whose page "Plan" has two locked shapes.
std::string lockedShapes(const TemporaryFolder& folder)
{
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
    EXPECT_TRUE(ossiline::testreader::writeZip(path, parts));
    return path;
}

TEST(Clipboard, ACopyKeepsTheShapesAsTheyWereWhenCopied)
{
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
        TemporaryFolder folder;
        const std::string source = lockedShapes(folder);
        const std::string target = folder.file("target.vsdx");
        ASSERT_TRUE(ossiline::testreader::writeZip(target, ossiline::testreader::minimalDrawing("Start")));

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
        EXPECT_EQ(contents.select_nodes("/PageContents/Shapes/Shape").size(), static_cast<size_t>(c.pastedShapes));
        EXPECT_EQ(contents.select_nodes("//Shape/Cell[@N='LockGroup' and @V='1']").size(),
                  static_cast<size_t>(c.pastedShapes));
        const ossiline::testreader::Rendering rendering = ossiline::testreader::render(target);
        EXPECT_TRUE(rendering.isRead) << rendering.message;
    }
}

} // namespace
