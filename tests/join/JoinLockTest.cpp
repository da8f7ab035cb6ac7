#include "join/JoinLock.h"

#include <QDir>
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
