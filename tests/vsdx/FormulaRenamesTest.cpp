/*
 * Tests that renamePageReferences and renameMasterReferences rewrite Pages[...], Masters[...] and
 * USE("...") references in the F attributes of Cell elements, and that forEachPageNameReference
 * reports the same page names the rewrite would touch. Each case builds a fresh document holding
 * one Shape with Cell children, runs a function over the document element, then compares the F
 * (and for hyperlinks V) attribute with the expected text. The cases cover quoting with either
 * quote character, doubled apostrophes, names that contain other names, renames that chain, and
 * formulas that must stay unchanged.
 */
#include "vsdx/drawing/FormulaRenames.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <set>
#include <string>

namespace vsdx {
namespace {

// One case: the formula stored before the rename, the renames applied, and the formula expected
// after it.
struct Rewrite
{
    const char* formula;
    NameRenames renames;
    const char* expected;
};

// A Cell element holding formula, as a page or master part holds it.
pugi::xml_node cellWith(pugi::xml_document& document, const char* name, const char* formula)
{
    // Reuses the existing Shape, so a second call in the same document adds a second Cell beside
    // the first rather than a second root.
    pugi::xml_node shape = document.child("Shape") ? document.child("Shape") : document.append_child("Shape");
    pugi::xml_node cell = shape.append_child("Cell");
    cell.append_attribute("N") = name;
    cell.append_attribute("F") = formula;
    return cell;
}

TEST(FormulaRenamesTest, PageReferencesFollowTheirPage)
{
    const Rewrite cases[] = {
        {"Pages[Page-1]!Sheet.1!PinX", {{"Page-1", "Page-1.1"}}, "Pages[Page-1.1]!Sheet.1!PinX"},
        {"Pages['Page 1']!Sheet.1!PinX+Pages[Page-2]!Sheet.2!PinY",
         {{"Page 1", "Page 1.1"}, {"Page-2", "Two"}},
         "Pages['Page 1.1']!Sheet.1!PinX+Pages[Two]!Sheet.2!PinY"},
        // A name holding brackets is quoted; the bracket inside the quotes belongs to it.
        {"Pages['Renamed [1]']!Sheet.4!Width", {{"Renamed [1]", "Renamed [1].1"}}, "Pages['Renamed [1].1']!Sheet.4!Width"},
        {"Pages[\"Renamed [1]\"]!Sheet.4!Width", {{"Renamed [1]", "X"}}, "Pages[\"X\"]!Sheet.4!Width"},
        // A doubled apostrophe stands for one, in the old name and in the new.
        {"Pages['Bob''s plan']!Sheet.1!PinX", {{"Bob's plan", "Bob's plan.2"}}, "Pages['Bob''s plan.2']!Sheet.1!PinX"},
        // A bare name that takes a bracket is quoted, so the formula still reads.
        {"Pages[Plan]!Sheet.1!PinX", {{"Plan", "Plan [2]"}}, "Pages['Plan [2]']!Sheet.1!PinX"},
        // Names that contain each other: only the whole name matches, and renames apply at once.
        {"Pages[A]!Sheet.1!PinX+Pages[AB]!Sheet.1!PinX+Pages[B]!Sheet.1!PinX",
         {{"A", "B"}, {"B", "C"}},
         "Pages[B]!Sheet.1!PinX+Pages[AB]!Sheet.1!PinX+Pages[C]!Sheet.1!PinX"},
        // Formulas that must not change.
        {"Pages[Other]!Sheet.1!PinX", {{"Page-1", "X"}}, "Pages[Other]!Sheet.1!PinX"},
        {"Width*0.5", {{"Width", "X"}}, "Width*0.5"},
        {"Pages['Unterminated", {{"Unterminated", "X"}}, "Pages['Unterminated"},
        {"Pages[Open", {{"Open", "X"}}, "Pages[Open"},
        {"Masters[Page-1]!Sheet.1!PinX", {{"Page-1", "X"}}, "Masters[Page-1]!Sheet.1!PinX"},
    };
    // Each case gets its own document, so a rename in one case cannot show up in the next.
    for (const Rewrite& rewrite : cases) {
        SCOPED_TRACE(rewrite.formula);
        pugi::xml_document document;
        const pugi::xml_node cell = cellWith(document, "PinX", rewrite.formula);
        // The document element is the Shape that cellWith appended, so the cell sits directly
        // under the node passed in.
        renamePageReferences(document.document_element(), rewrite.renames);
        EXPECT_STREQ(cell.attribute("F").value(), rewrite.expected);
    }
}

TEST(FormulaRenamesTest, MasterReferencesFollowTheirMaster)
{
    // One map serves every master case; the brace-wrapped name exercises USE("...") references,
    // which name a master inside double quotes.
    const NameRenames renames{{"Box", "Box.1"},
                              {"Box [old]", "Box [old].1"},
                              {"{11111111-0000-0000-0000-000000000000}", "{22222222-0000-0000-0000-000000000000}"}};
    // The last case expects Pages[Box] untouched, because only Masters[...] and USE("...") follow
    // a master rename.
    const Rewrite cases[] = {
        {"Masters[Box]!Sheet.5!Width", renames, "Masters[Box.1]!Sheet.5!Width"},
        {"Masters['Box [old]']!Sheet.5!Width", renames, "Masters['Box [old].1']!Sheet.5!Width"},
        {"USE(\"{11111111-0000-0000-0000-000000000000}\")", renames, "USE(\"{22222222-0000-0000-0000-000000000000}\")"},
        {"USE(\"Box\")+Masters[Boxes]!Sheet.1!Width", renames, "USE(\"Box.1\")+Masters[Boxes]!Sheet.1!Width"},
        {"Pages[Box]!Sheet.1!PinX", renames, "Pages[Box]!Sheet.1!PinX"},
    };
    for (const Rewrite& rewrite : cases) {
        SCOPED_TRACE(rewrite.formula);
        pugi::xml_document document;
        const pugi::xml_node cell = cellWith(document, "Width", rewrite.formula);
        renameMasterReferences(document.document_element(), rewrite.renames);
        EXPECT_STREQ(cell.attribute("F").value(), rewrite.expected);
    }
}

// Both cells land in the same Shape; the SubAddress cell carries its target in F as a quoted
// string and in V as plain text.
TEST(FormulaRenamesTest, HyperlinkAddressesAndTheNamesFoundAgreeWithTheRewrite)
{
    pugi::xml_document document;
    pugi::xml_node address = cellWith(document, "SubAddress", "\"Renamed [1]/Sheet.3\"");
    address.append_attribute("V") = "Renamed [1]/Sheet.3";
    const pugi::xml_node formula = cellWith(document, "PinX", "Pages['Renamed [1]']!Sheet.1!PinX+Pages[Plan]!Sheet.1!PinY");

    std::set<std::string> found;
    // The set expects names without their quotes and brackets; "Renamed [1]" appears in both cells
    // but is recorded once.
    forEachPageNameReference(document.document_element(), [&](const std::string& name) { found.insert(name); });
    EXPECT_EQ(found, (std::set<std::string>{"Renamed [1]", "Plan"}));

    // Only the part before the slash in the hyperlink is renamed; "Sheet.3" stays, and Plan is not
    // in the map, so its reference is kept.
    renamePageReferences(document.document_element(), {{"Renamed [1]", "Renamed [1].1"}});
    EXPECT_STREQ(address.attribute("F").value(), "\"Renamed [1].1/Sheet.3\"");
    EXPECT_STREQ(address.attribute("V").value(), "Renamed [1].1/Sheet.3");
    EXPECT_STREQ(formula.attribute("F").value(), "Pages['Renamed [1].1']!Sheet.1!PinX+Pages[Plan]!Sheet.1!PinY");
}

} // namespace
} // namespace vsdx
