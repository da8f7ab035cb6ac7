#include "vsdx/Drawing.h"

#include "vsdx/Format.h"

#include <functional>

// Pictures and embedded objects are parts of their own that pages and masters relate to, so one part
// serves every shape that shows the same picture: pasting a drawing's logo on ten pages, or two
// drawings that carry the same picture, adds it once.
namespace vsdx {

namespace {

bool isMedia(std::string_view contentType)
{
    return contentType.starts_with("image/") || contentType == format::type::OleObject;
}

std::size_t hashOf(const std::string& bytes)
{
    return std::hash<std::string_view>{}(bytes);
}

} // namespace

std::string Drawing::mediaPartWith(const std::string& bytes, std::string_view contentType)
{
    if (!m_mediaIndexed) {
        // Indexed only once a paste brings media, so drawings without pictures never pay for it.
        m_mediaIndexed = true;
        for (const std::string& part : m_package->partNames()) {
            if (isMedia(m_package->contentType(part))) {
                m_mediaByHash.emplace(hashOf(m_package->bytes(part)), part);
            }
        }
    }
    const auto [first, last] = m_mediaByHash.equal_range(hashOf(bytes));
    for (auto candidate = first; candidate != last; ++candidate) {
        if (m_package->contains(candidate->second) && m_package->contentType(candidate->second) == contentType
            && m_package->bytes(candidate->second) == bytes) {
            return candidate->second;
        }
    }
    return {};
}

void Drawing::rememberMedia(const std::string& part, const std::string& bytes)
{
    if (m_mediaIndexed) {
        m_mediaByHash.emplace(hashOf(bytes), part);
    }
}

} // namespace vsdx
