#pragma once

#include <QStringList>

class QTextStream;

namespace join {
class JoinLock;
}
namespace visio {
class ApplicationFactory;
}

namespace cli {

// Exit statuses of ossiline-join.
enum ExitStatus : int {
    JoinedEverything = 0,
    NotEverythingJoined = 1, // a file could not be read, or the output could not be written
    BadUsage = 2,
};

// ossiline-join: parses arguments (without the program name), joins the files with engine and
// writes progress and the report to out, error boxes and questions to err.
int joinCommand(const QStringList& arguments,
                visio::ApplicationFactory& engine,
                join::JoinLock& lock,
                QTextStream& out,
                QTextStream& err);

// The --help text.
QString helpText();

} // namespace cli
