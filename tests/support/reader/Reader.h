#pragma once

#include <string>
#include <vector>

// Reads drawings with libvisio's vsd2xhtml (an independent Visio reader) for tests.
namespace ossiline::testreader {

struct Rendering
{
    bool isRead = false; // vsd2xhtml read the file and exited successfully
    std::string message; // its error output when it did not
    std::vector<std::string> pages; // one SVG document per page, in vsd2xhtml's order
};

// Renders the drawing at path. Never throws; a file the reader refuses gives isRead == false.
Rendering render(const std::string& path);

// A page's SVG with the reader's running element numbers taken out, so the same page rendered from
// two files compares equal.
std::string normalisedPage(const std::string& svg);

// "" when the pages are equal after normalising; otherwise where they first differ, for a message.
std::string pageDifference(const std::string& expected, const std::string& actual);

} // namespace ossiline::testreader
