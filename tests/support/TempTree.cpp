/*
 * Builds test fixture trees under a QTemporaryDir that is deleted with the object. Each helper
 * joins its argument onto the root, creates the entry, and fails the test through GoogleTest when
 * the system call fails.
 */
#include "support/TempTree.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

TempTree::TempTree()
{
    EXPECT_TRUE(m_dir.isValid());
}

QString TempTree::root() const
{
    return m_dir.path();
}

QString TempTree::path(const QString& relativePath) const
{
    return root() + QLatin1Char('/') + relativePath;
}

void TempTree::file(const QString& relativePath, const QByteArray& contents)
{
    const QString full = path(relativePath);
    QDir().mkpath(QFileInfo(full).path());
    QFile file(full);
    // A failed ASSERT returns from this helper only, so the calling test keeps running unless it
    // checks for a fatal failure.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << full.toStdString();
    file.write(contents);
}

void TempTree::folder(const QString& relativePath)
{
    ASSERT_TRUE(QDir().mkpath(path(relativePath)));
}

void TempTree::link(const QString& relativePath, const QString& target)
{
    const QString full = path(relativePath);
    QDir().mkpath(QFileInfo(full).path());
    ASSERT_EQ(::symlink(QFile::encodeName(target).constData(), QFile::encodeName(full).constData()), 0);
}

void TempTree::fifo(const QString& relativePath)
{
    // Unlike file and link, no parent folders are created here, and the mode is further reduced by
    // the process umask.
    ASSERT_EQ(::mkfifo(QFile::encodeName(path(relativePath)).constData(), 0644), 0);
}

void TempTree::readOnly(const QString& relativePath)
{
    ASSERT_EQ(::chmod(QFile::encodeName(path(relativePath)).constData(), 0444), 0);
}

QStringList TempTree::relative(const QStringList& paths) const
{
    QStringList result;
    const QString prefix = root() + QLatin1Char('/');
    // Paths outside the root stay whole: with root /tmp/x, /tmp/x/a/b becomes a/b and /other stays
    // /other.
    for (const QString& p : paths)
        result << (p.startsWith(prefix) ? p.mid(prefix.size()) : p);
    return result;
}
