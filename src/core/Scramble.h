#pragma once

#include <QString>

namespace core {

// Reversible scrambling of a stored text with a short key. Both work on the UTF-8 bytes of the text
// (codes 1 to 255), so every text the platform can hold comes back unchanged; the scrambled form is
// kept as one character per byte. Both let the window process pending events after every byte.
QString ScrambleText(const QString& text, const QString& key);
QString UnscrambleText(const QString& text, const QString& key);

} // namespace core
