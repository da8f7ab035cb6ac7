#pragma once

#include <QChar>
#include <QDir>
#include <QString>

#include <optional>

namespace files {

// The separator the program joins paths with: "/" here, "\" on Windows.
inline QChar Separator()
{
    return QDir::separator();
}

// Collapses doubled separators in one left-to-right pass ("a//b" gives "a/b", three give two).
// With "\" a leading run of separators becomes exactly two (the network prefix is kept); with "/"
// it becomes one, as there is no network prefix. Never throws.
QString NormalizePath(const QString& path, QChar separator = Separator());

// True when the file system can tell the path's last-modified time; never throws.
bool PathExists(const QString& path);

// True for an existing folder (or a link to one), false for anything else or a path that cannot
// be read; never throws.
bool IsFolder(const QString& path);

// File attribute bits, as the program's rules use them.
enum FileAttribute : int {
    ReadOnly = 1,
    Hidden = 2,
    System = 4,
    Directory = 16,
    Archive = 32,
    ReparsePoint = 1024,
};

// Attribute values the folder and drop commands test for exactly.
inline constexpr int HiddenSystemFolder = Hidden | System | Directory; // 22
inline constexpr int HiddenSystemReparseFolder = Hidden | System | Directory | ReparsePoint; // 1046
inline constexpr int HiddenArchiveFile = Hidden | Archive; // 34

// The attribute mask computed from the POSIX facts: read-only = the owner may not write; hidden =
// the name begins with "."; system never; directory; archive = regular file; reparse point = the
// path itself is a symbolic link. Empty when the path does not exist. Never throws.
std::optional<int> FileAttributes(const QString& path);

// The attribute mask of a file named name whose (link-followed) mode is mode; isLink says whether
// the name itself is a symbolic link.
int attributesOf(unsigned mode, bool isLink, QStringView name);

// The path's bytes as the file system takes them.
QByteArray nativePath(const QString& path);

// The part of path after its last separator; the whole path when it has none.
QString FileNameOfPath(const QString& path);

// The part of path up to and including its last separator; "" when it has none.
QString FolderOfPath(const QString& path);

} // namespace files
