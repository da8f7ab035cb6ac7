#pragma once

#include <QStringList>

namespace cli {

// Expands the command line's paths as a drop on the list does: a folder stands for every file in it
// and in all folders below it (folders breadth-first, names in name order, hidden files and names
// beginning with "~" left out); any other path stays as it was given.
QStringList expandFolders(const QStringList& paths);

} // namespace cli
