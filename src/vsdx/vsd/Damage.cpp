#include "vsdx/vsd/Damage.h"

#include "visio/Error.h"

namespace vsdx::vsd {

void damaged(const std::string& fileLabel, std::string_view what)
{
    throw visio::Error(visio::ErrorKind::Damaged, fileLabel + ": the drawing is damaged: " + std::string(what));
}

void unsupportedVersion(const std::string& fileLabel, int version)
{
    // Versions 1 to 5 (Visio 5 and older) store records in another layout; 6 is Visio 2000/2002
    // and 11 is Visio 2003 to 2010, the only two this reader knows.
    const std::string what = version >= 1 && version <= 5
                                 ? "Visio 5 drawings are not read"
                                 : "drawings of binary format version " + std::to_string(version) + " are not read";
    throw visio::Error(visio::ErrorKind::UnsupportedFormat, fileLabel + ": " + what + "; open it in Visio and save it as .vsdx");
}

} // namespace vsdx::vsd
