/*
 * Names and holds the lock that lets only one join write a given output file. The lock file's name
 * is derived from the resolved output path, so every spelling of one folder leads to the same
 * lock. The constructor takes the lock once, without waiting, and keeps it only when that
 * succeeded. Destroying the object releases the lock.
 */
#include "join/OutputLock.h"

#include "join/JoinLock.h"
#include "join/LockFiles.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLockFile>

#include <unistd.h>

namespace join {
namespace {

// The output's path with its folder resolved (the file itself may not exist yet).
QString resolvedOutputPath(const QString& outputPath)
{
    // canonicalFilePath() is empty when the folder does not exist, so the absolute folder is used
    // instead; through a folder link, "/a/link/joined.vsdx" and "/a/real/joined.vsdx" give one
    // path.
    const QFileInfo output(outputPath);
    const QString folder = QFileInfo(output.absolutePath()).canonicalFilePath();
    return QDir(folder.isEmpty() ? output.absolutePath() : folder).filePath(output.fileName());
}

} // namespace

QString OutputLock::lockPathFor(const QString& outputPath)
{
    // The first 32 hex digits of the SHA-256 keep the name short and free of path separators,
    // whatever the path's length.
    const QByteArray key =
        QCryptographicHash::hash(resolvedOutputPath(outputPath).toUtf8(), QCryptographicHash::Sha256).toHex().left(32);
    const QString userLock = UserJoinLock::defaultPath();
    // The user id keeps two users sharing this folder from blocking each other's joins.
    return QFileInfo(userLock).absoluteDir().filePath(QStringLiteral("ossiline-output-%1-%2.lock").arg(getuid()).arg(QString::fromLatin1(key)));
}

OutputLock::OutputLock(const QString& outputPath)
{
    auto lock = std::make_unique<QLockFile>(lockPathFor(outputPath));
    if (takeLockFile(*lock))
        m_lock = std::move(lock);
}

// Defined here, where QLockFile is complete; destroying m_lock unlocks a lock that was taken.
OutputLock::~OutputLock() = default;

QString outputBusyMessage(const QString& outputPath)
{
    return QStringLiteral("Another join is writing %1.\r\n\r\nNothing was joined. Wait until it has finished, or "
                          "choose another output folder.")
        .arg(outputPath);
}

} // namespace join
