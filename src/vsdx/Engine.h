#pragma once

#include "visio/Application.h"

namespace vsdx {

// The built-in engine: each createNew() is an independent instance working on Open XML drawing
// packages in memory; the instances share only the process-wide clipboard.
class Engine final : public visio::ApplicationFactory
{
public:
    std::unique_ptr<visio::Application> createNew() override;
    // Always throws visio::Error: the engine has no instance running outside the program.
    std::unique_ptr<visio::Application> getActive() override;
    void emptyClipboard() override;
};

} // namespace vsdx
