#pragma once

#include <string>
#include <string_view>

namespace ossiline::fuzz {

// What became of one input.
enum class Outcome { Copied, Refused };

// Treats bytes as a drawing package: opens it with the built-in engine, makes a new drawing from it
// as the join makes its target, appends every page of it again, saves, and reads the result back
// page by page and shape by shape. An input the engine refuses with a reason gives Refused; any
// other failure (a crash, a sanitizer report, an exception of another kind) is a fault. folder is
// a writable scratch folder; the files are left there for the caller to remove.
Outcome copyEveryPage(std::string_view bytes, const std::string& folder);

} // namespace ossiline::fuzz
