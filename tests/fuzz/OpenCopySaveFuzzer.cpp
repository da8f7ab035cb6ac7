// libFuzzer entry: every input is a would-be drawing package that goes through open, copy of every
// page, save and reopen (see CopyEveryPage.h). Built only with -DOSSILINE_FUZZ=ON and clang.
#include "CopyEveryPage.h"
#include "PackageMutator.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

std::string scratchFolder()
{
    static const std::string folder = [] {
        const std::filesystem::path path =
            std::filesystem::temp_directory_path() / ("ossiline-fuzz-" + std::to_string(getpid()));
        std::filesystem::create_directories(path);
        return path.string();
    }();
    return folder;
}

} // namespace

extern "C" size_t LLVMFuzzerMutate(uint8_t* data, size_t size, size_t maxSize);

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize, unsigned int seed)
{
    return ossiline::fuzz::mutatePackage(data, size, maxSize, seed, LLVMFuzzerMutate);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ossiline::fuzz::copyEveryPage(std::string_view(reinterpret_cast<const char*>(data), size), scratchFolder());
    return 0;
}
