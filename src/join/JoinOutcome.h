#pragma once

#include "visio/Error.h"

#include <QString>

#include <string>
#include <vector>

namespace visio {
class Page;
class Pages;
} // namespace visio

namespace join {

// A page one file added to the joined drawing.
struct AddedPage
{
    QString name; // its name in the joined drawing
    QString sourceName; // its name in the file it came from
    bool isBackground = false;
    QString backgroundPage; // the name of its background page in the joined drawing, "" for none
};

// A master or style that arrived in the joined drawing under another name than in its file.
struct Renamed
{
    QString from;
    QString to;

    bool operator==(const Renamed&) const = default;
};

// What one file put into the joined drawing.
struct AddedContent
{
    std::vector<AddedPage> pages;
    std::vector<Renamed> masters;
    std::vector<Renamed> styles;
};

// What became of one listed file.
struct FileOutcome
{
    enum class Status { Joined, Unreadable, NotJoined };

    QString path;
    Status status = Status::NotJoined;
    QString reason; // why it is not joined; "" when it is
    AddedContent added; // empty unless joined
    visio::ErrorKind reasonKind = visio::ErrorKind::Failure; // what kind of failure the reason tells, when there is one
};

// What the run left at the output path.
enum class OutputState {
    Written, // the joined drawing holds every file joined
    Incomplete, // it was written, but a later save failed: it lacks what came after
    None, // nothing was written
};

// A page of the joined drawing as the report gives it; throws what reading the page throws.
AddedPage describePage(visio::Page& page, const QString& sourceName);
// Every page of a drawing, each under its own name: what the first file brings.
std::vector<AddedPage> everyPage(visio::Pages& pages);

// The names among after that were not among before: what a join added to a list of names. Those
// that are not names of the source either arrived renamed; each is paired with the source name it
// extends ("Box.1" with "Box"), or with "" when it extends none.
std::vector<Renamed> renamedOnArrival(const std::vector<std::string>& source,
                                      const std::vector<std::string>& before,
                                      const std::vector<std::string>& after);

} // namespace join
