#pragma once

#include <QStringList>

namespace shell {
class Prompts;
}

namespace cli {

// Expands the command line's paths as a drop on the list does: a folder stands for every file in it
// and in all folders below it, walked as the window's folder command walks them (pattern "*.*");
// any other path stays as it was given. Unexpected walk failures go to prompts' error box.
QStringList expandFolders(const QStringList& paths, shell::Prompts& prompts);

} // namespace cli
