/*
 * Checks renamedOnArrival against a table of cases: each name new in after that is not itself a
 * source name is paired with the source name it numbers, or with "" when it numbers none.
 */
#include "join/JoinOutcome.h"

#include <gtest/gtest.h>

namespace {

// Source names, the output's names before and after the arrival, and the expected pairs.
struct ArrivalCase
{
    const char* what;
    std::vector<std::string> source;
    std::vector<std::string> before;
    std::vector<std::string> after;
    std::vector<join::Renamed> renamed;
};

TEST(RenamedOnArrivalTest, PairsEachNewNameThatIsNoSourceNameWithTheNameItNumbers)
{
    // For example, "Box.2" is new beside "Box" and "Box.1", so it pairs with "Box"; "Box." has no
    // number after its dot, so it pairs with "".
    const ArrivalCase cases[] = {
        {"nothing new", {"Box"}, {"Box"}, {"Box"}, {}},
        {"arrived under its own name", {"Box", "Line"}, {"Box"}, {"Box", "Line"}, {}},
        {"arrived numbered", {"Box"}, {"Box"}, {"Box", "Box.1"}, {{"Box", "Box.1"}}},
        {"a higher number", {"Box"}, {"Box", "Box.1"}, {"Box", "Box.1", "Box.2"}, {{"Box", "Box.2"}}},
        {"a dotted name of the source", {"v2.0"}, {"v2.0"}, {"v2.0", "v2.0.1"}, {{"v2.0", "v2.0.1"}}},
        {"the source had the numbered name", {"Box.1"}, {"Box"}, {"Box", "Box.1"}, {}},
        {"a new name that numbers no source name", {"Box"}, {}, {"Other.3"}, {{"", "Other.3"}}},
        {"a dot without a number", {"Box"}, {}, {"Box."}, {{"", "Box."}}},
    };
    for (const ArrivalCase& test : cases) {
        SCOPED_TRACE(test.what);
        EXPECT_EQ(join::renamedOnArrival(test.source, test.before, test.after), test.renamed);
    }
}

} // namespace
