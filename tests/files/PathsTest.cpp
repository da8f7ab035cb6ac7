/*
 * Tests NormalizePath, PathExists, IsFolder and FileAttributes from table-driven cases, with
 * SCOPED_TRACE naming the failing input. The separator argument picks the NormalizePath rules:
 * inside a path each pair of separators becomes one in a single pass, and a leading run becomes
 * two backslashes or one slash. The helper tests build real files, folders and links in a
 * TempTree.
 */
#include "files/Paths.h"

#include "support/TempTree.h"

#include <gtest/gtest.h>

using files::NormalizePath;

TEST(NormalizePath, BackslashRulesKeepTheNetworkPrefix)
{
    struct Case
    {
        const char* path;
        const char* normalized;
    };
    // Separators go in pairs in one pass, so three give two and four give two; a lone leading
    // backslash is raised to two.
    const Case cases[] = {
        {R"(C:\a\\b)", R"(C:\a\b)"},
        {R"(C:\a\\\b)", R"(C:\a\\b)"}, // one pass: three become two
        {R"(C:\a\\\\b)", R"(C:\a\\b)"},
        {R"(\\srv\share\\x.vsd)", R"(\\srv\share\x.vsd)"},
        {R"(\srv\x.vsd)", R"(\\srv\x.vsd)"},
        {R"(\\\\srv\x.vsd)", R"(\\srv\x.vsd)"},
        {R"(\)", R"(\\)"},
        {R"(\\\\)", R"(\\)"},
        {R"(C:\\a.vsd)", R"(C:\a.vsd)"},
        {"", ""},
        {"plain", "plain"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(NormalizePath(QString::fromUtf8(c.path), u'\\'), QString::fromUtf8(c.normalized));
    }
}

TEST(NormalizePath, SlashRulesMakeALeadingRunOne)
{
    struct Case
    {
        const char* path;
        const char* normalized;
    };
    // Unlike the backslash rules, a leading run of any length, even two, shrinks to one slash.
    const Case cases[] = {
        {"/a//b", "/a/b"},
        {"/a///b", "/a//b"},
        {"//srv/x.vsd", "/srv/x.vsd"},
        {"////a//b.vsd", "/a/b.vsd"},
        {"//", "/"},
        {"/", "/"},
        {"a//b", "a/b"},
        {"", ""},
        // Backslashes are ordinary characters in a name here.
        {"/a\\\\b", "/a\\\\b"},
        {"/Zeichnungen//Übersicht – \"neu\".vsdx", "/Zeichnungen/Übersicht – \"neu\".vsdx"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(NormalizePath(QString::fromUtf8(c.path), u'/'), QString::fromUtf8(c.normalized));
    }
    // With no separator argument the expected result follows the slash rules, so this case assumes
    // a platform whose separator is a slash.
    EXPECT_EQ(NormalizePath(QStringLiteral("//x//y")), QStringLiteral("/x/y")); // the platform's own rules
}

TEST(PathHelpers, ExistenceAndFolderTestsNeverFail)
{
    TempTree tree;
    tree.file(QStringLiteral("a.vsd"));
    tree.folder(QStringLiteral("sub"));
    tree.link(QStringLiteral("broken"), QStringLiteral("nowhere"));
    tree.link(QStringLiteral("to-sub"), tree.path(QStringLiteral("sub")));

    struct Case
    {
        QString path;
        bool exists;
        bool isFolder;
    };
    // A link counts as its target, so to-sub is a folder and broken is absent; a name below a
    // file, the empty string and a 5000-character name all give false.
    const Case cases[] = {
        {tree.path(QStringLiteral("a.vsd")), true, false},
        {tree.path(QStringLiteral("sub")), true, true},
        {tree.path(QStringLiteral("to-sub")), true, true},
        {tree.path(QStringLiteral("missing.vsd")), false, false},
        {tree.path(QStringLiteral("broken")), false, false},
        {tree.path(QStringLiteral("a.vsd/below")), false, false},
        {QString(), false, false},
        {QString(5000, u'x'), false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.left(200).toStdString());
        EXPECT_EQ(files::PathExists(c.path), c.exists);
        EXPECT_EQ(files::IsFolder(c.path), c.isFolder);
    }
}

TEST(PathHelpers, AttributesFollowThePosixFacts)
{
    using namespace files;
    TempTree tree;
    tree.file(QStringLiteral("plain.vsd"));
    tree.file(QStringLiteral(".hidden.vsd"));
    tree.file(QStringLiteral(".hidden-readonly.vsd"));
    tree.readOnly(QStringLiteral(".hidden-readonly.vsd"));
    tree.folder(QStringLiteral(".hidden-folder"));
    tree.link(QStringLiteral("link.vsd"), tree.path(QStringLiteral("plain.vsd")));
    tree.link(QStringLiteral("link-folder"), tree.path(QStringLiteral(".hidden-folder")));

    struct Case
    {
        const char* name;
        std::optional<int> attributes;
    };
    // A leading dot gives Hidden and a file gets Archive; a link adds ReparsePoint to its target's
    // kind but not the target's Hidden; a trailing slash changes nothing.
    const Case cases[] = {
        {"plain.vsd", Archive},
        {".hidden.vsd", HiddenArchiveFile},
        {".hidden-readonly.vsd", Hidden | Archive | ReadOnly},
        {".hidden-folder", Hidden | Directory},
        {".hidden-folder/", Hidden | Directory},
        {"link.vsd", Archive | ReparsePoint},
        {"link-folder", Directory | ReparsePoint},
        {"missing", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FileAttributes(tree.path(QString::fromUtf8(c.name))), c.attributes);
    }
    // The combined constants are pinned to fixed numbers, so a change to any flag they are built
    // from shows here.
    EXPECT_EQ(HiddenSystemFolder, 22);
    EXPECT_EQ(HiddenSystemReparseFolder, 1046);
    EXPECT_EQ(HiddenArchiveFile, 34);
}
