// What ossiline-join's arguments ask for: the output, lists of paths, the version.
#include "cli/CommandLine.h"

#include "CommandFixture.h"
#include "JoinedDrawing.h"
#include "TestDrawings.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>

namespace {

using joincheck::sample;
using joincheck::samples;
using Place = join::OutputChoice::Place;

// Parses arguments directly, without running a join, so each case can look at the request or at
// the reason it was refused.
class CommandLineTest : public CommandFixture
{
protected:
    // Standard input for "--list -" is read from the fixture's in string. The problem text is
    // cleared first so that a reason from an earlier call cannot pass a later check.
    std::optional<cli::Request> parse(const QStringList& arguments)
    {
        problem.clear();
        QTextStream stream(&in, QIODevice::ReadOnly);
        return cli::parseArguments(arguments, stream, problem);
    }

    // The ASSERT only leaves this helper on failure, so the calling test keeps running; a failed
    // open shows up in the test's result as a failure.
    void write(const QString& name, const QByteArray& bytes)
    {
        QFile output(file(name));
        ASSERT_TRUE(output.open(QIODevice::WriteOnly));
        output.write(bytes);
    }

    // Filled by parseArguments with the reason a request was refused; it is empty after a
    // successful parse.
    QString problem;
};

// One row of the output table: where -o points and what the parser must make of it.
struct OutputCase
{
    const char* path; // under the test's folder
    Place place; // Unset: a usage error
    const char* problem; // part of the reason for a usage error
};

// Only the output is judged here, since a.vsdx never exists: parsing takes a source path as it
// stands, but it checks the output on disk and by its extension.
TEST_F(CommandLineTest, OutputIsAnExistingFolderOrADrawingsFileName)
{
    // A folder whose name ends in .vsdx is still taken as a folder, so a name alone does not make
    // a file output.
    QDir(folder.path()).mkpath(QStringLiteral("plans"));
    QDir(folder.path()).mkpath(QStringLiteral("looks like.vsdx"));
    write(QStringLiteral("notes.txt"), "notes");
    const OutputCase cases[] = {
        {"plans", Place::Folder, ""},
        {"plans/", Place::Folder, ""},
        {"looks like.vsdx", Place::Folder, ""},
        {"plans/all.vsdx", Place::File, ""},
        {"plans/ALL.VSDM", Place::File, ""},
        {"all.vsdx", Place::File, ""},
        {"missing/all.vsdx", Place::Unset, "does not exist"},
        {"missing", Place::Unset, "not an existing folder"},
        {"notes.txt", Place::Unset, "not an existing folder"},
        {"plans/all.vsd", Place::Unset, "name it .vsdx"},
        {"plans/all.vstx", Place::Unset, ".vsdx or .vsdm"},
    };
    for (const OutputCase& test : cases) {
        SCOPED_TRACE(test.path);
        const QString path = file(QString::fromUtf8(test.path));
        const auto request = parse({QStringLiteral("-o"), path, QStringLiteral("a.vsdx")});
        // A refused output must give no request, and a reason that starts with the path as given,
        // followed by the cause.
        if (test.place == Place::Unset) {
            EXPECT_FALSE(request);
            EXPECT_TRUE(problem.startsWith(path)) << problem.toStdString();
            EXPECT_TRUE(problem.contains(QString::fromUtf8(test.problem))) << problem.toStdString();
            continue;
        }
        ASSERT_TRUE(request) << problem.toStdString();
        EXPECT_EQ(request->output.place, test.place);
        // The path is stored in the same field whether it names a folder or a file.
        EXPECT_EQ(request->output.folder, path);
    }
}

// With a file named by -o, the drawing goes to that exact name and no joined.vsdx is made beside
// it.
TEST_F(CommandLineTest, ANamedOutputFileReceivesTheJoinedDrawing)
{
    const QString named = file(QStringLiteral("Plans 2024.vsdx"));
    EXPECT_EQ(joinCommand({QStringLiteral("-o"), named, sample("Flowchart.vsdx"), sample("Network.vsdx")}),
              cli::JoinedEverything)
        << err.toStdString();
    EXPECT_TRUE(joincheck::isJoinOf(named.toStdString(),
                                    joincheck::standardPaths({sample("Flowchart.vsdx"), sample("Network.vsdx")})));
    EXPECT_FALSE(QFile::exists(file(QStringLiteral("joined.vsdx"))));
    EXPECT_TRUE(out.endsWith(QStringLiteral("The joined drawing was written to ") + named + QStringLiteral("\n")));

    // A usage error says why and joins nothing.
    err.clear();
    // err was cleared, so what is checked below comes only from this refused run: the reason
    // first, then the usage text.
    EXPECT_EQ(joinCommand({QStringLiteral("-o"), file(QStringLiteral("nowhere")), sample("Flowchart.vsdx")}),
              cli::BadUsage);
    EXPECT_TRUE(err.contains(QStringLiteral("nowhere is not an existing folder"))) << err.toStdString();
    EXPECT_TRUE(err.contains(QStringLiteral("Usage: ossiline-join")));
}

// Blank lines, including those of CRLF endings, give no path. Other spaces stay part of a path, so
// " b.vsdx " is kept with its spaces. The text is read as UTF-8.
TEST_F(CommandLineTest, AListHoldsAPathALine)
{
    const struct
    {
        const char* text;
        QStringList paths;
    } cases[] = {
        {"", {}},
        {"a.vsdx", {"a.vsdx"}},
        {"a.vsdx\nb c.vsdx\n", {"a.vsdx", "b c.vsdx"}},
        {"a.vsdx\r\n\r\n b.vsdx \r\n", {"a.vsdx", " b.vsdx "}},
        {"\n\nrelative/a.vsdx\n/absolute/b.vsdx", {"relative/a.vsdx", "/absolute/b.vsdx"}},
        {"Zeichnung \xc3\xbc.vsdx\n", {QStringLiteral("Zeichnung \u00fc.vsdx")}},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.text);
        EXPECT_EQ(cli::pathsOfList(QString::fromUtf8(test.text)), test.paths);
    }
}

// Each --list puts its paths where the option stands among the arguments, so a, c, d, b, e, f, g
// is the order the join must follow.
TEST_F(CommandLineTest, ListsJoinTheCommandLinePathsInTheOrderGiven)
{
    write(QStringLiteral("list.txt"), "c.vsdx\r\nd.vsdx\r\n");
    in = QStringLiteral("e.vsdx\nf.vsdx\n");
    const auto request = parse({QStringLiteral("a.vsdx"),
                                QStringLiteral("--list"),
                                file(QStringLiteral("list.txt")),
                                QStringLiteral("b.vsdx"),
                                QStringLiteral("--list"),
                                QStringLiteral("-"),
                                QStringLiteral("g.vsdx")});
    ASSERT_TRUE(request) << problem.toStdString();
    EXPECT_EQ(request->paths, (QStringList{"a.vsdx", "c.vsdx", "d.vsdx", "b.vsdx", "e.vsdx", "f.vsdx", "g.vsdx"}));

    // "--list" with no file after it and "--list" on a missing file are both refused with a reason
    // that mentions the list.
    for (const QStringList& arguments : {QStringList{QStringLiteral("--list")},
                                         QStringList{QStringLiteral("--list"), file(QStringLiteral("missing.txt"))}}) {
        SCOPED_TRACE(arguments.join(QLatin1Char(' ')).toStdString());
        EXPECT_FALSE(parse(arguments));
        EXPECT_TRUE(problem.contains(QStringLiteral("list"))) << problem.toStdString();
    }
}

// Five copies of every sample arrive as one stream. A path listed again is joined again, so the
// count of Processing lines equals the full list.
TEST_F(CommandLineTest, AListOnStandardInputJoinsManyFiles)
{
    // More paths than a command line comfortably holds, all through one list.
    QStringList expected;
    for (int copy = 0; copy < 5; ++copy) {
        for (const QString& path : samples()) {
            in += path + QStringLiteral("\n");
            expected << path;
        }
    }
    EXPECT_EQ(joinCommand({QStringLiteral("-o"), folder.path(), QStringLiteral("--list"), QStringLiteral("-")}),
              cli::JoinedEverything)
        << err.toStdString();
    EXPECT_EQ(out.count(QStringLiteral("Processing: ")), expected.size());
    EXPECT_TRUE(
        joincheck::isJoinOf(file(QStringLiteral("joined.vsdx")).toStdString(), joincheck::standardPaths(expected)));
}

// In-process and built-program output must match exactly: one line with a three-part version and
// nothing after the newline.
TEST_F(CommandLineTest, VersionNamesTheProgramAndItsVersion)
{
    const QRegularExpression version(QStringLiteral("^ossiline-join \\d+\\.\\d+\\.\\d+\n$"));
    EXPECT_EQ(joinCommand({QStringLiteral("--version")}), cli::JoinedEverything);
    EXPECT_TRUE(version.match(out).hasMatch()) << out.toStdString();

    QProcess program;
    // OSSILINE_JOIN_PROGRAM is a build-time string naming the built program; the 30 s wait gives
    // its start-up a limit.
    program.start(QStringLiteral(OSSILINE_JOIN_PROGRAM), {QStringLiteral("--version")});
    ASSERT_TRUE(program.waitForFinished(30000));
    EXPECT_EQ(program.exitCode(), 0);
    EXPECT_EQ(QString::fromUtf8(program.readAllStandardOutput()), out);
}

} // namespace
