#pragma once

#include "services/posix/PosixChildProcesses.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace framewell::testing {

// A machine whose tools never finish: every run starts a real `sleep 60` and waits for it (up to the
// real backend's time limit), the way a ps that hangs holds a scan. Counts the runs under way.
class HangingChildProcesses final : public ChildProcesses {
public:
    std::optional<std::string> run(const std::string&, const std::vector<std::string>&) override {
        ++running_;
        auto out = real_.run("/bin/sleep", {"60"});
        --running_;
        return out;
    }
    void stop() override { real_.stop(); }

    int running() const { return running_.load(); }

    // Waits until a run is under way and has had time to start its child.
    bool waitUntilHanging(std::chrono::seconds timeout = std::chrono::seconds(10)) const {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        while (running_.load() == 0) {
            if (std::chrono::steady_clock::now() > deadline) {
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        return true;
    }

private:
    PosixChildProcesses real_;
    std::atomic<int> running_ = 0;
};

} // namespace framewell::testing
