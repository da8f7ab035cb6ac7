#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

namespace ossiline::fuzz {

// Mutates a drawing package where the engine reads it: one entry of the zip, chosen by seed, is
// replaced by its bytes after mutate (libFuzzer's byte mutator), and the package is zipped again
// (stored, so the CRCs are right and the engine gets past the archive to the XML). Input that is
// not a zip, or a package too big for maxSize, is mutated as bytes. Returns the new size.
size_t mutatePackage(uint8_t* data,
                     size_t size,
                     size_t maxSize,
                     unsigned seed,
                     const std::function<size_t(uint8_t*, size_t, size_t)>& mutate);

} // namespace ossiline::fuzz
