#pragma once

#include "InstanceLock.h"
#include "ReopenChannel.h"
#include "RuntimeFolder.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace framewell {

// One tray app per user, settled before the toolkit starts. The launch that takes the instance lock is the
// first: once its event loop runs it answers reopen requests on the socket beside the lock. A launch that
// finds the lock held hands its request to that one and leaves. Two launches at the same moment cannot
// both be first, and only the first ever touches the socket file.
class SingleInstance {
public:
    enum class Role {
        first, // holds the lock; serve() next
        later, // another instance runs; handOver() next
        alone, // no private folder or no usable lock: runs without a reopen channel (see note())
    };

    static constexpr const char* socketName = "framewell.socket";

    // Never fails: a launch that cannot take part runs alone.
    static SingleInstance claim();
    // The same in `folder`, for tests.
    static SingleInstance claimIn(std::optional<RuntimeFolder> folder, const std::string& folderProblem);

    Role role() const { return role_; }
    // The one line to print for a launch that runs alone, or whose channel cannot listen; else empty.
    const std::string& note() const { return note_; }
    std::string socketPath() const { return folder_ ? folder_->file(socketName) : std::string(); }

    // As a later launch: the exit status once the request was handed over (0), or not answered (1, with a
    // line on stderr).
    int handOver(const LaunchContext& context);
    // As the first: the channel, answering on the event loop's thread for as long as the caller keeps it
    // (which must be no longer than this object); nothing, with note() set, when the socket cannot be made.
    std::unique_ptr<ReopenChannel> serve(std::function<void(const LaunchContext&)> onReopen);

private:
    SingleInstance(std::optional<RuntimeFolder> folder, std::optional<InstanceLock> lock, Role role,
                   std::string note);

    std::optional<RuntimeFolder> folder_;
    std::optional<InstanceLock> lock_;
    Role role_;
    std::string note_;
};

} // namespace framewell
