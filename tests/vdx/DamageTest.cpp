// Drawings the reader refuses, each with one clear reason naming the file: no XML, XML cut short,
// nesting beyond what the engine walks, document types with entities, and data that is not what
// the format says.
#include "Fixtures.h"

#include "visio/Error.h"
#include "vsdx/vdx/VdxReader.h"

#include <gtest/gtest.h>

namespace {

using ossiline::vdxtest::BasicDrawing;
using ossiline::vdxtest::PictureDrawing;

// Joins times copies of text; a count of zero or less gives an empty string.
std::string repeated(const std::string& text, int times)
{
    std::string result;
    for (int i = 0; i < times; ++i) {
        result += text;
    }
    return result;
}

// Root, Pages, Page and Shapes take four element levels and each group two more, so 400 groups
// reach 804 levels, while 258 groups reach 520, under the element limit, and trip only the group
// limit.
std::string nestedGroups(int depth)
{
    return "<VisioDocument xmlns='http://schemas.microsoft.com/visio/2003/core'><Pages><Page ID='0'><Shapes>"
           + repeated("<Shape ID='1' Type='Group'><Shapes>", depth) + repeated("</Shapes></Shape>", depth)
           + "</Shapes></Page></Pages></VisioDocument>";
}

std::string withEntities()
{
    // Entity b expands to five copies of a and Title uses b; the case expects refusal at the
    // DOCTYPE, before any entity is expanded.
    return "<?xml version='1.0'?><!DOCTYPE VisioDocument [<!ENTITY a 'aaaaaaaaaa'><!ENTITY b '&a;&a;&a;&a;&a;'>]>"
           "<VisioDocument xmlns='http://schemas.microsoft.com/visio/2003/core'><DocumentProperties><Title>&b;"
           "</Title></DocumentProperties></VisioDocument>";
}

std::string withBrokenPicture()
{
    std::string drawing = PictureDrawing;
    // 22 is the length of "CompressionType='PNG'>", so the inserted text becomes the start of the
    // ForeignData content, ahead of the base64 lines.
    const size_t data = drawing.find("CompressionType='PNG'>") + 22;
    return drawing.insert(data, "*not base64*");
}

// name becomes the test's name suffix; reason is the expected message after the prefix naming the
// file.
struct DamageCase
{
    const char* name;
    std::string content;
    const char* reason;
};

class DamageTest : public testing::TestWithParam<DamageCase>
{
};

TEST_P(DamageTest, RefusedWithOneReason)
{
    try {
        // The second argument is the name the message starts with; returning instead of throwing
        // fails the case.
        vsdx::vdx::readVdx(GetParam().content, "drawing.vdx");
        FAIL() << "read";
    } catch (const visio::Error& error) {
        EXPECT_EQ(std::string(error.what()), std::string("drawing.vdx: the drawing is damaged: ") + GetParam().reason);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Drawings,
    DamageTest,
    testing::Values(
        DamageCase{"Empty", "", "the file is empty"},
        DamageCase{"Malformed",
                   "<VisioDocument><Pages></Page></VisioDocument>",
                   "it is not well-formed XML: Start-end tags mismatch at byte 24"},
        DamageCase{"Truncated",
                   BasicDrawing.substr(0, BasicDrawing.size() / 2),
                   "it ends before its elements are closed (the file is truncated)"},
        DamageCase{"DeeplyNested", nestedGroups(400), "its elements are nested more than 528 deep"},
        DamageCase{"GroupsTooDeep", nestedGroups(258), "its groups are nested more than 256 deep"},
        DamageCase{"EntityLaden",
                   withEntities(),
                   "it declares a document type (<!DOCTYPE>), which Visio drawings never do; its entities are not "
                   "read"},
        DamageCase{"NotADrawing",
                   "<html><body/></html>",
                   "it is XML but not a Visio XML drawing (its root element is <html>)"},
        DamageCase{"OtherNamespace",
                   "<VisioDocument xmlns='http://example.com/other'/>",
                   "it is XML but not a Visio XML drawing (its root element is <VisioDocument>)"},
        DamageCase{"PictureNotBase64", withBrokenPicture(), "the data of a picture or embedded object is not base64"}),
    [](const testing::TestParamInfo<DamageCase>& info) { return std::string(info.param.name); });

} // namespace
