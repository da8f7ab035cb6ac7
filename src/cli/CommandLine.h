#pragma once

#include "join/JoinRun.h"

#include <QStringList>

#include <optional>

class QTextStream;

namespace cli {

// What the arguments of ossiline-join ask for.
struct Request
{
    join::OutputChoice output;
    QStringList paths; // files and folders, command-line paths and list lines in the order given
    bool help = false;
    bool version = false;
    bool json = false;
    bool pages = false; // describe each file's pages instead of joining
};

// The request the arguments make, or nullopt with the reason in problem. Lists named by --list are
// read here, "-" from in. An output (-o) is checked against the file system: an existing folder,
// or a drawing's file name in an existing folder.
std::optional<Request> parseArguments(const QStringList& arguments, QTextStream& in, QString& problem);

// The paths a list holds: one a line, a line's CR of a CR LF end dropped, empty lines left out.
QStringList pathsOfList(const QString& text);

} // namespace cli
