#include "vsdx/vdx/Damage.h"

#include "visio/Error.h"

namespace vsdx::vdx {

void damaged(const std::string& fileLabel, std::string_view what)
{
    throw visio::Error(fileLabel + ": the drawing is damaged: " + std::string(what));
}

} // namespace vsdx::vdx
