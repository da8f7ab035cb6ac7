#include "join/LockFiles.h"

#include <QLockFile>
#include <QThread>

namespace join {
namespace {

// QLockFile's owner writes its id straight after creating the file; a file still without one this
// many milliseconds later lost its owner in between.
constexpr unsigned long OwnerWriteTime = 20;

bool namesOwner(const QLockFile& lock)
{
    return lock.getLockInfo(nullptr, nullptr, nullptr);
}

} // namespace

bool takeLockFile(QLockFile& lock)
{
    lock.setStaleLockTime(0);
    if (lock.tryLock(0))
        return true;
    if (lock.error() != QLockFile::LockFailedError || namesOwner(lock))
        return false;
    QThread::msleep(OwnerWriteTime);
    // Removes the file only when no process holds it open with a lock, as a living owner does from
    // just after creating it. The file may be gone by now, or be another owner's.
    if (!namesOwner(lock))
        lock.removeStaleLockFile();
    return lock.tryLock(0);
}

} // namespace join
