#include "core/DesktopFolder.h"

#include <QDir>
#include <QStandardPaths>

#include <stdexcept>

namespace core {

QString DesktopFolder()
{
    const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    if (desktop.isEmpty())
        throw std::runtime_error("The desktop folder could not be found.");
    return QDir::toNativeSeparators(desktop) + QDir::separator();
}

} // namespace core
