#pragma once

#include <string>

namespace ossiline::test {

// Copies every page of the drawing at source to the end of the drawing at target and saves it, through
// the object model as the join drives it: two engine instances, background pages first, each page's
// shapes selected, copied with flag 1 and pasted with flag 1, page names made unique, foreground pages
// linked to the copies of their own background pages.
void appendDrawing(const std::string& source, const std::string& target);

} // namespace ossiline::test
