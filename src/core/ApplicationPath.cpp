#include "core/ApplicationPath.h"

#include <QDir>
#include <QFileInfo>

namespace core {
namespace {

// Every layout has the hand pointer, so it tells whether a folder holds the program's files.
bool holdsProgramFiles(const QString& folder)
{
    return QFileInfo(QDir(folder).filePath(QStringLiteral("HAND-M.CUR"))).isFile();
}

} // namespace

QString applicationPath(const QString& executableFolder)
{
    if (holdsProgramFiles(executableFolder))
        return executableFolder;
    // OSSILINE_INSTALLED_ASSETS: the share folder relative to the installed executables' folder.
    const QString installed =
        QDir::cleanPath(QDir(executableFolder).filePath(QStringLiteral(OSSILINE_INSTALLED_ASSETS)));
    return holdsProgramFiles(installed) ? installed : executableFolder;
}

} // namespace core
