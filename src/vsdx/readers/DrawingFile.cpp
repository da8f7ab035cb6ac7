#include "vsdx/readers/DrawingFile.h"

#include "visio/Error.h"
#include "vsdx/package/PackageBuilder.h"
#include "vsdx/package/RegularFile.h"
#include "vsdx/readers/FileKind.h"
#include "vsdx/vdx/VdxReader.h"
#include "vsdx/vsd/VsdReader.h"

namespace vsdx {

namespace {

// The whole file, refused before it is read when it is larger than a drawing's parts may be.
std::string wholeFile(const std::string& path, const ReadLimits& limits)
{
    const RegularFile file(path);
    if (file.size() > limits.maxPackageSize) {
        throw visio::Error(visio::ErrorKind::Limit, path + " is too large to open: it is larger than "
                                                        + std::to_string(limits.maxPackageSize >> 20)
                                                        + " MB, the engine's limit for one drawing");
    }
    return file.read(0, static_cast<std::size_t>(file.size()));
}

// The package a reader builds from the whole file, read back as a file of it would be. A large
// file is converted on a thread of its own while the window is kept alive.
template <typename Reader>
std::unique_ptr<Package> converted(Reader&& reader, const std::string& path, const ReadLimits& limits,
                                   const KeepAlive* keepAlive)
{
    static const KeepAlive none;
    const KeepAlive& alive = keepAlive ? *keepAlive : none;
    const std::string content = wholeFile(path, limits);
    const std::string image = runKeepingAlive(alive, content.size(), [&] { return reader(content).zip(); });
    return Package::readImage(image, path, limits, keepAlive);
}

} // namespace

std::unique_ptr<Package> readDrawingPackage(const std::string& path, const ReadLimits& limits,
                                            const KeepAlive* keepAlive)
{
    switch (drawingFormatOf(path)) {
    case DrawingFormat::OpenXml:
        break;
    case DrawingFormat::VisioXml:
        return converted([&](const std::string& content) { return vdx::readVdx(content, path); }, path, limits,
                         keepAlive);
    case DrawingFormat::Binary:
        return converted([&](const std::string& content) { return vsd::readVsd(content, path); }, path, limits,
                         keepAlive);
    }
    return Package::read(path, limits, keepAlive);
}

} // namespace vsdx
