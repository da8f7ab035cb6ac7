// Replays every input the fuzzers ever found a fault with through their own routines: the engine's
// (tests/fuzz/regressions), each copied or refused with a reason, and the binary reader's
// (tests/fuzz/regressions-vsd), each converted and copied or refused; none may crash, and the
// sanitizer build checks memory on the way.
#include "ConvertVsd.h"
#include "CopyEveryPage.h"

#include "reader/Fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;

// The inputs kept in folder, in name order.
std::vector<std::string> regressionInputs(const char* folder)
{
    std::vector<std::string> inputs;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        if (entry.is_regular_file() && entry.path().filename() != "README.md") {
            inputs.push_back(entry.path().string());
        }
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

class FuzzRegression : public testing::TestWithParam<std::string>
{
};

TEST_P(FuzzRegression, IsCopiedOrRefusedWithAReason)
{
    ossiline::testreader::TemporaryFolder folder;
    const auto outcome = ossiline::fuzz::copyEveryPage(bytesOf(GetParam()), folder.path());
    EXPECT_TRUE(outcome == ossiline::fuzz::Outcome::Copied || outcome == ossiline::fuzz::Outcome::Refused);
}

std::string inputName(const testing::TestParamInfo<std::string>& info)
{
    return ossiline::testreader::testNameOf(fs::path(info.param).filename().string());
}

INSTANTIATE_TEST_SUITE_P(Found, FuzzRegression, testing::ValuesIn(regressionInputs(OSSILINE_FUZZ_REGRESSIONS)), inputName);

class VsdFuzzRegression : public testing::TestWithParam<std::string>
{
};

TEST_P(VsdFuzzRegression, IsConvertedOrRefusedWithAReason)
{
    ossiline::testreader::TemporaryFolder folder;
    const auto outcome = ossiline::fuzz::convertVsd(bytesOf(GetParam()), folder.path());
    EXPECT_TRUE(outcome == ossiline::fuzz::Outcome::Copied || outcome == ossiline::fuzz::Outcome::Refused);
}

INSTANTIATE_TEST_SUITE_P(Found,
                         VsdFuzzRegression,
                         testing::ValuesIn(regressionInputs(OSSILINE_FUZZ_VSD_REGRESSIONS)),
                         inputName);

} // namespace
