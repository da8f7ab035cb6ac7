#pragma once

#include <QByteArray>

namespace join {
struct JoinResult;
}

namespace cli {

// The run's report as one JSON document (indented, ending in a line feed):
//   {"output": {"path", "state": written|incomplete|none},
//    "files": [{"path", "status": joined|unreadable|not-joined, "reason",
//               "pages": [{"name", "sourceName", "background", "backgroundPage"}],
//               "renamedMasters": [{"from", "to"}], "renamedStyles": [{"from", "to"}]}],
//    "totals": {"files", "joined", "unreadable", "notJoined", "pages", "renamedMasters", "renamedStyles"},
//    "joinedEverything"}
// Absent values are null: a joined file's reason, a page's background page, the output path when no
// place was chosen. The output path is absolute.
QByteArray jsonReport(const join::JoinResult& result);

} // namespace cli
