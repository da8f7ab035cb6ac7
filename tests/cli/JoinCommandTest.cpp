#include "cli/JoinCommand.h"
#include "JoinedDrawing.h"
#include "TestDrawings.h"
#include "files/FolderWalk.h"
#include "join/JoinLock.h"
#include "reader/Fixture.h"
#include "reader/Reader.h"
#include "reader/Xml.h"
#include "support/ScriptedPrompts.h"
#include "vsdx/Engine.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>

#include <gtest/gtest.h>

#include <algorithm>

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

class JoinCommandTest : public testing::Test
{
protected:
    int joinCommand(QStringList arguments)
    {
        QTextStream outStream(&out);
        QTextStream errStream(&err);
        return cli::joinCommand(arguments, engine, lock, outStream, errStream);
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
    join::UserJoinLock lock{QDir(folder.path()).filePath(QStringLiteral("join.lock"))};
    QString out;
    QString err;
};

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
        {corpus("libvisio__dwg.vsd"), QStringLiteral("only Visio can read it")},
        {badFile(QStringLiteral("old.vdx"),
                 "<?xml version='1.0'?><VisioDocument xmlns='http://schemas.microsoft.com/visio/2003/core'/>"),
         QStringLiteral("not read")},
    };
    // Root reads any file, so a file without read permission only shows the fault for other users.
    if (geteuid() != 0) {
        const QString locked = badFile(QStringLiteral("locked.vsdx"), whole.readAll());
        QFile::setPermissions(locked, QFileDevice::Permissions());
        inputs.push_back({locked, QStringLiteral("cannot be opened")});
    }
    // The first listed file cannot be read: the next readable one becomes the joined drawing.
    QStringList arguments{QStringLiteral("--beside-first"), inputs[0].path};
    const QStringList readable{samples().at(0), corpus("pyvsdx__test1.vsdx"), samples().at(1)};
    arguments << readable.at(0);
    for (size_t index = 1; index < inputs.size(); ++index)
        arguments << inputs[index].path;
    arguments << readable.at(1) << readable.at(2);

    EXPECT_EQ(joinCommand(arguments), cli::NotEverythingJoined);
    EXPECT_TRUE(err.isEmpty()) << err.toStdString();
    EXPECT_FALSE(out.contains(QStringLiteral("Done.")));
    EXPECT_TRUE(out.contains(QStringLiteral("The following files could not be read:")));
    for (const auto& input : inputs) {
        SCOPED_TRACE(input.path.toStdString());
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

TEST_F(JoinCommandTest, AnOutputThatCannotBeWrittenGivesOneErrorAndLeavesNothing)
{
    // A folder where the drawing should go cannot be replaced by it, even for root.
    QDir().mkpath(file(QStringLiteral("out/joined.vsdx")));
    EXPECT_EQ(joinCommand(QStringList{QStringLiteral("-o"), file(QStringLiteral("out"))} + samples()),
              cli::NotEverythingJoined);
    EXPECT_EQ(err.count(QStringLiteral("Application Error")), 1) << err.toStdString();
    EXPECT_TRUE(err.contains(QStringLiteral("in Varnetta2021/08/31.Visio1.CreateTarget at line 6")))
        << err.toStdString();
    EXPECT_EQ(out.count(QStringLiteral("Processing:")), 1);
    EXPECT_EQ(QDir(file(QStringLiteral("out"))).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("joined.vsdx")});
}

TEST_F(JoinCommandTest, AnotherJoinIsMentionedAndTheRunGoesOn)
{
    join::UserJoinLock other(QDir(folder.path()).filePath(QStringLiteral("join.lock")));
    ASSERT_TRUE(other.acquire());
    EXPECT_EQ(joinCommand({QStringLiteral("-o"), folder.path(), samples().at(0)}), cli::JoinedEverything);
    EXPECT_TRUE(err.contains(QStringLiteral("Visio may be open.")));
    EXPECT_TRUE(err.contains(QStringLiteral("Yes")));
    EXPECT_TRUE(QFile::exists(file(QStringLiteral("joined.vsdx"))));
}

TEST_F(JoinCommandTest, BadUsage)
{
    const std::vector<QStringList> cases = {
        {},
        {QStringLiteral("-o")},
        {QStringLiteral("--frobnicate"), QStringLiteral("a.vsdx")},
        {QStringLiteral("-o"), folder.path(), QStringLiteral("--beside-first"), QStringLiteral("a.vsdx")},
        {QStringLiteral("-o"), file(QStringLiteral("nowhere")), QStringLiteral("a.vsdx")},
        {QStringLiteral("-o"), folder.path(), file(QStringLiteral("empty-folder"))},
    };
    QDir().mkpath(file(QStringLiteral("empty-folder")));
    for (const auto& arguments : cases) {
        SCOPED_TRACE(arguments.join(QLatin1Char(' ')).toStdString());
        err.clear();
        EXPECT_EQ(joinCommand(arguments), cli::BadUsage);
        EXPECT_FALSE(err.isEmpty());
    }
    EXPECT_FALSE(QFile::exists(file(QStringLiteral("joined.vsdx"))));
}

TEST_F(JoinCommandTest, HelpDescribesTheCommand)
{
    EXPECT_EQ(joinCommand({QStringLiteral("--help")}), cli::JoinedEverything);
    EXPECT_TRUE(out.startsWith(
        QStringLiteral("Usage: ossiline-join [-o PATH | --beside-first] [--list FILE] [--json] FILE...")));
    for (const char* option : {"-o PATH", "--beside-first", "--list FILE", "--json", "--version", "Examples:"})
        EXPECT_TRUE(out.contains(QLatin1String(option))) << option;
    EXPECT_TRUE(out.contains(QStringLiteral("Exit status")));
}

TEST_F(JoinCommandTest, FoldersExpandBreadthFirstLeavingOutHiddenAndLockFiles)
{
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
    EXPECT_EQ(files::expandFolders({QStringLiteral("first.vsdx"), top + QStringLiteral("/")}, prompts),
              (QStringList{QStringLiteral("first.vsdx"),
                           top + QStringLiteral("/a.vsdx"),
                           top + QStringLiteral("/b.vsdx"),
                           top + QStringLiteral("/other/e.vsdx"),
                           top + QStringLiteral("/sub/c.vsdx"),
                           top + QStringLiteral("/sub/deeper/d.vsdx")}));
}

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
    EXPECT_FALSE(ossiline::testreader::readZipEntry(network, "visio/media/image1.png").empty());
    EXPECT_GE(ossiline::testreader::XmlPart(ossiline::testreader::render(network).pages.at(0)).count("//svg:image"),
              1u);
}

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
