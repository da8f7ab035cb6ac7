/*
 * Builds drawings in memory that carry a comments part, or old-style Reviewer and Annotation
 * sections, and writes them as packages into a temporary folder. The tests then copy whole pages
 * or paste shapes from one drawing into another through the test helpers, and inspect the target's
 * XML parts with XPath. The string builders produce the markup, commentedDrawing assembles the
 * shared source, and entryOf reads one CommentEntry back as an attribute map. Each test ends with
 * expectRendersAs to check that the merged file still renders with the expected number of pages.
 */
#include "visio/Visio.h"
#include "vsdx/model/Engine.h"

#include "AppendDrawing.h"
#include "DrawingParts.h"
#include "reader/Fixture.h"
#include "reader/Xml.h"

#include <gtest/gtest.h>
#include <set>

namespace {

using ossiline::testreader::TemporaryFolder;
using ossiline::testreader::XmlPart;
using namespace ossiline::test;

// Relationship type that links document.xml.rels to the comments part; the tests count
// relationships of this type to prove the part is linked exactly once.
const std::string commentsType = "http://schemas.microsoft.com/visio/2010/relationships/comments";
const std::string commentsContentType = "application/vnd.ms-visio.comments+xml";

// Both arguments are raw markup that is spliced in as is, and AuthorList is written before
// CommentList, the order the paste test checks for.
std::string comments(const std::string& authors, const std::string& entries)
{
    return "<?xml version='1.0' encoding='utf-8' ?><Comments " + visioNamespaces + " xml:space='preserve'><AuthorList>"
           + authors + "</AuthorList><CommentList>" + entries + "</CommentList></Comments>";
}

std::string author(int id, const std::string& name)
{
    // Initials is the first character of name, or empty for an empty name; ResolutionID is always
    // 0.
    return "<AuthorEntry ID='" + std::to_string(id) + "' Name='" + name + "' Initials='" + name.substr(0, 1)
           + "' ResolutionID='0'/>";
}

// A comment; shape 0 stands for a comment on the page itself (no ShapeID).
std::string comment(int id, int authorId, int pageId, int shapeId, const std::string& text)
{
    // ShapeID is written only for a nonzero shapeId. Every entry gets the same Date so the tests
    // can check that it survives copying. The text goes in unescaped, so it must not hold markup
    // characters or apostrophes, which would also break the XPath in entryOf.
    return "<CommentEntry AuthorID='" + std::to_string(authorId) + "' PageID='" + std::to_string(pageId) + "'"
           + (shapeId ? " ShapeID='" + std::to_string(shapeId) + "'" : "") + " Date='2024-01-02T03:04:05'"
           + " CommentID='" + std::to_string(id) + "'>" + text + "</CommentEntry>";
}

// A drawing with pages A (ID 0, shapes 1 and 2) and B (ID 1, shape 1) whose comments are by Ann and
// Bob: one on each shape, one on page A itself.
Parts commentedDrawing()
{
    // minimalDrawing names the first page A; its contents are then replaced with two boxes.
    Parts parts = ossiline::testreader::minimalDrawing("A");
    parts["visio/pages/page1.xml"] = pageContents(box(1, 1) + box(2, 3));
    addPage(parts, 2, "NameU='B' Name='B'", box(1, 1));
    // The fourth entry reuses CommentID 1, on page B, so the source already holds two entries with
    // the same CommentID.
    addDocumentPart(parts,
                    "comments.xml",
                    commentsType,
                    commentsContentType,
                    comments(author(1, "Ann") + author(2, "Bob"),
                             comment(1, 1, 0, 1, "Ann on A/1") + comment(2, 2, 0, 2, "Bob on A/2")
                                 + comment(3, 1, 0, 0, "Ann on A") + comment(1, 2, 1, 1, "Bob on B/1")));
    return parts;
}

// The attributes of the CommentEntry holding text (none when there is no such entry).
std::map<std::string, std::string> entryOf(const XmlPart& comments, const std::string& text)
{
    // Stays empty when no entry matches, because the empty xpath_node yields a null node whose
    // attribute range is empty.
    std::map<std::string, std::string> attributes;
    const pugi::xpath_node entry =
        comments.document().select_node(("/Comments/CommentList/CommentEntry[. = '" + text + "']").c_str());
    for (const pugi::xml_attribute attribute : entry.node().attributes()) {
        attributes[attribute.name()] = attribute.value();
    }
    return attributes;
}

// Whole pages copied into a drawing with comments of its own: every comment lands on the copy of its
// page, authors known by name are shared, comment IDs stay unique in the list.
TEST(Comments, TravelWithCopiedPages)
{
    TemporaryFolder folder;
    const std::string source = write(folder, "source.vsdx", commentedDrawing());
    Parts targetParts = ossiline::testreader::minimalDrawing("Target");
    // The target has its own comment by Bob under author ID 1, so the merge has to map the
    // source's Bob (ID 2) onto it.
    targetParts["visio/pages/page1.xml"] = pageContents(box(1, 1));
    addDocumentPart(targetParts,
                    "comments.xml",
                    commentsType,
                    commentsContentType,
                    comments(author(1, "Bob"), comment(1, 1, 0, 1, "Bob on Target/1")));
    const std::string target = write(folder, "target.vsdx", targetParts);
    // Appends every page of the source, A and B, after the target's own page.
    ossiline::test::appendDrawing(source, target);

    const XmlPart xml = XmlPart::fromZip(target, "visio/comments.xml");
    // Two authors in total: Bob keeps the target's ID 1 and is matched by name, and Ann is added
    // under the next free ID, 2.
    EXPECT_EQ(xml.count("/Comments/AuthorList/AuthorEntry"), 2u) << xml.text();
    EXPECT_EQ(xml.count("/Comments/AuthorList/AuthorEntry[@ID='1' and @Name='Bob']"), 1u) << xml.text();
    EXPECT_EQ(xml.count("/Comments/AuthorList/AuthorEntry[@ID='2' and @Name='Ann']"), 1u) << xml.text();
    const XmlPart pages = XmlPart::fromZip(target, "visio/pages/pages.xml");
    const std::string pageA = pages.value("/Pages/Page[@NameU='A']/@ID");
    const std::string pageB = pages.value("/Pages/Page[@NameU='B']/@ID");
    // The copied pages get IDs chosen by the target, so they are read back rather than assumed,
    // and must be distinct.
    ASSERT_FALSE(pageA.empty() || pageB.empty() || pageA == pageB) << pages.text();
    struct Expected
    {
        std::string text, page, shape, author;
    };
    // Author IDs are in the target's numbering (Bob 1, Ann 2). An empty shape means no ShapeID
    // attribute, since operator[] on the map yields an empty string for a missing key.
    const std::vector<Expected> expected = {{"Bob on Target/1", "0", "1", "1"},
                                            {"Ann on A/1", pageA, "1", "2"},
                                            {"Bob on A/2", pageA, "2", "1"},
                                            {"Ann on A", pageA, "", "2"},
                                            {"Bob on B/1", pageB, "1", "1"}};
    std::set<std::string> commentIds;
    for (const Expected& e : expected) {
        SCOPED_TRACE(e.text);
        auto entry = entryOf(xml, e.text);
        ASSERT_FALSE(entry.empty()) << xml.text();
        EXPECT_EQ(entry["PageID"], e.page);
        EXPECT_EQ(entry["ShapeID"], e.shape);
        EXPECT_EQ(entry["AuthorID"], e.author);
        EXPECT_EQ(entry["Date"], "2024-01-02T03:04:05");
        // Because the set dedups, a set size equal to the entry count proves the IDs are unique,
        // including the two source entries that both had CommentID 1.
        commentIds.insert(entry["CommentID"]);
    }
    EXPECT_EQ(commentIds.size(), expected.size()) << xml.text();
    // The total count rules out extra entries beyond those found by their text.
    EXPECT_EQ(xml.count("/Comments/CommentList/CommentEntry"), expected.size()) << xml.text();
    // The merge reuses the target's existing comments relationship instead of adding a second one.
    EXPECT_EQ(XmlPart::fromZip(target, "visio/_rels/document.xml.rels")
                  .count("/Relationships/Relationship[@Type='" + commentsType + "']"),
              1u);
    // Three pages: Target, then the copies of A and B.
    expectRendersAs(target, 3);
}

// Shapes pasted onto a page that has shapes bring only their own comments, on the shape IDs they
// land under; the comments part is created where the target has none.
TEST(Comments, FollowRenumberedShapesIntoANewCommentsPart)
{
    TemporaryFolder folder;
    const std::string source = write(folder, "source.vsdx", commentedDrawing());
    Parts targetParts = ossiline::testreader::minimalDrawing("Target");
    // The target's page already uses shape ID 2, so the pasted shape cannot keep its ID.
    targetParts["visio/pages/page1.xml"] = pageContents(box(2, 5));
    const std::string target = write(folder, "target.vsdx", targetParts);

    // Pastes shape 2 of the source's first page (A); the callback checks that it lands as the
    // second shape, under ID 3.
    ossiline::test::pasteOntoFirstPage(source, {2}, target, [](visio::Page& onto) {
        ASSERT_EQ(onto.shapes().count(), 2);
        EXPECT_EQ(onto.shapes().item(2).id(), 3);
    });

    const XmlPart xml = XmlPart::fromZip(target, "visio/comments.xml");
    ASSERT_TRUE(xml.isParsed()) << "comments part: " << xml.parseError();
    // Only the pasted shape's comment comes along; the comments on shape 1, on page A itself and
    // on page B stay behind.
    EXPECT_EQ(xml.count("/Comments/CommentList/CommentEntry"), 1u) << xml.text();
    auto entry = entryOf(xml, "Bob on A/2");
    EXPECT_EQ(entry["ShapeID"], "3") << xml.text();
    EXPECT_EQ(entry["PageID"], "0") << xml.text();
    EXPECT_EQ(entry["AuthorID"], "1") << xml.text();
    // In the new part, Bob's source AuthorID 2 becomes 1 and the comment's source CommentID 2
    // becomes 1.
    EXPECT_EQ(entry["CommentID"], "1") << xml.text();
    EXPECT_EQ(xml.values("/Comments/AuthorList/AuthorEntry/@Name"), std::vector<std::string>{"Bob"})
        << "only the authors of pasted comments come along: " << xml.text();
    // The created part declares the main namespace as its default.
    EXPECT_STREQ(xml.document().document_element().attribute("xmlns").value(),
                 "http://schemas.microsoft.com/office/visio/2012/main");
    EXPECT_EQ(xml.count("/Comments/AuthorList/following-sibling::CommentList"), 1u) << xml.text();
    // The new part is both linked from the document relationships and registered with its content
    // type.
    EXPECT_EQ(XmlPart::fromZip(target, "visio/_rels/document.xml.rels")
                  .count("/Relationships/Relationship[@Type='" + commentsType + "' and @Target='comments.xml']"),
              1u);
    EXPECT_EQ(XmlPart::fromZip(target, "[Content_Types].xml")
                  .value("/Types/Override[@PartName='/visio/comments.xml']/@ContentType"),
              commentsContentType);
    expectRendersAs(target, 1);
}

// One Reviewer row per pair: IX is the pair's position and ReviewerID its number. Color is fixed
// at 2 and CurrentIndex at 1, values the test later expects to be carried over.
std::string reviewerRows(const std::vector<std::pair<std::string, int>>& reviewers)
{
    std::string rows;
    for (size_t row = 0; row < reviewers.size(); ++row) {
        const auto& [name, id] = reviewers[row];
        rows += "<Row IX='" + std::to_string(row) + "'><Cell N='Name' V='" + name + "'/><Cell N='Initials' V='"
                + name.substr(0, 1) + "'/><Cell N='Color' V='2'/><Cell N='ReviewerID' V='" + std::to_string(id)
                + "'/><Cell N='CurrentIndex' V='1'/></Row>";
    }
    return "<DocumentSheet NameU='TheDoc' Name='TheDoc' LineStyle='0' FillStyle='0' TextStyle='0'>"
           "<Section N='Reviewer'>"
           + rows + "</Section></DocumentSheet>";
}

std::string annotation(int row, int reviewerId, const std::string& text)
{
    // An Annotation row at fixed X and Y whose ReviewerID cell links it to a Reviewer row, with
    // text in the Comment cell.
    return "<Row IX='" + std::to_string(row) + "'><Cell N='X' V='1'/><Cell N='Y' V='1'/><Cell N='ReviewerID' V='"
           + std::to_string(reviewerId) + "'/><Cell N='MarkerIndex' V='1'/><Cell N='Comment' V='" + text + "'/></Row>";
}

// Old-style comments (Annotation rows of the page sheet) come with a copied page; their reviewers are
// matched by name in the target's Reviewer section or added to it under a free ID.
TEST(Comments, OldStyleAnnotationsKeepTheirReviewers)
{
    struct Case
    {
        std::string name;
        std::string targetSheet; // the target's DocumentSheet, "" for none
        std::string ann, cy; // the ReviewerIDs their annotations name in the target
        int reviewers; // Reviewer rows in the target afterwards
    };
    // Case one: the target already has Zed 1 and Ann 2, so the source's Ann 1 maps to 2 by name
    // and the new Cy gets 3, giving three rows. Case two: there is no sheet, so one is created,
    // with Ann 1 and Cy 2.
    const std::vector<Case> cases = {
        {"reviewers merged by name", reviewerRows({{"Zed", 1}, {"Ann", 2}}), "2", "3", 3},
        {"document sheet created", "", "1", "2", 2},
    };
    Parts sourceParts = ossiline::testreader::minimalDrawing("Reviewed");
    std::string& sourceDocument = sourceParts["visio/document.xml"];
    // The source's reviewers are Ann 1 and Cy 2, placed just before the document's closing tag.
    sourceDocument.insert(sourceDocument.find("</VisioDocument>"), reviewerRows({{"Ann", 1}, {"Cy", 2}}));
    std::string& sourcePages = sourceParts["visio/pages/pages.xml"];
    // find locates the first PageSheet, so the annotations go on the first page, Reviewed.
    sourcePages.insert(sourcePages.find("</PageSheet>"),
                       "<Section N='Annotation'>" + annotation(0, 1, "Ann says") + annotation(1, 2, "Cy says")
                           + annotation(2, 1, "Ann again") + "</Section>");
    sourceParts["visio/pages/page1.xml"] = pageContents(box(1, 1));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a fresh folder, source file and target.
        TemporaryFolder folder;
        const std::string source = write(folder, "source.vsdx", sourceParts);
        Parts targetParts = ossiline::testreader::minimalDrawing("Target");
        std::string& targetDocument = targetParts["visio/document.xml"];
        // For the case with no sheet, this inserts an empty string and leaves the document
        // unchanged.
        targetDocument.insert(targetDocument.find("</VisioDocument>"), c.targetSheet);
        const std::string target = write(folder, "target.vsdx", targetParts);
        ossiline::test::appendDrawing(source, target);

        const XmlPart pages = XmlPart::fromZip(target, "visio/pages/pages.xml");
        const XmlPart document = XmlPart::fromZip(target, "visio/document.xml");
        // Looks up the ReviewerID of the Annotation row holding text on the copied page Reviewed.
        const auto reviewerOf = [&](const std::string& text) {
            return pages.value(
                "/Pages/Page[@NameU='Reviewed']/PageSheet/Section[@N='Annotation']/Row[Cell[@N='Comment' "
                "and @V='"
                + text + "']]/Cell[@N='ReviewerID']/@V");
        };
        EXPECT_EQ(reviewerOf("Ann says"), c.ann) << pages.text();
        // Both of Ann's annotations must map to the same reviewer.
        EXPECT_EQ(reviewerOf("Ann again"), c.ann) << pages.text();
        EXPECT_EQ(reviewerOf("Cy says"), c.cy) << pages.text();
        const std::string reviewers = "/VisioDocument/DocumentSheet[@NameU='TheDoc']/Section[@N='Reviewer']/Row";
        EXPECT_EQ(document.count(reviewers), static_cast<size_t>(c.reviewers)) << document.text();
        const std::string cy = reviewers + "[Cell[@N='Name' and @V='Cy']]";
        // The added Cy row keeps its source Initials and Color and takes the ReviewerID chosen in
        // the target.
        for (const auto& [cell, value] : std::vector<std::pair<std::string, std::string>>{
                 {"Initials", "C"}, {"Color", "2"}, {"ReviewerID", c.cy}}) {
            EXPECT_EQ(document.value(cy + "/Cell[@N='" + cell + "']/@V"), value) << cell << " in " << document.text();
        }
        // Exactly one DocumentSheet after StyleSheets: a sheet is neither duplicated nor
        // misplaced.
        EXPECT_EQ(document.count("/VisioDocument/StyleSheets/following-sibling::DocumentSheet"), 1u) << document.text();
        expectRendersAs(target, 2);
    }
}

} // namespace
