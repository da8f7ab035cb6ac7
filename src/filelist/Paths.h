#pragma once

#include <QString>

namespace filelist {

// True when the file system can tell the path's last-modified time; never throws.
bool PathExists(const QString& path);

// True for an existing folder, false for a file or a path that cannot be read; never throws.
bool IsFolder(const QString& path);

} // namespace filelist
