#pragma once

#include <QString>

class QIcon;

namespace widgets {

// The application icon's picture files in the program's folder, largest first.
inline constexpr const char* ApplicationIconFiles[] = {
    "ossiline.png", "ossiline-48.png", "ossiline-32.png", "ossiline-16.png"};

// The application icon built from the picture files found in applicationPath. Files that are not
// there are left out (no file at all gives a null icon); a file that is there but cannot be read
// throws std::runtime_error naming it and the reason.
QIcon loadApplicationIcon(const QString& applicationPath);

} // namespace widgets
