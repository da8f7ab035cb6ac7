/*
 * One QLockFile is kept while this process holds the lock. isHeldElsewhere only tries the lock
 * with a temporary one and gives it straight back. JoinLockHolder ties acquire to construction and
 * release to destruction.
 */
#include "join/JoinLock.h"

#include "join/LockFiles.h"

#include <QDir>
#include <QLockFile>
#include <QStandardPaths>

#include <unistd.h>

namespace join {

UserJoinLock::UserJoinLock(QString path)
    : m_path(std::move(path))
{
}

UserJoinLock::~UserJoinLock() = default;

QString UserJoinLock::defaultPath()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QDir(runtime).exists())
        return QDir(runtime).filePath(QStringLiteral("ossiline-join.lock"));
    return QDir(QDir::tempPath()).filePath(QStringLiteral("ossiline-join-%1.lock").arg(getuid()));
}

bool UserJoinLock::isHeldElsewhere()
{
    // While this process holds the lock, no other process can.
    if (m_lock)
        return false;
    QLockFile probe(m_path);
    if (takeLockFile(probe)) {
        probe.unlock();
        return false;
    }
    // Only a lock owned by someone else counts; any other error, such as a folder that cannot be
    // written, gives false.
    return probe.error() == QLockFile::LockFailedError;
}

bool UserJoinLock::acquire()
{
    if (m_lock)
        return true;
    auto lock = std::make_unique<QLockFile>(m_path);
    if (!takeLockFile(*lock))
        return false;
    m_lock = std::move(lock);
    return true;
}

void UserJoinLock::release()
{
    m_lock.reset();
}

JoinLockHolder::JoinLockHolder(JoinLock& lock)
    : m_lock(lock)
    , m_held(lock.acquire())
{
}

JoinLockHolder::~JoinLockHolder()
{
    // A holder whose acquire failed has nothing to release.
    if (m_held)
        m_lock.release();
}

} // namespace join
