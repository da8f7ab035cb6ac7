/*
 * Carries a page's comments from one drawing to another through a standalone XML document.
 * copyComments picks the comment entries of one page that sit on the chosen shapes or on the page
 * itself, plus the AuthorEntry of each of their authors, into a Comments element. pasteComments
 * later appends those entries to a drawing's comments part. It merges authors by Name, assigns
 * fresh CommentIDs, sets the target page's ID and maps ShapeIDs through the caller's renumbering.
 * The copied document is the only state passed between the two calls.
 */
#include "vsdx/Comments.h"

#include "visio/Error.h"
#include "vsdx/Drawing.h"

#include <algorithm>

namespace vsdx {

namespace {

// One more than the largest value of attribute among the entries of list, at least 1: author IDs
// are one-based and comment IDs unique in the whole list. The format's IDs are unsigned 32-bit.
long long nextFree(pugi::xml_node list, const char* entry, const char* attribute)
{
    // On an empty list highest stays 0, so the first ID is 1. IDs that are missing or not numeric
    // read as 0.
    long long highest = 0;
    for (pugi::xml_node node : list.children(entry)) {
        highest = std::max(highest, node.attribute(attribute).as_llong());
    }
    // The largest unsigned 32-bit ID is already used, so highest + 1 would not fit.
    if (highest >= 0xFFFFFFFFll) {
        throw visio::Error(std::string("No ID is left among the drawing's ") + entry + " elements for pasted comments");
    }
    return highest + 1;
}

// The list child of comments, created in schema order (AuthorList before CommentList).
pugi::xml_node list(pugi::xml_node comments, const char* name)
{
    if (pugi::xml_node found = comments.child(name)) {
        return found;
    }
    // AuthorList must precede CommentList, so a new one is inserted before an existing
    // CommentList. CommentList itself is simply appended.
    if (std::string_view(name) == "AuthorList" && comments.child("CommentList")) {
        return comments.insert_child_before(name, comments.child("CommentList"));
    }
    return comments.append_child(name);
}

// Overwrites an existing attribute in place, else appends it, so each attribute appears once.
void setAttribute(pugi::xml_node node, const char* name, const std::string& value)
{
    (node.attribute(name) ? node.attribute(name) : node.append_attribute(name)).set_value(value.c_str());
}

} // namespace

void copyComments(Drawing& drawing, pugi::xml_node page, const std::set<std::string>& shapeIds, pugi::xml_document& into)
{
    // Emptied first so repeated copies into the same document never accumulate.
    into.reset();
    // A drawing without a comments part yields a null node; iterating its children yields nothing
    // and into stays empty.
    const pugi::xml_node source = drawing.commentsList(false);
    const std::string_view pageId = page.attribute("ID").value();
    std::set<std::string> authors;
    pugi::xml_node copied;
    for (pugi::xml_node entry : source.child("CommentList").children("CommentEntry")) {
        const pugi::xml_attribute shape = entry.attribute("ShapeID");
        // An entry without ShapeID is a comment on the page and is always kept for the page. A
        // shape comment is kept only when its ShapeID string is among shapeIds.
        if (pageId != entry.attribute("PageID").value() || (shape && !shapeIds.count(shape.value()))) {
            continue;
        }
        // The Comments element is created lazily, so into stays empty when no entry matches.
        if (!copied) {
            copied = into.append_child("Comments");
        }
        list(copied, "CommentList").append_copy(entry);
        authors.insert(entry.attribute("AuthorID").value());
    }
    // Only authors referenced by a copied comment are copied, in the source AuthorList order.
    for (pugi::xml_node author : source.child("AuthorList").children("AuthorEntry")) {
        if (authors.count(author.attribute("ID").value())) {
            list(copied, "AuthorList").append_copy(author);
        }
    }
}

void pasteComments(pugi::xml_node copied,
                   Drawing& drawing,
                   pugi::xml_node page,
                   const std::map<std::string, std::string>& renumbered,
                   bool withPageComments)
{
    // Collected first so that a paste with nothing to add creates no comments part.
    std::vector<pugi::xml_node> entries;
    for (pugi::xml_node entry : copied.child("CommentList").children("CommentEntry")) {
        if (withPageComments || entry.attribute("ShapeID")) {
            entries.push_back(entry);
        }
    }
    if (entries.empty()) {
        return;
    }
    pugi::xml_node comments = drawing.commentsList(true);
    pugi::xml_node authors = list(comments, "AuthorList");
    pugi::xml_node target = list(comments, "CommentList");

    // An author the drawing knows by name keeps its entry; others are added under a free ID.
    std::map<std::string, std::string> authorIds;
    for (pugi::xml_node entry : entries) {
        // operator[] inserts each referenced author with an empty target ID. The empty value marks
        // an author not yet resolved, and the keys filter the incoming AuthorList below.
        authorIds[entry.attribute("AuthorID").value()];
    }
    for (pugi::xml_node incoming : copied.child("AuthorList").children("AuthorEntry")) {
        if (!authorIds.count(incoming.attribute("ID").value())) {
            continue; // the author of comments on the source page only, which stay behind
        }
        const std::string_view name = incoming.attribute("Name").value();
        std::string id;
        // The first existing author with the same Name wins; later duplicates are ignored by the
        // id.empty() guard.
        for (pugi::xml_node existing : authors.children("AuthorEntry")) {
            if (id.empty() && name == existing.attribute("Name").value()) {
                id = existing.attribute("ID").value();
            }
        }
        if (id.empty()) {
            // nextFree is recomputed per added author, so two new authors get distinct IDs.
            id = std::to_string(nextFree(authors, "AuthorEntry", "ID"));
            setAttribute(authors.append_copy(incoming), "ID", id);
        }
        authorIds[incoming.attribute("ID").value()] = id;
    }
    const std::string pageId = page.attribute("ID").value();
    for (pugi::xml_node entry : entries) {
        // nextFree sees entries appended earlier in this loop, so IDs ascend. Example: target
        // maximum 7 gives 8, 9, 10.
        const std::string commentId = std::to_string(nextFree(target, "CommentEntry", "CommentID"));
        pugi::xml_node added = target.append_copy(entry);
        setAttribute(added, "CommentID", commentId);
        setAttribute(added, "PageID", pageId);
        // An AuthorID with no AuthorEntry in copied keeps its empty mapping and is left as it was.
        if (const auto author = authorIds.find(added.attribute("AuthorID").value());
            author != authorIds.end() && !author->second.empty()) {
            setAttribute(added, "AuthorID", author->second);
        }
        if (pugi::xml_attribute shape = added.attribute("ShapeID")) {
            // A ShapeID absent from renumbered kept its ID in the paste and stays unchanged.
            if (const auto mapped = renumbered.find(shape.value()); mapped != renumbered.end()) {
                shape.set_value(mapped->second.c_str());
            }
        }
    }
}

} // namespace vsdx
