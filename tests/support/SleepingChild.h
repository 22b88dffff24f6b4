#pragma once

#include "ChildProcess.h"

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <sys/types.h>

namespace framewell::testing {

// A real child process: a copy of /bin/sleep under a name of the test's choosing, so that the process
// table and /proc show that name. Stopped and reaped, by its pid, when the object goes.
class SleepingChild {
public:
    SleepingChild(const std::filesystem::path& folder, const std::string& name, int seconds = 30)
        : executable_(folder / name) {
        std::filesystem::create_directories(executable_.parent_path());
        std::filesystem::copy_file("/bin/sleep", executable_,
                                   std::filesystem::copy_options::overwrite_existing);
        std::filesystem::permissions(executable_, std::filesystem::perms::owner_all);
        std::string whyNot;
        child_ = ChildProcess::start(executable_.string(), {std::to_string(seconds)}, {}, whyNot);
        if (!child_) {
            throw std::runtime_error(whyNot);
        }
    }

    pid_t pid() const { return child_->pid(); }
    const std::filesystem::path& executable() const { return executable_; }

    // The signal that ended the child, waiting for up to `seconds`; nothing while it still runs or when it
    // exited normally.
    std::optional<int> endingSignal(double seconds = 5) {
        child_->waitForExit(std::chrono::milliseconds(static_cast<long>(seconds * 1000)));
        return child_->endingSignal();
    }

    bool stillRunning() { return child_->running(); }

    // Ends the child and reaps it, leaving its pid free for reuse.
    void endNow() { child_->stop(); }

private:
    std::filesystem::path executable_;
    std::unique_ptr<ChildProcess> child_;
};

} // namespace framewell::testing
