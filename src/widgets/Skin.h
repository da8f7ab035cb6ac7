#pragma once

#include <QString>

class QWidget;

namespace widgets {

// The skin file beside the program, relative to the program's folder.
inline constexpr const char* SkinFileName = "x/o.cjs";

// When the skin file exists: gives the window the button-face colour and applies the file's style
// sheet to it. Without the file nothing changes. Throws std::runtime_error when the file exists but
// cannot be read. A style sheet that does not parse is ignored by Qt, so the window keeps its look.
void ApplySkin(QWidget* form, const QString& applicationPath);

} // namespace widgets
