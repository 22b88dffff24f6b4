#pragma once

#include "services/ChildProcesses.h"

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

namespace framewell::testing {

// Holds a scan in the middle: while closed, each run of a tool waits (on the scan thread) until the test
// opens the gate again, and the test can wait until a scan is held there.
class GatedChildProcesses final : public ChildProcesses {
public:
    explicit GatedChildProcesses(std::shared_ptr<ChildProcesses> inner) : inner_(std::move(inner)) {}

    std::optional<std::string> run(const std::string& executable,
                                   const std::vector<std::string>& arguments) override {
        {
            std::unique_lock lock(mutex_);
            ++waiting_;
            changed_.notify_all();
            changed_.wait(lock, [&] { return open_; });
            --waiting_;
        }
        return inner_->run(executable, arguments);
    }

    void close() {
        std::lock_guard lock(mutex_);
        open_ = false;
    }
    void open() {
        std::lock_guard lock(mutex_);
        open_ = true;
        changed_.notify_all();
    }
    bool waitUntilHeld(std::chrono::seconds timeout = std::chrono::seconds(10)) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, timeout, [&] { return waiting_ > 0; });
    }

private:
    std::shared_ptr<ChildProcesses> inner_;
    std::mutex mutex_;
    std::condition_variable changed_;
    bool open_ = true;
    int waiting_ = 0;
};

} // namespace framewell::testing
