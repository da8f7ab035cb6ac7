/*
 * Keeps, for each source, an index from relationship id to position, and a set of lower-cased part
 * names, so that id look-ups and the search for a free part name do not scan every relationship or
 * part. The indexes are filled on first use and catch up with appended relationships.
 * removeRelationship drops a source's index, and forgetLookups drops all of them.
 */
#include "vsdx/package/Package.h"

// Look-ups of parts and relationships by name and id, kept beside them so that none walks every
// part or every relationship of a source.
namespace vsdx {

const std::unordered_map<std::string, size_t>& Package::relationshipPositions(std::string_view source) const
{
    const std::vector<Relationship>& list = relationships(source);
    auto found = m_relationshipPositions.find(source);
    if (found == m_relationshipPositions.end()) {
        found = m_relationshipPositions.emplace(std::string(source), std::unordered_map<std::string, size_t>()).first;
    }
    // Relationships are only appended between forgetLookups() calls, so a shorter index lacks the newest.
    std::unordered_map<std::string, size_t>& positions = found->second;
    // An index larger than the list is stale and is rebuilt. One with 3 entries for a list of 5
    // only adds positions 3 and 4.
    if (positions.size() > list.size()) {
        positions.clear();
    }
    for (size_t position = positions.size(); position < list.size(); ++position) {
        positions.emplace(list[position].id, position);
    }
    return positions;
}

void Package::forgetLookups()
{
    m_relationshipPositions.clear();
    m_lowerNames.clear();
    m_hasLowerNames = false;
}

Package::Part& Package::partFor(std::string_view name)
{
    const auto found = m_parts.find(name);
    if (found != m_parts.end()) {
        return found->second;
    }
    // The name set exists only after uniquePartName has built it; until then nothing is recorded
    // here.
    if (m_hasLowerNames) {
        m_lowerNames.insert(asciiLower(name));
    }
    return m_parts[std::string(name)];
}

const Relationship* Package::relationship(std::string_view source, std::string_view id) const
{
    const std::unordered_map<std::string, size_t>& positions = relationshipPositions(source);
    const auto found = positions.find(std::string(id));
    return found == positions.end() ? nullptr : &relationships(source)[found->second];
}

std::string
Package::addRelationship(std::string_view source, std::string_view type, std::string_view target, std::string_view id)
{
    const std::unordered_map<std::string, size_t>& positions = relationshipPositions(source);
    const auto used = [&](const std::string& candidate) { return positions.count(candidate) > 0; };
    std::string chosen(id);
    // An empty or taken id is replaced by the first free "rIdN", counting up from the index size
    // plus one. With rId1, rId2 and rId4 in use, the search starts at rId4 and returns rId5. The
    // index is left as it is; the next look-up appends the new entry.
    if (chosen.empty() || used(chosen)) {
        int number = static_cast<int>(positions.size()) + 1;
        while (used("rId" + std::to_string(number))) {
            ++number;
        }
        chosen = "rId" + std::to_string(number);
    }
    auto& list = m_relationships[std::string(source)];
    list.push_back({chosen, std::string(type), std::string(target), false});
    return chosen;
}

void Package::removeRelationship(std::string_view source, std::string_view id)
{
    if (auto found = m_relationships.find(source); found != m_relationships.end()) {
        std::erase_if(found->second, [&](const Relationship& r) { return r.id == id; });
        // Removal shifts later positions, so the source's index is dropped and rebuilt on next
        // use.
        m_relationshipPositions.erase(found->first);
    }
}

std::string Package::uniquePartName(std::string_view folder, std::string_view stem, std::string_view extension) const
{
    if (!m_hasLowerNames) {
        for (const auto& [name, part] : m_parts) {
            m_lowerNames.insert(asciiLower(name));
        }
        m_hasLowerNames = true;
    }
    // Numbers handed out once stay taken, so counting goes on from the last one.
    const std::string prefix = std::string(folder) + "/" + std::string(stem);
    // The counter is keyed by the lower-cased prefix and extension, and names are compared
    // lower-cased, so "Page1.xml" blocks "page1.xml". A number returned but never added still
    // moves the counter on.
    int& next = m_nextNumber[asciiLower(prefix + "." + std::string(extension))];
    for (int number = std::max(next, 1);; ++number) {
        const std::string name = prefix + std::to_string(number) + "." + std::string(extension);
        if (!m_lowerNames.count(asciiLower(name))) {
            next = number + 1;
            return name;
        }
    }
}

} // namespace vsdx
