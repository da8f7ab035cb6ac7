#pragma once

#include <QString>

namespace core {

class Prompts;

inline constexpr const char* ErrorBoxTitle = "Application Error";

// The text of the error box: description, CR LF, location, "at line ", number, CR CR, support line.
QString errorBoxMessage(const QString& description, const QString& location, int line);

// Shows the error box (warning icon, OK only) through the prompts seam.
void showErrorBox(Prompts& prompts, const QString& description, const QString& location, int line);

} // namespace core
