/*
 * Checks join::uniquePageName on target drawings built in the fake engine, first on fixed cases,
 * then on random page lists against scannedName, the rule written out plainly. Each check puts
 * pages with the given names into a fake drawing, opens it through a new instance, and compares
 * the name returned for the source page name with the expected one.
 */
#include "join/UniquePageName.h"
#include "FakeEngine.h"

#include <gtest/gtest.h>

#include <random>

namespace {

struct NameCase
{
    std::vector<std::string> targetPages;
    std::string sourceName;
    std::string expected;
};

class UniquePageNameTest : public testing::TestWithParam<NameCase>
{
};

TEST_P(UniquePageNameTest, ExtendsTheNameUntilNoPageHasIt)
{
    // Each case gets its own engine, so no page carries over from the case before.
    fake::Engine engine;
    fake::Drawing drawing;
    for (const auto& name : GetParam().targetPages)
        drawing.pages.push_back(fake::page("t", name));
    engine.files["target"] = drawing;
    auto instance = engine.createNew();
    auto& pages = instance->documents().open("target").pages();
    EXPECT_EQ(join::uniquePageName(QString::fromStdString(GetParam().sourceName), pages).toStdString(),
              GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases,
                         UniquePageNameTest,
                         testing::Values(NameCase{{}, "Page-1", "Page-1"},
                                         NameCase{{"Page-2"}, "Page-1", "Page-1"},
                                         NameCase{{"Page-1", "Page-2"}, "Page-1", "Page-11"},
                                         NameCase{{"Page-1", "Page-11"}, "Page-1", "Page-112"},
                                         // The second scan finds the clash the first one passed.
                                         NameCase{{"Page-11", "Page-1"}, "Page-1", "Page-112"},
                                         // Exact comparison: letter case differs, no clash.
                                         NameCase{{"page-1"}, "Page-1", "Page-1"},
                                         NameCase{{"A", "A1", "A12", "A123"}, "A", "A1234"}));

// The rule as it reads: scan the pages in order, extending the candidate at every page that has it,
// until a whole scan finds none.
std::string scannedName(const std::vector<std::string>& pages, std::string candidate)
{
    // The counter is never reset between scans: for pages {"Page-11", "Page-1"} and "Page-1", the
    // first scan passes Page-11 and turns the candidate into Page-11 at Page-1, and the second
    // scan then turns it into Page-112.
    int counter = 1;
    for (bool rescan = true; rescan;) {
        rescan = false;
        for (const std::string& page : pages) {
            if (page == candidate) {
                candidate += std::to_string(counter++);
                rescan = true;
            }
        }
    }
    return candidate;
}

// Page lists whose clashes fall before and after each other, repeat names, and chain extensions.
TEST(UniquePageNameRule, GivesWhatScanningEveryPageGives)
{
    // A fixed seed makes all 300 rounds the same on every run, so a failure can be reproduced.
    std::mt19937 random(20210831);
    const std::vector<std::string> names = {"A", "A1", "A12", "A123", "A2", "A13", "B", "B1", "A1234", "A21"};
    for (int round = 0; round < 300; ++round) {
        std::vector<std::string> pages;
        // Zero to eight pages, drawn with replacement, so the list can be empty or repeat a name.
        const int count = static_cast<int>(random() % 9);
        for (int index = 0; index < count; ++index)
            pages.push_back(names[random() % names.size()]);
        const std::string source = random() % 2 ? "A" : "B";
        // On failure the trace prints the page list and the source name that produced it.
        SCOPED_TRACE(testing::PrintToString(pages) + " <- " + source);

        fake::Engine engine;
        fake::Drawing& drawing = engine.files["target"];
        for (const auto& name : pages)
            drawing.pages.push_back(fake::page("t", name));
        auto instance = engine.createNew();
        auto& target = instance->documents().open("target").pages();
        EXPECT_EQ(join::uniquePageName(QString::fromStdString(source), target).toStdString(),
                  scannedName(pages, source));
    }
}

} // namespace
