#pragma once

#include <QString>
#include <QStringList>

namespace files {

// The names (no folder) of the files directly in folder that match the wildcard pattern and pass
// IsExistingFile, hidden files included, in listing order (see ListedBefore). The folder
// may end with a separator or not. A folder that cannot be read gives no names. Never throws.
QStringList ListFilesInFolder(const QString& folder, const QString& pattern);

// True when the path names an existing regular file (or a link to one) that may be read. Only
// asks the file system about the path, never opens it, so a fifo or a device cannot block it.
bool IsExistingFile(const QString& path);

// True when a folder name must not be walked into: a control character (below 32 or 127 to 159),
// a "?", or bytes that do not decode to text (they could not be named again). Empty gives false.
bool HasUnsafeChars(const QString& name);

// The order in which folder listings give names: by name with letter case aside, as the platform's
// file search lists an NTFS folder (the file system's own order here is arbitrary), then by case.
bool ListedBefore(const QString& a, const QString& b);
void SortAsListed(QStringList& names);

// Wildcard match as the platform's file search does it: "*" any run, "?" one character, letter
// case ignored, a trailing ".*" also matches a name without extension ("*.*" matches all), and a
// plain three-letter extension also matches longer extensions that begin with it ("*.vsd" finds
// "a.vsdx"), as the search does through short names.
bool MatchesWildcard(const QString& name, const QString& pattern);

// The files of one walked folder that the folder command and a drop add: the names
// ListFilesInFolder gives that do not begin with "~" and whose attributes are not exactly
// hidden + archive, each as folder, separator and name passed through NormalizePath, in one
// listing of the folder. The folder is a folder-list entry, ending with its separator. Never throws.
QStringList AddableFilesInFolder(const QString& folderEntry, const QString& pattern);

} // namespace files
