#pragma once

#include <functional>
#include <string>
#include <vector>

namespace visio {
class Page;
}

namespace ossiline::test {

// Copies every page of the drawing at source to the end of the drawing at target and saves it, through
// the object model as the join drives it: two engine instances, background pages first, each page's
// shapes selected, copied with flag 1 and pasted with flag 1, page names made unique, foreground pages
// linked to the copies of their own background pages.
void appendDrawing(const std::string& source, const std::string& target);

// Pastes the shapes numbered shapes (from 1) of the first page of source onto the first page of
// target with flag 1, calls check on that page, and saves target.
void pasteOntoFirstPage(const std::string& source,
                        const std::vector<int>& shapes,
                        const std::string& target,
                        const std::function<void(visio::Page&)>& check);

} // namespace ossiline::test
