/*
 * Lists folder contents with POSIX directory calls and matches names against DOS-style wildcards.
 * ListFilesInFolder reads one folder and keeps the names of readable regular files that match the
 * pattern. AddableFilesInFolder builds full paths from those names, leaving out names that begin
 * with "~" and files whose attributes equal HiddenArchiveFile, and normalises what remains. The
 * DirHandle closes the directory on every return path.
 */
#include "filelist/FileListing.h"

#include "filelist/Paths.h"

#include <QFile>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>

namespace filelist {
namespace {

    struct DirCloser
    {
        void operator()(DIR* dir) const { ::closedir(dir); }
    };
    using DirHandle = std::unique_ptr<DIR, DirCloser>;

    // Matching ignores case through case folding, and "?" matches exactly one character.
    bool matchesFrom(QStringView name, QStringView pattern)
    {
        // Iterative match with one backtrack point per "*": linear in practice, never exponential.
        qsizetype n = 0, p = 0, starPattern = -1, starName = 0;
        // For example, "a.vsd" against "*.v*": the first "*" first takes nothing, then takes "a"
        // after the backtrack, and the last "*" takes "sd".
        while (n < name.size()) {
            if (p < pattern.size() && pattern[p] == u'*') {
                starPattern = p++;
                starName = n;
            } else if (p < pattern.size()
                       && (pattern[p] == u'?' || pattern[p].toCaseFolded() == name[n].toCaseFolded())) {
                ++p;
                ++n;
            } else if (starPattern >= 0) {
                // The pattern resumes after the star, and the star takes one more name character.
                p = starPattern + 1;
                n = ++starName;
            } else {
                return false;
            }
        }
        // Trailing stars may match nothing, so "abc" matches "abc*".
        while (p < pattern.size() && pattern[p] == u'*')
            ++p;
        return p == pattern.size();
    }

    bool isNonRegularEntry(unsigned char type)
    {
        // DT_UNKNOWN and DT_LNK pass through; the stat call in IsExistingFile then follows the
        // link and decides.
        return type == DT_DIR || type == DT_FIFO || type == DT_CHR || type == DT_BLK || type == DT_SOCK;
    }

} // namespace

bool MatchesWildcard(const QString& name, const QString& pattern)
{
    if (matchesFrom(name, pattern))
        return true;
    // A final ".*" may also match a name with no extension: "*.*" matches "notes" through "*".
    return pattern.endsWith(QStringLiteral(".*")) && matchesFrom(name, QStringView(pattern).chopped(2));
}

bool IsExistingFile(const QString& path)
{
    if (path.isEmpty())
        return false;
    const QByteArray native = nativePath(path);
    struct stat facts {};
    // stat follows symbolic links, so a link to a readable regular file counts. The access check
    // uses the effective user and group IDs.
    return ::stat(native.constData(), &facts) == 0 && S_ISREG(facts.st_mode)
        && ::faccessat(AT_FDCWD, native.constData(), R_OK, AT_EACCESS) == 0;
}

bool HasUnsafeChars(const QString& name)
{
    for (const QChar character : name) {
        const char16_t code = character.unicode();
        // The check covers C0 controls, DEL and C1 controls, "?", and the replacement character.
        if (code < 32 || (code >= 127 && code <= 159) || code == u'?' || code == QChar::ReplacementCharacter)
            return true;
    }
    // A name that does not survive encoding to the local file name encoding and back is also
    // unsafe.
    return !name.isEmpty() && QFile::decodeName(QFile::encodeName(name)) != name;
}

QStringList ListFilesInFolder(const QString& folder, const QString& pattern)
{
    QString prefix = folder;
    if (!prefix.endsWith(Separator()))
        prefix += Separator();
    QStringList names;
    const DirHandle dir(::opendir(nativePath(prefix).constData()));
    // A folder that cannot be opened yields an empty list, not an error.
    if (!dir)
        return names;
    // Names come in the directory's own order, not sorted.
    while (const dirent* entry = ::readdir(dir.get())) {
        if (isNonRegularEntry(entry->d_type))
            continue;
        const QString name = QFile::decodeName(entry->d_name);
        if (name == u"." || name == u".." || !MatchesWildcard(name, pattern))
            continue;
        if (IsExistingFile(prefix + name))
            names.append(name);
    }
    return names;
}

QStringList AddableFilesInFolder(const QString& folderEntry, const QString& pattern)
{
    // The entry's last character is dropped; entries built as folder + separator lose that
    // separator here.
    const QString folder = folderEntry.chopped(folderEntry.isEmpty() ? 0 : 1);
    QStringList paths;
    for (const QString& name : ListFilesInFolder(folder, pattern)) {
        if (name.startsWith(u'~'))
            continue;
        const QString path = folder + Separator() + name;
        // Each file is checked again here, after being listed, before its attributes are read.
        if (IsExistingFile(path) && FileAttributes(path) != HiddenArchiveFile)
            paths.append(NormalizePath(path));
    }
    return paths;
}

} // namespace filelist
