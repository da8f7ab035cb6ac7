#include "vsdx/paste/PasteMemory.h"

#include "vsdx/drawing/Drawing.h"
#include "vsdx/format/Format.h"
#include "vsdx/package/PackedPart.h"

// Pictures and embedded objects are parts of their own that pages and masters relate to, so one part
// serves every shape that shows the same picture: pasting a drawing's logo on ten pages, or two
// drawings that carry the same picture, adds it once. Parts are compared as held, without inflating
// them: a picture held compressed equals another held alike with the same compressed data.
namespace vsdx {

namespace {

bool isMedia(std::string_view contentType)
{
    return contentType.starts_with("image/") || contentType == format::type::OleObject;
}

std::string identityOf(const std::shared_ptr<const PackedPart>& packed, const std::string& bytes)
{
    return contentIdentity(packed.get(), packed ? std::string_view() : std::string_view(bytes));
}

} // namespace

std::string PasteMemory::mediaPartWith(Drawing& drawing, const std::shared_ptr<const PackedPart>& packed,
                                       const std::string& bytes, std::string_view contentType)
{
    Package& package = drawing.package();
    if (!m_mediaIndexed) {
        // Indexed only once a paste brings media, so drawings without pictures never pay for it.
        m_mediaIndexed = true;
        for (const std::string& part : package.partNames()) {
            if (isMedia(package.contentType(part))) {
                const std::shared_ptr<const PackedPart> held = package.packed(part);
                m_mediaByIdentity.emplace(identityOf(held, held ? std::string() : package.bytes(part)), part);
            }
        }
    }
    const auto [first, last] = m_mediaByIdentity.equal_range(identityOf(packed, bytes));
    for (auto candidate = first; candidate != last; ++candidate) {
        if (!package.contains(candidate->second) || package.contentType(candidate->second) != contentType) {
            continue;
        }
        const std::shared_ptr<const PackedPart> held = package.packed(candidate->second);
        const bool same = packed ? held && held->isDeflated == packed->isDeflated && held->data == packed->data
                                 : !held && package.bytes(candidate->second) == bytes;
        if (same) {
            return candidate->second;
        }
    }
    return {};
}

void PasteMemory::rememberMedia(const std::string& part, const std::shared_ptr<const PackedPart>& packed,
                                const std::string& bytes)
{
    if (m_mediaIndexed) {
        m_mediaByIdentity.emplace(identityOf(packed, bytes), part);
    }
}

} // namespace vsdx
