/*
 * Splits a path at its last QDir::separator(), so "a/b/c.vsd" gives "c.vsd" and "a/b/" where that
 * separator is '/'.
 */
#include "join/JoinPaths.h"

#include <QDir>

namespace join {

QString FileNameOfPath(const QString& path)
{
    const qsizetype last = path.lastIndexOf(QDir::separator());
    return last < 0 ? path : path.mid(last + 1);
}

QString FolderOfPath(const QString& path)
{
    const qsizetype last = path.lastIndexOf(QDir::separator());
    return last < 0 ? QString() : path.left(last + 1);
}

} // namespace join
