/*
 * Checks paths with QFileInfo. An empty path is never treated as existing or as a folder.
 */
#include "filelist/Paths.h"

#include <QFileInfo>

namespace filelist {

bool PathExists(const QString& path)
{
    if (path.isEmpty())
        return false;
    const QFileInfo info(path);
    // An entry also needs a valid modification time to count as existing.
    return info.exists() && info.lastModified().isValid();
}

bool IsFolder(const QString& path)
{
    return !path.isEmpty() && QFileInfo(path).isDir();
}

} // namespace filelist
