/*
 * Creates independent built-in application instances, refuses to attach to an already running one,
 * and empties the process-wide clipboard by resetting it.
 */
#include "vsdx/Engine.h"

#include "vsdx/Clipboard.h"
#include "vsdx/ObjectModel.h"

#include "visio/Error.h"

namespace vsdx {

std::unique_ptr<visio::Application> Engine::createNew()
{
    return std::make_unique<ApplicationImpl>();
}

std::unique_ptr<visio::Application> Engine::getActive()
{
    throw visio::Error("No Visio is running: the built-in engine has no instance running outside this program");
}

void Engine::emptyClipboard()
{
    processClipboard().reset();
}

} // namespace vsdx
