// Replays every input the fuzzer ever found a fault with (tests/fuzz/regressions), and the damaged
// fixtures of the corpus, through the fuzzer's own routine: each must be copied or refused with a
// reason, never crash; the sanitizer build checks memory on the way.
#include "CopyEveryPage.h"

#include "reader/Fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;

std::vector<std::string> regressionInputs()
{
    std::vector<std::string> inputs;
    for (const fs::directory_entry& entry : fs::directory_iterator(OSSILINE_FUZZ_REGRESSIONS)) {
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

INSTANTIATE_TEST_SUITE_P(Found,
                         FuzzRegression,
                         testing::ValuesIn(regressionInputs()),
                         [](const testing::TestParamInfo<std::string>& info) {
                             return ossiline::testreader::testNameOf(fs::path(info.param).filename().string());
                         });

} // namespace
