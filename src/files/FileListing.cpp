#include "files/FileListing.h"

#include "files/Paths.h"

#include <QFile>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace files {
namespace {

struct DirCloser
{
    void operator()(DIR* dir) const { ::closedir(dir); }
};
using DirHandle = std::unique_ptr<DIR, DirCloser>;

bool matchesFrom(QStringView name, QStringView pattern)
{
    // Iterative match with one backtrack point per "*": linear in practice, never exponential.
    qsizetype n = 0, p = 0, starPattern = -1, starName = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == u'*') {
            starPattern = p++;
            starName = n;
        } else if (p < pattern.size() && (pattern[p] == u'?' || pattern[p].toCaseFolded() == name[n].toCaseFolded())) {
            ++p;
            ++n;
        } else if (starPattern >= 0) {
            p = starPattern + 1;
            n = ++starName;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == u'*')
        ++p;
    return p == pattern.size();
}

// A readable regular file, or a link to one; name is relative to the folder handle.
bool isReadableRegularFileAt(int folderHandle, const char* name, struct stat& facts)
{
    return ::fstatat(folderHandle, name, &facts, 0) == 0 && S_ISREG(facts.st_mode)
           && ::faccessat(folderHandle, name, R_OK, AT_EACCESS) == 0;
}

bool isNonRegularEntry(unsigned char type)
{
    return type == DT_DIR || type == DT_FIFO || type == DT_CHR || type == DT_BLK || type == DT_SOCK;
}

} // namespace

bool ListedBefore(const QString& a, const QString& b)
{
    const int ignoringCase = a.compare(b, Qt::CaseInsensitive);
    return ignoringCase != 0 ? ignoringCase < 0 : a < b;
}

void SortAsListed(QStringList& names)
{
    std::sort(names.begin(), names.end(), ListedBefore);
}

bool MatchesWildcard(const QString& name, const QString& pattern)
{
    if (matchesFrom(name, pattern))
        return true;
    if (pattern.endsWith(QStringLiteral(".*")) && matchesFrom(name, QStringView(pattern).chopped(2)))
        return true;
    // The platform's search also compares a pattern with a plain three-letter extension against each
    // file's short name, whose extension is the first three letters of the long one: "*.vsd" finds
    // "plan.vsdx" too, which is how users find their Open XML drawings with the default "vsd".
    const qsizetype patternDot = pattern.lastIndexOf(QLatin1Char('.'));
    const qsizetype nameDot = name.lastIndexOf(QLatin1Char('.'));
    const QStringView patternExtension = QStringView(pattern).mid(patternDot + 1);
    const bool plainThreeLetters = patternDot >= 0 && patternExtension.size() == 3
        && !patternExtension.contains(QLatin1Char('*')) && !patternExtension.contains(QLatin1Char('?'));
    if (!plainThreeLetters || nameDot < 0 || name.size() - nameDot - 1 <= 3)
        return false;
    return matchesFrom(QStringView(name).left(nameDot + 4), pattern);
}

bool IsExistingFile(const QString& path)
{
    if (path.isEmpty())
        return false;
    struct stat facts = {};
    return isReadableRegularFileAt(AT_FDCWD, nativePath(path).constData(), facts);
}

bool HasUnsafeChars(const QString& name)
{
    for (const QChar character : name) {
        const char16_t code = character.unicode();
        if (code < 32 || (code >= 127 && code <= 159) || code == u'?' || code == QChar::ReplacementCharacter)
            return true;
    }
    return !name.isEmpty() && QFile::decodeName(QFile::encodeName(name)) != name;
}

namespace {

// One listing of a folder: calls found(name, attributes) for every entry that matches pattern
// and is a readable regular file (or a link to one), in enumeration order. Every question goes
// to the file system relative to the open folder, so a deep path is not resolved once per file.
void scanFolder(const QString& folder, const QString& pattern, const std::function<void(const QString&, int)>& found)
{
    QString prefix = folder;
    if (!prefix.endsWith(Separator()))
        prefix += Separator();
    const DirHandle dir(::opendir(nativePath(prefix).constData()));
    if (!dir)
        return;
    const int folderHandle = ::dirfd(dir.get());
    std::vector<std::pair<QString, int>> files;
    while (const dirent* entry = ::readdir(dir.get())) {
        if (isNonRegularEntry(entry->d_type))
            continue;
        const QString name = QFile::decodeName(entry->d_name);
        if (name == u"." || name == u".." || !MatchesWildcard(name, pattern))
            continue;
        // A name whose bytes are not text could not be named again by its path.
        if (QFile::encodeName(name) != entry->d_name)
            continue;
        struct stat facts = {};
        if (!isReadableRegularFileAt(folderHandle, entry->d_name, facts))
            continue;
        bool isLink = entry->d_type == DT_LNK;
        if (entry->d_type == DT_UNKNOWN) {
            struct stat link = {};
            isLink = ::fstatat(folderHandle, entry->d_name, &link, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(link.st_mode);
        }
        files.emplace_back(name, attributesOf(facts.st_mode, isLink, name));
    }
    std::sort(files.begin(), files.end(), [](const auto& a, const auto& b) { return ListedBefore(a.first, b.first); });
    for (const auto& [name, attributes] : files)
        found(name, attributes);
}

} // namespace

QStringList ListFilesInFolder(const QString& folder, const QString& pattern)
{
    QStringList names;
    scanFolder(folder, pattern, [&](const QString& name, int) { names.append(name); });
    return names;
}

QStringList AddableFilesInFolder(const QString& folderEntry, const QString& pattern)
{
    const QString folder = folderEntry.chopped(folderEntry.isEmpty() ? 0 : 1);
    QStringList paths;
    scanFolder(folder, pattern, [&](const QString& name, int attributes) {
        if (!name.startsWith(u'~') && attributes != HiddenArchiveFile)
            paths.append(NormalizePath(folder + Separator() + name));
    });
    return paths;
}

} // namespace files
