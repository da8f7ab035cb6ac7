/*
 * Runs libvisio's vsd2xhtml on a drawing through a shell pipe and splits its output into one SVG
 * string per page. It then compares pages after normalising the layer ids, which differ between
 * files. render fills a Rendering, and pageDifference applies normalisedPage to both sides before
 * comparing.
 */
#include "reader/Reader.h"

#include <array>
#include <cstdio>
#include <regex>
#include <sys/wait.h>

namespace ossiline::testreader {

namespace {

std::string quoted(const std::string& path)
{
    std::string result = "'";
    for (char c : path) {
        // This is POSIX single-quote quoting: each ' becomes '\'' so that a'b is passed as
        // 'a'\''b'.
        result += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return result + "'";
}

} // namespace

Rendering render(const std::string& path)
{
    Rendering rendering;
    // 2>&1 merges the tool's error output into the pipe, which is where message comes from.
    const std::string command = std::string(OSSILINE_VSD2XHTML) + " " + quoted(path) + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) {
        rendering.message = "cannot start vsd2xhtml";
        return rendering;
    }
    std::string output;
    std::array<char, 65536> buffer;
    size_t got = 0;
    while ((got = fread(buffer.data(), 1, buffer.size(), pipe)) > 0) {
        output.append(buffer.data(), got);
    }
    const int status = pclose(pipe);
    // A zero exit status with no <svg:svg in the output still counts as a failure.
    if (status != 0 || output.find("<svg:svg") == std::string::npos) {
        rendering.message = output.substr(0, 2000);
        return rendering;
    }
    rendering.isRead = true;
    for (size_t at = output.find("<svg:svg"); at != std::string::npos;) {
        const size_t end = output.find("</svg:svg>", at);
        if (end == std::string::npos) {
            break;
        }
        // end + 10 takes in the ten characters of </svg:svg>. An opening tag with no closing one
        // stops the split, and that page is dropped.
        rendering.pages.push_back(output.substr(at, end + 10 - at));
        at = output.find("<svg:svg", end);
    }
    return rendering;
}

std::string normalisedPage(const std::string& svg)
{
    // For example, id="Layer12" becomes id="Layer".
    static const std::regex layerIds(R"(id="Layer\d+")");
    return std::regex_replace(svg, layerIds, "id=\"Layer\"");
}

std::string pageDifference(const std::string& expected, const std::string& actual)
{
    const std::string a = normalisedPage(expected);
    const std::string b = normalisedPage(actual);
    if (a == b) {
        return {};
    }
    size_t at = 0;
    while (at < a.size() && at < b.size() && a[at] == b[at]) {
        ++at;
    }
    // The excerpt starts 80 characters before the first difference and spans 240, so a difference
    // at offset 500 shows characters 420 to 659. When one page is a prefix of the other, at is the
    // shorter length.
    const size_t from = at > 80 ? at - 80 : 0;
    return "pages differ at offset " + std::to_string(at) + ":\n expected ..." + a.substr(from, 240) + "\n actual   ..."
           + b.substr(from, 240);
}

} // namespace ossiline::testreader
