#pragma once

#include <map>
#include <set>
#include <string>

#include <pugixml.hpp>

namespace vsdx {

class Drawing;

// Comments (Visio 2013 on) live in one document part, not in the pages: each entry names its page,
// its shape (none for a comment on the page itself) and its author by ID, so copies of shapes take
// theirs along with renumbered IDs.

// Fills into (emptied first) with a Comments element holding the comments of page whose shape is one
// of shapeIds, the comments on the page itself, and the authors of both. Leaves into empty when the
// drawing has none. Throws visio::Error when the comments part is damaged.
void copyComments(Drawing& drawing, pugi::xml_node page, const std::set<std::string>& shapeIds, pugi::xml_document& into);

// Adds the copied comments (a Comments element from copyComments) to drawing as comments on page:
// authors are merged by name, comment IDs renumbered, shape IDs follow renumbered (old -> new ID);
// comments on the source page itself only when withPageComments. Creates the comments part when
// needed. Throws visio::Error when no comment or author ID is left.
void pasteComments(pugi::xml_node copied,
                   Drawing& drawing,
                   pugi::xml_node page,
                   const std::map<std::string, std::string>& renumbered,
                   bool withPageComments);

} // namespace vsdx
