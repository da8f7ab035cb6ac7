#pragma once

#include <string>

// Converts Visio XML drawings for the tests and compares the result with the source through
// libvisio's vsd2xhtml, which reads both formats.
namespace ossiline::vdxtest {

std::string readFile(const std::string& path);
void writeFile(const std::string& path, const std::string& bytes);

// Converts the drawing at vdxPath and writes the package to vsdxPath. Throws visio::Error as the
// reader does.
void convertFile(const std::string& vdxPath, const std::string& vsdxPath);

// "" when vsd2xhtml reads both files and draws the same pages; otherwise what differs.
std::string renderingDifference(const std::string& vdxPath, const std::string& vsdxPath);

// The number of pages vsd2xhtml draws for the file (-1 when it cannot read it).
int renderedPages(const std::string& path);

} // namespace ossiline::vdxtest
