#pragma once

#include <QDir>
#include <QString>

// The assets folder of the source tree: OSSILINE_SOURCE_DIR as ctest sets it, else the tree this
// test was built from.
inline QString assetsFolder()
{
    const QString sourceTree = qEnvironmentVariable("OSSILINE_SOURCE_DIR", QStringLiteral(OSSILINE_SOURCE_TREE));
    return QDir(sourceTree).filePath(QStringLiteral("assets"));
}

inline QString assetPath(const QString& name)
{
    return QDir(assetsFolder()).filePath(name);
}
