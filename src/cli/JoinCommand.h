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

// The streams ossiline-join works with, and what they are attached to.
struct Console
{
    QTextStream& in; // read for --list -
    QTextStream& out;
    QTextStream& err;
    bool outIsTerminal = false; // progress on a terminal is one line updated in place
    bool errIsTerminal = false;
    int terminalWidth = 80;
};

// ossiline-join: parses arguments (without the program name), joins the files with engine and
// writes progress and the report to the console's output, error boxes and questions to its error
// stream. With --json the output holds the JSON report alone and everything else goes to the
// error stream.
int joinCommand(const QStringList& arguments,
                visio::ApplicationFactory& engine,
                join::JoinLock& lock,
                Console& console);

// As above, with an empty standard input and streams that are no terminals.
int joinCommand(const QStringList& arguments,
                visio::ApplicationFactory& engine,
                join::JoinLock& lock,
                QTextStream& out,
                QTextStream& err);

// The --help text.
QString helpText();
// The --version text: the program's name and version.
QString versionText();

} // namespace cli
