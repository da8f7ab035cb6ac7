#pragma once

#include <QString>

namespace core {

// The folder offered for the joined drawing at first start, followed by the separator: the desktop
// folder the desktop names (XDG_DESKTOP_DIR in user-dirs.dirs, else ~/Desktop), or the home folder
// when that folder does not exist, as on a fresh account or a machine without a desktop. Throws
// std::runtime_error when neither folder exists.
QString DesktopFolder();

} // namespace core
