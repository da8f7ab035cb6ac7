#pragma once

#include <QString>

namespace core {

// The user's desktop folder as the platform reports it, followed by the separator. Throws
// std::runtime_error when the platform names no desktop folder.
QString DesktopFolder();

} // namespace core
