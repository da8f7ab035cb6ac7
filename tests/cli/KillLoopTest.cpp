// ossiline-join killed with SIGKILL at random moments, run after run on one output: the output is
// always the drawing of an earlier run or the whole drawing of the killed one, its folder holds
// nothing else a later run would not clear, the sources stay as they were, and no lock of a killed
// run keeps the next one from joining.
#include "JoinedDrawing.h"
#include "SourceHashes.h"
#include "TestDrawings.h"
#include "join/JoinRun.h"
#include "visio/Application.h"
#include "visio/Document.h"
#include "visio/Error.h"
#include "visio/Page.h"
#include "vsdx/model/Engine.h"

#include <QDir>
#include <QFile>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <iostream>
#include <random>
#include <set>
#include <thread>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

// The four samples and two drawings of the corpus, one with pictures, each listed eight times: a run
// of a few hundred milliseconds whose output is written in several steps.
QStringList drawings()
{
    return joincheck::samples() << joincheck::corpus("pyvsdx__media.vsdx")
                                << joincheck::corpus("libvisio__testfile1.vsdx");
}
constexpr int Repeats = 8;
constexpr int Kills = 25;

// The run's list in an order of its own, so that the drawing of every run differs from the others'.
QStringList shuffledList(std::mt19937& random)
{
    QStringList list;
    for (int repeat = 0; repeat < Repeats; ++repeat)
        list << drawings();
    std::shuffle(list.begin(), list.end(), random);
    return list;
}

// OSSILINE_KILL_SEED replays the lists and delays of a run of this test; otherwise each run draws
// its own.
unsigned killSeed()
{
    bool isNumber = false;
    const unsigned given = qEnvironmentVariable("OSSILINE_KILL_SEED").toUInt(&isNumber);
    return isNumber ? given : std::random_device()();
}

// ossiline-join as a child process: locks in runtimeFolder, messages in log, no standard input.
class JoinProcess
{
public:
    JoinProcess(const QStringList& arguments, const QString& runtimeFolder, const QString& log)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeFolder);
        std::vector<std::string> variables;
        for (const QString& variable : environment.toStringList())
            variables.push_back(variable.toStdString());
        std::vector<std::string> words{OSSILINE_JOIN_PROGRAM};
        for (const QString& argument : arguments)
            words.push_back(argument.toStdString());

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(
            &actions, 1, QFile::encodeName(log).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        const std::vector<char*> argv = pointers(words);
        const std::vector<char*> envp = pointers(variables);
        const int error = posix_spawn(&m_child, words[0].c_str(), &actions, nullptr, argv.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        if (error != 0)
            m_child = -1;
    }
    ~JoinProcess()
    {
        if (m_child > 0) {
            kill();
            waitForEnd();
        }
    }
    JoinProcess(const JoinProcess&) = delete;
    JoinProcess& operator=(const JoinProcess&) = delete;

    pid_t id() const { return m_child; }
    // Until waitForEnd() the child is not reaped, so its process id cannot go to another process.
    void kill() const
    {
        if (m_child > 0)
            ::kill(m_child, SIGKILL);
    }
    // The child's wait status once it has ended; -1, which is no status of an ended process, for a
    // child that did not start.
    int waitForEnd()
    {
        if (m_child <= 0)
            return -1;
        int status = 0;
        while (::waitpid(m_child, &status, 0) < 0 && errno == EINTR) { }
        m_child = -1;
        return status;
    }

private:
    static std::vector<char*> pointers(std::vector<std::string>& strings)
    {
        std::vector<char*> result;
        for (std::string& text : strings)
            result.push_back(text.data());
        result.push_back(nullptr);
        return result;
    }

    pid_t m_child = -1;
};

QString contentOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Whether a child's wait status is that of a run that joined everything; otherwise what it said.
testing::AssertionResult joinedEverything(int status, const QString& log)
{
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0)
        return testing::AssertionSuccess();
    if (status == -1)
        return testing::AssertionFailure() << OSSILINE_JOIN_PROGRAM << " did not start";
    return testing::AssertionFailure() << "wait status " << status << ", the run said:\n"
                                       << contentOf(log).toStdString();
}

// Every name in folder, hidden ones included.
QStringList entriesOf(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// The pages the built-in engine finds in the drawing at path, or the reason it cannot open it.
testing::AssertionResult engineReadsPages(const QString& path, int pages)
{
    vsdx::Engine engine;
    try {
        const auto application = engine.createNew();
        visio::Document& document = application->documents().open(path.toStdString());
        const int count = document.pages().count();
        document.close();
        if (count != pages)
            return testing::AssertionFailure() << "the engine finds " << count << " pages, not " << pages;
    } catch (const visio::Error& error) {
        return testing::AssertionFailure() << "the engine cannot open it: " << error.what();
    }
    return testing::AssertionSuccess();
}

// A drawing of the whole list: its pages as the join makes them, read by vsd2xhtml and the engine.
testing::AssertionResult isWholeJoin(const QString& output, const QStringList& list)
{
    const auto sources = joincheck::standardPaths(list);
    if (auto pages = joincheck::hasPagesOf(output.toStdString(), sources); !pages)
        return pages;
    return engineReadsPages(output, static_cast<int>(joincheck::expectedJoin(sources).size()));
}

class KillLoop : public testing::Test
{
protected:
    KillLoop()
    {
        QDir(folder.path()).mkpath(QStringLiteral("out"));
        QDir(folder.path()).mkpath(QStringLiteral("run"));
    }

    JoinProcess start(const QStringList& list) const
    {
        return JoinProcess(QStringList{QStringLiteral("-o"), outputFolder} + list, runtimeFolder, log);
    }

    // The names a killed run may leave in the output folder: the output's temporary file, named
    // between its flush and its rename, which the next run removes. Their owners must be among
    // killed; seen collects their names.
    testing::AssertionResult onlyOutputAndLeftoversOf(const std::set<pid_t>& killed, std::set<QString>& seen) const
    {
        static const QRegularExpression leftover(QStringLiteral(R"(^\.joined\.vsdx\.ossiline-(\d+)-\d+\.tmp$)"));
        for (const QString& name : entriesOf(outputFolder)) {
            if (name == QLatin1String(join::JoinedFileName))
                continue;
            const QRegularExpressionMatch match = leftover.match(name);
            if (!match.hasMatch() || !killed.count(match.captured(1).toInt()))
                return testing::AssertionFailure() << "the output folder holds " << name.toStdString();
            seen.insert(name);
        }
        return testing::AssertionSuccess();
    }

    // What a run that was left alone leaves of the locks in the runtime folder: nothing of its own
    // and no lock of the killed runs, which it took over. A killed run's ".rmlock", the lock Qt
    // takes while it removes a dead process's lock, may stay: it is only taken while a lock is
    // removed, and then found stale by its owner's process id.
    testing::AssertionResult noLocksButRemovalLocksOf(const std::set<pid_t>& killed) const
    {
        for (const QString& name : entriesOf(runtimeFolder)) {
            QFile lock(QDir(runtimeFolder).filePath(name));
            const bool opened = lock.open(QIODevice::ReadOnly);
            if (!name.endsWith(QLatin1String(".rmlock")) || !opened
                || !killed.count(static_cast<pid_t>(lock.readLine().trimmed().toInt())))
                return testing::AssertionFailure() << "the runtime folder holds " << name.toStdString();
        }
        return testing::AssertionSuccess();
    }

    QTemporaryDir folder;
    const QString outputFolder = QDir(folder.path()).filePath(QStringLiteral("out"));
    const QString runtimeFolder = QDir(folder.path()).filePath(QStringLiteral("run"));
    const QString log = QDir(folder.path()).filePath(QStringLiteral("join.log"));
    const QString output = QDir(outputFolder).filePath(QString::fromLatin1(join::JoinedFileName));
};

TEST_F(KillLoop, AJoinKilledAtRandomLeavesTheEarlierDrawingOrItsOwnWholeOne)
{
    const unsigned seed = killSeed();
    SCOPED_TRACE("seed " + std::to_string(seed) + " (OSSILINE_KILL_SEED=" + std::to_string(seed) + " replays it)");
    std::mt19937 random(seed);
    const joincheck::SourceHashes sources(drawings());
    ASSERT_EQ(sources.count(), drawings().size());

    // Two whole runs first: the earlier drawing, and how long a run takes here, the shorter of the
    // two, as the first pays for cold caches.
    QStringList list;
    auto duration = std::chrono::microseconds::max();
    for (int run = 0; run < 2; ++run) {
        list = shuffledList(random);
        const Clock::time_point started = Clock::now();
        ASSERT_TRUE(joinedEverything(start(list).waitForEnd(), log));
        duration = std::min(duration, std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - started));
    }
    ASSERT_TRUE(isWholeJoin(output, list));
    QByteArray previous = joincheck::fileHash(output);

    // From well before the program has started to after it has ended.
    std::uniform_int_distribution<long long> delays(0, duration.count() * 6 / 5);
    std::set<pid_t> killedSinceWholeRun;
    std::set<pid_t> everKilled;
    int kept = 0;
    int replaced = 0;
    int finished = 0;
    std::set<QString> leftovers;
    for (int round = 1; round <= Kills; ++round) {
        list = shuffledList(random);
        const std::chrono::microseconds delay(delays(random));
        SCOPED_TRACE("kill " + std::to_string(round) + " after " + std::to_string(delay.count() / 1000) + " ms of "
                     + std::to_string(duration.count() / 1000));
        JoinProcess run = start(list);
        std::this_thread::sleep_for(delay);
        run.kill();
        const pid_t child = run.id();
        const int status = run.waitForEnd();
        const bool wasKilled = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
        if (!wasKilled) {
            ASSERT_TRUE(joinedEverything(status, log));
        }

        const QByteArray now = joincheck::fileHash(output);
        if (wasKilled && now == previous) {
            ++kept;
        } else {
            ASSERT_NE(now, previous) << "a run that ended kept the earlier drawing";
            ASSERT_TRUE(isWholeJoin(output, list));
            previous = now;
            ++(wasKilled ? replaced : finished);
        }
        if (wasKilled) {
            killedSinceWholeRun.insert(child);
            everKilled.insert(child);
        } else {
            killedSinceWholeRun.clear();
            EXPECT_TRUE(noLocksButRemovalLocksOf(everKilled));
        }
        EXPECT_TRUE(onlyOutputAndLeftoversOf(killedSinceWholeRun, leftovers));
    }

    // The next run left alone joins, over whatever locks and files the killed ones left.
    list = shuffledList(random);
    ASSERT_TRUE(joinedEverything(start(list).waitForEnd(), log));
    EXPECT_TRUE(contentOf(log).contains(QStringLiteral("Done.")));
    EXPECT_TRUE(joincheck::isJoinOf(output.toStdString(), joincheck::standardPaths(list)));
    EXPECT_EQ(entriesOf(outputFolder), QStringList{QString::fromLatin1(join::JoinedFileName)});
    EXPECT_TRUE(noLocksButRemovalLocksOf(everKilled));
    EXPECT_TRUE(sources.unchanged());
    std::cout << "[ figures  ] of " << Kills << " runs killed within " << duration.count() * 6 / 5000 << " ms: " << kept
              << " kept the earlier drawing, " << replaced << " had written their own, " << finished << " ended first; "
              << leftovers.size() << " temporary files seen" << std::endl;
}

} // namespace
