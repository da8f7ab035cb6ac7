/*
 * Turns QString paths into file-system questions answered by stat and lstat, and maps POSIX modes
 * onto the program's attribute bits. FileAttributes here and folder scans share attributesOf, so a
 * mode gives the same mask wherever it is read; the other helpers only split or tidy path text.
 */
#include "files/Paths.h"

#include <QFile>

#include <sys/stat.h>

namespace files {
namespace {

// One pass over non-overlapping pairs: a run of three separators gives two, four give two.
QString collapseDoubledSeparators(QStringView path, QChar separator)
{
    QString result;
    result.reserve(path.size());
    for (qsizetype i = 0; i < path.size(); ++i) {
        result.append(path[i]);
        // Four separators in a row give two: the pairs at 0-1 and 2-3 each keep one.
        if (path[i] == separator && i + 1 < path.size() && path[i + 1] == separator)
            ++i;
    }
    return result;
}

QStringView lastName(QStringView path)
{
    // Trailing slashes are stripped first, so "/a/b/" gives "b"; a lone "/" is kept and gives an
    // empty name.
    while (path.size() > 1 && path.endsWith(u'/'))
        path.chop(1);
    const qsizetype slash = path.lastIndexOf(u'/');
    return slash < 0 ? path : path.mid(slash + 1);
}

} // namespace

QString NormalizePath(const QString& path, QChar separator)
{
    if (path.isEmpty() || path.front() != separator)
        return collapseDoubledSeparators(path, separator);
    qsizetype firstOther = 0;
    // For "///a//b" with "/" the leading run ends at 3 and the result is "/a/b".
    while (firstOther < path.size() && path[firstOther] == separator)
        ++firstOther;
    const QString prefix = separator == u'\\' ? QStringLiteral("\\\\") : QString(separator);
    return prefix + collapseDoubledSeparators(QStringView(path).mid(firstOther), separator);
}

QByteArray nativePath(const QString& path)
{
    return QFile::encodeName(path);
}

bool PathExists(const QString& path)
{
    struct stat facts = {};
    return !path.isEmpty() && ::stat(nativePath(path).constData(), &facts) == 0;
}

bool IsFolder(const QString& path)
{
    struct stat facts = {};
    return !path.isEmpty() && ::stat(nativePath(path).constData(), &facts) == 0 && S_ISDIR(facts.st_mode);
}

int attributesOf(unsigned mode, bool isLink, QStringView name)
{
    int attributes = isLink ? ReparsePoint : 0;
    if (S_ISDIR(mode))
        attributes |= Directory;
    else if (S_ISREG(mode))
        attributes |= Archive;
    // Only the owner's write bit counts; a file writable by group alone is still read-only.
    if (!(mode & S_IWUSR))
        attributes |= ReadOnly;
    if (name.startsWith(u'.') && name != u"." && name != u"..")
        attributes |= Hidden;
    return attributes;
}

std::optional<int> FileAttributes(const QString& path)
{
    if (path.isEmpty())
        return std::nullopt;
    const QByteArray native = nativePath(path);
    struct stat link = {};
    // lstat first tells whether the path itself is a link; stat then reads what it points to.
    if (::lstat(native.constData(), &link) != 0)
        return std::nullopt;
    const bool isLink = S_ISLNK(link.st_mode);
    struct stat facts = link;
    // A broken link keeps the facts of the link itself.
    if (isLink && ::stat(native.constData(), &facts) != 0)
        facts = link;
    return attributesOf(facts.st_mode, isLink, lastName(path));
}

QString FileNameOfPath(const QString& path)
{
    const qsizetype last = path.lastIndexOf(Separator());
    return last < 0 ? path : path.mid(last + 1);
}

QString FolderOfPath(const QString& path)
{
    const qsizetype last = path.lastIndexOf(Separator());
    return last < 0 ? QString() : path.left(last + 1);
}

} // namespace files
