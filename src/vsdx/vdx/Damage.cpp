/*
 * Raises the engine's refusals of a Visio XML drawing, both with the same damaged-drawing wording
 * but as different error kinds.
 */
#include "vsdx/vdx/Damage.h"

#include "visio/Error.h"

namespace vsdx::vdx {

void damaged(const std::string& fileLabel, std::string_view what)
{
    throw visio::Error(visio::ErrorKind::Damaged, fileLabel + ": the drawing is damaged: " + std::string(what));
}

void overLimit(const std::string& fileLabel, std::string_view what)
{
    throw visio::Error(visio::ErrorKind::Limit, fileLabel + ": the drawing is damaged: " + std::string(what));
}

} // namespace vsdx::vdx
