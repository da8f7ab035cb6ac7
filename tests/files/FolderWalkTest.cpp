/*
 * Tests GetSubDirectories2016, which grows a list holding one chosen folder (ending in '/') into
 * that folder plus the sub-folders found below it, each ending in '/'. The FolderWalk fixture
 * passes it the scripted prompts, a callback that counts yields, and a FailingReader. That reader
 * throws FolderListingError with a chosen errno for the folders named in its map and otherwise
 * lists the real tree. The tests cover the level-by-level order, how a listing failure is handled
 * according to its error, real permission denials, links that lead back into the tree, and unusual
 * folder names.
 */
#include "files/FolderWalk.h"

#include "support/FilePermissionsApply.h"
#include "support/TempTree.h"
#include "support/ScriptedPrompts.h"

#include <QFile>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <map>

using files::FolderReader;
using files::GetSubDirectories2016;

namespace {

// Fails to list the folders it is told about, with the given error, as the file system would for a
// folder without permission or one that is gone.
class FailingReader : public FolderReader
{
public:
    // Keys must match the folder text exactly as the walk passes it, including the trailing '/'.
    std::map<QString, int> failures; // folder entry -> errno

    void subFolders(const QString& folder, const std::function<void(const QString&)>& found) const override
    {
        const auto failure = failures.find(folder);
        // Throws before anything is reported, so a failing folder contributes no sub-folders at
        // all.
        if (failure != failures.end())
            throw files::FolderListingError(folder, failure->second);
        FolderReader::subFolders(folder, found);
    }
};

class FolderWalk : public testing::Test
{
protected:
    QStringList walk(const QString& relativeFolder, bool recurse = true)
    {
        // The list is both the input and the output, and the walk changes it in place. The paths
        // are made relative to the tree afterwards to keep expectations short.
        QStringList folders{tree.path(relativeFolder) + QLatin1Char('/')};
        GetSubDirectories2016(folders, recurse, {prompts, [this] { ++yields; }, reader});
        return tree.relative(folders);
    }

    // The names of folder's sub-folders in the order the file system reports them.
    QStringList reported(const QString& relativeFolder)
    {
        QStringList names;
        // The expected order is taken from the reader itself, so the test does not depend on the
        // order any one file system uses.
        FolderReader().subFolders(tree.path(relativeFolder), [&](const QString& name) { names << name; });
        return names;
    }

    TempTree tree;
    testsupport::ScriptedPrompts prompts;
    FailingReader reader;
    int yields = 0;
};

} // namespace

TEST_F(FolderWalk, IsBreadthFirstInFileSystemOrder)
{
    tree.file(QStringLiteral("A/a.vsd"));
    tree.file(QStringLiteral("A/B/b.vsd"));
    tree.file(QStringLiteral("A/B/C/c.vsd"));
    tree.file(QStringLiteral("A/D/d.vsd"));

    // Level by level: A/, then A's children in reader order, then the one grandchild A/B/C/. There
    // are four folders, so the walk must yield at least four times.
    QStringList expected{QStringLiteral("A/")};
    for (const QString& name : reported(QStringLiteral("A")))
        expected << QStringLiteral("A/%1/").arg(name);
    expected << QStringLiteral("A/B/C/");
    EXPECT_EQ(walk(QStringLiteral("A")), expected);
    EXPECT_GE(yields, 4);
    EXPECT_TRUE(prompts.shown.empty());

    // Without recursion only the first level below is collected.
    expected.removeLast();
    EXPECT_EQ(walk(QStringLiteral("A"), false), expected);
}

TEST_F(FolderWalk, FoldersThatCannotBeListedAreDroppedSilently)
{
    tree.folder(QStringLiteral("A/denied/below"));
    tree.folder(QStringLiteral("A/gone/below"));
    tree.folder(QStringLiteral("A/broken-disk/below"));
    tree.folder(QStringLiteral("A/fine/below"));
    reader.failures[tree.path(QStringLiteral("A/denied/"))] = EACCES;
    reader.failures[tree.path(QStringLiteral("A/gone/"))] = ENOENT;
    reader.failures[tree.path(QStringLiteral("A/broken-disk/"))] = EIO;

    // EACCES and ENOENT drop the folder along with everything below it. EIO keeps the folder but
    // loses the sub-folders its listing would have found.
    QStringList folders = walk(QStringLiteral("A"));
    EXPECT_FALSE(folders.contains(QStringLiteral("A/denied/")));
    EXPECT_FALSE(folders.contains(QStringLiteral("A/denied/below/")));
    EXPECT_FALSE(folders.contains(QStringLiteral("A/gone/")));
    // Any other failure keeps the folder, without what its listing had not found.
    EXPECT_TRUE(folders.contains(QStringLiteral("A/broken-disk/")));
    EXPECT_FALSE(folders.contains(QStringLiteral("A/broken-disk/below/")));
    EXPECT_TRUE(folders.contains(QStringLiteral("A/fine/below/")));
    EXPECT_TRUE(prompts.shown.empty());

    // The chosen folder itself can be dropped too: nothing is left to search.
    reader.failures[tree.path(QStringLiteral("A/"))] = EACCES;
    EXPECT_TRUE(walk(QStringLiteral("A")).isEmpty());
}

TEST_F(FolderWalk, FolderWithoutPermissionIsDropped)
{
    tree.folder(QStringLiteral("A/locked/below"));
    tree.folder(QStringLiteral("A/open"));
    // Mode 0 makes the real listing fail with a permission error. The mode is restored to 0755
    // before the checks, so the folder can be listed and removed afterwards.
    ASSERT_EQ(::chmod(QFile::encodeName(tree.path(QStringLiteral("A/locked"))).constData(), 0), 0);
    QStringList folders;
    {
        // Root too, as CI runs the tests, is held to the folder's permissions.
        const testsupport::FilePermissionsApply permissions;
        folders = walk(QStringLiteral("A"));
    }
    ::chmod(QFile::encodeName(tree.path(QStringLiteral("A/locked"))).constData(), 0755);
    EXPECT_EQ(folders, (QStringList{QStringLiteral("A/"), QStringLiteral("A/open/")}));
}

TEST_F(FolderWalk, LinksBackIntoTheTreeAreNotFollowedAgain)
{
    tree.folder(QStringLiteral("A/B/C"));
    tree.folder(QStringLiteral("outside/O"));
    tree.link(QStringLiteral("A/B/C/to-A"), tree.path(QStringLiteral("A")));
    tree.link(QStringLiteral("A/B/up"), QStringLiteral(".."));
    tree.link(QStringLiteral("A/B/self"), QStringLiteral("."));
    tree.link(QStringLiteral("A/out1"), tree.path(QStringLiteral("outside")));
    tree.link(QStringLiteral("A/B/out2"), tree.path(QStringLiteral("outside")));
    tree.link(QStringLiteral("A/B/broken"), QStringLiteral("nowhere"));
    tree.link(QStringLiteral("A/B/loop1"), QStringLiteral("loop2"));
    tree.link(QStringLiteral("A/B/loop2"), QStringLiteral("loop1"));

    const QStringList folders = walk(QStringLiteral("A"));
    // The five folders are A/, A/B/, A/B/C/, A/out1/ and A/out1/O/. Links back to A, "..", "." and
    // a second link to an already walked outside folder add nothing, and broken or looping links
    // are skipped.
    EXPECT_EQ(folders.size(), 5) << folders.join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(folders.contains(QStringLiteral("A/B/C/")));
    EXPECT_TRUE(folders.contains(QStringLiteral("A/out1/")));
    EXPECT_TRUE(folders.contains(QStringLiteral("A/out1/O/")));
    EXPECT_FALSE(folders.contains(QStringLiteral("A/B/out2/")));
    EXPECT_TRUE(prompts.shown.empty());
}

TEST_F(FolderWalk, OddNamesAreWalkedUnsafeNamesAreNot)
{
    const QString longName(255, u'n');
    const QStringList walked{QStringLiteral("with space"),
                             QStringLiteral("\"quoted\""),
                             QStringLiteral("-rf"),
                             QStringLiteral("Übersicht"),
                             QStringLiteral(".hidden"),
                             longName};
    for (const QString& name : walked)
        tree.folder(QStringLiteral("A/") + name + QStringLiteral("/") + longName);
    tree.folder(QStringLiteral("A/what?/below"));
    tree.folder(QStringLiteral("A/tab\there/below"));
    tree.file(QStringLiteral("A/file.vsd"));
    tree.fifo(QStringLiteral("A/pipe"));

    const QStringList folders = walk(QStringLiteral("A"));
    // One entry for A/ plus two for each walked name: the folder and its 255-character child, 13
    // in all. The names holding "?" or a tab are not walked, and the file and the pipe are not
    // folders.
    EXPECT_EQ(folders.size(), 1 + 2 * walked.size());
    for (const QString& name : walked) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_TRUE(
            folders.contains(QStringLiteral("A/") + name + QStringLiteral("/") + longName + QStringLiteral("/")));
    }
}
