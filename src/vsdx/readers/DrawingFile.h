#pragma once

#include "vsdx/package/KeepAlive.h"
#include "vsdx/package/Package.h"

#include <memory>
#include <string>

namespace vsdx {

// Reads the drawing at path into a package, whatever its format: an Open XML package is read as it
// is; a Visio XML or binary drawing is turned into the equivalent package by its reader, so that
// everything after opening works on one format. Throws visio::Error saying what the file is and
// what to do when it is not a readable drawing, or what is damaged.
std::unique_ptr<Package> readDrawingPackage(const std::string& path, const ReadLimits& limits = defaultReadLimits(),
                                            const KeepAlive* keepAlive = nullptr);

} // namespace vsdx
