#pragma once

#include <QCursor>
#include <QString>

namespace shell {

// Loads a Windows cursor file (.cur) with its hotspot. Throws std::runtime_error when the file cannot
// be read or holds no picture.
QCursor loadCursorFile(const QString& path);

} // namespace shell
