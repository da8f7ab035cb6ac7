/*
 * Replaces every UTF-16 unit that cannot stand in XML 1.0 with U+FFFD, keeping the name's length
 * in units.
 */
#include "join/PageNameText.h"

namespace join {
namespace {

bool isXmlChar(char32_t c)
{
    // Surrogate values (0xD800 to 0xDFFF), 0xFFFE and 0xFFFF fall outside every range, as do
    // controls below 0x20 other than tab, LF and CR.
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD)
           || (c >= 0x10000 && c <= 0x10FFFF);
}

} // namespace

QString xmlSafeName(const QString& name)
{
    QString safe;
    safe.reserve(name.size());
    for (qsizetype at = 0; at < name.size(); ++at) {
        const QChar unit = name.at(at);
        if (unit.isHighSurrogate() && at + 1 < name.size() && name.at(at + 1).isLowSurrogate()) {
            safe += unit;
            safe += name.at(++at);
        } else if (unit.isSurrogate() || !isXmlChar(unit.unicode())) {
            safe += QChar(QChar::ReplacementCharacter);
        } else {
            safe += unit;
        }
    }
    return safe;
}

} // namespace join
