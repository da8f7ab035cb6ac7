#include "ConvertVsd.h"

#include "BinaryFixture.h"

#include "visio/Error.h"
#include "vsdx/vsd/VsdReader.h"

namespace ossiline::fuzz {

Outcome convertVsd(std::string_view bytes, const std::string& folder)
{
    constexpr std::string_view DocumentMagic = "Visio (TM) Drawing";
    std::string drawing(bytes);
    if (bytes.substr(0, DocumentMagic.size()) == DocumentMagic)
        drawing = ossiline::vsdfixture::compoundFile("VisioDocument", std::move(drawing));
    std::string package;
    try {
        package = vsdx::vsd::readVsd(drawing, "fuzz.vsd").zip();
    } catch (const visio::Error&) {
        return Outcome::Refused;
    }
    // A drawing the reader converts must open as any .vsdx does: the engine refusing it is a fault
    // of the reader, not of the input.
    if (copyEveryPage(package, folder) != Outcome::Copied)
        throw std::logic_error("the package converted from a binary drawing is refused by the engine");
    return Outcome::Copied;
}

} // namespace ossiline::fuzz
