/*
 * Turns dropped data into list entries. HoldsFileList decides whether a drag is acceptable, and
 * DroppedPaths pulls out local paths in the drag's order. AddDroppedPaths appends plain paths in
 * batches and expands each folder in place through AppendFilesOfTree. A folder flushes the pending
 * batch before its tree, which keeps the drop order in the list.
 */
#include "filelist/Drop.h"

#include "filelist/AddFolder.h"
#include "files/FolderWalk.h"
#include "filelist/ListView.h"
#include "files/Paths.h"

#include <QDir>
#include <QMimeData>
#include <QUrl>

#include <algorithm>

namespace filelist {

bool HoldsFileList(const QMimeData& data)
{
    if (!data.hasUrls())
        return false;
    const QList<QUrl> urls = data.urls();
    // An empty URL list, or any URL that is not a local file, rejects the whole drag.
    return !urls.isEmpty() && std::all_of(urls.begin(), urls.end(), [](const QUrl& url) { return url.isLocalFile(); });
}

QStringList DroppedPaths(const QMimeData& data)
{
    QStringList paths;
    for (const QUrl& url : data.urls()) {
        // Non-local URLs are skipped silently; HoldsFileList normally keeps such drops out
        // already.
        if (url.isLocalFile())
            paths << QDir::toNativeSeparators(url.toLocalFile());
    }
    return paths;
}

void AddDroppedPaths(ListView& list, const QStringList& paths, const files::WalkEnvironment& walk)
{
    QStringList files; // consecutive dropped files go in with one update of the list
    for (const QString& path : paths) {
        if (!files::IsFolder(path)) {
            files << path;
            continue;
        }
        // The pending files go in before the folder's tree, so the list keeps the order in which
        // things were dropped.
        list.appendPaths(files);
        files.clear();
        // A folder dropped with a trailing separator would otherwise carry it twice.
        QString folder = path;
        // For example, "/data//" becomes "/data". The size check keeps a lone root separator.
        while (folder.size() > 1 && folder.endsWith(files::Separator()))
            folder.chop(1);
        AppendFilesOfTree(list, folder, QStringLiteral("*.*"), walk);
    }
    // This flushes the files that followed the last folder, or all of them when no folder was
    // dropped.
    list.appendPaths(files);
}

} // namespace filelist
