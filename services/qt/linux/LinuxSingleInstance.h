#pragma once

#include "services/linux/instance/InstanceLock.h"
#include "services/linux/instance/ReopenClient.h"
#include "services/linux/instance/RuntimeFolder.h"
#include "services/SingleInstance.h"

#include <optional>
#include <string>

namespace framewell {

// One tray app per user on a desktop without an application registry. The launch that takes the instance
// lock is the first: once its event loop runs it answers reopen requests on the socket beside the lock. A
// launch that finds the lock held hands its request to that one and leaves. Two launches at the same
// moment cannot both be first, and only the first ever touches the socket file. A launch with no private
// folder or no usable lock runs alone, and note() says why. claim() also makes the chosen folder the
// toolkit's runtime folder (XDG_RUNTIME_DIR).
class LinuxSingleInstance final : public SingleInstance {
public:
    static constexpr const char* socketName = ReopenClient::socketName;

    // This launch's place, in this user's private runtime folder. Never fails: a launch that cannot take
    // part runs alone.
    static std::unique_ptr<LinuxSingleInstance> claim();
    // claim() in `folder`, for tests.
    static std::unique_ptr<LinuxSingleInstance> claimIn(std::optional<RuntimeFolder> folder,
                                                        const std::string& folderProblem);

    ~LinuxSingleInstance() override;

    Role role() const override { return role_; }
    const std::string& note() const override { return note_; }
    std::string socketPath() const { return folder_ ? folder_->file(socketName) : std::string(); }

    int handOver(const LaunchContext& context) override;
    // The reopen channel; nothing, with note() set, when its socket cannot be made.
    std::unique_ptr<Serving> serve(std::function<void(const LaunchContext&)> onReopen) override;

private:
    LinuxSingleInstance(std::optional<RuntimeFolder> folder, std::optional<InstanceLock> lock, Role role,
                        std::string note);

    std::optional<RuntimeFolder> folder_;
    std::optional<InstanceLock> lock_;
    Role role_;
    std::string note_;
    // Made for the toolkit when no runtime folder could be used; removed at a normal end (a killed run
    // leaves it, as it leaves its lock file).
    std::string folderOfThisRun_;
};

} // namespace framewell
