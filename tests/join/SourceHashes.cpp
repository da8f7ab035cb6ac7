/*
 * Records a SHA-256 of every file under the given paths when constructed, then on unchanged()
 * hashes each recorded file again and fails at the first one that is gone or differs. Keys are
 * absolute paths, so a file named twice, directly or through its folder, is hashed once.
 */
#include "SourceHashes.h"

#include <QCryptographicHash>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

namespace joincheck {

QByteArray fileHash(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(&file);
    return hash.result();
}

SourceHashes::SourceHashes(const QStringList& paths)
{
    for (const QString& path : paths) {
        const QFileInfo info(path);
        if (info.isFile()) {
            m_hashes.insert(info.absoluteFilePath(), fileHash(path));
        } else if (info.isDir()) {
            // QDir::Files leaves the folders themselves out, and QDir::Hidden adds dot files so
            // they are checked too.
            QDirIterator walk(path, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
            while (walk.hasNext()) {
                const QString file = walk.next();
                m_hashes.insert(QFileInfo(file).absoluteFilePath(), fileHash(file));
            }
        }
    }
}

testing::AssertionResult SourceHashes::unchanged() const
{
    for (auto entry = m_hashes.cbegin(); entry != m_hashes.cend(); ++entry) {
        // Checked before hashing, because a vanished file would also hash to empty and be reported
        // as changed.
        if (!QFileInfo(entry.key()).isFile())
            return testing::AssertionFailure() << "the source " << entry.key().toStdString() << " is gone";
        if (fileHash(entry.key()) != entry.value())
            return testing::AssertionFailure() << "the source " << entry.key().toStdString() << " was changed";
    }
    return testing::AssertionSuccess();
}

} // namespace joincheck
