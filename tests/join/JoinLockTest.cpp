#include "join/JoinLock.h"

#include "join/OutputLock.h"

#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

namespace {

class UserJoinLockTest : public testing::Test
{
protected:
    QTemporaryDir folder;
    QString path = QDir(folder.path()).filePath(QStringLiteral("join.lock"));
};

TEST_F(UserJoinLockTest, AnotherHolderIsSeenUntilItReleases)
{
    join::UserJoinLock running(path);
    join::UserJoinLock other(path);
    EXPECT_FALSE(other.isHeldElsewhere());
    ASSERT_TRUE(running.acquire());
    EXPECT_FALSE(running.isHeldElsewhere());
    EXPECT_TRUE(other.isHeldElsewhere());
    EXPECT_FALSE(other.acquire());
    running.release();
    EXPECT_FALSE(other.isHeldElsewhere());
    EXPECT_TRUE(other.acquire());
}

TEST_F(UserJoinLockTest, AProcessThatDiedHoldingTheLockLeavesItFree)
{
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        join::UserJoinLock crashing(path);
        // Ends without releasing, as a crash would.
        _exit(crashing.acquire() ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_EQ(WEXITSTATUS(status), 0);
    ASSERT_TRUE(QFile::exists(path));

    join::UserJoinLock next(path);
    EXPECT_FALSE(next.isHeldElsewhere());
    EXPECT_TRUE(next.acquire());
}

// QLockFile creates the file, then writes its owner's id into it. A process killed in between
// leaves a file that names no owner: while the owner lives it holds the lock, once it is gone the
// next join takes the lock over instead of being refused for good.
TEST_F(UserJoinLockTest, ALockFileThatNamesNoOwnerIsFreeOnceItsOwnerIsGone)
{
    int toParent[2];
    int toChild[2];
    ASSERT_EQ(pipe(toParent), 0);
    ASSERT_EQ(pipe(toChild), 0);
    const QString output = QDir(folder.path()).filePath(QStringLiteral("joined.vsdx"));
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Holds both locks, their files emptied as between the creation and the write, until told
        // to end; then ends without releasing them.
        close(toChild[1]);
        QLockFile user(path);
        QLockFile writing(join::OutputLock::lockPathFor(output));
        const bool held = user.tryLock(0) && writing.tryLock(0) && QFile::resize(path, 0)
                          && QFile::resize(join::OutputLock::lockPathFor(output), 0);
        const char said = held ? 'y' : 'n';
        char told = 0;
        const bool talked = write(toParent[1], &said, 1) == 1 && read(toChild[0], &told, 1) >= 0;
        _exit(talked ? 0 : 1);
    }
    char said = 0;
    ASSERT_EQ(read(toParent[0], &said, 1), 1);
    ASSERT_EQ(said, 'y');
    {
        join::UserJoinLock next(path);
        EXPECT_TRUE(next.isHeldElsewhere());
        EXPECT_FALSE(next.acquire());
        EXPECT_FALSE(join::OutputLock(output).isHeld());
    }
    close(toChild[1]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_EQ(WEXITSTATUS(status), 0);
    ASSERT_EQ(QFile(path).size(), 0);
    ASSERT_EQ(QFile(join::OutputLock::lockPathFor(output)).size(), 0);

    join::UserJoinLock next(path);
    EXPECT_FALSE(next.isHeldElsewhere());
    EXPECT_TRUE(next.acquire());
    EXPECT_TRUE(join::OutputLock(output).isHeld());
    close(toParent[0]);
    close(toParent[1]);
    close(toChild[0]);
}

TEST_F(UserJoinLockTest, TheHolderReleasesAtTheEndOfItsScope)
{
    join::UserJoinLock lock(path);
    join::UserJoinLock other(path);
    {
        const join::JoinLockHolder holder(lock);
        EXPECT_TRUE(other.isHeldElsewhere());
    }
    EXPECT_FALSE(other.isHeldElsewhere());
}

} // namespace
