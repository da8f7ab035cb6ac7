#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// A folder tree in a temporary folder, built by the test and removed after it.
class TempTree
{
public:
    TempTree();

    // The root folder, without a trailing separator.
    QString root() const;
    // root + "/" + relativePath.
    QString path(const QString& relativePath) const;

    void file(const QString& relativePath, const QByteArray& contents = "drawing");
    void folder(const QString& relativePath);
    // A symbolic link at relativePath pointing to target (taken as given).
    void link(const QString& relativePath, const QString& target);
    void fifo(const QString& relativePath);
    void readOnly(const QString& relativePath);

    // paths() with the root cut off, for short expectations.
    QStringList relative(const QStringList& paths) const;

private:
    QTemporaryDir m_dir;
};
