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

QString NormalizePath(const QString& path)
{
    const QChar separator = QDir::separator();
    const QString doubled = QString(2, separator);
    qsizetype start = 0;
    while (start < path.size() && path.at(start) == separator)
        ++start;
    QString rest = path.mid(start);
    rest.replace(doubled, QString(separator));
    return start > 0 ? separator + rest : rest;
}

} // namespace join
