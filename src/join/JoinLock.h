#pragma once

#include <QString>

#include <memory>

class QLockFile;

namespace join {

// Tells joins of the same user apart, so that a run can warn before two of them write the same
// output. A join holds the lock for its whole run; a process that ends, even by a crash, leaves
// no lock behind that others would see.
class JoinLock
{
public:
    virtual ~JoinLock() = default;

    // True while a join in another process holds the lock. Never throws.
    virtual bool isHeldElsewhere() = 0;
    // Takes the lock for this process; false when another process holds it. Never throws.
    virtual bool acquire() = 0;
    // Gives the lock back if this process holds it. Never throws.
    virtual void release() = 0;
};

// The lock as a file: QLockFile writes the owner's process id into it, so a lock whose owner is
// gone counts as stale and is taken over.
class UserJoinLock : public JoinLock
{
public:
    // path: the lock file; defaultPath() unless a test gives its own.
    explicit UserJoinLock(QString path = defaultPath());
    ~UserJoinLock() override;

    bool isHeldElsewhere() override;
    bool acquire() override;
    void release() override;

    // "ossiline-join.lock" in the user's runtime folder ($XDG_RUNTIME_DIR), or in the temporary
    // folder under a name with the user's id where there is none.
    static QString defaultPath();

private:
    QString m_path;
    std::unique_ptr<QLockFile> m_lock;
};

// Holds the lock from construction to destruction, when it could be taken.
class JoinLockHolder
{
public:
    explicit JoinLockHolder(JoinLock& lock);
    ~JoinLockHolder();
    JoinLockHolder(const JoinLockHolder&) = delete;
    JoinLockHolder& operator=(const JoinLockHolder&) = delete;

private:
    JoinLock& m_lock;
    bool m_held;
};

} // namespace join
