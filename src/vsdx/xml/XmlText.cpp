/*
 * Finds and replaces the characters XML 1.0 forbids, in raw part bytes and in parsed pugixml
 * trees. decode reads one UTF-8 sequence, needsReplacing scans text with it, and xmlSafe rebuilds
 * text with U+FFFD for each rejected byte or character. mayHoldForbiddenText screens unparsed
 * bytes, numeric character references included, so that only parts that may need it get parsed.
 * writableCopy parses a part, runs makeWritable over it and serialises it again. makeWritable
 * rewrites a foreign encoding name in the top-level declaration and sends every attribute, text
 * and CDATA value through makeSafe.
 */
#include "vsdx/xml/XmlText.h"

#include "vsdx/xml/Xml.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace vsdx::xml {

namespace {

// U+FFFD in its three UTF-8 bytes, appended once for each rejected byte or sequence.
constexpr std::string_view Replacement = "\xEF\xBF\xBD";

// The code point starting at text[at] and its length in bytes; length 0 for a byte that starts no
// UTF-8 sequence, code point 0 for a sequence that encodes no allowed one (overlong forms, surrogates).
std::pair<char32_t, std::size_t> decode(std::string_view text, std::size_t at)
{
    // Casting to unsigned char makes the comparisons with 0x80 and the masks below work where char
    // is signed.
    const auto byte = [&](std::size_t index) { return static_cast<unsigned char>(text[index]); };
    const unsigned char lead = byte(at);
    if (lead < 0x80) {
        return {lead, 1};
    }
    std::size_t length = 0;
    char32_t value = 0;
    // The lead byte's high bits give the length, and its low bits start the value; for example
    // 0xC3 gives length 2 and value 3.
    if ((lead & 0xE0) == 0xC0) {
        length = 2;
        value = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        value = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        value = lead & 0x07;
    } else {
        return {0, 0};
    }
    // A sequence cut off by the end of the text counts as a bad lead byte, so only that byte is
    // replaced and the bytes after it are judged one by one.
    if (at + length > text.size()) {
        return {0, 0};
    }
    for (std::size_t index = 1; index < length; ++index) {
        if ((byte(at + index) & 0xC0) != 0x80) {
            return {0, 0};
        }
        // Each continuation byte adds six bits; for example C3 A9 gives (3 << 6) | 0x29 = 0xE9.
        value = (value << 6) | (byte(at + index) & 0x3F);
    }
    // Indexed by length, this is the smallest value each length may encode; C0 80 decodes to 0,
    // which is below 0x80, so it is an overlong form.
    static constexpr char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (value < smallest[length] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
        return {0, length}; // one character, though none XML allows
    }
    return {value, length};
}

// Printable ASCII skips decode; bytes below 0x20 go through decode and isXmlChar, so tab, LF and
// CR pass and the other control bytes do not.
bool needsReplacing(std::string_view text)
{
    for (std::size_t at = 0; at < text.size();) {
        const unsigned char byte = static_cast<unsigned char>(text[at]);
        if (byte >= 0x20 && byte < 0x80) {
            ++at;
            continue;
        }
        const auto [value, length] = decode(text, at);
        if (length == 0 || !isXmlChar(value)) {
            return true;
        }
        at += length;
    }
    return false;
}

// Scanning first means an unchanged value is never rewritten, so the result reports only a real
// change.
bool makeSafe(pugi::xml_attribute attribute)
{
    if (!needsReplacing(attribute.value())) {
        return false;
    }
    attribute.set_value(xmlSafe(attribute.value()).c_str());
    return true;
}

bool makeSafe(pugi::xml_node node)
{
    if (!needsReplacing(node.value())) {
        return false;
    }
    node.set_value(xmlSafe(node.value()).c_str());
    return true;
}

} // namespace

// Surrogates, U+FFFE, U+FFFF and every control character other than tab, LF and CR fall outside
// these ranges.
bool isXmlChar(char32_t c)
{
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD)
           || (c >= 0x10000 && c <= 0x10FFFF);
}

std::string xmlSafe(std::string_view text)
{
    std::string result;
    result.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        const auto [value, length] = decode(text, at);
        if (length == 0 || !isXmlChar(value)) {
            result += Replacement;
            // A lone bad byte (length 0) advances by one; an overlong or surrogate sequence is
            // skipped whole and becomes a single U+FFFD. For example "A\xFF" becomes "A" followed
            // by EF BF BD.
            at += std::max<std::size_t>(length, 1);
        } else {
            result.append(text.substr(at, length));
            at += length;
        }
    }
    return result;
}

bool mayHoldForbiddenText(std::string_view bytes)
{
    // The search resumes two bytes past each "&#", so every reference is checked.
    for (std::size_t at = bytes.find("&#"); at != std::string_view::npos; at = bytes.find("&#", at + 2)) {
        std::size_t digit = at + 2;
        const bool hex = digit < bytes.size() && (bytes[digit] == 'x' || bytes[digit] == 'X');
        digit += hex ? 1 : 0;
        std::uint64_t value = 0;
        std::size_t digits = 0;
        // The loop reads a ninth digit if there is one, so that more than eight digits can be
        // caught below. Nine hex digits still fit in 64 bits.
        for (; digit < bytes.size() && bytes[digit] != ';' && digits <= 8; ++digit, ++digits) {
            const char c = bytes[digit];
            const int number = c >= '0' && c <= '9'                 ? c - '0'
                               : hex && c >= 'a' && c <= 'f' ? c - 'a' + 10
                               : hex && c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                             : -1;
            if (number < 0) {
                return true; // not a reference pugixml reads as written; let the parse decide
            }
            value = value * (hex ? 16 : 10) + static_cast<std::uint64_t>(number);
        }
        // "&#1;" gives 1, which isXmlChar rejects; "&#;" has no digits; "&#x41;" gives 0x41 and
        // passes.
        if (digits == 0 || digits > 8 || value > 0x10FFFF || !isXmlChar(static_cast<char32_t>(value))) {
            return true;
        }
    }
    // Raw bytes are checked last, which also catches text that is not valid UTF-8, such as another
    // encoding.
    return needsReplacing(bytes);
}

std::string writableCopy(std::string_view bytes)
{
    pugi::xml_document doc;
    // When the part does not parse, or parses and needs no change, the bytes come back untouched.
    if (!doc.load_buffer(bytes.data(), bytes.size(), ParseFlags) || !makeWritable(doc)) {
        return std::string(bytes);
    }
    return serialise(doc);
}

bool makeWritable(pugi::xml_document& doc)
{
    bool changed = false;
    // Only a declaration at the document's top level is looked at.
    for (pugi::xml_node top : doc.children()) {
        if (top.type() == pugi::node_declaration) {
            pugi::xml_attribute encoding = top.attribute("encoding");
            std::string name = encoding.value();
            std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::toupper(c); });
            // The name is upper-cased first, so "utf-8" and "utf8" are left as they are. A
            // declaration with no encoding attribute is not changed.
            if (encoding && name != "UTF-8" && name != "UTF8") {
                encoding.set_value("UTF-8");
                changed = true;
            }
        }
    }
    forEachElement(doc.document_element(), [&](pugi::xml_node element) {
        for (pugi::xml_attribute attribute : element.attributes()) {
            // makeSafe comes before ||, so it runs for every attribute even after something has
            // changed.
            changed = makeSafe(attribute) || changed;
        }
        // Only an element's direct text and CDATA children are handled here, and nested elements
        // are reached by the walk. Comments and processing instructions are left alone.
        for (pugi::xml_node child : element.children()) {
            if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata) {
                changed = makeSafe(child) || changed;
            }
        }
    });
    return changed;
}

} // namespace vsdx::xml
