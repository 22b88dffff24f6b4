#pragma once

#include <optional>
#include <string>

namespace framewell {

class RuntimeFolder;

// One tray app per user: an exclusive lock (flock) on "framewell.lock" in the private runtime folder,
// held from before the toolkit starts until the process ends. The kernel drops it when the holder dies,
// however it dies, so a lock is never stale; the descriptor is closed on exec, so no child keeps it.
class InstanceLock {
public:
    enum class Outcome {
        taken,         // this process is the one instance
        heldElsewhere, // another process holds it: that one is running
        failed,        // the lock file cannot be used; `problem` says why
    };

    static InstanceLock take(const RuntimeFolder& folder);

    InstanceLock(InstanceLock&& other) noexcept;
    InstanceLock& operator=(InstanceLock&&) = delete;
    ~InstanceLock();

    Outcome outcome() const { return outcome_; }
    const std::string& problem() const { return problem_; }

private:
    InstanceLock(Outcome outcome, int fd, std::string problem)
        : outcome_(outcome), fd_(fd), problem_(std::move(problem)) {}

    Outcome outcome_;
    int fd_;
    std::string problem_;
};

} // namespace framewell
