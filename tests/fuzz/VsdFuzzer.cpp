// libFuzzer entry for the binary reader: every input is a would-be .vsd that goes through the reader
// and, when it converts, through open, copy of every page, save and reopen (see ConvertVsd.h). Built
// only with -DOSSILINE_FUZZ=ON and clang.
#include "ConvertVsd.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

std::string scratchFolder()
{
    static const std::string folder = [] {
        const std::filesystem::path path =
            std::filesystem::temp_directory_path() / ("ossiline-fuzz-vsd-" + std::to_string(getpid()));
        std::filesystem::create_directories(path);
        return path.string();
    }();
    return folder;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ossiline::fuzz::convertVsd(std::string_view(reinterpret_cast<const char*>(data), size), scratchFolder());
    return 0;
}
