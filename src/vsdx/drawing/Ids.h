#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <pugixml.hpp>

// The arithmetic of the format's IDs in one place. Page, shape, master, style, comment and author
// IDs, and custom property numbers, are unsigned 32-bit numbers; a hostile file may hold any text
// there, so every "largest plus one" goes through here and fails with a reason instead of wrapping.
namespace vsdx::ids {

inline constexpr std::uint64_t MaxId = 0xFFFFFFFFull;

// The ID a text holds: decimal digits only, at most MaxId; nullopt otherwise.
std::optional<std::uint64_t> parse(std::string_view text);

// Collects IDs and hands out the next free ones after the largest seen.
class NextId
{
public:
    // first: the smallest ID handed out when none larger was seen.
    explicit NextId(std::uint64_t first = 0);

    // Notes an ID. A number beyond the range leaves no ID to hand out; text that is no number is
    // ignored (it names nothing a new ID could clash with).
    void see(std::string_view text);
    void see(pugi::xml_attribute id) { see(id.value()); }
    void see(std::uint64_t id);

    // Whether count more IDs can be handed out.
    bool hasRoom(std::uint64_t count = 1) const;
    // The next free ID, as text; throws visio::Error "<what>: no ID is left ..." when none is.
    std::string take(std::string_view what);
    std::uint64_t takeNumber(std::string_view what);

private:
    std::uint64_t m_next;
    bool m_exhausted = false;
};

// The next free ID after every ID attribute named attribute of the children of list (elements
// named entry, or every element when entry is null), at least first.
NextId nextAmong(pugi::xml_node list, const char* entry, const char* attribute, std::uint64_t first = 0);

} // namespace vsdx::ids
