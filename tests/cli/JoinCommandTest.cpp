/*
 * Tests the join command from arguments to the written drawing: usage errors, reports on
 * unreadable sources, outputs that cannot be written, locks between joins, folder expansion, the
 * sample drawings and faults during a run. JoinCommandTest runs cli::joinCommand in a temporary
 * folder with the built-in engine and a lock file inside that folder, keeps both streams in
 * strings, and checks after each run that no listed source changed. Some tests start the built
 * program as its own process, to race two joins or to run without a display, and the full-disk
 * test forks so that a file-size limit binds only the child. The last tests call join::runJoin
 * directly through small adapters for the path list, the mouse pointer and progress, so that a
 * file can be changed just as the run turns to it.
 */
#include "cli/JoinCommand.h"
#include "JoinedDrawing.h"
#include "SourceHashes.h"
#include "TestDrawings.h"
#include "files/FolderWalk.h"
#include "join/JoinLock.h"
#include "join/OutputLock.h"
#include "join/JoinRun.h"
#include "join/Visio1.h"
#include "core/MousePointer.h"
#include "core/Trap.h"
#include "reader/Fixture.h"
#include "reader/Reader.h"
#include "reader/Xml.h"
#include "support/FilePermissionsApply.h"
#include "support/ScriptedPrompts.h"
#include "vsdx/model/Engine.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>

#include <gtest/gtest.h>

#include <algorithm>

#include <functional>

#include <csignal>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using joincheck::corpus;
using joincheck::samples;

QString sourceDir()
{
    return joincheck::sourceRoot();
}

std::vector<std::string> standard(const QStringList& paths)
{
    return joincheck::standardPaths(paths);
}

// Unlike CommandFixture, it calls the overload that takes two streams and no standard input, and
// it hashes the sources around every run.
class JoinCommandTest : public testing::Test
{
protected:
    // Runs the command; whatever it was given to join is as it was afterwards.
    int joinCommand(QStringList arguments)
    {
        QTextStream outStream(&out);
        QTextStream errStream(&err);
        QStringList listed = arguments;
        // The output path is not a source, so "-o" and the word after it are dropped before
        // hashing. The min covers a bare "-o" at the end: for {"-o"}, option is 0 and min(2, 1 -
        // 0) removes one entry.
        if (const qsizetype option = listed.indexOf(QStringLiteral("-o")); option >= 0)
            listed.remove(option, std::min<qsizetype>(2, listed.size() - option));
        // The hashes are taken before the run and compared after it, so a run that wrote into any
        // source fails the test, even when the run failed itself.
        const joincheck::SourceHashes sources(listed);
        const int status = cli::joinCommand(arguments, engine, lock, outStream, errStream);
        EXPECT_TRUE(sources.unchanged());
        return status;
    }

    QString file(const QString& name) const { return QDir(folder.path()).filePath(name); }

    void write(const QString& name, const QByteArray& bytes)
    {
        QFile output(file(name));
        ASSERT_TRUE(output.open(QIODevice::WriteOnly));
        output.write(bytes);
    }

    QTemporaryDir folder;
    vsdx::Engine engine;
    // The lock file sits inside the temporary folder, so each test has its own and none sees a
    // lock left by another test.
    join::UserJoinLock lock{QDir(folder.path()).filePath(QStringLiteral("join.lock"))};
    QString out;
    QString err;
};

// The four samples and five other drawings are joined in the order given. Stderr must stay empty,
// and the drawing must hold their pages in that order.
TEST_F(JoinCommandTest, JoinsSamplesAndRealDrawingsInOrder)
{
    ASSERT_FALSE(samples().isEmpty());
    QStringList sources = samples();
    sources << corpus("pyvsdx__test1.vsdx") << corpus("aspose-net__Working-with-Pages_Drawing1.vsdx")
            << corpus("pyvsdx__test2.vsdx") << corpus("pyvsdx__media.vsdx") << corpus("pyvsdx__test4_connectors.vsdx");
    EXPECT_EQ(joinCommand(QStringList{QStringLiteral("-o"), folder.path()} + sources), cli::JoinedEverything)
        << err.toStdString();
    EXPECT_TRUE(err.isEmpty()) << err.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("Processing: Flowchart.vsdx\n")));
    EXPECT_TRUE(out.endsWith(QStringLiteral("Done.\n\nThe joined drawing was written to ")
                             + file(QStringLiteral("joined.vsdx")) + QStringLiteral("\n")))
        << out.toStdString();
    EXPECT_TRUE(joincheck::isJoinOf(file(QStringLiteral("joined.vsdx")).toStdString(), standard(sources)));
}

// Each unreadable kind is listed once among readable files. The run must name every one with its
// reason, join the rest, and withhold "Done.".
TEST_F(JoinCommandTest, BadInputIsReportedAndTheReadableFilesJoined)
{
    const QString bad = file(QStringLiteral("bad"));
    QDir().mkpath(bad);
    const auto badFile = [&](const QString& name, const QByteArray& bytes) {
        write(QStringLiteral("bad/") + name, bytes);
        return QDir(bad).filePath(name);
    };
    QFile whole(corpus("pyvsdx__test1.vsdx"));
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
    auto parts = ossiline::testreader::minimalDrawing("Broken");
    // pages.xml is cut off inside its first element, so the package opens but its XML does not
    // parse.
    parts["visio/pages/pages.xml"] = "<?xml version='1.0'?><Pages><Page ID='0'";
    ASSERT_TRUE(
        ossiline::testreader::writeZip(QDir(bad).filePath(QStringLiteral("malformed.vsdx")).toStdString(), parts));

    struct BadInput
    {
        QString path;
        QString reason; // a part of the reason the report gives
    };
    std::vector<BadInput> inputs = {
        {QDir(bad).filePath(QStringLiteral("missing.vsdx")), QStringLiteral("does not exist")},
        {badFile(QStringLiteral("empty.vsdx"), {}), QStringLiteral("empty")},
        {badFile(QStringLiteral("notes.vsdx"), "these are notes, not a drawing\n"),
         QStringLiteral("not a Visio drawing")},
        {badFile(QStringLiteral("damaged.vsdx"), whole.read(3000)), QStringLiteral("damaged")},
        {QDir(bad).filePath(QStringLiteral("malformed.vsdx")), QStringLiteral("not well-formed XML")},
        {corpus("libvisio__Visio5PlanWithDimensions.vsd"), QStringLiteral("Visio 5 drawings are not read")},
        {badFile(QStringLiteral("cut.vdx"),
                 "<?xml version='1.0'?><VisioDocument xmlns='http://schemas.microsoft.com/visio/2003/core'><Pages>"),
         QStringLiteral("damaged")},
    };
    // A file without read permission; the run below is held to permissions even as root.
    const QString locked = badFile(QStringLiteral("locked.vsdx"), whole.readAll());
    // Giving no permissions at all means the read fails when the file is opened, not later.
    QFile::setPermissions(locked, QFileDevice::Permissions());
    inputs.push_back({locked, QStringLiteral("cannot be opened")});
    // The first listed file cannot be read: the next readable one becomes the joined drawing.
    QStringList arguments{QStringLiteral("--beside-first"), inputs[0].path};
    const QStringList readable{samples().at(0), corpus("pyvsdx__test1.vsdx"), samples().at(1)};
    arguments << readable.at(0);
    for (size_t index = 1; index < inputs.size(); ++index)
        arguments << inputs[index].path;
    arguments << readable.at(1) << readable.at(2);

    int status = 0;
    {
        // Scoped so that permissions are enforced only for this run and end before the checks
        // below.
        const testsupport::FilePermissionsApply permissions;
        status = joinCommand(arguments);
    }
    EXPECT_EQ(status, cli::NotEverythingJoined);
    EXPECT_TRUE(err.isEmpty()) << err.toStdString();
    EXPECT_FALSE(out.contains(QStringLiteral("Done.")));
    EXPECT_TRUE(out.contains(QStringLiteral("The following files could not be read:")));
    for (const auto& input : inputs) {
        SCOPED_TRACE(input.path.toStdString());
        // A report entry is a blank line, the full path, then a newline. The reason is taken from
        // the line that follows.
        const QString entry = QStringLiteral("\n\n") + input.path + QStringLiteral("\n");
        ASSERT_TRUE(out.contains(entry)) << out.toStdString();
        // The reason, on the line after the path, names the file without repeating its path.
        const QString reason = out.mid(out.indexOf(entry) + entry.size()).section(QLatin1Char('\n'), 0, 0);
        EXPECT_TRUE(reason.contains(input.reason)) << reason.toStdString();
        EXPECT_FALSE(reason.contains(input.path)) << reason.toStdString();
    }
    EXPECT_TRUE(out.endsWith(QStringLiteral("\n\nThe joined drawing was written to ")
                             + QDir(bad).filePath(QStringLiteral("joined.vsdx")) + QStringLiteral("\n")));
    // The output goes beside the first listed file even though that one could not be read.
    EXPECT_TRUE(
        joincheck::isJoinOf(QDir(bad).filePath(QStringLiteral("joined.vsdx")).toStdString(), standard(readable)));
}

// A folder named joined.vsdx takes the output's place. The run must fail once, at the first file,
// and leave no temporary file beside that folder.
TEST_F(JoinCommandTest, AnOutputThatCannotBeWrittenGivesOneErrorAndLeavesNothing)
{
    // A folder where the drawing should go cannot be replaced by it, even for root.
    QDir().mkpath(file(QStringLiteral("out/joined.vsdx")));
    EXPECT_EQ(joinCommand(QStringList{QStringLiteral("-o"), file(QStringLiteral("out"))} + samples()),
              cli::NotEverythingJoined);
    EXPECT_EQ(err.count(QStringLiteral("Application Error")), 1) << err.toStdString();
    // The single error must carry the exact location text of the step where the target could not
    // be made.
    EXPECT_TRUE(err.contains(QStringLiteral("in Varnetta2021/08/31.Visio1.CreateTarget at line 6")))
        << err.toStdString();
    EXPECT_EQ(out.count(QStringLiteral("Processing:")), 1);
    // Hidden entries are listed too, so a leftover temporary file would show up here.
    EXPECT_EQ(QDir(file(QStringLiteral("out"))).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("joined.vsdx")});
}

// Another join of this user is no running Visio: the command line asks nothing about it (it could
// not answer) and joins, unless that join writes the same output.
TEST_F(JoinCommandTest, AnotherJoinElsewhereIsNoQuestionAndOneOnTheSameOutputStopsTheRun)
{
    // A second lock object on the same lock file stands for another join by the same user. Holding
    // it must not keep this run from joining.
    join::UserJoinLock other(QDir(folder.path()).filePath(QStringLiteral("join.lock")));
    ASSERT_TRUE(other.acquire());
    EXPECT_EQ(joinCommand({QStringLiteral("-o"), folder.path(), samples().at(0)}), cli::JoinedEverything);
    EXPECT_FALSE(err.contains(QStringLiteral("Visio may be open."))) << err.toStdString();
    const QString joined = file(QStringLiteral("joined.vsdx"));
    ASSERT_TRUE(QFile::exists(joined));
    const QByteArray before = joincheck::fileHash(joined);

    // The other join now writes this output, named through another spelling of the folder.
    const join::OutputLock writing(folder.path() + QStringLiteral("/./joined.vsdx"));
    ASSERT_TRUE(writing.isHeld());
    out.clear();
    err.clear();
    EXPECT_EQ(joinCommand({QStringLiteral("-o"), folder.path(), samples().at(1), samples().at(0)}),
              cli::NotEverythingJoined);
    EXPECT_TRUE(err.contains(QStringLiteral("Another join is writing ") + joined)) << err.toStdString();
    EXPECT_FALSE(out.contains(QStringLiteral("Processing"))) << out.toStdString();
    EXPECT_EQ(joincheck::fileHash(joined), before);
}

// Two processes joining into one folder at once: one joins, the other stops and says why; the
// output is the whole join of one of them, never a mix.
TEST_F(JoinCommandTest, TwoProcessesOnOneOutputDoNotMixTheirLists)
{
    // Each process gets a different pair of sources, so the drawing can be matched against one
    // list or the other, and a mix of the two matches neither.
    const QStringList first{samples().at(0), corpus("pyvsdx__test1.vsdx")};
    const QStringList second{samples().at(1), corpus("pyvsdx__test2.vsdx")};
    QProcess one;
    QProcess two;
    // Both processes start before either is waited on, so their runs can overlap on one output.
    for (auto [process, list] : {std::pair{&one, first}, std::pair{&two, second}}) {
        process->setProgram(QStringLiteral(OSSILINE_JOIN_PROGRAM));
        process->setArguments(QStringList{QStringLiteral("-o"), folder.path()} + list);
        process->start();
    }
    ASSERT_TRUE(one.waitForFinished(120000));
    ASSERT_TRUE(two.waitForFinished(120000));
    const QString joined = file(QStringLiteral("joined.vsdx"));
    const bool oneJoined = one.exitCode() == cli::JoinedEverything;
    const bool twoJoined = two.exitCode() == cli::JoinedEverything;
    // At least one of them must succeed. If that fails, both error streams are shown.
    ASSERT_TRUE(oneJoined || twoJoined) << one.readAllStandardError().toStdString()
                                        << two.readAllStandardError().toStdString();
    // If only one joined, the other had to stop with the lock message, and the drawing must be
    // exactly the winner's list.
    if (!(oneJoined && twoJoined)) {
        QProcess& stopped = oneJoined ? two : one;
        EXPECT_EQ(stopped.exitCode(), cli::NotEverythingJoined);
        EXPECT_TRUE(QString::fromUtf8(stopped.readAllStandardError()).contains(QStringLiteral("Another join is writing")));
        EXPECT_TRUE(joincheck::isJoinOf(joined.toStdString(), standard(oneJoined ? first : second)));
    } else {
        // One ran after the other: the output is the later one's whole join.
        EXPECT_TRUE(joincheck::isJoinOf(joined.toStdString(), standard(first))
                    || joincheck::isJoinOf(joined.toStdString(), standard(second)));
    }
}

// The output must never be a file being joined, however it is named: the run refuses before it
// writes anything, names the file and exits 2.
TEST_F(JoinCommandTest, AnOutputThatIsASourceIsRefusedBeforeAnythingIsWritten)
{
    const QString joined = file(QStringLiteral("joined.vsdx"));
    ASSERT_TRUE(QFile::copy(samples().at(0), joined));
    const QString other = samples().at(1);
    // joined.vsdx, link.vsdx and hard.vsdx are then three names for one file: a symbolic link and
    // a hard link next to the original.
    ASSERT_EQ(::symlink(joined.toLocal8Bit().constData(), file(QStringLiteral("link.vsdx")).toLocal8Bit().constData()), 0);
    ASSERT_EQ(::link(joined.toLocal8Bit().constData(), file(QStringLiteral("hard.vsdx")).toLocal8Bit().constData()), 0);
    struct Case
    {
        const char* what;
        QStringList arguments;
        QString named;
    };
    // Each case names that file as a source in a different way. The output is the folder's
    // joined.vsdx or, with --beside-first, a joined.vsdx beside joined.vsdx, so the output would
    // overwrite a source.
    const std::vector<Case> cases = {
        {"listed as it is", {QStringLiteral("-o"), folder.path(), other, joined, other}, joined},
        {"through another spelling", {QStringLiteral("-o"), folder.path() + QStringLiteral("/."), other, folder.path() + QStringLiteral("//joined.vsdx")}, folder.path() + QStringLiteral("//joined.vsdx")},
        {"beside itself", {QStringLiteral("--beside-first"), joined, other}, joined},
        {"through a symbolic link", {QStringLiteral("-o"), folder.path(), other, file(QStringLiteral("link.vsdx"))}, file(QStringLiteral("link.vsdx"))},
        {"through a hard link", {QStringLiteral("-o"), folder.path(), other, file(QStringLiteral("hard.vsdx"))}, file(QStringLiteral("hard.vsdx"))},
    };
    const QByteArray before = joincheck::fileHash(joined);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        out.clear();
        err.clear();
        // Refusal is a usage error. It names the file as given in the arguments and prints nothing
        // to standard output.
        EXPECT_EQ(joinCommand(c.arguments), cli::BadUsage);
        EXPECT_TRUE(err.contains(c.named)) << err.toStdString();
        EXPECT_TRUE(out.isEmpty()) << out.toStdString();
        EXPECT_EQ(joincheck::fileHash(joined), before);
    }
    // QDir::Files counts the symbolic link as well, so three names means the run created nothing
    // in the folder.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files).size(), 3) << "nothing but the three names of the file";
}

TEST_F(JoinCommandTest, BadUsage)
{
    // From the top: nothing at all, -o with no path, an unknown option, -o together with
    // --beside-first, an output folder that does not exist, and a source that is a folder with no
    // drawings in it.
    const std::vector<QStringList> cases = {
        {},
        {QStringLiteral("-o")},
        {QStringLiteral("--frobnicate"), QStringLiteral("a.vsdx")},
        {QStringLiteral("-o"), folder.path(), QStringLiteral("--beside-first"), QStringLiteral("a.vsdx")},
        {QStringLiteral("-o"), file(QStringLiteral("nowhere")), QStringLiteral("a.vsdx")},
        {QStringLiteral("-o"), folder.path(), file(QStringLiteral("empty-folder"))},
    };
    // The cases hold only strings, so making this folder after building them is enough, as long as
    // it exists before the loop.
    QDir().mkpath(file(QStringLiteral("empty-folder")));
    for (const auto& arguments : cases) {
        SCOPED_TRACE(arguments.join(QLatin1Char(' ')).toStdString());
        err.clear();
        EXPECT_EQ(joinCommand(arguments), cli::BadUsage);
        EXPECT_FALSE(err.isEmpty());
    }
    // No case may have written an output, not even the one whose output folder exists.
    EXPECT_FALSE(QFile::exists(file(QStringLiteral("joined.vsdx"))));
}

TEST_F(JoinCommandTest, HelpDescribesTheCommand)
{
    EXPECT_EQ(joinCommand({QStringLiteral("--help")}), cli::JoinedEverything);
    EXPECT_TRUE(out.startsWith(
        QStringLiteral("Usage: ossiline-join [-o PATH | --beside-first] [--list FILE] [--json] FILE...")));
    // Every option and the examples must appear in the help text, besides the usage line it starts
    // with.
    for (const char* option : {"-o PATH", "--beside-first", "--list FILE", "--json", "--version", "Examples:"})
        EXPECT_TRUE(out.contains(QLatin1String(option))) << option;
    EXPECT_TRUE(out.contains(QStringLiteral("Exit status")));
}

TEST_F(JoinCommandTest, FoldersExpandBreadthFirstLeavingOutHiddenAndLockFiles)
{
    // Every file holds "x"; expanding the folders only lists names and reads no content.
    for (const char* name : {"top/b.vsdx",
                             "top/a.vsdx",
                             "top/~$a.vsdx",
                             "top/.hidden.vsdx",
                             "top/sub/c.vsdx",
                             "top/sub/deeper/d.vsdx",
                             "top/other/e.vsdx"}) {
        QDir().mkpath(QFileInfo(file(QString::fromLatin1(name))).path());
        write(QString::fromLatin1(name), "x");
    }
    const QString top = file(QStringLiteral("top"));
    testsupport::ScriptedPrompts prompts;
    // "first.vsdx" does not exist and is kept as it is. The folder's own files come first in name
    // order, then those of other/ and sub/, then sub/deeper/. Files starting with "~$" or "." are
    // left out, and the trailing slash gives no double slash.
    EXPECT_EQ(files::expandFolders({QStringLiteral("first.vsdx"), top + QStringLiteral("/")}, prompts),
              (QStringList{QStringLiteral("first.vsdx"),
                           top + QStringLiteral("/a.vsdx"),
                           top + QStringLiteral("/b.vsdx"),
                           top + QStringLiteral("/other/e.vsdx"),
                           top + QStringLiteral("/sub/c.vsdx"),
                           top + QStringLiteral("/sub/deeper/d.vsdx")}));
}

// Checks the samples the other tests depend on: the number of pages read by the rendering reader,
// and the background pages counted in each package.
TEST(Samples, AreDrawingsOfDifferentKindsThatLibvisioReads)
{
    struct Kind
    {
        const char* file;
        int pages;
        int backgroundPages;
    };
    for (const Kind& kind : {Kind{"Flowchart.vsdx", 2, 0},
                             Kind{"Floor Plan.vsdx", 4, 2},
                             Kind{"Organisation Chart.vsdx", 1, 0},
                             Kind{"Network.vsdx", 3, 1}}) {
        SCOPED_TRACE(kind.file);
        // The samples are read from the source tree, not from the test's folder.
        const std::string path = QDir(sourceDir())
                                     .filePath(QStringLiteral("assets/Samples/") + QString::fromLatin1(kind.file))
                                     .toStdString();
        const auto rendering = ossiline::testreader::render(path);
        ASSERT_TRUE(rendering.isRead) << rendering.message;
        EXPECT_EQ(rendering.pages.size(), static_cast<size_t>(kind.pages));
        const auto pages = joincheck::packagePages(path);
        EXPECT_EQ(std::count_if(pages.begin(), pages.end(), [](const auto& page) { return page.background; }),
                  kind.backgroundPages);
    }
    const auto floorPlan = ossiline::testreader::render(
        QDir(sourceDir()).filePath(QStringLiteral("assets/Samples/Floor Plan.vsdx")).toStdString());
    // A4 landscape, not Letter; a chain of backgrounds under each floor.
    const ossiline::testreader::XmlPart floor(floorPlan.pages.at(0));
    EXPECT_EQ(floor.value("/svg:svg/@width"), "11.6929in");
    EXPECT_EQ(floor.value("/svg:svg/@height"), "8.2677in");
    const auto network = QDir(sourceDir()).filePath(QStringLiteral("assets/Samples/Network.vsdx")).toStdString();
    // Network holds a PNG in its package, and its first page renders with at least one image
    // element.
    EXPECT_FALSE(ossiline::testreader::readZipEntry(network, "visio/media/image1.png").empty());
    EXPECT_GE(ossiline::testreader::XmlPart(ossiline::testreader::render(network).pages.at(0)).count("//svg:image"),
              1u);
}

// The built program runs with no display variables and with its runtime folder in the temporary
// folder, so the join must need no graphical session.
TEST_F(JoinCommandTest, TheProgramJoinsTheSamplesWithoutADisplay)
{
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), folder.path());
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(OSSILINE_JOIN_PROGRAM), QStringList{QStringLiteral("-o"), folder.path()} + samples());
    ASSERT_TRUE(program.waitForFinished(60000));
    EXPECT_EQ(program.exitCode(), 0) << program.readAllStandardError().toStdString();
    const QString output = QString::fromUtf8(program.readAllStandardOutput());
    EXPECT_EQ(output.count(QStringLiteral("Processing: ")), samples().size());
    EXPECT_TRUE(output.endsWith(QStringLiteral("Done.\n\nThe joined drawing was written to ")
                                + file(QStringLiteral("joined.vsdx")) + QStringLiteral("\n")))
        << output.toStdString();
    EXPECT_TRUE(joincheck::isJoinOf(file(QStringLiteral("joined.vsdx")).toStdString(), standard(samples())));
}

} // namespace

namespace {

// The join run over the built-in engine, for runs that change files while they go on.
class Paths : public join::JoinList
{
public:
    // Gives runJoin a fixed list of paths.
    explicit Paths(QStringList paths)
        : m_paths(std::move(paths))
    {
    }
    int count() const override { return static_cast<int>(m_paths.size()); }
    // Positions start at 1: text(1) is the first path, text(count()) the last.
    QString text(int position) const override { return m_paths.at(position - 1); }

private:
    QStringList m_paths;
};

// Pointer host that ignores changes and reports the default pointer, so the run can set its busy
// pointer without a screen.
class NoHourglass : public core::PointerHost
{
public:
    void setMousePointer(core::MousePointer) override { }
    core::MousePointer mousePointer() const override { return core::MousePointer::Default; }
};

// Calls before(file number) each time the run turns to the next file, before it reads it.
class Interrupting : public join::JoinProgress
{
public:
    std::function<void(int)> before;
    // The percentage and text are ignored. Each call counts one more file, so m_file is 1 while
    // the first file is shown, 2 for the second, and so on.
    void showProgress(double, const QString&) override { ++m_file; }
    void resetProgress() override { }
    // The run's event processing is the point where the test can change files, after the file
    // number has been raised.
    void processEvents() override
    {
        if (before)
            before(m_file);
    }

private:
    // Starts at 0, before the run has shown any file.
    int m_file = 0;
};

QByteArray contentOf(const QString& path)
{
    QFile file(path);
    // An empty result when the file cannot be opened, for example when the child never wrote its
    // report.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// Faults while a join runs: sources that go or change after they were listed, a file listed twice.
// Each file is joined as it is when the run reads it, or reported; the sources stay as they are.
TEST_F(JoinCommandTest, SourcesThatGoOrChangeWhileTheRunGoesOnAreReportedOrJoinedAsRead)
{
    // All three sources sit in the test folder, and each case writes fresh copies of samples 0, 1
    // and 2 into them.
    const QString first = file(QStringLiteral("first.vsdx"));
    const QString second = file(QStringLiteral("second.vsdx"));
    const QString third = file(QStringLiteral("third.vsdx"));
    struct Case
    {
        const char* what;
        std::function<void()> change; // done when the run turns to the second file
        bool joinedEverything;
        QStringList joinedAs; // the files whose pages the output holds, as they are after the change
    };
    const std::vector<Case> cases = {
        {"the second goes", [&] { QFile::remove(second); }, false, {first, third}},
        {"the second changes", [&] { QFile::remove(second); QFile::copy(samples().at(3), second); }, true,
         {first, second, third}},
        {"listed twice", [] {}, true, {first, second, third}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Restored at the start of each case, because the cases before it removed or replaced
        // second.vsdx.
        for (const auto& [path, content] : {std::pair{first, 0}, std::pair{second, 1}, std::pair{third, 2}}) {
            QFile::remove(path);
            ASSERT_TRUE(QFile::copy(samples().at(content), path));
        }
        const QString joined = QDir(folder.path()).filePath(QStringLiteral("out/joined.vsdx"));
        QDir().mkpath(QFileInfo(joined).absolutePath());
        // In this case the third path is second again, and joinedAs is replaced by the doubled
        // list below.
        const bool twice = std::string_view(c.what) == "listed twice";
        const QStringList listed = twice ? QStringList{first, second, second} : QStringList{first, second, third};
        testsupport::ScriptedPrompts prompts;
        NoHourglass pointer;
        // Built for each case from the fixture's engine and lock with scripted prompts, so no
        // prompt can wait for an answer.
        join::Visio1 visio1({engine, prompts, pointer, lock});
        core::Trap trap(prompts, QStringLiteral("in test "));
        Interrupting progress;
        // The change runs once progress reports file 2, before the second file is read.
        progress.before = [&](int file) {
            if (file == 2)
                c.change();
        };
        // Hashes taken before the change; they are compared only in the case that leaves the files
        // alone.
        const joincheck::SourceHashes sources(listed);
        const join::JoinResult result = join::runJoin(
            visio1, Paths(listed), {join::OutputChoice::Place::Folder, QFileInfo(joined).absolutePath()}, progress, trap);
        EXPECT_EQ(result.joinedEverything, c.joinedEverything) << result.report.toStdString();
        if (!c.joinedEverything) {
            // A run that could not join everything must name the file that went.
            EXPECT_TRUE(result.report.contains(second)) << result.report.toStdString();
        }
        // A missing or changed file goes into the report; no error box may be shown for it.
        EXPECT_TRUE(prompts.errorBoxes().empty());
        const QStringList expected = twice ? QStringList{first, second, second} : c.joinedAs;
        EXPECT_TRUE(joincheck::isJoinOf(joined.toStdString(), standard(expected)));
        // The cases whose names start with "the second" change that file on purpose, so their
        // hashes cannot match.
        if (!std::string_view(c.what).starts_with("the second")) {
            EXPECT_TRUE(sources.unchanged());
        }
        // Removed so the next case writes a new drawing instead of finding this one.
        QFile::remove(joined);
    }
}

// A disk that fills while the joined drawing is written: the write fails with the output named,
// no temporary file is left, whatever the folder held stays a readable drawing, and the run does
// not say "Done.".
TEST_F(JoinCommandTest, AFullDiskFailsTheRunAndLeavesNoBrokenFile)
{
    const QString outFolder = file(QStringLiteral("out"));
    QDir().mkpath(outFolder);
    const QString joined = QDir(outFolder).filePath(QStringLiteral("joined.vsdx"));
    // The media sample makes the joined drawing larger than the 16000-byte limit set in the child.
    const QStringList sources = QStringList{samples()} << corpus("pyvsdx__media.vsdx");
    const QString report = file(QStringLiteral("report.txt"));
    // Only the child lives under the file-size limit. The test process, and the report file
    // written after the limit is lifted, are not cut.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // A file may grow to 16 KB, less than the joined drawing needs: a write beyond fails with EFBIG.
        ::signal(SIGXFSZ, SIG_IGN);
        const struct rlimit limit{16000, 16000};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        QString text;
        QTextStream stream(&text);
        vsdx::Engine childEngine;
        // Its own engine and a lock file of its own, so the child shares no lock with the
        // fixture's objects.
        join::UserJoinLock childLock(file(QStringLiteral("child.lock")));
        const int status =
            cli::joinCommand(QStringList{QStringLiteral("-o"), outFolder} + sources, childEngine, childLock, stream, stream);
        stream.flush();
        // The limit is lifted before the report is written, so the whole text reaches the parent.
        const struct rlimit unlimited{RLIM_INFINITY, RLIM_INFINITY};
        ::setrlimit(RLIMIT_FSIZE, &unlimited);
        QFile output(report);
        if (output.open(QIODevice::WriteOnly))
            output.write(text.toUtf8());
        output.close();
        ::_exit(status);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // A child killed by a signal would leave no usable exit status, so normal termination is
    // required first.
    ASSERT_TRUE(WIFEXITED(status));
    const QString said = QString::fromUtf8(contentOf(report));
    EXPECT_EQ(WEXITSTATUS(status), cli::NotEverythingJoined) << said.toStdString();
    EXPECT_TRUE(said.contains(QStringLiteral("Cannot write ") + joined)) << said.toStdString();
    EXPECT_FALSE(said.contains(QStringLiteral("Done."))) << said.toStdString();
    // The output is written once, at the end: the error says that none of the run reached it.
    EXPECT_TRUE(said.contains(QStringLiteral("Nothing of this run was written to it"))) << said.toStdString();
    // With a name filter, the right side holds joined.vsdx if it exists and nothing otherwise. Any
    // other file, hidden ones included, makes the two lists differ.
    EXPECT_EQ(QDir(outFolder).entryList(QDir::Files | QDir::Hidden), QDir(outFolder).entryList(QStringList{QStringLiteral("joined.vsdx")}, QDir::Files))
        << "a temporary file was left";
    // The folder may hold a drawing from before the run or nothing at all; either way, a file left
    // there must still render.
    if (QFile::exists(joined)) {
        EXPECT_TRUE(ossiline::testreader::render(joined.toStdString()).isRead);
    }
}

// A read-only output folder: one error naming the output, nothing written, no "Done.".
TEST_F(JoinCommandTest, AReadOnlyOutputFolderFailsTheRunAndWritesNothing)
{
    const QString outFolder = file(QStringLiteral("out"));
    QDir().mkpath(outFolder);
    // Owner read and search only: the folder can be listed but no file can be created in it.
    ASSERT_TRUE(QFile::setPermissions(outFolder, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    int status = 0;
    {
        // Root too, as CI runs the tests, is held to the folder's permissions.
        const testsupport::FilePermissionsApply permissions;
        status = joinCommand(QStringList{QStringLiteral("-o"), outFolder} + samples());
    }
    EXPECT_EQ(status, cli::NotEverythingJoined);
    // Write permission is given back before the checks, so the temporary folder can be removed
    // when the test ends.
    QFile::setPermissions(outFolder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    EXPECT_TRUE(err.contains(QStringLiteral("Cannot write ") + QDir(outFolder).filePath(QStringLiteral("joined.vsdx"))))
        << err.toStdString();
    EXPECT_FALSE(out.contains(QStringLiteral("Done.")));
    EXPECT_TRUE(QDir(outFolder).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

// A file is joined or reported: "Done." and exit 0 only when every page of every file arrived.
// A drawing with an ID beyond the format is unreadable, named with its part; page names XML forbids
// are joined under names XML allows, still unique in the output.
TEST_F(JoinCommandTest, AFileIsJoinedInFullOrReported)
{
    using Parts = std::map<std::string, std::string>;
    // Builds a minimal drawing with the given page name. When styleId is set, it adds a style
    // sheet with that ID just before the closing StyleSheets tag.
    const auto drawing = [&](const QString& name, const std::string& pageName, const std::string& styleId) {
        Parts parts = ossiline::testreader::minimalDrawing(pageName);
        if (!styleId.empty()) {
            std::string& document = parts["visio/document.xml"];
            document.insert(document.find("</StyleSheets>"),
                            "<StyleSheet ID='" + styleId + "' NameU='Big' Name='Big' LineStyle='0'/>");
        }
        const QString path = file(name);
        EXPECT_TRUE(ossiline::testreader::writeZip(path.toStdString(), parts));
        return path;
    };
    // The page name holds a character reference to a control character, one that XML 1.0 does not
    // allow in a document.
    const QString first = drawing(QStringLiteral("first.vsdx"), "A&#1;", "");
    // A style ID far beyond what the format allows, so this package must be reported as damaged
    // and none of it joined.
    const QString huge = drawing(QStringLiteral("huge.vsdx"), "Page-1", "9223372036854775807");
    const QString control = drawing(QStringLiteral("control.vsdx"), "A&#2;", "");
    const QString outFolder = file(QStringLiteral("out"));
    QDir().mkpath(outFolder);

    EXPECT_EQ(joinCommand({QStringLiteral("-o"), outFolder, first, huge, control}), cli::NotEverythingJoined);
    EXPECT_FALSE(out.contains(QStringLiteral("Done."))) << out.toStdString();
    // The report entry is the full path, then a line that starts with the file's name and names
    // the part and the style ID at fault.
    EXPECT_TRUE(out.contains(huge + QStringLiteral("\nhuge.vsdx: the package is damaged: /visio/document.xml: style ID")))
        << out.toStdString();
    const QString joined = QDir(outFolder).filePath(QStringLiteral("joined.vsdx"));
    const auto pages = joincheck::packagePages(joined.toStdString());
    std::vector<std::string> names;
    for (const auto& page : pages)
        names.push_back(page.name);
    // Both page names lose their forbidden character in the same way. The second would repeat the
    // first, so it gets "1" added to stay unique.
    EXPECT_EQ(names, (std::vector<std::string>{"A\xEF\xBF\xBD", "A\xEF\xBF\xBD" "1"}));
    EXPECT_TRUE(ossiline::testreader::render(joined.toStdString()).isRead);

    out.clear();
    // Without the huge drawing the same files join in full. The joined.vsdx from the first run is
    // already in the folder, and this run still ends with "Done.".
    EXPECT_EQ(joinCommand({QStringLiteral("-o"), outFolder, first, control}), cli::JoinedEverything);
    EXPECT_TRUE(out.contains(QStringLiteral("\nDone.\n"))) << out.toStdString();
}
