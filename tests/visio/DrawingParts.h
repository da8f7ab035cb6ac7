#pragma once

#include <map>
#include <string>
#include <vector>

namespace ossiline::testreader {
class TemporaryFolder;
}

// Builders for the small drawings the object-model tests paste between.
namespace ossiline::test {

using Parts = std::map<std::string, std::string>;

// The namespace declarations Visio writes on its part roots.
extern const std::string visioNamespaces;

// A 1x1 box shape with the given ID at (x, 2); extra goes among its cells.
std::string box(int id, double x, const std::string& extra = "");
// A page part holding shapes (and connects after them).
std::string pageContents(const std::string& shapes, const std::string& connects = "");
// A page sheet Layer section with one visible, locked row per name.
std::string layers(const std::vector<std::string>& names);
// Adds page number n (part pageN.xml, ID n-1, relationship rIdN) to a minimal drawing's parts.
void addPage(Parts& parts, int number, const std::string& attributes, const std::string& shapes);
// Adds a part with its relationship from the document and its content-type override.
void addDocumentPart(Parts& parts,
                     const std::string& name,
                     const std::string& relationshipType,
                     const std::string& contentType,
                     const std::string& bytes);
// Writes parts as a zip named name in folder and returns its path.
std::string write(const ossiline::testreader::TemporaryFolder& folder, const std::string& name, const Parts& parts);
// Expects the independent reader to read the drawing at path with that many pages.
void expectRendersAs(const std::string& path, size_t pages);

} // namespace ossiline::test
