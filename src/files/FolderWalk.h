#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <stdexcept>
#include <vector>

namespace core {
class Prompts;
}

namespace files {

// Listing a folder failed; code is the system's errno.
class FolderListingError : public std::runtime_error
{
public:
    FolderListingError(const QString& folder, int code);
    int code() const { return m_code; }
    // Permission denied or path not found: the walk drops such a folder silently.
    bool dropsFolder() const;

private:
    int m_code;
};

// The walk's only way into a folder's contents, so tests can make a folder fail to list (also when
// they run as root, whom permissions do not stop).
class FolderReader
{
public:
    virtual ~FolderReader() = default;
    // The names of the sub-folders of folder (links to folders included) in the order the file
    // system reports them. Throws FolderListingError when the folder cannot be listed; names
    // read before a failure are passed to found first.
    virtual void subFolders(const QString& folder, const std::function<void(const QString& name)>& found) const;
};

// What a walk needs from its caller.
struct WalkEnvironment
{
    core::Prompts& prompts; // error box for unexpected failures
    std::function<void()> yieldToEvents; // lets the window repaint during long walks
    const FolderReader& reader;
};

// Extends folders (entries ending with the separator) by every folder below them that the walk
// accepts, breadth-first: all folders of depth 1 in the order of their parents and, within one
// parent, in listing order (see ListedBefore); then depth 2, and so on. A folder that cannot be listed for lack
// of permission or because it is gone is removed silently; a hidden system folder is skipped; a
// folder already walked (the same device and inode, reached again through a link) is not walked
// again, so the walk ends on every tree. Paths of PATH_MAX bytes or more are not listed.
// Unexpected failures are reported in the error box and the walk goes on.
void GetSubDirectories2016(QStringList& folders, bool recurse, const WalkEnvironment& environment);

// Walks folder and every folder below it and hands the files that the folder command and a drop
// add (see AddableFilesInFolder) to found, one folder at a time, in walk order.
void ForEachFileOfTree(const QString& folder,
                       const QString& pattern,
                       const WalkEnvironment& walk,
                       const std::function<void(const QStringList& files)>& found);

// The reader of the real file system.
const FolderReader& fileSystemReader();

// Expands paths as a drop on the list does: a folder stands for every file in it and in all folders
// below it, walked as the folder command walks them (pattern "*.*"); any other path stays as it was
// given. Unexpected walk failures go to prompts' error box.
QStringList expandFolders(const QStringList& paths, core::Prompts& prompts);

// Lets the window process pending events, when there is an application to do it.
void yieldToEventLoop();

} // namespace files
