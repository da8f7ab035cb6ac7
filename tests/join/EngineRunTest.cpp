// A join with the built-in engine writes its output once, at the end of the run, and only whole: a
// join killed at any point, or one whose final write fails, leaves the earlier output as it was and
// nothing else beside it.
#include "JoinFixture.h"
#include "JoinedDrawing.h"
#include "TestDrawings.h"
#include "core/Trap.h"
#include "join/JoinRun.h"
#include "join/Visio1.h"
#include "vsdx/Engine.h"

#include "reader/Fixture.h"

#include <QDir>

#include <filesystem>
#include <fstream>

#include <signal.h>
#include <sys/resource.h>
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

// What a child reports when its join ends: the keep-alive calls before the final write and in all.
struct Calls
{
    int beforeWrite = -1;
    int total = -1;
};

class EngineRunTest : public testing::Test
{
protected:
    EngineRunTest()
    {
        fs::create_directory(outputFolder);
        EXPECT_TRUE(ossiline::testreader::writeZip(output, ossiline::testreader::minimalDrawing("Earlier")));
        earlier = fileBytes(output);
    }

    // Joins the inputs in a child process with the join's routines as the run calls them, killing it
    // at its killAt-th keep-alive call (0: never). Returns the child's wait status and what it said.
    std::pair<int, Calls> joinInChild(int killAt)
    {
        int channel[2];
        EXPECT_EQ(pipe(channel), 0);
        const pid_t child = fork();
        if (child == 0) {
            close(channel[0]);
            vsdx::Engine engine;
            testsupport::ScriptedPrompts prompts;
            RecordingPointer pointer;
            ScriptedLock lock;
            join::Visio1 visio1({engine, prompts, pointer, lock});
            int calls = 0;
            engine.beginRun([&] {
                if (++calls == killAt)
                    raise(SIGKILL);
            });
            const QStringList inputs = joinInputs();
            const QString target = QString::fromStdString(output);
            visio1.CreateTarget(inputs.first(), target);
            for (const QString& input : inputs.mid(1))
                visio1.AppendTarget(input, target);
            const int beforeWrite = calls;
            engine.endRun();
            const std::string report = std::to_string(beforeWrite) + " " + std::to_string(calls);
            (void)!write(channel[1], report.data(), report.size());
            _exit(prompts.errorBoxes().empty() ? 0 : 3);
        }
        close(channel[1]);
        std::string said;
        char buffer[64];
        for (ssize_t got; (got = read(channel[0], buffer, sizeof buffer)) > 0;)
            said.append(buffer, static_cast<size_t>(got));
        close(channel[0]);
        int status = 0;
        waitpid(child, &status, 0);
        Calls calls;
        std::istringstream(said) >> calls.beforeWrite >> calls.total;
        return {status, calls};
    }

    ossiline::testreader::TemporaryFolder folder;
    const std::string outputFolder = folder.file("out");
    const std::string output = outputFolder + "/joined.vsdx";
    std::string earlier;
};

TEST_F(EngineRunTest, AJoinKilledAnywhereLeavesTheEarlierOutputAndNothingElse)
{
    // A whole join first, to learn where its keep-alive calls fall.
    const auto [status, calls] = joinInChild(0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    ASSERT_GT(calls.total, calls.beforeWrite + 2) << "the write should take several steps";
    EXPECT_TRUE(joincheck::isJoinOf(output, joincheck::standardPaths(joinInputs())));
    EXPECT_EQ(folderEntries(outputFolder), std::vector<std::string>{"joined.vsdx"});
    const std::string joined = fileBytes(output);

    const struct
    {
        const char* when;
        int call;
    } kills[] = {
        {"at the first call", 1},
        {"while appending", std::max(1, calls.beforeWrite / 2)},
        {"at the last call before the write", std::max(1, calls.beforeWrite)},
        {"as the write starts", calls.beforeWrite + 1},
        {"half-way through the write", (calls.beforeWrite + calls.total + 1) / 2},
        {"after the last byte, before the rename", calls.total},
    };
    for (const auto& kill : kills) {
        SCOPED_TRACE(std::string(kill.when) + " (call " + std::to_string(kill.call) + ")");
        std::ofstream(output, std::ios::binary | std::ios::trunc) << earlier;
        const int killed = joinInChild(kill.call).first;
        EXPECT_TRUE(WIFSIGNALED(killed) && WTERMSIG(killed) == SIGKILL) << killed;
        EXPECT_TRUE(fileBytes(output) == earlier) << "the earlier output changed";
        EXPECT_EQ(folderEntries(outputFolder), std::vector<std::string>{"joined.vsdx"});
    }
    // And the next whole join writes the output over the earlier one.
    EXPECT_TRUE(WIFEXITED(joinInChild(0).first));
    EXPECT_TRUE(joincheck::isJoinOf(output, joincheck::standardPaths(joinInputs())));
    EXPECT_EQ(fileBytes(output).size(), joined.size());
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

// The final write fails: the run shows one error naming the file and no "Done.", and the earlier
// output stays.
TEST_F(EngineRunTest, AFailedFinalWriteIsOneErrorAndLeavesTheEarlierOutput)
{
    const struct
    {
        const char* fault;
        std::function<bool()> arrange; // false: the case cannot be made here
    } cases[] = {
        {"a file size limit below the output's size",
         [] {
             signal(SIGXFSZ, SIG_IGN);
             const rlimit limit{16 * 1024, 16 * 1024};
             return setrlimit(RLIMIT_FSIZE, &limit) == 0;
         }},
        {"a read-only folder",
         [&] {
             fs::permissions(outputFolder, fs::perms::owner_read | fs::perms::owner_exec);
             // Permissions do not bind the superuser.
             return geteuid() != 0;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fault);
        int channel[2];
        ASSERT_EQ(pipe(channel), 0);
        const pid_t child = fork();
        if (child == 0) {
            close(channel[0]);
            if (!c.arrange())
                _exit(77);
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
            // What was shown, a box to a line, then whether the run knew the write failed.
            std::string said;
            for (const auto& box : prompts.shown)
                said +=
                    box.title.toStdString() + "|" + box.text.section(QStringLiteral("\r\n"), 0, 0).toStdString() + "\n";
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
        if (WIFEXITED(status) && WEXITSTATUS(status) == 77)
            continue;
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        // One error box, naming the file; the run knows it failed and says no "Done.".
        std::istringstream lines(said);
        std::vector<std::string> shown;
        for (std::string line; std::getline(lines, line);)
            shown.push_back(line);
        ASSERT_FALSE(shown.empty());
        EXPECT_EQ(shown.back(), "failed");
        shown.pop_back();
        ASSERT_EQ(shown.size(), 1u) << said;
        EXPECT_NE(shown[0].find("Application Error|Cannot write " + output + ":"), std::string::npos) << said;
        EXPECT_TRUE(fileBytes(output) == earlier) << "the earlier output changed";
        EXPECT_EQ(folderEntries(outputFolder), std::vector<std::string>{"joined.vsdx"});
    }
}

} // namespace
