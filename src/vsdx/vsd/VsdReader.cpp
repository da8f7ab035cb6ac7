/*
 * Reads a binary Visio file into an Open XML package in one straight pass. The VisioDocument
 * stream is taken from the compound file and checked for its signature and version. Its stream
 * tree is read into a Drawing, four passes adjust that Drawing in place, and writeParts turns it
 * into the package's parts.
 */
#include "vsdx/vsd/VsdReader.h"

#include "vsdx/vsd/CompoundFile.h"
#include "vsdx/vsd/Damage.h"
#include "vsdx/vsd/DrawingReader.h"
#include "vsdx/vsd/Fields.h"
#include "vsdx/vsd/LineStyles.h"
#include "vsdx/vsd/MasterGeometry.h"
#include "vsdx/vsd/NestedInstances.h"
#include "vsdx/vsd/PartWriter.h"
#include "vsdx/vsd/StreamTree.h"

#include <limits>

namespace vsdx::vsd {

namespace {
constexpr std::string_view Magic = "Visio (TM) Drawing\r\n";
constexpr std::size_t VersionOffset = 0x1a;
} // namespace

vsdx::PackageBuilder readVsd(const std::string& bytes, const std::string& fileLabel)
{
    // Files larger than the range of unsigned are refused before the compound file is read.
    if (bytes.size() > std::numeric_limits<unsigned>::max())
        damaged(fileLabel, "the file is larger than a compound file can be");
    const std::string document = visioDocumentStream(bytes, fileLabel);
    if (document.compare(0, Magic.size(), Magic) != 0)
        damaged(fileLabel, "the VisioDocument stream does not start as a Visio drawing does");
    // This is checked before indexing, since the version is the byte at VersionOffset; only
    // versions 6 and 11 go on.
    if (document.size() <= VersionOffset)
        damaged(fileLabel, "the VisioDocument stream ends before its version");
    const int version = static_cast<unsigned char>(document[VersionOffset]);
    if (version != 6 && version != 11)
        unsupportedVersion(fileLabel, version);

    const StreamNode trailer = readStreamTree(document, version, fileLabel);
    Drawing drawing = readDrawing(trailer, version, fileLabel);
    markLeftOutGeometry(drawing);
    resolveFields(drawing);
    spellOutNestedInstances(drawing);
    carryShapeRounding(drawing);
    vsdx::PackageBuilder package;
    writeParts(drawing, package);
    return package;
}

} // namespace vsdx::vsd
