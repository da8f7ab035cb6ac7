#include "join/UniquePageName.h"
#include "FakeEngine.h"

#include <gtest/gtest.h>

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

} // namespace
