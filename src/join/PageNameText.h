#pragma once

#include <QString>

namespace join {

// name with every character XML 1.0 forbids (control characters, U+FFFE, U+FFFF, unpaired
// surrogates) replaced by U+FFFD. Page names end up in the drawing's XML; the unique-name rule runs
// on the name as it will be written, so two names that differ only there still get unique names.
QString xmlSafeName(const QString& name);

} // namespace join
