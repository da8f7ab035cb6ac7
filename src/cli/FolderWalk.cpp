/*
 * Replaces each folder among the paths by the files the tree walk finds in it, at the folder's
 * place in the list, and keeps every other path as given, so the order of the arguments survives.
 * Each walk shares one environment: the given prompts, a callback that does nothing, and the real
 * file-system reader.
 */
#include "cli/FolderWalk.h"

#include "filelist/FolderWalk.h"
#include "filelist/Paths.h"

namespace cli {

QStringList expandFolders(const QStringList& paths, shell::Prompts& prompts)
{
    const filelist::WalkEnvironment walk{prompts, [] {}, filelist::fileSystemReader()};
    QStringList files;
    for (const QString& path : paths) {
        if (!filelist::IsFolder(path)) {
            files << path;
            continue;
        }
        QString folder = path;
        // Trailing separators are trimmed, "plans//" becoming "plans", while a lone "/" is kept.
        while (folder.size() > 1 && folder.endsWith(filelist::Separator()))
            folder.chop(1);
        filelist::ForEachFileOfTree(folder, QStringLiteral("*.*"), walk, [&](const QStringList& found) { files << found; });
    }
    return files;
}

} // namespace cli
