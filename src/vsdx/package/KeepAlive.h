#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <future>
#include <utility>

namespace vsdx {

// Called between small steps of long work, so that a window can handle its events (may be empty).
using KeepAlive = std::function<void()>;

// Work on one part at least this large (bytes of text) runs aside when there is a KeepAlive to call.
inline constexpr std::size_t LargeWork = 4u << 20;

// Runs work, which cannot call back itself (parsing, compressing a whole part at once), on a thread
// of its own while this thread keeps calling keepAlive, when there is one and size says the work is
// large; otherwise here. The work must touch nothing the keep-alive call may use. Returns what work
// returns and throws what it throws.
template <typename Work>
auto runKeepingAlive(const KeepAlive& keepAlive, std::size_t size, Work&& work)
{
    if (!keepAlive || size < LargeWork) {
        return work();
    }
    auto result = std::async(std::launch::async, std::forward<Work>(work));
    while (result.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready) {
        keepAlive();
    }
    keepAlive();
    return result.get();
}

} // namespace vsdx
