/*
 * Connects the VDX reader and vsd2xhtml for the conversion tests. It provides file helpers, a
 * converter that writes readVdx's package as a zip, and comparisons that render both files and
 * report the first difference.
 */
#include "ConversionCheck.h"

#include "vsdx/vdx/VdxReader.h"

#include "reader/Reader.h"

#include <fstream>
#include <iterator>

namespace ossiline::vdxtest {

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened yields "".
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void writeFile(const std::string& path, const std::string& bytes)
{
    // The temporary stream reports no write failure to the caller.
    std::ofstream(path, std::ios::binary) << bytes;
}

void convertFile(const std::string& vdxPath, const std::string& vsdxPath)
{
    writeFile(vsdxPath, vsdx::vdx::readVdx(readFile(vdxPath), vdxPath).zip());
}

std::string renderingDifference(const std::string& vdxPath, const std::string& vsdxPath)
{
    // Both files are rendered before any check. A source the tool cannot read is reported first,
    // before anything about the copy.
    const testreader::Rendering source = testreader::render(vdxPath);
    const testreader::Rendering copy = testreader::render(vsdxPath);
    if (!source.isRead) {
        return "vsd2xhtml cannot read the source: " + source.message;
    }
    if (!copy.isRead) {
        return "vsd2xhtml cannot read the converted package: " + copy.message;
    }
    // Pages are compared by position, so a mismatch in count is reported before any page.
    if (source.pages.size() != copy.pages.size()) {
        return "the source draws " + std::to_string(source.pages.size()) + " pages, the package "
               + std::to_string(copy.pages.size());
    }
    for (size_t page = 0; page < source.pages.size(); ++page) {
        const std::string difference = testreader::pageDifference(source.pages[page], copy.pages[page]);
        if (!difference.empty()) {
            // Page numbers in the message count from 1.
            return "page " + std::to_string(page + 1) + ": " + difference;
        }
    }
    return {};
}

int renderedPages(const std::string& path)
{
    const testreader::Rendering rendering = testreader::render(path);
    return rendering.isRead ? static_cast<int>(rendering.pages.size()) : -1;
}

} // namespace ossiline::vdxtest
