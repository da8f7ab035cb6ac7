#include "join/IsInstalled.h"

#include "core/Prompts.h"
#include "visio/Application.h"

namespace join {

void IsVisioInstalled(visio::ApplicationFactory& engine, core::Prompts& prompts)
{
    std::unique_ptr<visio::Application> instance;
    try {
        instance = engine.createNew();
    } catch (const std::exception&) {
        // The message below is the whole report: whatever the reason, the engine cannot start.
    }
    if (!instance) {
        prompts.messageBox(QStringLiteral("Visio is not installed on this computer. You need to have it installed "
                                          "to use this software without error."),
                           QString(),
                           core::MessageButtons::Ok,
                           core::MessageIcon::None);
        return;
    }
    try {
        instance->quit();
    } catch (const std::exception&) {
        // Dropping the instance below ends it as quit() would.
    }
}

} // namespace join
