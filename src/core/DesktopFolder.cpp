#include "core/DesktopFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <stdexcept>

namespace core {

QString DesktopFolder()
{
    // Qt names the desktop folder whether or not it exists; offered as it is, the first join would
    // be refused with "Folder does not exist".
    const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    const QString home = QDir::homePath();
    for (const QString& folder : {desktop, home}) {
        if (folder.isEmpty() || !QFileInfo(folder).isDir())
            continue;
        const QString path = QDir::toNativeSeparators(folder);
        return path.endsWith(QDir::separator()) ? path : path + QDir::separator();
    }
    throw std::runtime_error("Neither the desktop folder (" + desktop.toStdString() + ") nor the home folder ("
                             + home.toStdString() + ") exists.");
}

} // namespace core
