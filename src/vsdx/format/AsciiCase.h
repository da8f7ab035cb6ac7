#pragma once

#include <string>
#include <string_view>

namespace vsdx {

// The text with ASCII letters in lower case. The format compares part names, extensions and colour
// values this way, whatever the locale.
inline std::string asciiLower(std::string_view text)
{
    std::string result(text);
    for (char& c : result) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return result;
}

} // namespace vsdx
