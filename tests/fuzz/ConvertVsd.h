#pragma once

#include "CopyEveryPage.h"

#include <string>
#include <string_view>

namespace ossiline::fuzz {

// Treats bytes as a binary Visio drawing (or as its VisioDocument stream alone, which is first put in
// a compound file, so that mutations reach the drawing's own records rather than the compound
// file's): converts it with the binary reader and, when it converts,
// opens the package it gives with the engine, copies every page and reads the copy back, as
// copyEveryPage does. Refused when the reader or the engine refuses it with a reason; any other
// failure is a fault. folder is a writable scratch folder; files are left there for the caller.
Outcome convertVsd(std::string_view bytes, const std::string& folder);

} // namespace ossiline::fuzz
