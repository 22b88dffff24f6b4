#pragma once

#include <chrono>
#include <thread>

namespace framewell::testing {

// Polls `condition` every 20 ms until it holds or `timeout` has passed; whether it held.
template <typename Condition> bool waitUntil(Condition condition, std::chrono::milliseconds timeout) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= end) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

} // namespace framewell::testing
