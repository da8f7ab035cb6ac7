#pragma once

namespace visio {
class ApplicationFactory;
}
namespace core {
class Prompts;
}

namespace join {

// The start-up check that the engine can start an instance: says so when it cannot, quits the test
// instance when it can. Never throws; start-up goes on either way.
void IsVisioInstalled(visio::ApplicationFactory& engine, core::Prompts& prompts);

} // namespace join
