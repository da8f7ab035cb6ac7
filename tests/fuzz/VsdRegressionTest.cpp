// Replays every input the binary reader's fuzzer found a fault with (tests/fuzz/regressions-vsd)
// through the fuzzer's own routine: each must convert and copy, or be refused with a reason.
#include "ConvertVsd.h"

#include "reader/Fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;

// Directory order is unspecified, so the paths are sorted to give the same instances in the same
// order on every run; the folder's README.md is not an input.
std::vector<std::string> regressionInputs()
{
    std::vector<std::string> inputs;
    for (const fs::directory_entry& entry : fs::directory_iterator(OSSILINE_FUZZ_VSD_REGRESSIONS)) {
        if (entry.is_regular_file() && entry.path().filename() != "README.md")
            inputs.push_back(entry.path().string());
    }
    std::sort(inputs.begin(), inputs.end());
    return inputs;
}

std::string bytesOf(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

class VsdFuzzRegression : public testing::TestWithParam<std::string>
{
};

TEST_P(VsdFuzzRegression, IsConvertedOrRefusedWithAReason)
{
    ossiline::testreader::TemporaryFolder folder;
    // Each input gets its own scratch folder. convertVsd throws std::logic_error when the engine
    // refuses a converted package, and that fails this test like any other exception or crash.
    const auto outcome = ossiline::fuzz::convertVsd(bytesOf(GetParam()), folder.path());
    EXPECT_TRUE(outcome == ossiline::fuzz::Outcome::Copied || outcome == ossiline::fuzz::Outcome::Refused);
}

INSTANTIATE_TEST_SUITE_P(Found,
                         VsdFuzzRegression,
                         testing::ValuesIn(regressionInputs()),
                         [](const testing::TestParamInfo<std::string>& info) {
                             // Instances are named after the input's file name through testNameOf.
                             return ossiline::testreader::testNameOf(fs::path(info.param).filename().string());
                         });

} // namespace
