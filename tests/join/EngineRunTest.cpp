// A join with the built-in engine writes its output once, at the end of the run, and only whole: a
// join killed at any point, or one whose final write fails, leaves the earlier output as it was and
// nothing else beside it.
#include "JoinFixture.h"
#include "JoinedDrawing.h"
#include "SourceHashes.h"
#include "TestDrawings.h"
#include "core/Trap.h"
#include "join/JoinRun.h"
#include "join/Visio1.h"
#include "vsdx/model/Engine.h"

#include "reader/Fixture.h"
#include "support/FilePermissionsApply.h"

#include <QDir>

#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

std::string fileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::string> folderEntries(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    return names;
}

// The sample drawings and two of the corpus with pictures, twice over: an output of a few hundred
// kilobytes, so its write takes several steps.
QStringList joinInputs()
{
    QStringList inputs = joincheck::samples();
    inputs << joincheck::corpus("pyvsdx__media.vsdx") << joincheck::corpus("libvisio__testfile1.vsdx");
    return inputs + inputs;
}

// Where a child running a join kills itself: at its first breath in a given phase of the join.
enum class KillPoint {
    Never,
    FirstAppend, // while the second file is appended
    LastAppend, // while the last file is appended
    WriteStarted, // once the output's temporary file holds its first bytes
    WriteHalfway, // once it holds half of them
    WriteComplete, // once it holds them all, before it is flushed and renamed
};

// The size of the file this process has open in folder (the output's temporary file, named or
// not), or -1 when it has none open there.
long long openFileSize(const std::string& folder)
{
    for (const auto& entry : fs::directory_iterator("/proc/self/fd")) {
        std::error_code error;
        const fs::path target = fs::read_symlink(entry.path(), error);
        if (!error && target.string().rfind(folder + "/", 0) == 0) {
            struct stat status;
            if (::stat(entry.path().c_str(), &status) == 0)
                return status.st_size;
        }
    }
    return -1;
}

class EngineRunTest : public testing::Test
{
protected:
    EngineRunTest()
    {
        fs::create_directory(outputFolder);
        EXPECT_TRUE(ossiline::testreader::writeZip(output, ossiline::testreader::minimalDrawing("Earlier")));
        earlier = fileBytes(output);
    }

    // Joins the inputs in a child process with the join's routines as the run calls them; the child
    // kills itself at killPoint. finalSize: the size of a whole output, for the write's points.
    // Returns the child's wait status.
    int joinInChild(KillPoint killPoint, long long finalSize = 0)
    {
        const pid_t child = fork();
        if (child == 0) {
            vsdx::Engine engine;
            testsupport::ScriptedPrompts prompts;
            RecordingPointer pointer;
            ScriptedLock lock;
            join::Visio1 visio1({engine, prompts, pointer, lock});
            const QStringList inputs = joinInputs();
            int file = 0;
            bool writing = false;
            engine.beginRun([&] {
                const long long written = writing ? openFileSize(outputFolder) : -1;
                const bool kill = (killPoint == KillPoint::FirstAppend && file == 2)
                                  || (killPoint == KillPoint::LastAppend && file == inputs.size())
                                  || (killPoint == KillPoint::WriteStarted && written > 0)
                                  || (killPoint == KillPoint::WriteHalfway && written >= finalSize / 2)
                                  || (killPoint == KillPoint::WriteComplete && written >= finalSize);
                if (kill)
                    raise(SIGKILL);
            });
            const QString target = QString::fromStdString(output);
            file = 1;
            visio1.CreateTarget(inputs.first(), target);
            for (const QString& input : inputs.mid(1)) {
                ++file;
                visio1.AppendTarget(input, target);
            }
            writing = true;
            engine.endRun();
            _exit(prompts.errorBoxes().empty() ? 0 : 3);
        }
        int status = 0;
        waitpid(child, &status, 0);
        return status;
    }

    ossiline::testreader::TemporaryFolder folder;
    const std::string outputFolder = folder.file("out");
    const std::string output = outputFolder + "/joined.vsdx";
    std::string earlier;
};

TEST_F(EngineRunTest, AJoinKilledAnywhereLeavesTheEarlierOutputAndNothingElse)
{
    const joincheck::SourceHashes sources(joinInputs());
    // A whole join first: the output it writes, and its size.
    const int status = joinInChild(KillPoint::Never);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_TRUE(joincheck::isJoinOf(output, joincheck::standardPaths(joinInputs())));
    EXPECT_EQ(folderEntries(outputFolder), std::vector<std::string>{"joined.vsdx"});
    const long long finalSize = static_cast<long long>(fs::file_size(output));

    const struct
    {
        const char* when;
        KillPoint point;
    } kills[] = {
        {"while the second file is appended", KillPoint::FirstAppend},
        {"while the last file is appended", KillPoint::LastAppend},
        {"as the write starts", KillPoint::WriteStarted},
        {"half-way through the write", KillPoint::WriteHalfway},
        {"after the last byte, before the flush and the rename", KillPoint::WriteComplete},
    };
    for (const auto& kill : kills) {
        SCOPED_TRACE(kill.when);
        std::ofstream(output, std::ios::binary | std::ios::trunc) << earlier;
        const int killed = joinInChild(kill.point, finalSize);
        EXPECT_TRUE(WIFSIGNALED(killed) && WTERMSIG(killed) == SIGKILL) << killed;
        EXPECT_TRUE(fileBytes(output) == earlier) << "the earlier output changed";
        EXPECT_EQ(folderEntries(outputFolder), std::vector<std::string>{"joined.vsdx"});
    }
    // And the next whole join writes the output over the earlier one.
    EXPECT_TRUE(WIFEXITED(joinInChild(KillPoint::Never)));
    EXPECT_TRUE(joincheck::isJoinOf(output, joincheck::standardPaths(joinInputs())));
    EXPECT_EQ(static_cast<long long>(fs::file_size(output)), finalSize);
    EXPECT_TRUE(sources.unchanged());
}

class ListOfInputs : public join::JoinList
{
public:
    int count() const override { return static_cast<int>(inputs.size()); }
    QString text(int position) const override { return inputs.at(position - 1); }
    QStringList inputs = joinInputs();
};

class SilentProgress : public join::JoinProgress
{
public:
    void showProgress(double, const QString&) override { }
    void resetProgress() override { }
    void processEvents() override { }
};

// The output cannot be written: the run shows one error naming the file and no "Done.", and the
// earlier output stays.
TEST_F(EngineRunTest, AFailedFinalWriteIsOneErrorAndLeavesTheEarlierOutput)
{
    constexpr int CouldNotArrange = 3;
    const struct
    {
        const char* fault;
        std::function<bool()> arrange; // in the child; false when the fault could not be made
        const char* report; // the last line of the report after the error; nullptr: no report
    } cases[] = {
        {"a file size limit below the output's size",
         [] {
             signal(SIGXFSZ, SIG_IGN);
             const rlimit limit{16 * 1024, 16 * 1024};
             return setrlimit(RLIMIT_FSIZE, &limit) == 0;
         },
         nullptr},
        // Found as the run creates its target, before any file is appended: every file is then
        // reported as not joined.
        {"a read-only folder",
         [&] {
             fs::permissions(outputFolder, fs::perms::owner_read | fs::perms::owner_exec);
             return true;
         },
         "No joined drawing was written."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fault);
        int channel[2];
        ASSERT_EQ(pipe(channel), 0);
        const pid_t child = fork();
        if (child == 0) {
            close(channel[0]);
            // The child is held to file permissions as any user is, the superuser too (CI runs as
            // root), for the rest of its life.
            std::optional<testsupport::FilePermissionsApply> permissions;
            try {
                permissions.emplace();
            } catch (const std::runtime_error&) {
                _exit(CouldNotArrange);
            }
            if (!c.arrange())
                _exit(CouldNotArrange);
            vsdx::Engine engine;
            testsupport::ScriptedPrompts prompts;
            RecordingPointer pointer;
            ScriptedLock lock;
            join::Visio1 visio1({engine, prompts, pointer, lock});
            ListOfInputs list;
            SilentProgress progress;
            core::Trap trap(prompts, QStringLiteral("in Varnetta2021/08/31.Form1.PushButton2_Click "));
            const join::JoinResult result =
                join::runJoin(visio1,
                              list,
                              {join::OutputChoice::Place::Folder, QString::fromStdString(outputFolder)},
                              progress,
                              trap);
            // What was shown, a box to a line (its title, first and last line), then whether the run
            // knew the write failed.
            std::string said;
            for (const auto& box : prompts.shown) {
                const QString first = box.text.section(QStringLiteral("\r\n"), 0, 0);
                const QString last = box.text.section(QStringLiteral("\r\n"), -1);
                said += (box.title + QLatin1Char('|') + first + QLatin1Char('|') + last).toStdString() + "\n";
            }
            said += result.outputWriteFailed && !result.joinedEverything ? "failed" : "succeeded";
            (void)!write(channel[1], said.data(), said.size());
            _exit(0);
        }
        close(channel[1]);
        std::string said;
        char buffer[4096];
        for (ssize_t got; (got = read(channel[0], buffer, sizeof buffer)) > 0;)
            said.append(buffer, static_cast<size_t>(got));
        close(channel[0]);
        int status = 0;
        waitpid(child, &status, 0);
        fs::permissions(outputFolder, fs::perms::owner_all);
        ASSERT_FALSE(WIFEXITED(status) && WEXITSTATUS(status) == CouldNotArrange) << "the fault could not be made";
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        // One error box, naming the file, and the report where one follows; the run knows it
        // failed and says no "Done.".
        std::istringstream lines(said);
        std::vector<std::string> shown;
        for (std::string line; std::getline(lines, line);)
            shown.push_back(line);
        ASSERT_FALSE(shown.empty());
        EXPECT_EQ(shown.back(), "failed");
        shown.pop_back();
        ASSERT_EQ(shown.size(), c.report ? 2u : 1u) << said;
        EXPECT_NE(shown[0].find("Application Error|Cannot write " + output + ":"), std::string::npos) << said;
        if (c.report) {
            EXPECT_TRUE(shown[1].ends_with(std::string("|") + c.report)) << said;
        }
        EXPECT_TRUE(fileBytes(output) == earlier) << "the earlier output changed";
        EXPECT_EQ(folderEntries(outputFolder), std::vector<std::string>{"joined.vsdx"});
    }
}

} // namespace
