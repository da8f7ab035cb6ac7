#pragma once

#include <string>
#include <string_view>

#include <pugixml.hpp>

// Text that XML 1.0 allows. pugixml reads character references such as &#1; and raw control bytes
// without complaint and writes them back, but libvisio and every strict parser refuse such a part,
// so the engine replaces what XML forbids before anything reaches a part it writes.
namespace vsdx::xml {

// Whether XML 1.0 allows the character c.
bool isXmlChar(char32_t c);

// text with every character XML 1.0 forbids, and every byte that is not UTF-8, replaced by U+FFFD.
std::string xmlSafe(std::string_view text);

// Whether a part's bytes may hold something xmlSafe() would replace once parsed: a character
// reference, a control byte, U+FFFE/U+FFFF or a surrogate written in UTF-8, or text in another
// encoding. Never misses one; may say so of a part that holds none.
bool mayHoldForbiddenText(std::string_view bytes);

// The part bytes with what makeWritable() changes changed; bytes as they are when they are not
// well-formed (the part is refused when it is read) or need no change.
std::string writableCopy(std::string_view bytes);

// Makes every attribute value, text and CDATA of doc allowed, and a declaration that names another
// encoding say UTF-8 (the engine writes every part it parsed as UTF-8). Returns whether anything
// changed.
bool makeWritable(pugi::xml_document& doc);

} // namespace vsdx::xml
