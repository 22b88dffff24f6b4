#pragma once

#include "services/DisplayServices.h"
#include "services/Workspace.h"

namespace framewell {

// A machine without a desktop session, or whose desktop cannot be asked: no registered applications, and a
// display query that fails (so the mirroring test is skipped rather than answered with a guess).
class HeadlessWorkspace final : public Workspace {
public:
    std::vector<RunningApplication> runningApplications() override { return {}; }
    std::optional<RunningApplication> applicationWithPid(std::int32_t) override { return std::nullopt; }
    bool terminate(const RunningApplication&) override { return false; }
    bool forceTerminate(const RunningApplication&) override { return false; }
    std::optional<FileUrl> ownProcessExecutable(std::int32_t) override { return std::nullopt; }
    bool revealInFileManager(const FileUrl&) override { return false; }
};

class HeadlessDisplays final : public DisplayServices {
public:
    static constexpr std::int32_t noDisplayError = 1000; // any non-zero value means "failed"
    ActiveDisplayList activeDisplayList(std::uint32_t) override {
        return {.error = noDisplayError, .ids = {}};
    }
    bool isInMirrorSet(DisplayId) override { return false; }
};

} // namespace framewell
