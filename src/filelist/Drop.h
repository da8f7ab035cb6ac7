#pragma once

#include <QStringList>

class QMimeData;

namespace files {
struct WalkEnvironment;
}

namespace filelist {

class ListView;

// Whether dragged data is a list of local files (a URI list naming only local files).
bool HoldsFileList(const QMimeData& data);

// The dropped files and folders, in the drag source's order, as local paths.
QStringList DroppedPaths(const QMimeData& data);

// Appends what was dropped, in order: a folder expands in place into every file of its tree (walk
// order, names in listing order, the same exclusions as the folder command); anything else is
// appended exactly as given, unchecked.
void AddDroppedPaths(ListView& list, const QStringList& paths, const files::WalkEnvironment& walk);

} // namespace filelist
