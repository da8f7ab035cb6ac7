/*
 * Builds independent engine instances that all share one DocumentCache, and passes run begin and
 * end to that cache, so drawings saved during a run stay in memory and are written once by
 * endRun().
 */
#include "vsdx/model/Engine.h"

#include "vsdx/paste/Clipboard.h"
#include "vsdx/model/DocumentCache.h"
#include "vsdx/model/ObjectModel.h"

#include "visio/Error.h"

namespace vsdx {

Engine::Engine()
    : m_documents(std::make_shared<DocumentCache>())
{
}

// A run that never ended writes nothing: its saves are dropped with the engine.
Engine::~Engine() = default;

std::unique_ptr<visio::Application> Engine::createNew()
{
    return std::make_unique<ApplicationImpl>(m_documents);
}

std::unique_ptr<visio::Application> Engine::getActive()
{
    throw visio::Error("No Visio is running: the built-in engine has no instance running outside this program");
}

void Engine::emptyClipboard()
{
    processClipboard().reset();
}

void Engine::beginRun(std::function<void()> keepAlive)
{
    m_documents->begin(std::move(keepAlive));
}

void Engine::endRun()
{
    // Throws visio::Error naming each file that could not be written, but only after the run has
    // ended and every held drawing has been let go.
    m_documents->finish();
}

} // namespace vsdx
