/*
 * Walks folder trees breadth-first to find every folder, and the files to add, below given
 * folders. GetSubDirectories2016 drives one Walk object level by level: listLevel asks the
 * FolderReader for each folder's sub-folders and removes unlistable folders from their level, and
 * the set of device and inode pairs it fills stops a link from leading the walk back into folders
 * already listed. Collected folders are checked again by accepts before they are returned.
 * ForEachFileOfTree and expandFolders build on the walk.
 */
#include "files/FolderWalk.h"

#include "files/FileListing.h"
#include "files/Paths.h"
#include "core/Trap.h"

#include <QCoreApplication>
#include <QFile>

#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <memory>
#include <unordered_set>

namespace files {
namespace {

struct DirCloser
{
    void operator()(DIR* dir) const { ::closedir(dir); }
};

struct FileIdentity
{
    dev_t device;
    ino_t inode;
    bool operator==(const FileIdentity&) const = default;
};

struct FileIdentityHash
{
    size_t operator()(const FileIdentity& id) const
    {
        // Mixes inode and device into one hash; equal pairs always hash alike, and a collision
        // only costs an equality test.
        return std::hash<ino_t>()(id.inode) * 31 + std::hash<dev_t>()(id.device);
    }
};

bool isRootFolder(const QString& entry)
{
    // True when the entry is nothing but separators, such as "/" or "//".
    return !entry.isEmpty() && entry.count(Separator()) == entry.size();
}

bool isHiddenSystemFolder(const QString& entry)
{
    if (isRootFolder(entry))
        return false;
    const auto attributes = FileAttributes(entry);
    return attributes == HiddenSystemFolder || attributes == HiddenSystemReparseFolder;
}

bool isWalkableName(const QString& name)
{
    // The byte-length check is on the name alone; listFolder checks the whole path before listing
    // it.
    return nativePath(name).size() < PATH_MAX && !HasUnsafeChars(name) && !name.contains(u'?') && name != u"."
           && name != u"..";
}

// One walk: remembers every folder it has listed, by device and inode, so a link that leads back
// into the walked tree is not followed again.
class Walk
{
public:
    explicit Walk(const WalkEnvironment& environment)
        : m_environment(environment)
        , m_trap(environment.prompts, QStringLiteral("in Gorsemond2021/08/31.AddFolder.GetSubDirectories2016 "))
    {
    }

    // Lists the sub-folders of every entry of level, in order, into the returned next level;
    // removes from level the entries that cannot be listed or were walked before.
    QStringList listLevel(QStringList& level)
    {
        QStringList next;
        std::vector<bool> dropped(level.size(), false);
        for (qsizetype i = 0; i < level.size(); ++i) {
            // An unexpected failure is reported by the trap and leaves dropped false, so the
            // folder stays.
            m_trap(106, [&] { dropped[i] = !listFolder(level.at(i), next); });
        }
        // Compacts in place, keeping order: with B of [A, B, C] dropped, the swaps give [A, C, B]
        // and the resize leaves [A, C].
        qsizetype kept = 0;
        for (qsizetype i = 0; i < level.size(); ++i) {
            if (!dropped[i])
                level.swapItemsAt(kept++, i);
        }
        level.resize(kept);
        return next;
    }

    // Collects a folder found below the walked ones if it is still a folder the walk accepts.
    bool accepts(const QString& entry)
    {
        bool accepted = false;
        if (m_trap.condition(154, [&] { return IsFolder(entry); })) {
            m_environment.yieldToEvents();
            m_trap(158, [&] { accepted = !isHiddenSystemFolder(entry); });
        }
        return accepted;
    }

private:
    // Returns false when the entry is to be dropped from its list.
    bool listFolder(const QString& entry, QStringList& next)
    {
        // Something that is not a folder stays in its list but adds no children; a path too long
        // to list stays too.
        if (!IsFolder(entry))
            return true;
        const QByteArray native = nativePath(entry);
        if (native.size() >= PATH_MAX)
            return true;
        struct stat facts = {};
        if (::stat(native.constData(), &facts) != 0)
            return false;
        m_environment.yieldToEvents();
        // stat follows links, so a link to a folder already listed yields the same pair and is
        // dropped here.
        if (!m_walked.insert({facts.st_dev, facts.st_ino}).second)
            return false;
        if (isHiddenSystemFolder(entry))
            return true;
        try {
            m_environment.reader.subFolders(entry, [&](const QString& name) {
                m_environment.yieldToEvents();
                if (isWalkableName(name))
                    next.append(entry + name + Separator());
            });
        } catch (const FolderListingError& error) {
            // Permission and not-found codes drop the folder; any other code keeps it, and
            // sub-folders read before the failure are already in next.
            return !error.dropsFolder();
        }
        return true;
    }

    const WalkEnvironment& m_environment;
    core::Trap m_trap;
    std::unordered_set<FileIdentity, FileIdentityHash> m_walked;
};

} // namespace

FolderListingError::FolderListingError(const QString& folder, int code)
    : std::runtime_error(
        QStringLiteral("%1: %2").arg(QString::fromLocal8Bit(std::strerror(code)), folder).toStdString())
    , m_code(code)
{
}

bool FolderListingError::dropsFolder() const
{
    return m_code == EACCES || m_code == EPERM || m_code == ENOENT || m_code == ENOTDIR;
}

void FolderReader::subFolders(const QString& folder, const std::function<void(const QString& name)>& found) const
{
    QString prefix = folder;
    if (!prefix.endsWith(Separator()))
        prefix += Separator();
    const QByteArray nativePrefix = nativePath(prefix);
    const std::unique_ptr<DIR, DirCloser> dir(::opendir(nativePrefix.constData()));
    if (!dir)
        throw FolderListingError(folder, errno);
    QStringList names;
    for (;;) {
        // Cleared before each call so that a null return with errno still 0 means the end of the
        // listing, not a failure.
        errno = 0;
        const dirent* entry = ::readdir(dir.get());
        if (!entry)
            break;
        const char* name = entry->d_name;
        if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0)
            continue;
        bool isFolder = entry->d_type == DT_DIR;
        if (entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN) {
            struct stat facts = {};
            // Links and unknown types need stat, which follows the link, to tell whether the entry
            // leads to a folder.
            isFolder = ::stat((nativePrefix + name).constData(), &facts) == 0 && S_ISDIR(facts.st_mode);
        }
        if (isFolder)
            names.append(QFile::decodeName(name));
    }
    const int failure = errno;
    SortAsListed(names);
    for (const QString& name : std::as_const(names))
        found(name);
    // Thrown only after the names read so far have been handed out.
    if (failure != 0)
        throw FolderListingError(folder, failure);
}

const FolderReader& fileSystemReader()
{
    // Created once, on first use, and shared by every caller.
    static const FolderReader reader;
    return reader;
}

void yieldToEventLoop()
{
    // Without a QCoreApplication there is no event loop to serve.
    if (QCoreApplication::instance())
        QCoreApplication::processEvents();
}

void ForEachFileOfTree(const QString& folder,
                       const QString& pattern,
                       const WalkEnvironment& walk,
                       const std::function<void(const QStringList& files)>& found)
{
    QStringList folders{folder + Separator()};
    // folders then holds the start folder, unless it was dropped, followed by every accepted
    // folder below it.
    GetSubDirectories2016(folders, true, walk);
    for (const QString& entry : std::as_const(folders))
        found(AddableFilesInFolder(entry, pattern));
}

void GetSubDirectories2016(QStringList& folders, bool recurse, const WalkEnvironment& environment)
{
    Walk walk(environment);
    // Breadth-first, level by level: the given folders, then every folder of depth 1, and so on.
    // Each found folder is checked once more when it is collected, as it may have gone meanwhile.
    QStringList found;
    QStringList level = walk.listLevel(folders);
    while (!level.isEmpty()) {
        // Without recursion the depth-1 folders are collected without being listed themselves, and
        // the loop ends after one round.
        QStringList next = recurse ? walk.listLevel(level) : QStringList();
        found.append(level);
        level = std::move(next);
    }
    for (const QString& entry : std::as_const(found)) {
        if (walk.accepts(entry))
            folders.append(entry);
    }
}

QStringList expandFolders(const QStringList& paths, core::Prompts& prompts)
{
    const WalkEnvironment walk{prompts, [] {}, fileSystemReader()};
    QStringList files;
    for (const QString& path : paths) {
        if (!IsFolder(path)) {
            files << path;
            continue;
        }
        QString folder = path;
        // Trailing separators go but a lone "/" stays, giving the entry "//", which isRootFolder
        // still treats as the root.
        while (folder.size() > 1 && folder.endsWith(Separator()))
            folder.chop(1);
        ForEachFileOfTree(folder, QStringLiteral("*.*"), walk, [&](const QStringList& found) { files << found; });
    }
    return files;
}

} // namespace files
