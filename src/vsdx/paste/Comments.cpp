/*
 * Carries comments along with copied shapes. copyComments gathers, from the source drawing's
 * comments part, the page's entries that name no shape or a shape in the given set, plus only the
 * authors those entries reference, into a separate document. pasteComments later appends those
 * entries to the target's comments part, reusing authors by name, giving each a fresh CommentID
 * and pointing PageID and ShapeID at the target page and renumbered shapes. pasteReviewers merges
 * older Reviewer rows by name and rewrites each Annotation's ReviewerID, passing added rows
 * through a ColorMapping that must already hold the merged colour renumbering.
 */
#include "vsdx/paste/Comments.h"

#include "visio/Error.h"
#include "vsdx/paste/Colors.h"
#include "vsdx/drawing/Drawing.h"
#include "vsdx/drawing/Ids.h"
#include "vsdx/xml/Xml.h"

#include <algorithm>

namespace vsdx {

namespace {

// One more than the largest value of attribute among the entries of list, at least 1: author IDs
// are one-based and comment IDs unique in the whole list.
std::string nextFree(pugi::xml_node list, const char* entry, const char* attribute, const Drawing& drawing)
{
    // The message names the file and the element kind, for the error raised when no ID is left.
    return ids::nextAmong(list, entry, attribute, 1)
        .take(drawing.fileName() + ": comments: " + entry + " elements for pasted comments");
}

// The list child of comments, created in schema order (AuthorList before CommentList).
pugi::xml_node list(pugi::xml_node comments, const char* name)
{
    if (pugi::xml_node found = comments.child(name)) {
        return found;
    }
    // AuthorList must precede CommentList, so it is inserted in front of an existing one;
    // CommentList comes last and can always be appended.
    if (std::string_view(name) == "AuthorList" && comments.child("CommentList")) {
        return comments.insert_child_before(name, comments.child("CommentList"));
    }
    return comments.append_child(name);
}

// The document sheet, created as Visio writes it when the drawing has none.
pugi::xml_node documentSheet(Drawing& drawing)
{
    if (pugi::xml_node found = drawing.document().child("DocumentSheet")) {
        return found;
    }
    // The sheet gets Name and NameU "TheDoc", IsCustomName and IsCustomNameU "1", and style 0 for
    // line, fill and text.
    pugi::xml_node sheet = drawing.documentChild("DocumentSheet");
    for (const char* name : {"NameU", "Name"}) {
        sheet.append_attribute(name) = "TheDoc";
        sheet.append_attribute((std::string("IsCustom") + name).c_str()) = "1";
    }
    for (const char* style : {"LineStyle", "FillStyle", "TextStyle"}) {
        sheet.append_attribute(style) = "0";
    }
    return sheet;
}

} // namespace

void copyComments(Drawing& drawing,
                  pugi::xml_node page,
                  const std::set<std::string>& shapeIds,
                  pugi::xml_document& into)
{
    // Emptied first so nothing from an earlier copy remains; when no entry matches, copied stays
    // null and into stays empty.
    into.reset();
    const pugi::xml_node source = drawing.commentsList(false);
    const std::string_view pageId = page.attribute("ID").value();
    std::set<std::string> authors;
    pugi::xml_node copied;
    for (pugi::xml_node entry : source.child("CommentList").children("CommentEntry")) {
        const pugi::xml_attribute shape = entry.attribute("ShapeID");
        // An entry without ShapeID is a comment on the page itself and is always taken; a shape's
        // comment only when that shape was copied.
        if (pageId != entry.attribute("PageID").value() || (shape && !shapeIds.count(shape.value()))) {
            continue;
        }
        if (!copied) {
            copied = into.append_child("Comments");
        }
        list(copied, "CommentList").append_copy(entry);
        authors.insert(entry.attribute("AuthorID").value());
    }
    // With no entry copied the authors set is empty, so list is never called on the null copied
    // node.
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
    std::vector<pugi::xml_node> entries;
    for (pugi::xml_node entry : copied.child("CommentList").children("CommentEntry")) {
        // Comments on the page itself (no ShapeID) come only with withPageComments.
        if (withPageComments || entry.attribute("ShapeID")) {
            entries.push_back(entry);
        }
    }
    if (entries.empty()) {
        // Returning here keeps the comments part from being created when no comment comes along.
        return;
    }
    pugi::xml_node comments = drawing.commentsList(true);
    pugi::xml_node authors = list(comments, "AuthorList");
    pugi::xml_node target = list(comments, "CommentList");

    // An author the drawing knows by name keeps its entry; others are added under a free ID.
    std::map<std::string, std::string> authorIds;
    for (pugi::xml_node entry : entries) {
        // Seeds each referenced author with an empty target ID; one with no AuthorEntry stays
        // empty, and its comments keep their source AuthorID.
        authorIds[entry.attribute("AuthorID").value()];
    }
    for (pugi::xml_node incoming : copied.child("AuthorList").children("AuthorEntry")) {
        if (!authorIds.count(incoming.attribute("ID").value())) {
            continue; // the author of comments on the source page only, which stay behind
        }
        const std::string_view name = incoming.attribute("Name").value();
        std::string id;
        for (pugi::xml_node existing : authors.children("AuthorEntry")) {
            // The first existing author of the same name is reused.
            if (id.empty() && name == existing.attribute("Name").value()) {
                id = existing.attribute("ID").value();
            }
        }
        if (id.empty()) {
            // Computed again for each added author, so two new authors never get the same ID.
            id = nextFree(authors, "AuthorEntry", "ID", drawing);
            xml::setAttribute(authors.append_copy(incoming), "ID", id);
        }
        authorIds[incoming.attribute("ID").value()] = id;
    }
    const std::string pageId = page.attribute("ID").value();
    for (pugi::xml_node entry : entries) {
        // Taken after each previous append, so IDs follow on: with existing IDs 1, 2 and 5, two
        // pasted comments get 6 and 7.
        const std::string commentId = nextFree(target, "CommentEntry", "CommentID", drawing);
        pugi::xml_node added = target.append_copy(entry);
        xml::setAttribute(added, "CommentID", commentId);
        xml::setAttribute(added, "PageID", pageId);
        if (const auto author = authorIds.find(added.attribute("AuthorID").value());
            author != authorIds.end() && !author->second.empty()) {
            xml::setAttribute(added, "AuthorID", author->second);
        }
        if (pugi::xml_attribute shape = added.attribute("ShapeID")) {
            // A shape ID missing from renumbered is kept, as the pasted shape kept that ID.
            if (const auto mapped = renumbered.find(shape.value()); mapped != renumbered.end()) {
                shape.set_value(mapped->second.c_str());
            }
        }
    }
}

void pasteReviewers(pugi::xml_node reviewers, Drawing& drawing, pugi::xml_node sheet, const ColorMapping& colors)
{
    const auto valueOf = [](pugi::xml_node row, const char* name) {
        return std::string(xml::cell(row, name).attribute("V").value());
    };
    // Null when the document sheet has no Reviewer section; one is created only once a reviewer
    // has to be added.
    pugi::xml_node target = xml::section(drawing.document().child("DocumentSheet"), "Reviewer");
    std::map<std::string, std::string> ids; // source ReviewerID -> target ReviewerID
    for (pugi::xml_node annotation : xml::section(sheet, "Annotation").children("Row")) {
        pugi::xml_node reference = xml::cell(annotation, "ReviewerID");
        const std::string id = reference.attribute("V").value();
        // Annotation rows naming the same reviewer resolve it once and reuse the result.
        if (!ids.count(id)) {
            pugi::xml_node incoming;
            for (pugi::xml_node row : reviewers.children("Row")) {
                if (!incoming && valueOf(row, "ReviewerID") == id) {
                    incoming = row;
                }
            }
            if (!incoming) {
                // The continue also skips the rewrite below, so such a row keeps its ReviewerID.
                continue; // the source names no such reviewer: nothing to carry
            }
            if (!target) {
                target = documentSheet(drawing).append_child("Section");
                target.append_attribute("N") = "Reviewer";
            }
            // Reviewer IDs start at 1 and row indices at 0; both are taken past every existing
            // row.
            vsdx::ids::NextId nextId(1);
            vsdx::ids::NextId nextRow(0);
            for (pugi::xml_node row : target.children("Row")) {
                // No break: of several rows with that name, the last one's ReviewerID is used.
                if (valueOf(row, "Name") == valueOf(incoming, "Name")) {
                    ids[id] = valueOf(row, "ReviewerID");
                }
                nextId.see(xml::cell(row, "ReviewerID").attribute("V"));
                nextRow.see(row.attribute("IX"));
            }
            if (!ids.count(id)) {
                const std::string where = drawing.fileName() + ": " + drawing.documentPart() + ": reviewers";
                const std::string row = nextRow.take(where);
                ids[id] = nextId.take(where);
                pugi::xml_node added = target.append_copy(incoming);
                // Colours are remapped before IX and ReviewerID are set on the copy.
                colors.remap(added);
                xml::setAttribute(added, "IX", row);
                xml::setAttribute(xml::ensureCell(added, "ReviewerID"), "V", ids[id]);
            }
        }
        xml::setAttribute(reference, "V", ids[id]);
    }
}

} // namespace vsdx
