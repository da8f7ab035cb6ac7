/*
 * Parses ID text and hands out fresh IDs no larger than MaxId. NextId holds one above the largest
 * ID seen and a flag that is set once MaxId itself is seen, a digit string past it is seen, or
 * MaxId is handed out. After that, hasRoom is false and take throws. nextAmong feeds a NextId the
 * given attribute of each matching child element of a list.
 */
#include "vsdx/drawing/Ids.h"

#include "visio/Error.h"

#include <algorithm>

namespace vsdx::ids {

// Digits only; leading zeros are skipped, so "0007" is 7 and "000" is 0. More than 10 significant
// digits cannot fit in 32 bits and are rejected before the loop, which keeps the 64-bit sum from
// overflowing. Empty text, "-1" and "+5" give nullopt.
std::optional<std::uint64_t> parse(std::string_view text)
{
    if (text.empty() || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return std::nullopt;
    }
    const auto significant = text.find_first_not_of('0');
    if (significant == std::string_view::npos) {
        return 0;
    }
    const std::string_view digits = text.substr(significant);
    if (digits.size() > 10) {
        return std::nullopt;
    }
    std::uint64_t value = 0;
    for (const char c : digits) {
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
    }
    if (value > MaxId) {
        return std::nullopt;
    }
    return value;
}

NextId::NextId(std::uint64_t first)
    : m_next(first)
{
}

void NextId::see(std::string_view text)
{
    if (const std::optional<std::uint64_t> id = parse(text)) {
        see(*id);
        return;
    }
    // A number beyond the range still claims every ID up to it.
    if (!text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        m_exhausted = true;
    }
}

void NextId::see(std::uint64_t id)
{
    // Seeing MaxId itself exhausts too, since the next ID would be MaxId + 1.
    if (id >= MaxId) {
        m_exhausted = true;
        return;
    }
    m_next = std::max(m_next, id + 1);
}

bool NextId::hasRoom(std::uint64_t count) const
{
    // count IDs starting at m_next fit when m_next + count - 1 <= MaxId, written as a subtraction
    // so it cannot overflow. For example, m_next == MaxId leaves room for exactly one.
    return count == 0 || (!m_exhausted && m_next <= MaxId && MaxId - m_next >= count - 1);
}

std::uint64_t NextId::takeNumber(std::string_view what)
{
    if (!hasRoom()) {
        throw visio::Error(visio::ErrorKind::Limit, std::string(what) + ": no ID is left (the format's IDs end at "
                           + std::to_string(MaxId) + ")");
    }
    const std::uint64_t id = m_next;
    // Handing out MaxId sets the flag instead of incrementing, so m_next never passes MaxId.
    if (id == MaxId) {
        m_exhausted = true;
    } else {
        ++m_next;
    }
    return id;
}

std::string NextId::take(std::string_view what)
{
    return std::to_string(takeNumber(what));
}

NextId nextAmong(pugi::xml_node list, const char* entry, const char* attribute, std::uint64_t first)
{
    NextId next(first);
    for (pugi::xml_node node : list.children()) {
        // A null entry accepts every element child; text and comment nodes are skipped. A missing
        // attribute reads as empty text, which see ignores.
        if (node.type() == pugi::node_element && (!entry || std::string_view(node.name()) == entry)) {
            next.see(node.attribute(attribute));
        }
    }
    return next;
}

} // namespace vsdx::ids
