#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

class QTextStream;

namespace pages {
struct DrawingFacts;
}
namespace visio {
class ApplicationFactory;
}

namespace cli {

// ossiline-join --pages: describes each file's pages without joining. Prints a block per file (or,
// with json, one JSON document to out); returns 0 when every file could be read, 1 otherwise.
int pagesCommand(const QStringList& files, bool json, visio::ApplicationFactory& engine, QTextStream& out);

// One block per file: its path, size and page count, then a line per page (name, whether it is a
// background page, its background page, its size), or the reason it cannot be read.
QString pagesText(const std::vector<pages::DrawingFacts>& drawings);

// {"files": [{"path", "size", "readable", "reason", "reasonKind",
//             "pages": [{"name", "background", "backgroundPage", "width", "height"}]}]}
// Absent values are null: a readable file's reason, a page's background page, an unknown size.
// Sizes are in inches.
QByteArray pagesJson(const std::vector<pages::DrawingFacts>& drawings);

} // namespace cli
