/*
 * Unit tests for the name and listing helpers in files. MatchesWildcard and HasUnsafeChars are
 * driven by case tables. IsExistingFile, ListFilesInFolder, AddableFilesInFolder and FolderReader
 * run against real temporary trees built by TempTree, which include named pipes, folders named
 * like files and broken links. The checks cover which entries count as files, which names are
 * returned, the order they come back in, and how a folder that is missing or a name that is not
 * valid text is handled.
 */
#include "files/FileListing.h"
#include "files/FolderWalk.h"

#include "support/TempTree.h"

#include <QFile>

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

using namespace files;

TEST(MatchesWildcard, FollowsTheFileSearchRules)
{
    struct Case
    {
        const char* name;
        const char* pattern;
        bool matches;
    };
    // A three-letter extension such as "*.vsd" also matches longer ones (vsdx, VSDM), but "*.vs"
    // and "*.vsdx" do not stretch. Matching ignores letter case. "?" stands for exactly one
    // character, "[x]" is literal text, and "*.*" matches names with no dot. The last case must
    // fail instead of taking too long to decide.
    const Case cases[] = {
        {"a.vsd", "*.vsd", true},
        {"A.VSD", "*.vsd", true},
        {"a.vsdx", "*.vsd", true},
        {"a.VSDM", "*.vsd", true},
        {"a.vsdx", "*.vs", false},
        {"a.vsdx", "*.vsdx", true},
        {"a.vsdxy", "*.vsdx", false},
        {"a.vsd", "*.vsdx", false},
        {"a.vsdx", "a.vs?", false},
        {"a.vsdx", "*.v*", true},
        {"a.vsd", "*..vsd", false},
        {"README", "*.*", true},
        {"a.b.c", "*.*", true},
        {"a.vsd", "?.vsd", true},
        {"ab.vsd", "?.vsd", false},
        {"[x].vsd", "[x].vsd", true},
        {"-rf.vsd", "*.vsd", true},
        {"plan.vsd.bak", "*.vsd", false},
        {"aaaaaaaaaaaaaaaaaaaaaaaaaaaaab", "*a*a*a*a*a*a*a*c", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " ~ " + c.pattern);
        EXPECT_EQ(MatchesWildcard(QString::fromUtf8(c.name), QString::fromUtf8(c.pattern)), c.matches);
    }
}

TEST(HasUnsafeChars, RefusesControlCharactersAndQuestionMarks)
{
    struct Case
    {
        QString name;
        bool unsafe;
    };
    // 0x7f and 0x9f are control characters and 0xa0 is not. Letters outside ASCII, quotes and a
    // leading dash are all allowed.
    const Case cases[] = {
        {QString(), false},
        {QStringLiteral("Plans 2021"), false},
        {QStringLiteral("Übersicht – Straße"), false},
        {QStringLiteral("\"quoted\" 'name'"), false},
        {QStringLiteral("-leading dash"), false},
        {QStringLiteral("what?"), true},
        {QStringLiteral("tab\there"), true},
        {QStringLiteral("line\nbreak"), true},
        {QString(QChar(0x7f)), true},
        {QString(QChar(0x9f)), true},
        {QString(QChar(0xa0)), false},
        {QString(QChar::ReplacementCharacter), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        EXPECT_EQ(HasUnsafeChars(c.name), c.unsafe);
    }
}

TEST(IsExistingFile, OnlyReadableRegularFilesAndNeverBlocks)
{
    TempTree tree;
    tree.file(QStringLiteral("a.vsd"));
    tree.folder(QStringLiteral("folder.vsd"));
    tree.fifo(QStringLiteral("pipe.vsd"));
    tree.link(QStringLiteral("broken.vsd"), QStringLiteral("nowhere"));
    tree.link(QStringLiteral("link.vsd"), tree.path(QStringLiteral("a.vsd")));

    EXPECT_TRUE(IsExistingFile(tree.path(QStringLiteral("a.vsd"))));
    // A link that resolves to a regular file counts. Folders, pipes, device files, broken links
    // and an empty path do not.
    EXPECT_TRUE(IsExistingFile(tree.path(QStringLiteral("link.vsd"))));
    EXPECT_FALSE(IsExistingFile(tree.path(QStringLiteral("folder.vsd"))));
    EXPECT_FALSE(IsExistingFile(tree.path(QStringLiteral("pipe.vsd")))); // would block if opened
    EXPECT_FALSE(IsExistingFile(tree.path(QStringLiteral("broken.vsd"))));
    EXPECT_FALSE(IsExistingFile(tree.path(QStringLiteral("missing.vsd"))));
    EXPECT_FALSE(IsExistingFile(QStringLiteral("/dev/null")));
    EXPECT_FALSE(IsExistingFile(QString()));
}

TEST(ListFilesInFolder, ListsMatchingRegularFilesWithOrWithoutTrailingSeparator)
{
    TempTree tree;
    tree.file(QStringLiteral("a.vsd"));
    tree.file(QStringLiteral(".hidden.vsd"));
    tree.file(QStringLiteral("~$lock.vsd"));
    tree.file(QStringLiteral("notes.txt"));
    tree.file(QStringLiteral("Groß \"x\" -1.vsd"));
    tree.file(QStringLiteral("sub.vsd/inner.vsd"));
    tree.fifo(QStringLiteral("pipe.vsd"));
    tree.link(QStringLiteral("broken.vsd"), QStringLiteral("nowhere"));

    const QStringList expected{QStringLiteral(".hidden.vsd"),
                               QStringLiteral("Groß \"x\" -1.vsd"),
                               QStringLiteral("a.vsd"),
                               QStringLiteral("~$lock.vsd")};
    // Results are bare names, and the folder may be given with or without a trailing '/'. Hidden
    // and "~$" names are listed, while the folder named sub.vsd, the pipe and the broken link are
    // not.
    for (const QString& folder : {tree.root(), tree.root() + QLatin1Char('/')}) {
        QStringList names = ListFilesInFolder(folder, QStringLiteral("*.vsd"));
        names.sort();
        EXPECT_EQ(names, expected);
    }
    // A name whose bytes are not text cannot be listed by a path that would find it again.
    ASSERT_EQ(::close(::creat((QFile::encodeName(tree.root()) + "/bad-\xff.vsd").constData(), 0644)), 0);
    // The five regular files with text names are a.vsd, .hidden.vsd, ~$lock.vsd, notes.txt and the
    // "Groß" file. The name holding byte 0xff is left out.
    EXPECT_EQ(ListFilesInFolder(tree.root(), QStringLiteral("*.*")).size(), 5);
    EXPECT_TRUE(ListFilesInFolder(tree.root(), QStringLiteral("*..vsd")).isEmpty());
    // A missing folder yields an empty list, not an error.
    EXPECT_TRUE(ListFilesInFolder(tree.path(QStringLiteral("missing")), QStringLiteral("*.*")).isEmpty());
}

TEST(ListFilesInFolder, GivesNamesInOrderWithLetterCaseAside)
{
    // The file system's own order is arbitrary; users expect the order a folder window shows.
    TempTree tree;
    for (const char* name : {"c.vsdx", "B.vsdx", "a10.vsdx", "a2.vsdx", "b.vsdx", "A.vsdx"})
        tree.file(QString::fromLatin1(name));
    tree.folder(QStringLiteral("Zeta"));
    tree.folder(QStringLiteral("alpha"));
    tree.folder(QStringLiteral("Beta"));
    // Names are compared case-insensitively, character by character, so "a10" sorts before "a2".
    // "A.vsdx" comes first because '.' sorts below '1'. When two names differ only in case, the
    // upper-case one comes first, as with B before b.
    EXPECT_EQ(ListFilesInFolder(tree.root(), QStringLiteral("*.vsdx")),
              (QStringList{"A.vsdx", "a10.vsdx", "a2.vsdx", "B.vsdx", "b.vsdx", "c.vsdx"}));

    QStringList subFolders;
    FolderReader().subFolders(tree.root(), [&](const QString& name) { subFolders << name; });
    EXPECT_EQ(subFolders, (QStringList{"alpha", "Beta", "Zeta"}));
}

TEST(AddableFilesInFolder, SkipsTildeNamesAndWritableHiddenFiles)
{
    TempTree tree;
    tree.file(QStringLiteral("a.vsd"));
    tree.file(QStringLiteral("~$a.vsd"));
    tree.file(QStringLiteral(".hidden.vsd"));
    tree.file(QStringLiteral(".hidden-readonly.vsd"));
    tree.readOnly(QStringLiteral(".hidden-readonly.vsd"));

    // Full paths are returned. Names starting with '~' and hidden files that are writable are
    // skipped, while a hidden read-only file is kept.
    QStringList paths = AddableFilesInFolder(tree.root() + QLatin1Char('/'), QStringLiteral("*.vsd"));
    paths.sort();
    EXPECT_EQ(tree.relative(paths), (QStringList{QStringLiteral(".hidden-readonly.vsd"), QStringLiteral("a.vsd")}));
}
