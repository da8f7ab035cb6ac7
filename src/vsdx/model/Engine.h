#pragma once

#include "visio/Application.h"

namespace vsdx {

class DocumentCache;

// The built-in engine: each createNew() is an independent instance working on Open XML drawing
// packages in memory; the instances share only the process-wide clipboard.
class Engine final : public visio::ApplicationFactory
{
public:
    Engine();
    ~Engine() override;

    std::unique_ptr<visio::Application> createNew() override;
    // Always throws visio::Error: the engine has no instance running outside the program.
    std::unique_ptr<visio::Application> getActive() override;
    void emptyClipboard() override;
    // During a run the instances share the drawings saved in it (vsdx/DocumentCache.h).
    void beginRun(std::function<void()> keepAlive) override;
    void endRun() override;

private:
    std::shared_ptr<DocumentCache> m_documents;
};

} // namespace vsdx
