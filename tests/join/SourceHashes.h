#pragma once

// Proof that a join leaves its sources as they were: every end-to-end test hashes the files it
// joins before the run and compares them after.
#include <QByteArray>
#include <QMap>
#include <QStringList>

#include <gtest/gtest.h>

namespace joincheck {

class SourceHashes
{
public:
    // Hashes every existing file among paths and in the folders among them, at any depth. Paths
    // that are no file (options, missing files) are left out: a run may create the output there.
    explicit SourceHashes(const QStringList& paths);

    // Whether every file hashed is still there with the same content.
    testing::AssertionResult unchanged() const;

    int count() const { return static_cast<int>(m_hashes.size()); }

private:
    QMap<QString, QByteArray> m_hashes;
};

// The SHA-256 of a file's content, empty when it cannot be read.
QByteArray fileHash(const QString& path);

} // namespace joincheck
