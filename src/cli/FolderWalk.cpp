#include "cli/FolderWalk.h"

#include "join/JoinPaths.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

#include <deque>

namespace cli {
namespace {

// The folder and every folder below it, breadth-first. A link to a folder already walked is not
// followed again, so a loop of links ends.
QStringList foldersBelow(const QString& top)
{
    QStringList walked;
    QSet<QString> seen;
    std::deque<QString> pending{top};
    while (!pending.empty()) {
        const QString folder = pending.front();
        pending.pop_front();
        const QString canonical = QFileInfo(folder).canonicalFilePath();
        if (canonical.isEmpty() || seen.contains(canonical))
            continue;
        seen.insert(canonical);
        walked << folder;
        const QDir dir(folder);
        for (const QString& name : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name))
            pending.push_back(join::NormalizePath(folder + QDir::separator() + name));
    }
    return walked;
}

QStringList filesIn(const QString& folder)
{
    QStringList files;
    for (const QString& name : QDir(folder).entryList(QDir::Files, QDir::Name)) {
        if (!name.startsWith(QLatin1Char('~')))
            files << join::NormalizePath(folder + QDir::separator() + name);
    }
    return files;
}

} // namespace

QStringList expandFolders(const QStringList& paths)
{
    QStringList files;
    for (const QString& path : paths) {
        if (!QFileInfo(path).isDir()) {
            files << path;
            continue;
        }
        for (const QString& folder : foldersBelow(path))
            files << filesIn(folder);
    }
    return files;
}

} // namespace cli
