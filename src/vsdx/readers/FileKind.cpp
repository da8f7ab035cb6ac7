#include "vsdx/readers/FileKind.h"

#include "visio/Error.h"
#include "vsdx/format/Format.h"
#include "vsdx/package/RegularFile.h"

#include <algorithm>
#include <array>
#include <filesystem>

namespace vsdx {

namespace {

std::string fileLabel(const std::string& path)
{
    return std::filesystem::path(path).filename().string();
}

// An OLE compound file holds its stream names in UTF-16; Visio's binary drawings, stencils and
// templates all have a "VisioDocument" stream.
bool containsUtf16(const std::string& data, std::string_view text)
{
    std::string pattern;
    for (char c : text) {
        pattern += c;
        pattern += '\0';
    }
    return data.find(pattern) != std::string::npos;
}

} // namespace

DrawingFormat drawingFormatOf(const std::string& path)
{
    std::error_code error;
    if (!std::filesystem::exists(path, error)) {
        throw visio::Error(visio::ErrorKind::UnreadableFile, path + " does not exist");
    }
    if (std::filesystem::is_directory(path, error)) {
        throw visio::Error(visio::ErrorKind::UnreadableFile, path + " is a folder, not a Visio drawing");
    }
    const RegularFile in(path);
    // Enough of the file to see the magic bytes, an XML root element or an OLE directory.
    std::string head = in.read(0, 64 * 1024);

    static constexpr std::array<unsigned char, 4> zipMagic{'P', 'K', 3, 4};
    static constexpr std::array<unsigned char, 8> oleMagic{0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
    const auto startsWith = [&](const auto& magic) {
        return head.size() >= magic.size()
               && std::equal(magic.begin(), magic.end(), head.begin(), [](unsigned char a, char b) {
                      return a == static_cast<unsigned char>(b);
                  });
    };
    if (startsWith(zipMagic)) {
        return DrawingFormat::OpenXml;
    }
    if (startsWith(oleMagic)) {
        // The directory sector may sit anywhere; look through the file in bounded chunks.
        std::string whole = head;
        constexpr size_t searchLimit = 256u << 20;
        for (size_t searched = whole.size(); !containsUtf16(whole, "VisioDocument") && searched < in.size()
                                             && searched < searchLimit;) {
            const std::string chunk = in.read(searched, 1 << 20);
            if (chunk.empty()) {
                break;
            }
            searched += chunk.size();
            whole.erase(0, whole.size() > 64 ? whole.size() - 64 : 0); // keep a name split across chunks
            whole.append(chunk);
        }
        if (containsUtf16(whole, "VisioDocument")) {
            return DrawingFormat::Binary;
        }
        throw visio::Error(visio::ErrorKind::UnreadableFile, fileLabel(path) + " is not a Visio drawing (it is an OLE file of another program)");
    }
    // Visio 2003 and later write the 2003 namespace, Visio 2002 another; the root element is the
    // same, possibly with a prefix. The reader checks the rest.
    if (head.find(format::LegacyXmlNamespace) != std::string::npos
        || head.find(format::Visio2002XmlNamespace) != std::string::npos || head.find("<VisioDocument") != std::string::npos
        || head.find(":VisioDocument") != std::string::npos) {
        return DrawingFormat::VisioXml;
    }
    if (head.empty()) {
        throw visio::Error(visio::ErrorKind::UnreadableFile, fileLabel(path) + " is empty, not a Visio drawing");
    }
    throw visio::Error(visio::ErrorKind::UnreadableFile, fileLabel(path) + " is not a Visio drawing");
}

} // namespace vsdx
