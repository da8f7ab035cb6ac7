#pragma once

#include <map>
#include <set>
#include <string>

#include <pugixml.hpp>

namespace vsdx {

class ColorMapping;
class Drawing;

// Comments (Visio 2013 on) live in one document part, not in the pages: each entry names its page,
// its shape (none for a comment on the page itself) and its author by ID, so copies of shapes take
// theirs along with renumbered IDs.

// Fills into (emptied first) with a Comments element holding the comments of page whose shape is one
// of shapeIds, the comments on the page itself, and the authors of both. Leaves into empty when the
// drawing has none. Throws visio::Error when the comments part is damaged.
void copyComments(Drawing& drawing,
                  pugi::xml_node page,
                  const std::set<std::string>& shapeIds,
                  pugi::xml_document& into);

// Adds the copied comments (a Comments element from copyComments) to drawing as comments on page:
// authors are merged by name, comment IDs renumbered, shape IDs follow renumbered (old -> new ID);
// comments on the source page itself only when withPageComments. Creates the comments part when
// needed. Throws visio::Error when no comment or author ID is left.
void pasteComments(pugi::xml_node copied,
                   Drawing& drawing,
                   pugi::xml_node page,
                   const std::map<std::string, std::string>& renumbered,
                   bool withPageComments);

// Older drawings keep comments as Annotation rows of the page sheet, each naming its reviewer by the
// ReviewerID of a row in the document sheet's Reviewer section.

// Gives the reviewers that the Annotation rows of sheet (a pasted page sheet) name in reviewers (the
// source's Reviewer section) rows in the Reviewer section of drawing's document sheet (created when
// missing): one of the same name is shared, others are added under a free ID (their colours through
// colors); the rows follow.
void pasteReviewers(pugi::xml_node reviewers, Drawing& drawing, pugi::xml_node sheet, const ColorMapping& colors);

} // namespace vsdx
